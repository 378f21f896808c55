// Decoding base64 text (the standard alphabet, "=" as padding). Bytes outside
// the alphabet are skipped and decoding stops at the first "=".
#pragma once

// Decodes into a new buffer stored in *out (freed by the caller with free())
// and returns the number of decoded bytes. An incomplete final group prints
// "Base64Utils: error decoding" to standard output and gives 0 with *out null.
unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// The inner routine: decodes into `out`, which must hold
// vxBase64DecodeBufferLength(inLength) bytes, and stores the number of bytes
// written in *outLength. Returns 0 on success, 1 for an incomplete encoding
// (after a line on standard error).
int _base64Decode(const unsigned char* input, unsigned int inputLength, unsigned char* output,
                  unsigned int* outputLength);

// The size of the buffer base64Decode allocates for `inLength` input bytes:
// three bytes for every four, and one more (8 input bytes give 7).
unsigned int vxBase64DecodeBufferLength(unsigned int inLength);

// Where the decoder's lines go: by default the error stream and standard
// output, as above. A sink set here takes them instead, each line with the
// stream it was for (a fuzzing run, which feeds the decoder millions of
// broken inputs, counts them). Null restores the streams.
using VXBase64LineSink = void (*)(bool errorStream, const char* line);
void vxBase64SetLineSink(VXBase64LineSink sink);
