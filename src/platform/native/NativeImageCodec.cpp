/*
 * Turns JPEG and PNG bytes into packed RGB pictures, encodes such pictures again, and scales or
 * turns them. The decoding paths sniff the leading bytes with Detect, then run either RunJpeg,
 * driven by a filled-in JpegJob, or libpng's png_image calls. Sizes come from the header first:
 * Probe reads them, WithinCaps bounds them, and only then are pixels allocated and decoded.
 * DecodeResized chooses between a scaled JPEG decode shrunk by ShrinkJpeg and a decode followed by
 * Resize. The code keeps no state between calls, and failure comes back as false.
 */
#include "platform/native/NativeImageCodec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csetjmp>
#include <fstream>
#include <memory>

#include <jpeglib.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/scale_argb.h>
#include <libyuv/scale_rgb.h>
#include <png.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "platform/native/ZorvikNative.h"

namespace Engine {

namespace {

// Progressive files may carry any number of scans; each one costs a pass over
// the coefficients, so a hostile file could stall a worker for minutes.
constexpr int kMaxJpegScans = 500;

struct JpegErrorManager {
    // Must stay the first member: JpegErrorExit gets a pointer to this field and casts it to the
    // whole struct to reach `jump`.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Everything the decoder changes lives behind this pointer, so nothing it
// needs after a longjmp sits in a register.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    jpeg_progress_mgr progress;
    // Read in place through jpeg_mem_src, so the bytes must stay alive until RunJpeg returns.
    const std::uint8_t* data;
    std::size_t size;
    bool headerOnly;
    // For a decode into `dst` this is the size the caller expects; for a headerOnly or sink run
    // RunJpeg writes it.
    int width;
    int height;
    std::uint8_t* dst;
    bool flip;
    // Scaled decode (1/denom: 1, 2, 4 or 8) into `dst` of width x height,
    // the decoder's output size; with `sink`, that size is taken and the
    // pixels go into the sink instead.
    int denom;
    std::vector<std::uint8_t>* sink;
    // Bytes a pixel: 3 (RGB; also when 0) or 4 (RGBX, the fourth 255).
    int components;
};

// libjpeg requires that error_exit never returns, so this jumps back to the setjmp in RunJpeg or
// RunJpegEncode. The jump runs no destructors, which is why objects that own memory belong in the
// callers of those two functions.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Replaces libjpeg's default handler, which prints to stderr.
void JpegSilent(j_common_ptr) {}

// libjpeg calls this repeatedly while it decodes. is_decompressor is tested first because only
// then is the cast to a decompressor valid. Scan 500 still passes; scan 501 jumps out and RunJpeg
// returns false.
void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        JpegErrorExit(cinfo);
}

// Runs one of three modes: headerOnly reports the declared size and stops, a sink run takes the
// decoder's output size, and any other run must match the given width x height exactly. Whichever
// way it returns, the libjpeg object has been destroyed.
bool RunJpeg(JpegJob* job) {
    std::memset(&job->cinfo, 0, sizeof job->cinfo);
    job->cinfo.err = jpeg_std_error(&job->err.mgr);
    job->err.mgr.error_exit = JpegErrorExit;
    job->err.mgr.output_message = JpegSilent;
    // The handlers are installed before this point because jpeg_create_decompress can already
    // raise an error. Destroying is fine even then, as libjpeg skips an object whose memory
    // manager is still null.
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    jpeg_create_decompress(&job->cinfo);
    jpeg_mem_src(&job->cinfo, job->data, static_cast<unsigned long>(job->size));
    if (jpeg_read_header(&job->cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    // Returns before the caps are checked, so Probe can report the size of a picture that is too
    // large to decode.
    if (job->headerOnly) {
        job->width = static_cast<int>(job->cinfo.image_width);
        job->height = static_cast<int>(job->cinfo.image_height);
        jpeg_destroy_decompress(&job->cinfo);
        return true;
    }
    // A sink counts as scaled even at denom 1, since its caller gives no expected size. A scaled
    // run can't compare the header with width x height: a 4000 x 3000 file at 1/2 is meant to give
    // 2000 x 1500. Its size is compared after jpeg_start_decompress instead.
    const bool scaled = job->sink || job->denom > 1;
    if (!NativeImageCodec::WithinCaps(job->cinfo.image_width, job->cinfo.image_height) ||
        (!scaled && (static_cast<int>(job->cinfo.image_width) != job->width ||
                     static_cast<int>(job->cinfo.image_height) != job->height))) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    const int components = job->components == 4 ? 4 : 3;
    // Set between the header read, which fills in libjpeg's defaults, and the start of decoding,
    // which fixes the output format.
    job->cinfo.out_color_space = components == 4 ? JCS_EXT_RGBX : JCS_RGB;
    // Has to follow jpeg_create_decompress, which clears the struct except for a few fields such
    // as `err`.
    job->progress.progress_monitor = JpegProgress;
    job->cinfo.progress = &job->progress;
    if (scaled) {
        job->cinfo.scale_num = 1;
        job->cinfo.scale_denom = static_cast<unsigned>(job->denom);
    }
    // For a multi-scan file this call already reads all the scans, so the progress hook must be in
    // place by now. It also settles output_width and output_height, which the code below relies
    // on.
    jpeg_start_decompress(&job->cinfo);
    if (job->sink) {
        job->width = static_cast<int>(job->cinfo.output_width);
        job->height = static_cast<int>(job->cinfo.output_height);
        // Zero-filled, so the picture holds defined bytes before the decoder writes its rows.
        job->sink->assign(static_cast<std::size_t>(job->width) * static_cast<std::size_t>(job->height) *
                              static_cast<std::size_t>(components),
                          0);
        job->dst = job->sink->data();
    }
    // The last check before pixels are written: `dst` was sized from width, height and components,
    // so a different output size would run past its end.
    if (static_cast<int>(job->cinfo.output_width) != job->width ||
        static_cast<int>(job->cinfo.output_height) != job->height || job->cinfo.output_components != components) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(job->width) * static_cast<std::size_t>(components);
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        const std::size_t y = job->cinfo.output_scanline;
        // With flip and a height of 3, scanlines 0, 1 and 2 go to rows 2, 1 and 0.
        const std::size_t row = job->flip ? static_cast<std::size_t>(job->height) - 1 - y : y;
        JSAMPROW p = job->dst + row * rowBytes;
        // Stopping early still ends in failure, because jpeg_finish_decompress raises an error
        // while rows are outstanding.
        if (jpeg_read_scanlines(&job->cinfo, &p, 1) != 1) break;
    }
    jpeg_finish_decompress(&job->cinfo);
    jpeg_destroy_decompress(&job->cinfo);
    return true;
}

// On success `img` holds libpng state that the caller must release with png_image_free; on failure
// it has been released here. libpng wants the struct zeroed and its version set before the first
// call.
bool PngBegin(png_image& img, const std::uint8_t* data, std::size_t size) {
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        png_image_free(&img);
        return false;
    }
    return true;
}

struct JpegEncodeJob {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    unsigned char* buffer;
    unsigned long length;
};

bool RunJpegEncode(JpegEncodeJob* job, const std::uint8_t* rgb, int width, int height, int stride, int quality) {
    std::memset(&job->cinfo, 0, sizeof job->cinfo);
    // A null buffer with length 0 tells jpeg_mem_dest to allocate the output itself and grow it as
    // needed. After a finished run it belongs to the caller, and EncodeJpeg frees it.
    job->buffer = nullptr;
    job->length = 0;
    job->cinfo.err = jpeg_std_error(&job->err.mgr);
    job->err.mgr.error_exit = JpegErrorExit;
    job->err.mgr.output_message = JpegSilent;
    if (setjmp(job->err.jump)) {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }
    jpeg_create_compress(&job->cinfo);
    jpeg_mem_dest(&job->cinfo, &job->buffer, &job->length);
    job->cinfo.image_width = static_cast<JDIMENSION>(width);
    job->cinfo.image_height = static_cast<JDIMENSION>(height);
    job->cinfo.input_components = 3;
    job->cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset the quality
    // tables, so jpeg_set_quality has to come after.
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, quality, TRUE);
    jpeg_start_compress(&job->cinfo, TRUE);
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        // libjpeg's row type is not const, but the compressor only reads the row. Stepping by
        // stride skips any padding at the row ends.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(job->cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&job->cinfo, &row, 1);
    }
    // Flushes the remaining data and stores the final buffer and length in the job.
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

// libjpeg-turbo scales inside its inverse DCT and rounds the size up; its
// 1/2, 1/4 and 1/8 have fast paths (the other n/8 cost more than they save),
// so the smallest of those with ceil(w / d) x ceil(h / d) covering.
int CoveringDenom(int w, int h, int minWidth, int minHeight) {
    // For 4000 x 3000 and a wanted 900 x 600, 1/8 gives 500 x 375, which is too small, and 1/4
    // gives 1000 x 750, so the result is 4. It is 1 when nothing smaller covers, even if the full
    // picture doesn't either.
    int denom = 8;
    while (denom > 1 && ((w + denom - 1) / denom < minWidth || (h + denom - 1) / denom < minHeight)) denom /= 2;
    return denom;
}

struct FreeBytes {
    // Pairs with the calloc and malloc in ShrinkJpeg; plain delete would not match them.
    void operator()(std::uint8_t* p) const noexcept { std::free(p); }
};
using Bytes = std::unique_ptr<std::uint8_t, FreeBytes>;

// A JPEG decoded at 1/denom (dw x dh) straight into four bytes a pixel and
// shrunk to width x height by libyuv's box filter on those. libyuv's RGB
// scaling (NativeImageCodec::Resize) copies the whole decoded picture to
// four bytes a pixel first, 12 MB for a phone photo at 1/2, and its result
// back; the pixels come out the same. The decoded picture is zero before
// the decoder writes it, as a sink is.
bool ShrinkJpeg(const std::uint8_t* data, std::size_t size, int denom, int dw, int dh, int width, int height,
                NativeImageCodec::Image& out) {
    Bytes decoded(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh), 4)));
    if (!decoded) return false;
    JpegJob job{};
    job.data = data;
    job.size = size;
    // dw and dh must be rounded up just as libjpeg does it, or RunJpeg refuses the size.
    job.width = dw;
    job.height = dh;
    job.dst = decoded.get();
    job.denom = denom;
    job.components = 4;
    if (!RunJpeg(&job)) return false;
    Bytes shrunk(static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)));
    if (!shrunk || libyuv::ARGBScale(decoded.get(), dw * 4, dw, dh, shrunk.get(), width * 4, width, height,
                                     libyuv::kFilterBox) != 0)
        return false;
    // Gives back the larger picture before the RGB result is allocated, which lowers the peak
    // memory.
    decoded.reset();
    NativeImageCodec::Image r;
    r.width = width;
    r.height = height;
    r.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // libyuv's byte order is positional: the first three bytes of each pixel.
    if (libyuv::ARGBToRGB24(shrunk.get(), width * 4, r.rgb.data(), width * 3, width, height) != 0) return false;
    // `out` is touched only here, so a failure leaves it as it was.
    out = std::move(r);
    return true;
}

}  // namespace

// Looks at the signature alone; damage further on is left for the decoder to find. Each length
// test comes before the bytes it covers are read.
NativeImageCodec::Format NativeImageCodec::Detect(const std::uint8_t* data, std::size_t size) {
    if (!data) return Format::Unknown;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Format::Png;
    return Format::Unknown;
}

// Both sides are bounded before they are multiplied, and the 64-bit parameters take the unsigned
// header sizes of libjpeg and libpng without wrapping.
bool NativeImageCodec::WithinCaps(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= ZORVIK_IMAGE_MAX_DIMENSION && height <= ZORVIK_IMAGE_MAX_DIMENSION &&
           width * height <= ZORVIK_IMAGE_MAX_PIXELS;
}

bool NativeImageCodec::Probe(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    width = height = 0;
    switch (Detect(data, size)) {
        case Format::Jpeg: {
            JpegJob job{};
            job.data = data;
            job.size = size;
            job.headerOnly = true;
            if (!RunJpeg(&job)) return false;
            width = job.width;
            height = job.height;
            return width > 0 && height > 0;
        }
        case Format::Png: {
            png_image img;
            if (!PngBegin(img, data, size)) return false;
            const auto w = img.width, h = img.height;
            png_image_free(&img);
            // libpng's sizes are unsigned 32-bit, so values that would turn negative as int are
            // refused.
            if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            return true;
        }
        case Format::Unknown: break;
    }
    return false;
}

bool NativeImageCodec::DecodeInto(const std::uint8_t* data, std::size_t size, int width, int height,
                                  std::uint8_t* dst, bool flip) {
    if (!dst || !WithinCaps(width, height)) return false;
    switch (Detect(data, size)) {
        case Format::Jpeg: {
            JpegJob job{};
            job.data = data;
            job.size = size;
            job.width = width;
            job.height = height;
            job.dst = dst;
            job.flip = flip;
            return RunJpeg(&job);
        }
        case Format::Png: {
            png_image img;
            if (!PngBegin(img, data, size)) return false;
            // `dst` was sized for width x height, so a file of another size is turned away before
            // anything is written.
            if (static_cast<std::int64_t>(img.width) != width || static_cast<std::int64_t>(img.height) != height) {
                png_image_free(&img);
                return false;
            }
            img.format = PNG_FORMAT_RGB;
            // The RGB output has no alpha channel, so libpng blends transparent pixels onto this
            // black background.
            const png_color black{0, 0, 0};
            const png_int_32 stride = static_cast<png_int_32>(width) * 3;
            // A negative stride makes libpng store the rows bottom-up; `dst` still points to the
            // start of the buffer.
            const int ok = png_image_finish_read(&img, &black, dst, flip ? -stride : stride, nullptr);
            png_image_free(&img);
            return ok != 0;
        }
        case Format::Unknown: break;
    }
    return false;
}

bool NativeImageCodec::Decode(const std::uint8_t* data, std::size_t size, Image& out) {
    int w = 0, h = 0;
    if (!Probe(data, size, w, h) || !WithinCaps(w, h)) return false;
    out.width = w;
    out.height = h;
    out.rgb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0);
    if (!DecodeInto(data, size, w, h, out.rgb.data(), false)) {
        // Drops the size and the partly written pixels, so the caller doesn't see half a picture.
        out = Image{};
        return false;
    }
    return true;
}

bool NativeImageCodec::DecodeAtLeast(const std::uint8_t* data, std::size_t size, int minWidth, int minHeight,
                                     Image& out) {
    int w = 0, h = 0;
    if (!Probe(data, size, w, h) || !WithinCaps(w, h) || minWidth < 1 || minHeight < 1) return false;
    if (Detect(data, size) != Format::Jpeg) return Decode(data, size, out);
    JpegJob job{};
    job.data = data;
    job.size = size;
    job.denom = CoveringDenom(w, h, minWidth, minHeight);
    // Decodes straight into the caller's vector; width and height follow only once the run has
    // succeeded.
    job.sink = &out.rgb;
    if (!RunJpeg(&job)) {
        out = Image{};
        return false;
    }
    out.width = job.width;
    out.height = job.height;
    return true;
}

bool NativeImageCodec::DecodeResized(const std::uint8_t* data, std::size_t size, int width, int height, Image& out) {
    int w = 0, h = 0;
    if (!WithinCaps(width, height) || !Probe(data, size, w, h) || !WithinCaps(w, h)) return false;
    if (Detect(data, size) == Format::Jpeg) {
        const int denom = CoveringDenom(w, h, width, height);
        const int dw = (w + denom - 1) / denom, dh = (h + denom - 1) / denom;
        // Shrinking 4000 x 3000 to 900 x 600 decodes at 1000 x 750 and goes this way. For 5000 x
        // 600 the denominator is 1 and the width still has to grow, so it falls through to Resize.
        if (width <= dw && height <= dh) return ShrinkJpeg(data, size, denom, dw, dh, width, height, out);
    }
    Image decoded;
    return DecodeAtLeast(data, size, width, height, decoded) && Resize(decoded, width, height, out);
}

bool NativeImageCodec::EncodeJpeg(const std::uint8_t* rgb, int width, int height, int stride, int quality,
                                  std::vector<std::uint8_t>& out) {
    if (!rgb || !WithinCaps(width, height) || stride < width * 3) return false;
    if (quality < 1) quality = 1;
    if (quality > 100) quality = 100;
    out.clear();
    JpegEncodeJob job{};
    const bool ok = RunJpegEncode(&job, rgb, width, height, stride, quality);
    // Copies the encoded bytes, since libjpeg's malloc'd buffer is freed on the next line.
    if (ok && job.buffer && job.length > 0) out.assign(job.buffer, job.buffer + job.length);
    std::free(job.buffer);
    return ok && !out.empty();
}

bool NativeImageCodec::WritePng(const std::string& path, const std::uint8_t* rgb, int width, int height, int stride) {
    if (!rgb || !WithinCaps(width, height) || stride < width * 3) return false;
    return stbi_write_png(path.c_str(), width, height, 3, rgb, stride) != 0;
}

bool NativeImageCodec::ReadFile(const char* path, std::vector<std::uint8_t>& out) {
    if (!path || !*path) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, so the test below catches that together with empty files.
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > ZORVIK_IMAGE_MAX_FILE_BYTES) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A short read counts as failure, though `out` keeps its new size.
    return in.gcount() == size;
}

bool NativeImageCodec::Resize(const Image& in, int width, int height, Image& out) {
    if (!WithinCaps(width, height) || !WithinCaps(in.width, in.height)) return false;
    Image r;
    r.width = width;
    r.height = height;
    r.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // Shrinking averages each result pixel's area of the source (libyuv's
    // box filter, SIMD); growing keeps stb's cubic filter.
    if (width <= in.width && height <= in.height) {
        // Used only when neither side grows; if even one does, stb scales both. The strides are in
        // bytes, while the 0 passed to stb means tightly packed rows.
        if (libyuv::RGBScale(in.rgb.data(), in.width * 3, in.width, in.height, r.rgb.data(), width * 3, width, height,
                             libyuv::kFilterBox) != 0)
            return false;
    } else if (!stbir_resize_uint8(in.rgb.data(), in.width, in.height, 0, r.rgb.data(), width, height, 0, 3)) {
        return false;
    }
    // The result was built apart from `in`, so both arguments may be the same Image.
    out = std::move(r);
    return true;
}

bool NativeImageCodec::Orient(const Image& in, int orientation, Image& out) {
    if (orientation < 0 || orientation > 7) return false;
    const int W = in.width, H = in.height;
    // Values 4 to 7 have this bit set and swap width with height.
    const bool transpose = (orientation & 4) != 0;
    Image r;
    r.width = transpose ? H : W;
    r.height = transpose ? W : H;
    r.rgb.resize(in.rgb.size());
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            // Works backwards, finding the source pixel for each result pixel. For a 3 x 2 picture
            // and orientation 5 the result is 2 x 3, and its pixel (0, 0) comes from (0, 1), the
            // bottom left, at byte (1 * 3 + 0) * 3 = 9.
            int sx = x, sy = y;
            switch (orientation) {
                case 0: break;                                  // None
                case 1: sx = W - 1 - x; break;                  // FlipX
                case 2: sx = W - 1 - x; sy = H - 1 - y; break;  // Rotate180
                case 3: sy = H - 1 - y; break;                  // FlipY
                case 4: sx = y; sy = x; break;                  // Transpose
                case 5: sx = y; sy = H - 1 - x; break;          // Rotate90 (clockwise)
                case 6: sx = W - 1 - y; sy = H - 1 - x; break;  // Transverse
                case 7: sx = W - 1 - y; sy = x; break;          // Rotate270
            }
            const std::size_t d = (static_cast<std::size_t>(y) * r.width + x) * 3;
            const std::size_t s = (static_cast<std::size_t>(sy) * W + sx) * 3;
            r.rgb[d] = in.rgb[s];
            r.rgb[d + 1] = in.rgb[s + 1];
            r.rgb[d + 2] = in.rgb[s + 2];
        }
    }
    out = std::move(r);
    return true;
}

}  // namespace Engine
