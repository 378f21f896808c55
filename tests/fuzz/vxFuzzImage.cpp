// The fuzz target of the image decoder: any bytes decoded as a PNG or JPEG
// file, with the limits a texture has (the decoder's own) and with a
// caller's tighter ones. It aborts when the decoder breaks a promise: a
// refusal without its reason, an image past the limits it was given, one of
// another format than its bytes tell, one that the tighter limits give while
// the wider refuse it, or one whose pixels are not all there. It answers
// whether the bytes gave an image.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "vxFuzzTargets.h"
#include "vxImage.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target image: %s\n", what);
    std::abort();
}

volatile unsigned g_sink = 0;

// A caller's limits well below the decoder's: 64 x 64 pixels.
constexpr vxp::ImageLimits kSmall{64, 64 * 64};

// The decoded image of the bytes within `limits`, checked.
std::unique_ptr<vxp::Image> decoded(const uint8_t* data, size_t size, const vxp::ImageLimits& limits,
                                    uint64_t maxPixels) {
    std::string error;
    std::unique_ptr<vxp::Image> image = vxp::Image::imageWithData(data, size, limits, &error);
    if (!image) {
        check(!error.empty(), "a refusal without a reason");
        return nullptr;
    }
    const uint32_t w = image->width(), h = image->height();
    check(w >= 1 && h >= 1 && w <= limits.maxSide && h <= limits.maxSide && uint64_t(w) * h <= maxPixels,
          "an image past its limits");
    check(image->sourceFormat() == vxp::Image::formatOfData(data, size), "an image of another format");
    g_sink = g_sink + vxFuzzTouch(image->pixels(), size_t(w) * h * 4);
    return image;
}

}  // namespace

bool vxFuzzImage(const uint8_t* data, size_t size) {
    const vxp::ImageLimits texture{vxp::kMaxImageSidePixels, vxp::kMaxDefaultImagePixels};
    std::unique_ptr<vxp::Image> image = decoded(data, size, texture, vxp::kMaxDefaultImagePixels);
    std::unique_ptr<vxp::Image> small = decoded(data, size, kSmall, kSmall.maxPixels);
    check(!small || image, "an image within tighter limits refused within wider ones");
    if (small) check(small->width() == image->width() && small->height() == image->height(), "two sizes of one image");
    return image != nullptr;
}
