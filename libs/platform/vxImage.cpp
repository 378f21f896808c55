// PNG through libpng, JPEG through libjpeg-turbo.
//
// Both libraries report fatal errors by longjmp. Every function below that
// arms a jump buffer does nothing but library calls after setjmp and keeps
// all its state in a context struct owned by its caller, so that a jump
// skips no C++ destructor and leaves nothing half-owned: the caller destroys
// the library state and frees the memory on every path.
#include "vxImage.h"

#include "vxFiles.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace vxp {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

uint8_t premultiply(uint8_t c, uint8_t a) { return uint8_t((unsigned(c) * a + 127u) / 255u); }
uint8_t unpremultiply(uint8_t c, uint8_t a) {
    if (a == 0) return 0;
    unsigned v = (unsigned(c) * 255u + a / 2u) / a;
    return uint8_t(v > 255u ? 255u : v);
}

// What no image may pass, and what the decoders allow where a caller gives
// no limits.
constexpr ImageLimits kLargestLimits{kMaxImageSidePixels, kMaxImagePixels};
constexpr ImageLimits kDefaultLimits{kMaxImageSidePixels, kMaxDefaultImagePixels};

// The caller's limits, never past the decoder's own.
ImageLimits effectiveLimits(const ImageLimits& limits) {
    return {std::min(limits.maxSide, kMaxImageSidePixels), std::min(limits.maxPixels, kMaxImagePixels)};
}

bool sizeAcceptable(uint64_t w, uint64_t h, const ImageLimits& limits = kLargestLimits) {
    return w > 0 && h > 0 && w <= limits.maxSide && h <= limits.maxSide && w * h <= limits.maxPixels;
}

bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
    return vxp::writeFileAtomically(path, data.data(), data.size(), vxp::AtomicWriteOptions::plainFile(), error);
}

// ---------------------------------------------------------------- PNG read

struct PngReadContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char message[256] = {0};
    // Header facts, filled by pngReadHeader.
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    bool hasTRNS = false;
    size_t rowBytes = 0;
    // The file's own samples a pixel (before any conversion), and the
    // number of interlace passes (1 for none).
    int sourceChannels = 0;
    int passes = 1;
    ImageLimits limits = kDefaultLimits;
};

void pngError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<PngReadContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "PNG error");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* ctx = static_cast<PngReadContext*>(png_get_io_ptr(png));
    if (n > ctx->size - ctx->pos) png_error(png, "unexpected end of data");
    std::memcpy(out, ctx->data + ctx->pos, n);
    ctx->pos += n;
}

// Reads the header and sets up the conversion to 8-bit RGBA.
bool pngReadHeader(PngReadContext* ctx) {
    if (setjmp(png_jmpbuf(ctx->png))) return false;
    png_set_read_fn(ctx->png, ctx, pngRead);
    png_set_user_limits(ctx->png, kMaxImageSidePixels, kMaxImageSidePixels);
    // No ancillary chunk but the transparency is read here: the library
    // skips them all unread. Kept, compressed text chunks inflated to 8 MB
    // each by its defaults, up to a thousand of them, and a chunk was given
    // the memory its header states before its data was read.
    png_set_keep_unknown_chunks(ctx->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(ctx->png, kMaxPNGChunkBytes);
    png_set_chunk_cache_max(ctx->png, kMaxPNGChunksKept);
    png_read_info(ctx->png, ctx->info);
    int interlace = 0;
    png_get_IHDR(ctx->png, ctx->info, &ctx->width, &ctx->height, &ctx->bitDepth, &ctx->colorType, &interlace,
                 nullptr, nullptr);
    // Refused here, from the header alone.
    if (!sizeAcceptable(ctx->width, ctx->height, ctx->limits)) return true;
    ctx->sourceChannels = png_get_channels(ctx->png, ctx->info);
    ctx->hasTRNS = png_get_valid(ctx->png, ctx->info, PNG_INFO_tRNS) != 0;
    if (ctx->colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(ctx->png);
    if (ctx->colorType == PNG_COLOR_TYPE_GRAY && ctx->bitDepth < 8) png_set_expand_gray_1_2_4_to_8(ctx->png);
    if (ctx->hasTRNS) png_set_tRNS_to_alpha(ctx->png);
    if (ctx->bitDepth == 16) png_set_scale_16(ctx->png);
    if (ctx->colorType == PNG_COLOR_TYPE_GRAY || ctx->colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(ctx->png);
    if (!(ctx->colorType & PNG_COLOR_MASK_ALPHA) && !ctx->hasTRNS) png_set_filler(ctx->png, 0xFF, PNG_FILLER_AFTER);
    ctx->passes = png_set_interlace_handling(ctx->png);
    png_read_update_info(ctx->png, ctx->info);
    ctx->rowBytes = png_get_rowbytes(ctx->png, ctx->info);
    return true;
}

// An interlaced image: every pass writes into all rows.
bool pngReadRows(PngReadContext* ctx, png_bytepp rows) {
    if (setjmp(png_jmpbuf(ctx->png))) return false;
    png_read_image(ctx->png, rows);
    png_read_end(ctx->png, nullptr);
    return true;
}

// One row of an image without interlacing, then (after the last) the end.
bool pngReadRow(PngReadContext* ctx, png_bytep row) {
    if (setjmp(png_jmpbuf(ctx->png))) return false;
    png_read_row(ctx->png, row, nullptr);
    return true;
}
bool pngReadEnd(PngReadContext* ctx) {
    if (setjmp(png_jmpbuf(ctx->png))) return false;
    png_read_end(ctx->png, nullptr);
    return true;
}

// ---------------------------------------------------------------- JPEG read

struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Warnings are ignored, except running out of data (the file ends, or a
// marker comes where the scan still needs data): libjpeg would pad the
// missing rows with grey and call the image good.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER) jpegErrorExit(cinfo);
    cinfo->err->num_warnings++;
}
void jpegOutputMessage(j_common_ptr) {}

// Called by libjpeg between the steps of its decoding, the start of each
// scan among them: a file of more than kMaxJPEGScans scans is refused
// there. Each scan of a progressive file costs a pass over the whole image
// however few bytes it holds, so a small file of thousands of scans would
// decode for minutes.
void jpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxJPEGScans) return;
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxJPEGScans);
    longjmp(err->jump, 1);
}

struct JpegReadContext {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    jpeg_progress_mgr progress;
    const uint8_t* data = nullptr;
    size_t size = 0;
    J_COLOR_SPACE sourceSpace = JCS_UNKNOWN;
    bool cmyk = false;
    bool adobeInverted = false;
};

bool jpegReadHeader(JpegReadContext* ctx) {
    if (setjmp(ctx->err.jump)) return false;
    jpeg_mem_src(&ctx->cinfo, ctx->data, static_cast<unsigned long>(ctx->size));
    jpeg_read_header(&ctx->cinfo, TRUE);
    ctx->sourceSpace = ctx->cinfo.jpeg_color_space;
    switch (ctx->sourceSpace) {
        case JCS_GRAYSCALE:
            ctx->cinfo.out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            ctx->cinfo.out_color_space = JCS_CMYK;
            ctx->cmyk = true;
            ctx->adobeInverted = ctx->cinfo.saw_Adobe_marker != 0;
            break;
        default:
            ctx->cinfo.out_color_space = JCS_EXT_RGBA;
            break;
    }
    return true;
}

bool jpegStart(JpegReadContext* ctx) {
    if (setjmp(ctx->err.jump)) return false;
    jpeg_start_decompress(&ctx->cinfo);
    return true;
}

// Reads the next scan line into `row` (output_components bytes a pixel);
// after the last, the end of the image.
bool jpegReadRow(JpegReadContext* ctx, uint8_t* row) {
    if (setjmp(ctx->err.jump)) return false;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&ctx->cinfo, rows, 1) != 1) ERREXIT(&ctx->cinfo, JERR_BAD_LENGTH);
    return true;
}
bool jpegFinish(JpegReadContext* ctx) {
    if (setjmp(ctx->err.jump)) return false;
    jpeg_finish_decompress(&ctx->cinfo);
    return true;
}

// Memory for pixels follows the rows actually decoded: the buffer starts at
// what the file could plausibly hold (`firstRows`, at least one row) and
// doubles as rows arrive, never past the whole image. Makes room for row y
// and returns it.
uint8_t* growForRow(std::vector<uint8_t>* pixels, size_t rowBytes, size_t y, size_t firstRows, size_t totalRows) {
    const size_t need = (y + 1) * rowBytes;
    if (need > pixels->capacity()) {
        size_t rows = pixels->capacity() ? 2 * (pixels->capacity() / rowBytes) : firstRows;
        if (rows < y + 1) rows = y + 1;
        if (rows > totalRows) rows = totalRows;
        pixels->reserve(rows * rowBytes);
    }
    pixels->resize(need);
    return pixels->data() + y * rowBytes;
}

// ---------------------------------------------------------------- PNG write

struct PngWriteContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t>* out = nullptr;
    char message[256] = {0};
    bool failedToGrow = false;
    // The image written, its samples a pixel in the file, and one row of
    // them (filled by ImageEncoder before each row is written).
    const Image* image = nullptr;
    size_t channels = 4;
    std::vector<uint8_t> row;
};

void fillPngRow(PngWriteContext* ctx, uint32_t y);

void pngWriteError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<PngWriteContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg ? msg : "PNG error");
    png_longjmp(png, 1);
}

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* ctx = static_cast<PngWriteContext*>(png_get_io_ptr(png));
    try {
        ctx->out->insert(ctx->out->end(), data, data + n);
    } catch (...) {
        ctx->failedToGrow = true;
    }
    if (ctx->failedToGrow) png_error(png, "out of memory");
}
void pngFlush(png_structp) {}

bool pngWriteAll(PngWriteContext* ctx, png_uint_32 w, png_uint_32 h, int colorType) {
    if (setjmp(png_jmpbuf(ctx->png))) return false;
    png_set_write_fn(ctx->png, ctx, pngWrite, pngFlush);
    png_set_IHDR(ctx->png, ctx->info, w, h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(ctx->png, ctx->info);
    for (png_uint_32 y = 0; y < h; ++y) {
        fillPngRow(ctx, y);  // plain byte work into the context's row
        png_write_row(ctx->png, ctx->row.data());
    }
    png_write_end(ctx->png, nullptr);
    return true;
}

// ---------------------------------------------------------------- JPEG write

struct JpegWriteContext {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool jpegWriteAll(JpegWriteContext* ctx, uint32_t w, uint32_t h, int quality, uint8_t* rgb) {
    if (setjmp(ctx->err.jump)) return false;
    jpeg_mem_dest(&ctx->cinfo, &ctx->buffer, &ctx->size);
    ctx->cinfo.image_width = w;
    ctx->cinfo.image_height = h;
    ctx->cinfo.input_components = 3;
    ctx->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&ctx->cinfo);
    jpeg_set_quality(&ctx->cinfo, quality, TRUE);
    jpeg_start_compress(&ctx->cinfo, TRUE);
    while (ctx->cinfo.next_scanline < ctx->cinfo.image_height) {
        JSAMPROW row = rgb + size_t(ctx->cinfo.next_scanline) * w * 3;
        jpeg_write_scanlines(&ctx->cinfo, &row, 1);
    }
    jpeg_finish_compress(&ctx->cinfo);
    return true;
}

void initJpegErrors(JpegErrorManager* err) {
    jpeg_std_error(&err->pub);
    err->pub.error_exit = jpegErrorExit;
    err->pub.emit_message = jpegEmitMessage;
    err->pub.output_message = jpegOutputMessage;
    err->message[0] = 0;
}

}  // namespace

// Fills images from the decoders; a friend of Image.
struct ImageDecoder {
    static std::unique_ptr<Image> png(const uint8_t* data, size_t length, const ImageLimits& limits,
                                      std::string* error) {
        PngReadContext ctx;
        ctx.data = data;
        ctx.size = length;
        ctx.limits = limits;
        ctx.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, pngError, pngWarning);
        if (ctx.png) ctx.info = png_create_info_struct(ctx.png);
        if (!ctx.png || !ctx.info) {
            png_destroy_read_struct(&ctx.png, nullptr, nullptr);
            setError(error, "PNG: out of memory");
            return nullptr;
        }
        std::unique_ptr<Image> image;
        bool ok = pngReadHeader(&ctx);
        if (ok && (!sizeAcceptable(ctx.width, ctx.height, limits) || ctx.rowBytes != size_t(ctx.width) * 4)) {
            std::snprintf(ctx.message, sizeof ctx.message, "unsupported image size %ux%u", unsigned(ctx.width),
                          unsigned(ctx.height));
            ok = false;
        }
        // What the file can hold: deflate expands its data at most 1032
        // times, and each row is a filter byte and the file's samples.
        const uint64_t rowData =
            1 + (uint64_t(ctx.width) * uint64_t(ctx.sourceChannels) * uint64_t(ctx.bitDepth) + 7) / 8;
        const uint64_t rowsHeld = (uint64_t(length - ctx.pos) * kMaxDeflateRatio + 1024) / rowData;
        if (ok && rowsHeld < ctx.height) {
            std::snprintf(ctx.message, sizeof ctx.message, "%ux%u image needs more data than the file holds",
                          unsigned(ctx.width), unsigned(ctx.height));
            ok = false;
        }
        if (ok) {
            image.reset(new Image());
            image->width_ = ctx.width;
            image->height_ = ctx.height;
            if (ctx.passes > 1) {
                // Every pass writes into all rows.
                image->pixels_.assign(size_t(ctx.width) * ctx.height * 4, 0);
                std::vector<png_bytep> rows(ctx.height);
                for (png_uint_32 y = 0; y < ctx.height; ++y) rows[y] = image->pixels_.data() + size_t(y) * ctx.rowBytes;
                ok = pngReadRows(&ctx, rows.data());
            } else {
                for (png_uint_32 y = 0; ok && y < ctx.height; ++y)
                    ok = pngReadRow(&ctx, growForRow(&image->pixels_, ctx.rowBytes, y, size_t(rowsHeld), ctx.height));
                if (ok) ok = pngReadEnd(&ctx);
            }
        }
        png_destroy_read_struct(&ctx.png, &ctx.info, nullptr);
        if (!ok) {
            setError(error, std::string("PNG: ") + ctx.message);
            return nullptr;
        }
        bool gray = !(ctx.colorType & PNG_COLOR_MASK_COLOR);
        bool alpha = (ctx.colorType & PNG_COLOR_MASK_ALPHA) || ctx.hasTRNS;
        image->alpha_ = alpha ? ImageAlpha::Straight : ImageAlpha::None;
        image->colorSpace_ = gray ? ImageColorSpace::Gray : ImageColorSpace::RGB;
        if (ctx.bitDepth == 16)
            image->bitsPerComponent_ = 16;
        else if (gray && ctx.bitDepth < 8)
            image->bitsPerComponent_ = uint32_t(ctx.bitDepth);
        else
            image->bitsPerComponent_ = 8;
        image->source_ = ImageFileFormat::PNG;
        return image;
    }

    static std::unique_ptr<Image> jpeg(const uint8_t* data, size_t length, const ImageLimits& limits,
                                       std::string* error) {
        JpegReadContext ctx;
        ctx.data = data;
        ctx.size = length;
        ctx.cinfo.err = &ctx.err.pub;
        initJpegErrors(&ctx.err);
        jpeg_create_decompress(&ctx.cinfo);
        ctx.progress = jpeg_progress_mgr();
        ctx.progress.progress_monitor = jpegProgress;
        ctx.cinfo.progress = &ctx.progress;
        std::unique_ptr<Image> image;
        bool ok = jpegReadHeader(&ctx);
        if (ok && !sizeAcceptable(ctx.cinfo.image_width, ctx.cinfo.image_height, limits)) {
            std::snprintf(ctx.err.message, sizeof ctx.err.message, "unsupported image size %ux%u",
                          unsigned(ctx.cinfo.image_width), unsigned(ctx.cinfo.image_height));
            ok = false;
        }
        // Arithmetic coding can give a block next to no bits, and its decoder
        // reads a missing stream as zeros without a warning, so no floor
        // holds for it: a file of a hundred bytes would be a whole image.
        // Nothing here writes it; such files are refused from the header.
        if (ok && ctx.cinfo.arith_code) {
            std::snprintf(ctx.err.message, sizeof ctx.err.message, "arithmetic coding is not supported");
            ok = false;
        }
        // What the file can hold: Huffman coding gives every 8 x 8 block of
        // the first component at least one bit. (A progressive file has
        // libjpeg set aside coefficients for the whole image when it starts.)
        if (ok && ctx.cinfo.num_components > 0) {
            const jpeg_component_info& first = ctx.cinfo.comp_info[0];
            const uint64_t blocks = uint64_t(first.width_in_blocks) * uint64_t(first.height_in_blocks);
            if (blocks / 8 > length) {
                std::snprintf(ctx.err.message, sizeof ctx.err.message,
                              "%ux%u image needs more data than the file holds", unsigned(ctx.cinfo.image_width),
                              unsigned(ctx.cinfo.image_height));
                ok = false;
            }
        }
        if (ok) ok = jpegStart(&ctx);
        if (ok) {
            const uint32_t w = ctx.cinfo.output_width, h = ctx.cinfo.output_height;
            const int comps = ctx.cinfo.output_components;
            if (!sizeAcceptable(w, h, limits) || (comps != 1 && comps != 4)) {
                std::snprintf(ctx.err.message, sizeof ctx.err.message, "unsupported JPEG layout");
                ok = false;
            } else {
                image.reset(new Image());
                image->width_ = w;
                image->height_ = h;
                // A JPEG rarely holds more than 256 bytes of pixels a byte
                // of file; beyond that the buffer grows with the rows.
                const size_t rowBytes = size_t(w) * 4;
                const size_t firstRows = std::max<size_t>(1, std::min<uint64_t>(h, uint64_t(length) * 256 / rowBytes));
                std::vector<uint8_t> gray(comps == 1 ? w : 0);
                for (uint32_t y = 0; ok && y < h; ++y) {
                    uint8_t* row = growForRow(&image->pixels_, rowBytes, y, firstRows, h);
                    ok = jpegReadRow(&ctx, comps == 4 ? row : gray.data());
                    for (uint32_t x = 0; ok && comps == 1 && x < w; ++x)
                        row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = gray[x];
                }
                if (ok) ok = jpegFinish(&ctx);
            }
        }
        jpeg_destroy_decompress(&ctx.cinfo);
        if (!ok) {
            setError(error, std::string("JPEG: ") + ctx.err.message);
            return nullptr;
        }
        uint8_t* p = image->pixels_.data();
        const size_t count = size_t(image->width_) * image->height_;
        if (ctx.cmyk) {
            // Adobe writes CMYK inverted (0 = full ink).
            for (size_t i = 0; i < count; ++i, p += 4) {
                unsigned c = p[0], m = p[1], yy = p[2], k = p[3];
                if (!ctx.adobeInverted) {
                    c = 255u - c;
                    m = 255u - m;
                    yy = 255u - yy;
                    k = 255u - k;
                }
                p[0] = uint8_t((c * k + 127u) / 255u);
                p[1] = uint8_t((m * k + 127u) / 255u);
                p[2] = uint8_t((yy * k + 127u) / 255u);
                p[3] = 255;
            }
        } else {
            for (size_t i = 0; i < count; ++i) p[i * 4 + 3] = 255;
        }
        image->alpha_ = ImageAlpha::None;
        image->colorSpace_ = ctx.sourceSpace == JCS_GRAYSCALE ? ImageColorSpace::Gray : ImageColorSpace::RGB;
        image->bitsPerComponent_ = 8;
        image->source_ = ImageFileFormat::JPEG;
        return image;
    }
};

ImageFileFormat Image::formatOfData(const void* data, size_t length) {
    const auto* b = static_cast<const uint8_t*>(data);
    if (!b) return ImageFileFormat::Unknown;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (length >= 8 && std::memcmp(b, kPng, 8) == 0) return ImageFileFormat::PNG;
    if (length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFileFormat::JPEG;
    return ImageFileFormat::Unknown;
}

std::unique_ptr<Image> Image::imageWithData(const void* data, size_t length, std::string* error) {
    return imageWithData(data, length, kDefaultLimits, error);
}

std::unique_ptr<Image> Image::imageWithData(const void* data, size_t length, const ImageLimits& limits,
                                            std::string* error) {
    const ImageLimits within = effectiveLimits(limits);
    if (!data || length == 0) {
        setError(error, "no image data");
        return nullptr;
    }
    switch (formatOfData(data, length)) {
        case ImageFileFormat::PNG:
            return ImageDecoder::png(static_cast<const uint8_t*>(data), length, within, error);
        case ImageFileFormat::JPEG:
            return ImageDecoder::jpeg(static_cast<const uint8_t*>(data), length, within, error);
        default:
            setError(error, "unknown image format");
            return nullptr;
    }
}

std::unique_ptr<Image> Image::imageWithContentsOfFile(const std::string& path, std::string* error) {
    return imageWithContentsOfFile(path, kDefaultLimits, error);
}

std::unique_ptr<Image> Image::imageWithContentsOfFile(const std::string& path, const ImageLimits& limits,
                                                      std::string* error) {
    vxp::FileBytes bytes;
    const vxp::FileReadStatus status = vxp::readWholeFile(path, kMaxImageFileBytes, &bytes);
    if (status != vxp::FileReadStatus::Read) {
        setError(error, vxp::fileReadFailure(status, path));
        return nullptr;
    }
    return imageWithData(bytes.data.get(), bytes.size, limits, error);
}

std::unique_ptr<Image> Image::imageWithPixels(const uint8_t* rgba, uint32_t width, uint32_t height, size_t rowBytes,
                                              ImageAlpha alpha, ImageColorSpace colorSpace, uint32_t bitsPerComponent,
                                              bool flipVertically) {
    if (!rgba || !sizeAcceptable(width, height)) return nullptr;
    const size_t tight = size_t(width) * 4;
    if (rowBytes == 0) rowBytes = tight;
    if (rowBytes < tight) return nullptr;
    std::unique_ptr<Image> image(new Image());
    image->width_ = width;
    image->height_ = height;
    image->alpha_ = alpha;
    image->colorSpace_ = alpha == ImageAlpha::Only ? ImageColorSpace::None : colorSpace;
    if (image->colorSpace_ == ImageColorSpace::None) image->alpha_ = ImageAlpha::Only;
    image->bitsPerComponent_ = bitsPerComponent == 0 ? 8 : bitsPerComponent;
    image->pixels_.resize(tight * height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = rgba + size_t(flipVertically ? height - 1 - y : y) * rowBytes;
        uint8_t* dst = image->pixels_.data() + size_t(y) * tight;
        std::memcpy(dst, src, tight);
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = dst + size_t(x) * 4;
            if (image->alpha_ == ImageAlpha::None) p[3] = 255;
            if (image->alpha_ == ImageAlpha::Only) p[0] = p[1] = p[2] = 0;
            if (image->alpha_ == ImageAlpha::Premultiplied) {
                // Colours can't exceed their alpha in premultiplied form.
                for (int c = 0; c < 3; ++c)
                    if (p[c] > p[3]) p[c] = p[3];
            }
        }
    }
    return image;
}

std::unique_ptr<Image> Image::maskWithBytes(const uint8_t* alpha, uint32_t width, uint32_t height, size_t rowBytes) {
    if (!alpha || !sizeAcceptable(width, height)) return nullptr;
    if (rowBytes == 0) rowBytes = width;
    if (rowBytes < width) return nullptr;
    std::unique_ptr<Image> image(new Image());
    image->width_ = width;
    image->height_ = height;
    image->alpha_ = ImageAlpha::Only;
    image->colorSpace_ = ImageColorSpace::None;
    image->bitsPerComponent_ = 8;
    image->pixels_.assign(size_t(width) * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image->pixels_[(size_t(y) * width + x) * 4 + 3] = alpha[size_t(y) * rowBytes + x];
    return image;
}

void Image::straightPixel(size_t i, uint8_t out[4]) const {
    const uint8_t* p = pixels_.data() + i * 4;
    out[3] = p[3];
    for (int c = 0; c < 3; ++c) out[c] = alpha_ == ImageAlpha::Premultiplied ? unpremultiply(p[c], p[3]) : p[c];
    if (alpha_ == ImageAlpha::None) out[3] = 255;
}

bool Image::drawInCanvas(uint8_t* canvas, uint32_t canvasWidth, uint32_t canvasHeight, CanvasFormat format,
                         size_t rowBytes, uint32_t firstRow) const {
    if (!canvas || canvasWidth == 0 || canvasHeight == 0) return false;
    const size_t bpp = format == CanvasFormat::A8 ? 1 : 4;
    const size_t tight = size_t(canvasWidth) * bpp;
    if (rowBytes == 0) rowBytes = tight;
    if (rowBytes < tight) return false;
    for (uint32_t y = 0; y < canvasHeight; ++y) std::memset(canvas + size_t(y) * rowBytes, 0, tight);

    const uint32_t w = width_ < canvasWidth ? width_ : canvasWidth;
    const uint32_t rowsLeft = firstRow < height_ ? height_ - firstRow : 0;
    const uint32_t h = rowsLeft < canvasHeight ? rowsLeft : canvasHeight;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = pixels_.data() + (size_t(firstRow) + y) * width_ * 4;
        uint8_t* dst = canvas + size_t(y) * rowBytes;
        for (uint32_t x = 0; x < w; ++x, src += 4) {
            const uint8_t a = alpha_ == ImageAlpha::None ? 255 : src[3];
            if (format == CanvasFormat::A8) {
                dst[x] = a;
                continue;
            }
            uint8_t* d = dst + size_t(x) * 4;
            for (int c = 0; c < 3; ++c) {
                if (alpha_ == ImageAlpha::Only)
                    d[c] = 0;
                else if (alpha_ == ImageAlpha::Straight)
                    d[c] = premultiply(src[c], a);
                else
                    d[c] = src[c];
            }
            d[3] = format == CanvasFormat::RGBX8 ? 255 : a;
        }
    }
    return true;
}

// Reads images for the encoders; a friend of Image.
struct ImageEncoder {
    static void straightPixel(const Image& image, size_t i, uint8_t out[4]) { image.straightPixel(i, out); }
};

namespace {

// One row of the image as the file's samples: straight alpha, or seen over
// black without it.
void fillPngRow(PngWriteContext* ctx, uint32_t y) {
    const Image& image = *ctx->image;
    const uint32_t w = image.width();
    for (uint32_t x = 0; x < w; ++x) {
        uint8_t px[4];
        ImageEncoder::straightPixel(image, size_t(y) * w + x, px);
        uint8_t* d = &ctx->row[size_t(x) * ctx->channels];
        if (ctx->channels == 4) {
            std::memcpy(d, px, 4);
        } else {
            for (int c = 0; c < 3; ++c) d[c] = premultiply(px[c], px[3]);
        }
    }
}

}  // namespace

bool Image::encodePNG(std::vector<uint8_t>* out, bool keepAlpha, std::string* error) const {
    if (!out || pixels_.empty()) {
        setError(error, "PNG: nothing to encode");
        return false;
    }
    const bool alpha = keepAlpha && alpha_ != ImageAlpha::None;
    const size_t channels = alpha ? 4 : 3;

    PngWriteContext ctx;
    // Rows are converted one at a time: no second copy of the image.
    ctx.image = this;
    ctx.channels = channels;
    ctx.row.resize(size_t(width_) * channels);
    ctx.out = out;
    out->clear();
    ctx.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, pngWriteError, pngWarning);
    if (ctx.png) ctx.info = png_create_info_struct(ctx.png);
    bool ok = ctx.png && ctx.info;
    if (!ok) std::snprintf(ctx.message, sizeof ctx.message, "out of memory");
    if (ok) ok = pngWriteAll(&ctx, width_, height_, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    png_destroy_write_struct(&ctx.png, &ctx.info);
    if (!ok) {
        out->clear();
        setError(error, std::string("PNG: ") + ctx.message);
    }
    return ok;
}

bool Image::encodeJPEG(std::vector<uint8_t>* out, int quality, std::string* error) const {
    if (!out || pixels_.empty()) {
        setError(error, "JPEG: nothing to encode");
        return false;
    }
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    const size_t count = size_t(width_) * height_;
    std::vector<uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        uint8_t px[4];
        straightPixel(i, px);
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = premultiply(px[c], px[3]);
    }
    JpegWriteContext ctx;
    ctx.cinfo.err = &ctx.err.pub;
    initJpegErrors(&ctx.err);
    jpeg_create_compress(&ctx.cinfo);
    bool ok = jpegWriteAll(&ctx, width_, height_, quality, rgb.data());
    jpeg_destroy_compress(&ctx.cinfo);
    out->clear();
    if (ok && ctx.buffer) out->assign(ctx.buffer, ctx.buffer + ctx.size);
    std::free(ctx.buffer);
    if (!ok) setError(error, std::string("JPEG: ") + ctx.err.message);
    return ok;
}

bool Image::writePNGToFile(const std::string& path, bool keepAlpha, std::string* error) const {
    std::vector<uint8_t> bytes;
    return encodePNG(&bytes, keepAlpha, error) && writeWholeFile(path, bytes, error);
}

bool Image::writeJPEGToFile(const std::string& path, int quality, std::string* error) const {
    std::vector<uint8_t> bytes;
    return encodeJPEG(&bytes, quality, error) && writeWholeFile(path, bytes, error);
}

}  // namespace vxp
