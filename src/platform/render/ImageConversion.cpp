/*
 * Encodes level 0 of a readable texture to PNG or JPEG in memory, and turns PNG bytes into a
 * texture through the texture file loader. Both encoders take the pixels first, flip the rows on
 * the way out and treat an empty result as failure. JPEG errors leave libjpeg by longjmp, so that
 * work sits in a function of its own, apart from the vectors that need destructors.
 */
#include "platform/render/ImageConversion.h"

#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/engine/Resources.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureFile.h"

namespace Engine {

namespace {

static_assert(sizeof(Color32) == 4, "a row of Color32 is packed RGBA");

struct JpegError {
    // Has to stay the first member: libjpeg hands back a pointer to it, which JpegErrorExit casts
    // to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default one ends the process. The jump
// lands in RunJpeg, which then returns false.
[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void JpegSilent(j_common_ptr) {}

// Everything the encoder touches after a longjmp lives behind this pointer.
struct JpegJob {
    jpeg_compress_struct cinfo;
    JpegError err;
    const Color32* pixels;
    int width;
    int height;
    int quality;
    // Starts null with size 0, which tells jpeg_mem_dest to allocate the buffer itself.
    // EncodeToJPG frees it.
    unsigned char* out;
    unsigned long outSize;
};

bool RunJpeg(JpegJob* job) {
    job->cinfo.err = jpeg_std_error(&job->err.mgr);
    job->err.mgr.error_exit = JpegErrorExit;
    job->err.mgr.output_message = JpegSilent;
    // Set before the compressor is created, since creation can already fail. The job starts
    // zeroed, so destroying a compressor that was never completed finds no memory manager and does
    // nothing.
    if (setjmp(job->err.jump)) {
        jpeg_destroy_compress(&job->cinfo);
        return false;
    }
    jpeg_create_compress(&job->cinfo);
    jpeg_mem_dest(&job->cinfo, &job->out, &job->outSize);
    job->cinfo.image_width = static_cast<JDIMENSION>(job->width);
    job->cinfo.image_height = static_cast<JDIMENSION>(job->height);
    job->cinfo.input_components = 4;
    // Four bytes are read per pixel and the fourth is ignored, which lets Color32 rows go in
    // without conversion.
    job->cinfo.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&job->cinfo);
    jpeg_set_quality(&job->cinfo, job->quality, TRUE);
    jpeg_start_compress(&job->cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which drives the loop. With height 4 the rows
    // are read as 3, 2, 1, 0.
    while (job->cinfo.next_scanline < job->cinfo.image_height) {
        // Textures keep rows bottom-up; files hold them top-down.
        const auto y = static_cast<std::size_t>(job->height - 1) - job->cinfo.next_scanline;
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(job->pixels + y * job->width));
        jpeg_write_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_compress(&job->cinfo);
    jpeg_destroy_compress(&job->cinfo);
    return true;
}

}  // namespace

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
    const auto pixels = texture.GetPixels32(0);  // throws when not readable
    const int w = texture.MipWidth(0);
    const int h = texture.MipHeight(0);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    // A negative stride starts at the last row: bottom-up rows written top-down.
    const auto stride = -static_cast<png_int_32>(w * 4);
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> out;
    // The call without a buffer only works out the size needed; the second one writes.
    if (png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), stride, nullptr)) {
        out.resize(size);
        if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), stride, nullptr)) size = 0;
        // Trims the buffer to the bytes written, or empties it after a failure so that the check
        // below throws.
        out.resize(size);
    }
    png_image_free(&img);
    if (out.empty())
        throw std::runtime_error("EncodeToPNG failed for a " + std::to_string(w) + "x" + std::to_string(h) +
                                 " texture");
    return out;
}

std::vector<std::uint8_t> ImageConversion::EncodeToJPG(const Texture2D& texture, int quality) {
    const auto pixels = texture.GetPixels32(0);  // throws when not readable
    auto job = std::make_unique<JpegJob>();
    job->pixels = pixels.data();
    job->width = texture.MipWidth(0);
    job->height = texture.MipHeight(0);
    job->quality = std::clamp(quality, 1, 100);
    const bool ok = RunJpeg(job.get());
    std::vector<std::uint8_t> out;
    if (ok && job->out) out.assign(job->out, job->out + job->outSize);
    // libjpeg allocates with malloc, so free is the match, after the bytes have been copied out.
    std::free(job->out);
    if (out.empty())
        throw std::runtime_error("EncodeToJPG failed for a " + std::to_string(job->width) + "x" +
                                 std::to_string(job->height) + " texture");
    return out;
}

std::shared_ptr<Texture2D> ImageConversion::DecodePNG(std::string_view bytes) {
    ResourceFile file;
    file.extension = ".png";
    file.contents = std::string(bytes);
    // The cast gives null both when the loader returns null and when it returns another kind of
    // asset.
    return std::dynamic_pointer_cast<Texture2D>(TextureFile::FromFile(file));
}

}  // namespace Engine
