// The reader of PVR version-2 texture files (the 52-byte header tagged
// "PVR!"), also wrapped in gzip (".gz") or VXZ (".vxz"): it splits the
// payload into mipmap levels and uploads them into a new GL texture.
//
// Unpacking is a function of the file's bytes and the GL facts the reader
// adapts to (VXPVRConfigFlags) and touches no GL; only createGLTexture does.
#pragma once

#include <cstdint>
#include <string>

#include "Support/vxObject.h"
#include "VXPixelFormat.h"
#include "VXTexture2D.h"
#include "Support/vxLimits.h"

// The size of the file header; the payload starts right after it.
constexpr unsigned int VX_PVR_HEADER_LENGTH = 52;

// The limits of a PVR file (its levels, its size) are in vxLimits.h.
static_assert(kMaxPVRFileBytes > VX_PVR_HEADER_LENGTH, "the limit counts the header's 52 bytes");

// One mipmap level: its bytes inside the file data, and their count.
struct VXPVRMipmap {
    const unsigned char* address = nullptr;
    unsigned int len = 0;
};

// What the reader needs to know of the GL it loads for.
struct VXPVRConfigFlags {
    bool supportsPVRTC = false;
    bool supportsBGRA8888 = false;
    bool supportsNPOT = false;
    int32_t maxTextureSize = 0;  // a side above it is refused

    // The shared configuration's values (a GL context must be current).
    static VXPVRConfigFlags fromConfiguration();
};

// A row of the pixel-type table: how a PVR pixel type is uploaded.
struct VXPVRTexturePixelFormatInfo {
    uint32_t pixelType;       // the low byte of the header's flags
    uint32_t internalFormat;  // GL internal format
    uint32_t format;          // GL format (0 for compressed rows)
    uint32_t type;            // GL type (0 for compressed rows)
    uint32_t bpp;             // bits per pixel
    bool compressed;
    VXPixelFormat pixelFormat;
};

class VXTexturePVR : public VXObject {
public:
    VXTexturePVR() = default;

    // A new reader of the file, autoreleased; null when it can't be loaded.
    static VXTexturePVR* pvrTextureWithContentsOfFile(const std::string& path);
    // The same for a file URL ("file:///path"); null for any other URL.
    static VXTexturePVR* pvrTextureWithContentsOfURL(const std::string& url);

    // Reads the file (through gzip or VXZ by its extension), unpacks it and
    // makes the GL texture, with the shared configuration's flags.
    virtual bool initWithContentsOfFile(const std::string& path);
    // A file URL goes to initWithContentsOfFile; any other URL is refused
    // with "vexel: VXPVRTexture: Only files are supported".
    virtual bool initWithContentsOfURL(const std::string& url);

    // Splits the file data into levels. The levels point into `data`, which
    // must outlive their use. The first form reads the shared configuration.
    bool unpackPVRData(const unsigned char* data, unsigned int len);
    bool unpackPVRData(const unsigned char* data, unsigned int len, const VXPVRConfigFlags& flags);

    // Uploads the unpacked levels into a new GL texture (a context must be
    // current). The first form uses the flags of the last unpack.
    bool createGLTexture();
    bool createGLTexture(const VXPVRConfigFlags& flags);

    uint32_t name() const { return name_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    bool hasAlpha() const { return hasAlpha_; }
    VXPixelFormat format() const { return format_; }
    bool retainName() const { return retainName_; }
    void setRetainName(bool retain) { retainName_ = retain; }

    // The unpacked levels (valid while the data given to unpackPVRData is).
    int numberOfMipmaps() const { return numberOfMipmaps_; }
    const VXPVRMipmap& mipmap(int i) const { return mipmaps_[i]; }
    // The table row in use (UINT32_MAX before unpacking), and the table.
    uint32_t tableFormatIndex() const { return tableFormatIndex_; }
    static const VXPVRTexturePixelFormatInfo& tableFormat(uint32_t index);
    static uint32_t tableFormatCount();

    // Whether every unpacked level of an uncompressed format holds the bytes
    // of its pixels (GL reads that many); false after a log line otherwise.
    // createGLTexture refuses such a file before any GL work.
    bool levelsHoldTheirPixels() const;

    std::string description() const override;

protected:
    ~VXTexturePVR() override;

private:
    VXPVRMipmap mipmaps_[VX_PVRMIPMAP_MAX];
    int numberOfMipmaps_ = 0;
    uint32_t tableFormatIndex_ = UINT32_MAX;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t name_ = 0;
    bool hasAlpha_ = false;
    bool retainName_ = false;
    VXPixelFormat format_ = static_cast<VXPixelFormat>(0);

    VXPVRConfigFlags flags_;
};
