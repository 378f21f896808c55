// The PVR version-2 texture reader.
#include "VXTexturePVR.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "VXConfiguration.h"
#include "Support/vxDebug.h"
#include "Support/vxFileUtils.h"
#include "VXTexture2D.h"
#include "vxBytes.h"
#include "GL/vxGL.h"
#include "Support/vxPoint.h"
#include "vxStrings.h"
#include "Support/vxZip.h"

namespace {

// The low byte of the flags word: the pixel types the reader knows.
enum : uint32_t {
    // A file's type is matched by value against the pixelType column of tableFormats, so a value
    // added here is still refused until the table has a row for it.
    kPVRTextureFlagTypeRGBA4444 = 0x10,
    kPVRTextureFlagTypeRGBA5551 = 0x11,
    kPVRTextureFlagTypeRGBA8888 = 0x12,
    kPVRTextureFlagTypeRGB565 = 0x13,
    kPVRTextureFlagTypeI8 = 0x16,
    kPVRTextureFlagTypeAI88 = 0x17,
    kPVRTextureFlagTypePVRTC2 = 0x18,
    kPVRTextureFlagTypePVRTC4 = 0x19,
    kPVRTextureFlagTypeBGRA8888 = 0x1A,
    kPVRTextureFlagTypeA8 = 0x1B,
};
constexpr uint32_t kPVRTextureFlagTypeMask = 0xff;
// This bit lies above the type byte, so a flags word of 0x00010018 masks to type 0x18 and is also
// seen as flipped.
constexpr uint32_t kPVRTextureFlagVerticalFlip = 0x00010000;

#ifndef GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG
// These three fallbacks apply only where the GL headers lack the name; a header's own definition
// wins.
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif
#ifndef GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#endif
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

// Searched in this order.
const VXPVRTexturePixelFormatInfo tableFormats[] = {
    {kPVRTextureFlagTypeRGBA4444, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, VXPixelFormatRGBA4444},
    {kPVRTextureFlagTypeRGBA5551, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, VXPixelFormatRGB5A1},
    {kPVRTextureFlagTypeRGBA8888, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, VXPixelFormatRGBA8888},
    {kPVRTextureFlagTypeRGB565, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, VXPixelFormatRGB565},
    {kPVRTextureFlagTypeA8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, VXPixelFormatA8},
    {kPVRTextureFlagTypeI8, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, VXPixelFormatI8},
    {kPVRTextureFlagTypeAI88, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, VXPixelFormatAI88},
    {kPVRTextureFlagTypePVRTC2, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 2, true, VXPixelFormatPVRTC2},
    {kPVRTextureFlagTypePVRTC4, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 4, true, VXPixelFormatPVRTC4},
    {kPVRTextureFlagTypeBGRA8888, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, VXPixelFormatRGBA8888},
};
// Taken from the array itself, so a new row is searched and counted without another edit.
constexpr uint32_t kTableFormatCount = sizeof(tableFormats) / sizeof(tableFormats[0]);

// The header's words, little-endian, at these offsets.
enum : unsigned int {
    kHeaderHeight = 4,
    kHeaderWidth = 8,
    kHeaderFlags = 16,
    kHeaderDataLength = 20,
    kHeaderAlphaMask = 40,
    kHeaderTag = 44,
};

bool isPOT(uint32_t v) { return vxNextPOT(v) == v; }

// Sides a texture can have: within the largest side, and no more pixels
// than an image file may give a texture (however small the file).
bool sidesWithinLargest(uint32_t width, uint32_t height, const VXPVRConfigFlags& flags) {
    // The limit must be positive before the casts: a negative one would turn into a huge unsigned
    // value and let any size through.
    return width > 0 && height > 0 && flags.maxTextureSize > 0 && width <= uint32_t(flags.maxTextureSize) &&
           height <= uint32_t(flags.maxTextureSize);
}
// The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and pass the
// cap.
bool pixelsWithinCap(uint32_t width, uint32_t height) { return uint64_t(width) * height <= kMaxTextureImagePixels; }

// The bytes of a w x h level: blocks across, blocks down (never fewer than
// 2 each) and the bytes of a block.
uint64_t levelSize(uint32_t formatFlags, uint32_t bpp, uint32_t w, uint32_t h) {
    // For the uncompressed types a block is a single pixel, so the last factor is simply the bytes
    // of a pixel: 1 * 16 / 8 = 2 for RGB565.
    uint32_t blockSize = 1, widthBlocks = w, heightBlocks = h;
    if (formatFlags == kPVRTextureFlagTypePVRTC4) {
        blockSize = 4 * 4;
        widthBlocks = w / 4;
        heightBlocks = h / 4;
    } else if (formatFlags == kPVRTextureFlagTypePVRTC2) {
        blockSize = 8 * 4;
        widthBlocks = w / 8;
        heightBlocks = h / 4;
    }
    if (widthBlocks < 2) widthBlocks = 2;
    if (heightBlocks < 2) heightBlocks = 2;
    // Both PVRTC types come to 8 bytes a block (16 * 4 / 8 and 32 * 2 / 8). A 64x64 PVRTC4 level
    // is 16 * 16 * 8 = 2048 bytes, and a 4x4 one, raised to 2 x 2 blocks, is 32.
    return uint64_t(widthBlocks) * heightBlocks * ((blockSize * bpp) / 8);
}

// How much of a gzip or VXZ file's inflated data the reader can use, judged
// from its header before the rest is inflated: the header and the data
// length it states, when its sides and format are acceptable and that length
// is within what the most levels of its size can hold. Otherwise the header
// alone, which unpackPVRData then refuses with its reason.
unsigned int usableWrappedLength(const unsigned char* header, unsigned int length, const VXPVRConfigFlags& flags) {
    // A short or untagged header states nothing usable, so the length goes back unchanged;
    // unpackPVRData refuses such data by the same two tests.
    if (length < VX_PVR_HEADER_LENGTH || std::memcmp(header + kHeaderTag, "PVR!", 4) != 0) return length;
    const uint32_t formatFlags = vxp::readLE32(header + kHeaderFlags) & kPVRTextureFlagTypeMask;
    uint32_t w = vxp::readLE32(header + kHeaderWidth), h = vxp::readLE32(header + kHeaderHeight);
    if (!sidesWithinLargest(w, h, flags) || !pixelsWithinCap(w, h)) return VX_PVR_HEADER_LENGTH;
    const VXPVRTexturePixelFormatInfo* row = nullptr;
    for (const VXPVRTexturePixelFormatInfo& r : tableFormats)
        if (r.pixelType == formatFlags) {
            row = &r;
            break;
        }
    if (!row) return VX_PVR_HEADER_LENGTH;
    uint64_t levels = 0;
    // Adds up as many levels as unpackPVRData accepts, VX_PVRMIPMAP_MAX - 1, with the same sizes
    // and the same halving. The two loops must stay in step, or a good wrapped file could be cut
    // short.
    for (int i = 0; i < VX_PVRMIPMAP_MAX - 1; ++i) {
        levels += levelSize(formatFlags, row->bpp, w, h);
        w = w / 2 > 1 ? w / 2 : 1;
        h = h / 2 > 1 ? h / 2 : 1;
    }
    const uint32_t dataLength = vxp::readLE32(header + kHeaderDataLength);
    // The header is subtracted from the limit, not added to dataLength, so a stated length close
    // to 2^32 can't wrap and slip under it. After this test the sum returned below fits.
    if (dataLength > levels || dataLength > kMaxInflatedBytes - VX_PVR_HEADER_LENGTH) return VX_PVR_HEADER_LENGTH;
    return VX_PVR_HEADER_LENGTH + dataLength;
}

// The path of a file URL ("file:///a/b", "file://localhost/a/b", "file:/a/b"),
// with %XX escapes decoded; false for any other URL.
bool pathOfFileURL(const std::string& url, std::string* path) {
    std::string lower = vxLowercase(url.substr(0, 7));
    if (!vxHasPrefix(lower, "file:")) return false;
    std::string rest = url.substr(5);
    if (vxHasPrefix(rest, "//")) {
        rest = rest.substr(2);
        size_t slash = rest.find('/');
        if (slash == std::string::npos) return false;
        std::string host = vxLowercase(rest.substr(0, slash));
        if (!host.empty() && host != "localhost") return false;
        rest = rest.substr(slash);
    }
    // A relative form such as "file:a/b" ends here, since only absolute paths are accepted.
    if (rest.empty() || rest[0] != '/') return false;
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
        // An escape counts only when two hex digits follow; a lone '%' or "%2" at the end is
        // copied as it stands. The casts are needed because isxdigit is undefined for negative
        // char values.
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            decoded += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            // With the loop's own step this passes all three characters of the escape. Decoded
            // text is not looked at again, so "%2520" becomes "%20", not a space.
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    *path = decoded;
    return true;
}

}  // namespace

VXPVRConfigFlags VXPVRConfigFlags::fromConfiguration() {
    VXConfiguration* conf = VXConfiguration::sharedConfiguration();
    VXPVRConfigFlags flags;
    flags.supportsPVRTC = conf->supportsPVRTC();
    flags.supportsBGRA8888 = conf->supportsBGRA8888();
    flags.supportsNPOT = conf->supportsNPOT();
    flags.maxTextureSize = conf->maxTextureSize();
    return flags;
}

const VXPVRTexturePixelFormatInfo& VXTexturePVR::tableFormat(uint32_t index) {
    // An index out of range gets the first row instead of reading past the table. The UINT32_MAX
    // of a reader that has unpacked nothing therefore yields the RGBA4444 row; compare with
    // tableFormatCount() to tell them apart.
    return tableFormats[index < kTableFormatCount ? index : 0];
}

uint32_t VXTexturePVR::tableFormatCount() { return kTableFormatCount; }

VXTexturePVR* VXTexturePVR::pvrTextureWithContentsOfFile(const std::string& path) {
    return vxNewAutoreleased<VXTexturePVR>([&](VXTexturePVR* t) { return t->initWithContentsOfFile(path); });
}

VXTexturePVR* VXTexturePVR::pvrTextureWithContentsOfURL(const std::string& url) {
    std::string path;
    // Other URLs give null without a log line here; initWithContentsOfURL is the one that logs.
    if (!pathOfFileURL(url, &path)) return nullptr;
    return pvrTextureWithContentsOfFile(path);
}

bool VXTexturePVR::initWithContentsOfFile(const std::string& path) {
    unsigned char* pvrdata = nullptr;
    int pvrlen = 0;
    std::string lowerCase = vxLowercase(path);
    // A wrapped file is inflated no further than its header says the texture
    // goes: a small file of a huge texture is refused from its header.
    const vxInflateHeaderLimit usable = [](const unsigned char* header, unsigned int length) {
        return usableWrappedLength(header, length, VXPVRConfigFlags::fromConfiguration());
    };
    // The lowercased copy serves only to pick the loader, so ".GZ" works too; the file is opened
    // by the path as given. The contents aren't examined to find the wrapping.
    if (vxHasSuffix(lowerCase, ".vxz")) {
        pvrlen = vxInflateVXZFileWithHeaderLimit(path.c_str(), &pvrdata, VX_PVR_HEADER_LENGTH, usable,
                                                 kMaxPVRWrappedFileBytes);
    } else if (vxHasSuffix(lowerCase, ".gz")) {
        pvrlen = vxInflateGZipFileWithHeaderLimit(path.c_str(), &pvrdata, VX_PVR_HEADER_LENGTH, usable,
                                                  kMaxPVRWrappedFileBytes);
    } else {
        pvrlen = vxLoadFileIntoMemory(path.c_str(), &pvrdata, kMaxPVRFileBytes);
    }
    if (pvrlen < 0) return false;
    // Freed on every way out, an assertion included.
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char, Free> holder(pvrdata);

    // Back to the unloaded state before unpacking, so a file refused for its header leaves zero
    // sides, no levels and no table row from an earlier load.
    numberOfMipmaps_ = 0;
    name_ = 0;
    width_ = height_ = 0;
    tableFormatIndex_ = UINT32_MAX;
    hasAlpha_ = false;
    retainName_ = false;

    VXPVRConfigFlags flags = VXPVRConfigFlags::fromConfiguration();
    // The order matters: the upload runs only after a successful unpack, and while holder still
    // owns the bytes the levels point to.
    bool ok = unpackPVRData(pvrdata, static_cast<unsigned int>(pvrlen), flags) && createGLTexture(flags);
    // The levels pointed into the file data, which goes now.
    for (VXPVRMipmap& m : mipmaps_) m = VXPVRMipmap();
    return ok;
}

bool VXTexturePVR::initWithContentsOfURL(const std::string& url) {
    std::string path;
    if (!pathOfFileURL(url, &path)) {
        vxLog("vexel: VXPVRTexture: Only files are supported");
        return false;
    }
    return initWithContentsOfFile(path);
}

bool VXTexturePVR::unpackPVRData(const unsigned char* data, unsigned int len) {
    return unpackPVRData(data, len, VXPVRConfigFlags::fromConfiguration());
}

bool VXTexturePVR::unpackPVRData(const unsigned char* data, unsigned int len, const VXPVRConfigFlags& flags) {
    // Kept before any check, so the createGLTexture() without arguments works with the same flags
    // as this unpack.
    flags_ = flags;
    if (!data || len < VX_PVR_HEADER_LENGTH) {
        vxLog("vexel: TexturePVR: Invalid PVR file: %u bytes, fewer than its %u-byte header", data ? len : 0u,
              VX_PVR_HEADER_LENGTH);
        return false;
    }

    // The tag word holds "PVR!" in file order.
    if (std::memcmp(data + kHeaderTag, "PVR!", 4) != 0) return false;

    const uint32_t headerFlags = vxp::readLE32(data + kHeaderFlags);
    const uint32_t formatFlags = headerFlags & kPVRTextureFlagTypeMask;
    // Only a warning: loading goes on and the rows are uploaded in the order the file has them.
    if (headerFlags & kPVRTextureFlagVerticalFlip) {
        vxLog("vexel: WARNING: Image is flipped. Regenerate it using PVRTexTool");
    }

    const uint32_t width = vxp::readLE32(data + kHeaderWidth);
    const uint32_t height = vxp::readLE32(data + kHeaderHeight);
    // Sides must be usable before anything is computed from them.
    if (!sidesWithinLargest(width, height, flags)) {
        vxLog("vexel: TexturePVR: Unsupported texture size %ux%u (the largest side is %d)", width, height,
              flags.maxTextureSize);
        return false;
    }
    if (!pixelsWithinCap(width, height)) {
        vxLog("vexel: TexturePVR: Unsupported texture size %ux%u (more than %llu pixels)", width, height,
              static_cast<unsigned long long>(kMaxTextureImagePixels));
        return false;
    }

    if (!flags.supportsNPOT && (!isPOT(width) || !isPOT(height))) {
        vxLog("vexel: ERROR: Loding an NPOT texture (%dx%d) but is not supported on this device", int(width),
              int(height));
        return false;
    }

    uint32_t index = 0;
    // The loop stops at the first row of the type; running to kTableFormatCount means there is
    // none. tableFormatIndex_ is set only after that is ruled out, so it always names a real row
    // once assigned here.
    for (; index < kTableFormatCount; ++index) {
        if (tableFormats[index].pixelType == formatFlags) break;
    }
    if (index == kTableFormatCount) {
        vxLog("vexel: WARNING: Unsupported PVR Pixel Format: 0x%2x. Re-encode it with a OpenGL pixel format variant",
              formatFlags);
        return false;
    }
    tableFormatIndex_ = index;
    const VXPVRTexturePixelFormatInfo& row = tableFormats[index];

    // The levels are laid out from the header's data length, which must lie
    // inside the file.
    const uint32_t dataLength = vxp::readLE32(data + kHeaderDataLength);
    // len is at least 52 by the first check, so the subtraction can't wrap. A wrapped file whose
    // stated length was judged too large arrives with the header alone, so any nonzero length
    // fails here. Bytes beyond dataLength are ignored.
    if (dataLength > len - VX_PVR_HEADER_LENGTH) {
        vxLog("vexel: TexturePVR: Data length %u runs past the end of the file (%u bytes after the header)",
              dataLength, len - VX_PVR_HEADER_LENGTH);
        return false;
    }
    // Without this the loop below would not run at all and a file with no levels would count as
    // unpacked.
    if (dataLength == 0) {
        vxLog("vexel: TexturePVR: No image data");
        return false;
    }

    numberOfMipmaps_ = 0;
    width_ = width;
    height_ = height;
    // Alpha is decided by the header's mask alone, whatever the pixel type's table row says.
    hasAlpha_ = vxp::readLE32(data + kHeaderAlphaMask) != 0;
    format_ = row.pixelFormat;
    const uint32_t bpp = row.bpp;

    uint32_t w = width, h = height;
    uint32_t dataOffset = 0;
    // Levels lie back to back, largest first, until the data length is used up. An 8x8 RGBA8888
    // file with 340 bytes of data splits at offsets 0, 256, 320 and 336 into levels of 256, 64, 16
    // and 4 bytes.
    while (dataOffset < dataLength) {
        // The fields set above keep their new values when this or the level limit fails, so
        // callers must go by the return value, not by width() or tableFormatIndex().
        if (formatFlags == kPVRTextureFlagTypeBGRA8888 && !flags.supportsBGRA8888) {
            vxLog("vexel: TexturePVR. BGRA8888 not supported on this device");
            return false;
        }
        const uint64_t dataSize = levelSize(formatFlags, bpp, w, h);
        const uint32_t left = dataLength - dataOffset;
        // The last level gets what is left when that is less than its computed size. In the
        // 340-byte case the 1x1 level computes to 16 bytes but receives the remaining 4, which is
        // exactly its one pixel. It also keeps dataOffset from passing dataLength.
        const uint32_t packetLength = dataSize < left ? static_cast<uint32_t>(dataSize) : left;

        mipmaps_[numberOfMipmaps_].address = data + VX_PVR_HEADER_LENGTH + dataOffset;
        mipmaps_[numberOfMipmaps_].len = packetLength;
        numberOfMipmaps_++;
        // The level count follows from the file's data length: refused with
        // a line, not asserted.
        if (numberOfMipmaps_ > VX_PVRMIPMAP_MAX - 1) {
            vxLog("vexel: TexturePVR: Maximum number of mimpaps reached. Increate the VX_PVRMIPMAP_MAX value");
            return false;
        }

        dataOffset += packetLength;
        // Sides halve rounding down and stop at 1, so 5 goes 2, 1, 1. levelsHoldTheirPixels and
        // createGLTexture repeat this step to find each level's sides again; all of them must
        // change together.
        w = w / 2 > 1 ? w / 2 : 1;
        h = h / 2 > 1 ? h / 2 : 1;
    }
    return true;
}

bool VXTexturePVR::levelsHoldTheirPixels() const {
    // No row means nothing has been unpacked, so there is no level that could be short.
    if (tableFormatIndex_ >= kTableFormatCount) return true;
    const VXPVRTexturePixelFormatInfo& row = tableFormats[tableFormatIndex_];
    if (row.compressed) return true;  // the compressed upload is given the length
    uint32_t w = width_, h = height_;
    for (int i = 0; i < numberOfMipmaps_; ++i) {
        // Counts real pixels, without the two-block minimum of levelSize. An 8x8 RGBA8888 file
        // with 300 bytes of data leaves 44 for its 4x4 level, which needs 4 * 4 * 32 / 8 = 64, and
        // is refused.
        const uint64_t needed = uint64_t(w) * h * row.bpp / 8;
        if (mipmaps_[i].len < needed) {
            vxLog("vexel: TexturePVR: Mipmap level %u holds %u bytes, fewer than the %u of its %ux%u pixels",
                  unsigned(i), mipmaps_[i].len, unsigned(needed), w, h);
            return false;
        }
        w = w / 2 > 1 ? w / 2 : 1;
        h = h / 2 > 1 ? h / 2 : 1;
    }
    return true;
}

bool VXTexturePVR::createGLTexture() { return createGLTexture(flags_); }

bool VXTexturePVR::createGLTexture(const VXPVRConfigFlags& flags) {
    // GL would read a short level past its end: refuse it before any GL work.
    if (!levelsHoldTheirPixels()) return false;

    uint32_t w = width_, h = height_;
    if (numberOfMipmaps_ > 0) {
        // A repeated upload replaces the earlier texture, whose name is deleted first.
        if (name_ != 0) {
            GLuint old = name_;
            glDeleteTextures(1, &old);
            name_ = 0;
        }
        // Rows in the file are packed without padding. Under GL's default alignment of 4, a row of
        // three RGB565 pixels, 6 bytes, would be read as 8 and the image would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GLuint n = 0;
        glGenTextures(1, &n);
        name_ = n;
        glBindTexture(GL_TEXTURE_2D, name_);
    }

    // Reading the error also clears it, so one left by earlier calls is printed here and not
    // blamed on the first level's upload. It doesn't stop the load.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        std::printf("OpenGL error 0x%04X in %s\n", unsigned(err), "-[VXTexturePVR createGLTexture]");
        std::fflush(stdout);
    }

    for (int i = 0; i < numberOfMipmaps_; ++i) {
        const VXPVRTexturePixelFormatInfo& row = tableFormats[tableFormatIndex_];
        // PVRTC support is tested at upload, not in unpackPVRData, so such files can be unpacked
        // on any device. The texture made above stays in name_ after this or a later failure, and
        // the destructor deals with it.
        if (row.compressed && !flags.supportsPVRTC) {
            vxLog("vexel: WARNING: PVRTC images are not supported");
            return false;
        }
        const unsigned char* bytes = mipmaps_[i].address;
        const GLsizei datalen = static_cast<GLsizei>(mipmaps_[i].len);
        // The compressed call is told the byte count, while glTexImage2D works it out from sides,
        // format and type and never sees datalen. That is why levelsHoldTheirPixels has to run
        // first.
        if (row.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, i, row.internalFormat, GLsizei(w), GLsizei(h), 0, datalen, bytes);
        } else {
            glTexImage2D(GL_TEXTURE_2D, i, GLint(row.internalFormat), GLsizei(w), GLsizei(h), 0, row.format, row.type,
                         bytes);
        }
        // The base level is exempt, and the result is only a log line. Once w equals h, testing
        // one side for a power of two covers both.
        if (i > 0 && (w != h || vxNextPOT(w) != w)) {
            vxLog("vexel: TexturePVR. WARNING. Mipmap level %u is not squared. Texture won't render correctly. "
                  "width=%u != height=%u",
                  unsigned(i), w, h);
        }
        err = glGetError();
        if (err != GL_NO_ERROR) {
            vxLog("vexel: TexturePVR: Error uploading compressed texture level: %u . glError: 0x%04X", unsigned(i),
                  unsigned(err));
            return false;
        }
        w = w / 2 > 1 ? w / 2 : 1;
        h = h / 2 > 1 ? h / 2 : 1;
    }
    return true;
}

std::string VXTexturePVR::description() const {
    return vxFormat("<%@ = %08X | Name = %u | Dimensions = %ux%u | Levels = %d>", className(), vxAddr(this), name_,
                    width_, height_, numberOfMipmaps_);
}

VXTexturePVR::~VXTexturePVR() {
    // With retainName_ set the GL texture outlives this object, and deleting it falls to whoever
    // took the name. Otherwise a GL context must be current when the last reference goes.
    if (name_ != 0 && !retainName_) {
        GLuint n = name_;
        glDeleteTextures(1, &n);
    }
}
