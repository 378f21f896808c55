// The TGA reader.
#include "vxTGA.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vxBytes.h"
#include "vxFiles.h"

namespace {

bool readU8(FILE* f, unsigned char* v) {
    int c = std::fgetc(f);
    if (c == EOF) return false;
    *v = static_cast<unsigned char>(c);
    return true;
}

bool readU16LE(FILE* f, uint16_t* v) {
    unsigned char bytes[2];
    if (!readU8(f, &bytes[0]) || !readU8(f, &bytes[1])) return false;
    *v = vxp::readLE16(bytes);
    return true;
}

// What the header read along with the record: the lengths of the optional
// image ID field and colour map that sit between header and pixels.
struct Extras {
    unsigned char idLength = 0;
    unsigned char colorMapType = 0;
    uint16_t colorMapLength = 0;
    unsigned char colorMapEntrySize = 0;
};

size_t bytesPerPixel(const sImageTGA* info) { return info->pixelDepth / 8u; }

size_t pixelCount(const sImageTGA* info) {
    return static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
}

bool depthIsSupported(const sImageTGA* info) {
    if (info->type == 3) return info->pixelDepth == 8 || info->pixelDepth == 16;
    return info->pixelDepth == 16 || info->pixelDepth == 24 || info->pixelDepth == 32;
}

// The bytes left in the stream from here, or -1 where that can't be told.
long bytesLeft(FILE* f) {
    long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

bool skipBytes(FILE* f, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (std::fgetc(f) == EOF) return false;
    }
    return true;
}

bool readHeader(FILE* file, sImageTGA* info, Extras* extras_) {
    Extras& extras = *extras_;
    unsigned char type = 0, depth = 0, descriptor = 0;
    uint16_t skip16 = 0, width = 0, height = 0;
    if (!readU8(file, &extras.idLength)) return false;
    if (!readU8(file, &extras.colorMapType)) return false;
    if (!readU8(file, &type)) return false;
    if (!readU16LE(file, &skip16)) return false;                  // colour map first entry
    if (!readU16LE(file, &extras.colorMapLength)) return false;
    if (!readU8(file, &extras.colorMapEntrySize)) return false;
    if (!readU16LE(file, &skip16) || !readU16LE(file, &skip16)) return false;  // x and y origin
    if (!readU16LE(file, &width) || !readU16LE(file, &height)) return false;
    if (!readU8(file, &depth) || !readU8(file, &descriptor)) return false;

    info->type = type;
    info->pixelDepth = depth;
    info->width = static_cast<signed short>(width);
    info->height = static_cast<signed short>(height);
    info->flipped = (descriptor & 0x20) ? 1 : 0;
    return true;
}

}  // namespace

bool tgaLoadHeader(FILE* file, sImageTGA* info) {
    Extras extras;
    return readHeader(file, info, &extras);
}

bool tgaLoadImageData(FILE* file, sImageTGA* info) {
    const size_t n = bytesPerPixel(info);
    const size_t total = pixelCount(info) * n;
    if (std::fread(info->imageData, 1, total, file) != total) return false;
    if (n >= 3) {
        for (size_t i = 0; i + n <= total; i += n) {
            unsigned char t = info->imageData[i];
            info->imageData[i] = info->imageData[i + 2];
            info->imageData[i + 2] = t;
        }
    }
    return true;
}

bool tgaLoadRLEImageData(FILE* file, sImageTGA* info) {
    const size_t n = bytesPerPixel(info);
    const size_t total = pixelCount(info);
    unsigned char pixel[4] = {0, 0, 0, 0};
    size_t index = 0;
    // A stream that ends early stops the filling; the pixels it never
    // reached are cleared.
    auto stop = [&] {
        std::memset(info->imageData + index * n, 0, (total - index) * n);
        return true;
    };
    while (index < total) {
        unsigned char header;
        if (!readU8(file, &header)) return stop();
        const bool run = (header & 0x80) != 0;
        // A packet may cross rows; one running past the last pixel fills the
        // image and the reading stops there.
        size_t count = static_cast<size_t>(header & 0x7f) + 1;
        if (count > total - index) count = total - index;
        for (size_t k = 0; k < count; ++k) {
            if (k == 0 || !run) {
                if (std::fread(pixel, 1, n, file) != n) return stop();
                if (n >= 3) {
                    unsigned char t = pixel[0];
                    pixel[0] = pixel[2];
                    pixel[2] = t;
                }
            }
            std::memcpy(info->imageData + index * n, pixel, n);
            ++index;
        }
    }
    return true;
}

void tgaFlipImage(sImageTGA* info) {
    const size_t rowSize = static_cast<size_t>(info->width) * bytesPerPixel(info);
    unsigned char* row = static_cast<unsigned char*>(std::malloc(rowSize ? rowSize : 1));
    if (!row) return;
    const int h = info->height;
    for (int y = 0; y < h / 2; ++y) {
        unsigned char* a = info->imageData + static_cast<size_t>(y) * rowSize;
        unsigned char* b = info->imageData + static_cast<size_t>(h - 1 - y) * rowSize;
        std::memcpy(row, a, rowSize);
        std::memcpy(a, b, rowSize);
        std::memcpy(b, row, rowSize);
    }
    std::free(row);
    info->flipped = 0;
}

void tgaDestroy(sImageTGA* info) {
    if (!info) return;
    std::free(info->imageData);
    std::free(info);
}

sImageTGA* tgaLoadStream(FILE* file) {
    sImageTGA* info = static_cast<sImageTGA*>(std::calloc(1, sizeof(sImageTGA)));
    if (!info) return nullptr;
    if (!file) {
        info->status = VX_TGA_ERROR_FILE_OPEN;
        return info;
    }

    // A file ending inside its header is a read error.
    Extras extras;
    if (!readHeader(file, info, &extras)) {
        info->status = VX_TGA_ERROR_READING_FILE;
        return info;
    }
    if (info->type == 1) {
        info->status = VX_TGA_ERROR_INDEXED_COLOR;
        return info;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = VX_TGA_ERROR_UNSUPPORTED_TYPE;
        return info;
    }
    // Sides must be positive and the depth one we can lay out.
    if (info->width <= 0 || info->height <= 0 || !depthIsSupported(info)) {
        info->status = VX_TGA_ERROR_READING_FILE;
        return info;
    }
    // An image ID field and a colour map (of a true-colour image) sit before
    // the pixels: step over them.
    size_t mapBytes = 0;
    if (extras.colorMapType != 0) mapBytes = size_t(extras.colorMapLength) * ((extras.colorMapEntrySize + 7u) / 8u);
    if (!skipBytes(file, extras.idLength + mapBytes)) {
        info->status = VX_TGA_ERROR_READING_FILE;
        return info;
    }

    // Allocate only what the file can fill: the whole buffer for a plain
    // image, at least one packet header and pixel per 128 pixels for a
    // run-length one.
    const size_t n = bytesPerPixel(info);
    const size_t pixels = pixelCount(info);
    const size_t size = pixels * n;
    long left = bytesLeft(file);
    size_t needed = info->type == 10 ? (pixels + 127) / 128 * (1 + n) : size;
    if (size > kMaxTGAImageBytes || (left >= 0 && static_cast<size_t>(left) < needed)) {
        info->status = VX_TGA_ERROR_READING_FILE;
        return info;
    }

    info->imageData = static_cast<unsigned char*>(std::malloc(size));
    if (!info->imageData) {
        info->status = VX_TGA_ERROR_MEMORY;
        return info;
    }

    bool ok = info->type == 10 ? tgaLoadRLEImageData(file, info) : tgaLoadImageData(file, info);
    if (!ok) {
        std::free(info->imageData);
        info->imageData = nullptr;
        info->status = VX_TGA_ERROR_READING_FILE;
        return info;
    }

    info->status = VX_TGA_OK;
    if (info->flipped) {
        tgaFlipImage(info);
        if (info->flipped) info->status = VX_TGA_ERROR_MEMORY;
    }
    return info;
}

sImageTGA* tgaLoad(const char* filename) {
    // Through the file service: a FIFO or a device in the file's place is
    // refused at once instead of being waited on, and nothing past what a
    // readable image's file may hold is read.
    vxp::FileBytes bytes;
    const vxp::FileReadStatus read =
        filename ? vxp::readWholeFile(filename, kMaxTGAFileBytes, &bytes) : vxp::FileReadStatus::CannotOpen;
    if (read != vxp::FileReadStatus::Read) {
        sImageTGA* info = static_cast<sImageTGA*>(std::calloc(1, sizeof(sImageTGA)));
        if (info)
            info->status = read == vxp::FileReadStatus::CannotOpen || read == vxp::FileReadStatus::NotRegular
                               ? VX_TGA_ERROR_FILE_OPEN
                               : VX_TGA_ERROR_READING_FILE;
        return info;
    }
    // A stream over the bytes (it needs at least one; an empty file ends
    // inside its header all the same).
    static unsigned char none = 0;
    FILE* file = bytes.size ? fmemopen(bytes.data.get(), bytes.size, "rb") : fmemopen(&none, 1, "rb");
    if (file && bytes.size == 0) std::fseek(file, 0, SEEK_END);
    if (!file) {
        sImageTGA* info = static_cast<sImageTGA*>(std::calloc(1, sizeof(sImageTGA)));
        if (info) info->status = VX_TGA_ERROR_MEMORY;
        return info;
    }
    sImageTGA* info = tgaLoadStream(file);
    std::fclose(file);
    return info;
}
