// The fuzz targets' entries (see vxFuzzTargets.h).
#include "vxFuzzTargets.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VXDebug.h"
#include "VXObject.h"
#include "VXTexturePVR.h"
#include "vxBase64.h"
#include "vxTGA.h"
#include "vxZip.h"

namespace {

size_t g_logLines = 0;

void check(bool ok, const char* target, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what);
    std::abort();
}

// Reads every byte so that the sanitizers see any that lie outside the
// allocation.
unsigned touch(const unsigned char* p, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += p[i];
    return sum;
}

volatile unsigned g_sink = 0;

}  // namespace

void vxFuzzQuiet() {
    vxSetLogSink([](const std::string&) { ++g_logLines; });
    vxSetAssertHandler([](const char*, int, const char*, const std::string&) {});
}

bool vxFuzzInflate(const uint8_t* data, size_t size) {
    if (size > 0xffffffffu) return false;
    // A small first buffer, so that growth is exercised by small inputs.
    unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
    size_t before = g_logLines;
    unsigned int n = vxInflateMemoryWithHint(data, static_cast<unsigned>(size), &out, 64);
    if (n == 0) {
        check(out == nullptr, "inflate", "no output pointer cleared on failure");
        // An empty stream inflates to nothing and is not a failure.
        if (g_logLines == before) return true;
        check(g_logLines == before + 1, "inflate", "a failure without exactly one log line");
        return false;
    }
    check(out != nullptr, "inflate", "a length without a buffer");
    check(n <= VX_INFLATE_MAX_LENGTH, "inflate", "output beyond the limit");
    g_sink = g_sink + touch(out, n);
    std::free(out);
    return true;
}

bool vxFuzzGzip(const uint8_t* data, size_t size) {
    // The file reader, on the bytes as a file.
    int fd = memfd_create("vexel-fuzz-gzip", 0);
    check(fd >= 0, "gzip", "memfd_create failed");
    size_t written = 0;
    while (written < size) {
        ssize_t w = write(fd, data + written, size - written);
        check(w > 0, "gzip", "writing the memory file failed");
        written += static_cast<size_t>(w);
    }
    lseek(fd, 0, SEEK_SET);
    unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
    size_t before = g_logLines;
    int n = vxInflateGZipFileDescriptor(fd, "fuzz input", &out);
    bool ok = n >= 0;
    if (!ok) {
        check(out == nullptr, "gzip", "no output pointer cleared on failure");
        check(n == -1, "gzip", "a negative length other than -1");
        check(g_logLines == before + 1, "gzip", "a failure without exactly one log line");
    } else {
        check(out != nullptr, "gzip", "a length without a buffer");
        g_sink = g_sink + touch(out, static_cast<size_t>(n));
        std::free(out);
    }

    // The same bytes as gzip data in memory.
    if (size <= 0xffffffffu) {
        unsigned char* mem = nullptr;
        unsigned int m = vxInflateMemory(data, static_cast<unsigned>(size), &mem);
        if (m > 0) g_sink = g_sink + touch(mem, m);
        std::free(mem);
    }
    return ok;
}

bool vxFuzzVXZ(const uint8_t* data, size_t size) {
    unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
    size_t before = g_logLines;
    int n = vxInflateVXZData(data, size, &out);
    if (n < 0) {
        check(n == -1, "vxz", "a negative length other than -1");
        check(out == nullptr, "vxz", "no output pointer cleared on failure");
        check(g_logLines == before + 1, "vxz", "a failure without exactly one log line");
        return false;
    }
    check(out != nullptr, "vxz", "a length without a buffer");
    check(size >= 16, "vxz", "success on a file without a header");
    const uint32_t stated = (uint32_t(data[12]) << 24) | (uint32_t(data[13]) << 16) | (uint32_t(data[14]) << 8) | data[15];
    check(uint32_t(n) == stated, "vxz", "a length other than the header's");
    g_sink = g_sink + touch(out, static_cast<size_t>(n));
    std::free(out);
    return true;
}

bool vxFuzzBase64(const uint8_t* data, size_t size) {
    if (size > 0xffffffffu) return false;
    unsigned char* out = reinterpret_cast<unsigned char*>(&g_logLines);
    unsigned int n = base64Decode(data, static_cast<unsigned>(size), &out);
    if (out == nullptr) return false;
    check(n < vxBase64DecodeBufferLength(static_cast<unsigned>(size)), "base64", "more bytes than the buffer holds");
    g_sink = g_sink + touch(out, n);
    std::free(out);
    return true;
}

bool vxFuzzTGA(const uint8_t* data, size_t size) {
    // fmemopen wants at least one byte of buffer.
    std::vector<unsigned char> copy(data, data + size);
    copy.push_back(0);
    FILE* f = fmemopen(copy.data(), size, "rb");
    if (size == 0 && !f) f = fmemopen(copy.data(), 1, "rb");
    check(f != nullptr, "tga", "fmemopen failed");
    if (size == 0) {
        // An empty stream: nothing to read.
        std::fseek(f, 0, SEEK_END);
    }
    sImageTGA* tga = tgaLoadStream(f);
    std::fclose(f);
    check(tga != nullptr, "tga", "no record");
    bool ok = tga->status == VX_TGA_OK;
    if (ok) {
        check(tga->imageData != nullptr, "tga", "success without pixels");
        check(tga->width > 0 && tga->height > 0, "tga", "success with a side not positive");
        check(tga->flipped == 0, "tga", "success with the rows still top first");
        size_t n = size_t(tga->width) * size_t(tga->height) * (tga->pixelDepth / 8u);
        check(n > 0 && n <= VX_TGA_MAX_IMAGE_BYTES, "tga", "a pixel buffer of no size or beyond the limit");
        g_sink = g_sink + touch(tga->imageData, n);
    } else {
        check(tga->imageData == nullptr || tga->status == VX_TGA_ERROR_MEMORY, "tga", "pixels handed back on failure");
    }
    tgaDestroy(tga);
    return ok;
}

bool vxFuzzPVR(const uint8_t* data, size_t size) {
    if (size > 0xffffffffu) return false;
    VXPVRConfigFlags all;
    all.supportsPVRTC = all.supportsBGRA8888 = all.supportsNPOT = true;
    all.maxTextureSize = 4096;
    VXPVRConfigFlags none;
    none.maxTextureSize = 2048;

    // Read as every device would: with every GL fact, and with none.
    bool result = false;
    const VXPVRConfigFlags configurations[] = {all, none};
    for (int k = 0; k < 2; ++k) {
        const VXPVRConfigFlags& flags = configurations[k];
        VXTexturePVR* reader = new VXTexturePVR();
        bool ok = reader->unpackPVRData(data, static_cast<unsigned>(size), flags);
        if (ok) {
            check(size >= VX_PVR_HEADER_LENGTH, "pvr", "success without a header");
            check(reader->numberOfMipmaps() >= 1 && reader->numberOfMipmaps() < VX_PVRMIPMAP_MAX, "pvr",
                  "a level count out of range");
            check(reader->width() >= 1 && reader->height() >= 1 && reader->width() <= uint32_t(flags.maxTextureSize) &&
                      reader->height() <= uint32_t(flags.maxTextureSize),
                  "pvr", "sides out of range");
            for (int i = 0; i < reader->numberOfMipmaps(); ++i) {
                const VXPVRMipmap& m = reader->mipmap(i);
                check(m.address >= data + VX_PVR_HEADER_LENGTH && m.len > 0 && m.address + m.len <= data + size, "pvr",
                      "a level outside the file");
                g_sink = g_sink + touch(m.address, m.len);
            }
            ok = reader->levelsHoldTheirPixels();
        }
        if (k == 0) result = ok;
        reader->release();
    }
    return result;
}

const VXFuzzTarget vxFuzzTargets[] = {
    {"inflate", vxFuzzInflate}, {"gzip", vxFuzzGzip}, {"vxz", vxFuzzVXZ},
    {"base64", vxFuzzBase64},   {"tga", vxFuzzTGA},   {"pvr", vxFuzzPVR},
    {"spritesheet", vxFuzzSpriteSheet}, {"bmfont", vxFuzzBMFont},
    {"gamestore", vxFuzzGameStore},
};
const size_t vxFuzzTargetCount = sizeof(vxFuzzTargets) / sizeof(vxFuzzTargets[0]);
