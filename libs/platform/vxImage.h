// Decoded images: PNG and JPEG read from a file or a memory buffer into
// 8-bit RGBA pixels, drawn onto a canvas of a chosen size for texture
// uploads, and written back as PNG or JPEG.
//
// Pixels are kept top row first, four bytes a pixel in the order R, G, B, A,
// rows packed (width * 4 bytes). An image without alpha has 255 in every
// fourth byte, so it reads as fully opaque whichever way it is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vxPlatformLimits.h"

namespace vxp {

// How the fourth byte of each pixel is to be read.
enum class ImageAlpha : int {
    None = 0,           // opaque: the fourth byte is 255
    Straight = 1,       // alpha, colours not multiplied by it
    Premultiplied = 2,  // alpha, colours already multiplied by it
    Only = 3,           // a mask: only the fourth byte counts, colours are 0
};

// The colour model of the source. A mask has none.
enum class ImageColorSpace : int {
    RGB = 0,
    Gray = 1,  // grey sources are expanded: R = G = B
    None = 2,  // a mask (alpha only)
};

enum class ImageFileFormat : int { Unknown = 0, PNG = 1, JPEG = 2 };

// The layout of a canvas an image is drawn onto.
enum class CanvasFormat : int {
    RGBA8Premultiplied = 0,  // 4 bytes R, G, B, A; colours multiplied by alpha
    RGBX8 = 1,               // 4 bytes R, G, B and a skipped byte; the image is
                             // drawn over black (colours multiplied by alpha),
                             // the skipped byte holds 255 where the image lies
    A8 = 2,                  // 1 byte: the image's alpha (255 for opaque images)
};

// The limits on decoded images (the largest side and pixel count, the
// default pixel limit, JPEG scans, PNG chunks kept) are in vxPlatformLimits.h.

// Tighter limits a caller sets for its use (a texture, say): the decoder
// reads only the header and refuses an image wider or taller than `maxSide`
// or with more than `maxPixels` pixels before any pixel memory is
// allocated. The limits above still hold whatever is given here.
struct ImageLimits {
    uint32_t maxSide;
    uint64_t maxPixels;
};

class Image {
public:
    // Decoders. The format is told by the data's signature, not by a file
    // extension. Failure (missing or unreadable file, unknown format,
    // malformed, truncated or oversized data) returns null and, when `error`
    // is given, a short reason. Without limits an image may have at most
    // kMaxDefaultImagePixels pixels.
    static std::unique_ptr<Image> imageWithContentsOfFile(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<Image> imageWithData(const void* data, size_t length, std::string* error = nullptr);
    // The same within `limits`.
    static std::unique_ptr<Image> imageWithContentsOfFile(const std::string& path, const ImageLimits& limits,
                                                          std::string* error = nullptr);
    static std::unique_ptr<Image> imageWithData(const void* data, size_t length, const ImageLimits& limits,
                                                std::string* error = nullptr);

    // An image from pixels in memory (copied). `rowBytes` 0 means width * 4.
    // With `flipVertically` the source rows run bottom-up (as OpenGL reads
    // them back) and are stored top row first. `bitsPerComponent` is the
    // precision the pixels stand for (8 for ordinary images). A zero or
    // oversized side, or a missing buffer, gives null.
    static std::unique_ptr<Image> imageWithPixels(const uint8_t* rgba, uint32_t width, uint32_t height, size_t rowBytes,
                                                  ImageAlpha alpha, ImageColorSpace colorSpace = ImageColorSpace::RGB,
                                                  uint32_t bitsPerComponent = 8, bool flipVertically = false);
    // A mask of `width` * `height` alpha bytes.
    static std::unique_ptr<Image> maskWithBytes(const uint8_t* alpha, uint32_t width, uint32_t height,
                                                size_t rowBytes = 0);

    // The file format told by the first bytes of a buffer.
    static ImageFileFormat formatOfData(const void* data, size_t length);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    ImageAlpha alphaInfo() const { return alpha_; }
    ImageColorSpace colorSpace() const { return colorSpace_; }
    // The precision of the source's components: 16 for 16-bit PNGs, the grey
    // depth (1, 2, 4) for low-depth grey PNGs, 8 otherwise.
    uint32_t bitsPerComponent() const { return bitsPerComponent_; }
    size_t bytesPerRow() const { return size_t(width_) * 4; }
    ImageFileFormat sourceFormat() const { return source_; }
    // True for straight and premultiplied alpha (not for opaque images and
    // not for masks).
    bool hasAlpha() const { return alpha_ == ImageAlpha::Straight || alpha_ == ImageAlpha::Premultiplied; }
    bool isMask() const { return colorSpace_ == ImageColorSpace::None; }

    const uint8_t* pixels() const { return pixels_.data(); }
    const uint8_t* pixelAt(uint32_t x, uint32_t y) const { return pixels_.data() + (size_t(y) * width_ + x) * 4; }

    // Draws the image at its own size onto a canvas of canvasWidth x
    // canvasHeight pixels whose first row is the top of the canvas: the
    // image's top-left pixel lands on the canvas's first pixel, and every
    // canvas byte outside the image is set to 0. A larger image is cut at
    // the canvas edges. `rowBytes` 0 means the tight row (canvasWidth times
    // 4, or times 1 for A8). With `firstRow` the canvas is a band of a
    // taller one, starting that many rows down: it shows the image's rows
    // from firstRow on. Returns false (and writes nothing) when the canvas
    // is missing, empty or its rows are too short.
    bool drawInCanvas(uint8_t* canvas, uint32_t canvasWidth, uint32_t canvasHeight, CanvasFormat format,
                      size_t rowBytes = 0, uint32_t firstRow = 0) const;

    // Encoders. PNG keeps alpha (straight, as PNG stores it) unless the image
    // is opaque or `keepAlpha` is false; JPEG is always opaque (colours over
    // black) with `quality` 1 to 100. They return false and a reason on
    // failure; the memory forms replace the output's contents.
    bool encodePNG(std::vector<uint8_t>* out, bool keepAlpha = true, std::string* error = nullptr) const;
    bool encodeJPEG(std::vector<uint8_t>* out, int quality = 90, std::string* error = nullptr) const;
    bool writePNGToFile(const std::string& path, bool keepAlpha = true, std::string* error = nullptr) const;
    bool writeJPEGToFile(const std::string& path, int quality = 90, std::string* error = nullptr) const;

    // Builds an empty image; the factories above fill it.
    Image() = default;

private:
    // The colour of pixel i as straight-alpha bytes.
    void straightPixel(size_t i, uint8_t out[4]) const;

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    ImageAlpha alpha_ = ImageAlpha::None;
    ImageColorSpace colorSpace_ = ImageColorSpace::RGB;
    uint32_t bitsPerComponent_ = 8;
    ImageFileFormat source_ = ImageFileFormat::Unknown;
    std::vector<uint8_t> pixels_;

    friend struct ImageDecoder;
    friend struct ImageEncoder;
};

}  // namespace vxp
