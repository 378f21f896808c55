// A reader of Truevision TGA images: uncompressed true colour (type 2),
// uncompressed grey scale (type 3) and run-length true colour (type 10). The
// pixels come back bottom row first, each as R, G, B (A) for 24- and 32-bit
// images and as one byte for 8-bit grey. Failures are status codes; nothing
// is logged.
#pragma once

#include <cstdio>

#include "vxLimits.h"

// The status codes of sImageTGA::status.
enum {
    VX_TGA_OK = 0,
    VX_TGA_ERROR_FILE_OPEN = 1,
    VX_TGA_ERROR_READING_FILE = 2,  // also a header that doesn't describe a readable image
    VX_TGA_ERROR_INDEXED_COLOR = 3,
    VX_TGA_ERROR_MEMORY = 4,
    VX_TGA_ERROR_UNSUPPORTED_TYPE = 5,
};

struct sImageTGA {
    int status;
    unsigned char type;
    unsigned char pixelDepth;  // bits a pixel
    signed short width;
    signed short height;
    unsigned char* imageData;  // width * height * pixelDepth / 8 bytes
    int flipped;               // 1 while the rows are still top row first
};

// A new record for the file (null only when the record itself can't be
// allocated); its status says whether the image is usable. Free it with
// tgaDestroy in every case. The file is read whole through the file service
// (vxFiles.h): anything but a regular file (a FIFO, a device, a folder) is
// VX_TGA_ERROR_FILE_OPEN at once, a file of more than kMaxTGAFileBytes
// VX_TGA_ERROR_READING_FILE.
sImageTGA* tgaLoad(const char* filename);

// The same on an open stream, positioned at the start of the image; the
// stream stays open.
sImageTGA* tgaLoadStream(FILE* file);

// Reads the 18-byte header into the record, field by field. False when the
// file ends inside it.
bool tgaLoadHeader(FILE* file, sImageTGA* info);

// Read the pixels of an uncompressed or a run-length image into
// info->imageData (already allocated). The uncompressed image is false on a
// read error or a file that ends before the last pixel. A run-length stream
// that ends early (inside a packet header or a pixel) stops there: the
// pixels read stay, the rest are cleared, and the result is true. A
// run-length packet reaching past the last pixel fills the image, and
// reading stops there.
bool tgaLoadImageData(FILE* file, sImageTGA* info);
bool tgaLoadRLEImageData(FILE* file, sImageTGA* info);

// Reverses the order of the rows; flipped stays set when no row buffer could
// be had.
void tgaFlipImage(sImageTGA* info);

// Frees the pixels and the record; null does nothing.
void tgaDestroy(sImageTGA* info);
