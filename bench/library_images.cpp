// Device pictures on their way into the library: preparing a 4032 x 3024
// phone photo (decode, resize to 1024 x 768, encode) and thumbnailing it
// (160 x 120), each set against libjpeg-turbo alone doing the same decode at
// the same scale and encode at the result's size (the floors), and a bare
// full-size decode and encode, measured side by side in one run.
//
//   bench_library_images --benchmark_min_time=0.2

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BenchRuntime.h"
#include "library/LocalFile.h"
#include "storage/Native.h"

namespace {

constexpr int kWidth = 4032;
constexpr int kHeight = 3024;

// A photo-like picture (smooth gradients and some texture), written once.
const std::filesystem::path& Photo() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() / ("library_images-" + std::to_string(::getpid()) + ".jpg");
        std::FILE* out = std::fopen(p.string().c_str(), "wb");
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, out);
        c.image_width = kWidth;
        c.image_height = kHeight;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(kWidth) * 3);
        while (c.next_scanline < c.image_height) {
            const int y = static_cast<int>(c.next_scanline);
            for (int x = 0; x < kWidth; ++x) {
                row[static_cast<std::size_t>(x) * 3] = static_cast<JSAMPLE>(x * 255 / kWidth);
                row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<JSAMPLE>(y * 255 / kHeight);
                row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<JSAMPLE>((x ^ y) & 0x3F);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&c, rows, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(out);
        return p;
    }();
    return path;
}

// One bulk read, as the app's reader does (a byte-wise stream iterator would
// add milliseconds to the anchors).
std::vector<std::uint8_t> ReadPhoto() {
    std::ifstream in(Photo(), std::ios::binary | std::ios::ate);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// An RGB picture as libjpeg-turbo decoded it.
struct Decoded {
    std::vector<JSAMPLE> rgb;
    JDIMENSION width = 0, height = 0;
};

// The file's bytes decoded at 1/denom.
Decoded Decode(const std::vector<std::uint8_t>& bytes, unsigned denom) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    d.scale_num = 1;
    d.scale_denom = denom;
    jpeg_start_decompress(&d);
    Decoded out{std::vector<JSAMPLE>(static_cast<std::size_t>(d.output_width) * d.output_height * 3), d.output_width,
                d.output_height};
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[1] = {&out.rgb[static_cast<std::size_t>(d.output_scanline) * out.width * 3]};
        jpeg_read_scanlines(&d, rows, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// The top-left width x height of the picture encoded at quality 90.
void Encode(const Decoded& picture, JDIMENSION width, JDIMENSION height) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(&picture.rgb[static_cast<std::size_t>(c.next_scanline) * picture.width * 3])};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    benchmark::DoNotOptimize(outSize);
    std::free(out);
}

// libjpeg-turbo straight: the file read, decoded at 1/denom and the result's
// width x height encoded. No resize: the floor of what our path does.
void TurboScaledDecodeEncode(unsigned denom, JDIMENSION width, JDIMENSION height) {
    Encode(Decode(ReadPhoto(), denom), width, height);
}

// Floor of the thumbnail: 1/8 decode (504 x 378), 160 x 120 encoded.
void BM_TurboThumbnailFloor(benchmark::State& state) {
    for (auto _ : state) TurboScaledDecodeEncode(8, 160, 120);
}
BENCHMARK(BM_TurboThumbnailFloor)->Unit(benchmark::kMillisecond);

// Floor of the upload preparation: 1/2 decode (2016 x 1512), 1024 x 768
// encoded. (libjpeg-turbo's 3/8 covers too but is slower than its 1/2.)
void BM_TurboPrepareFloor(benchmark::State& state) {
    for (auto _ : state) TurboScaledDecodeEncode(2, 1024, 768);
}
BENCHMARK(BM_TurboPrepareFloor)->Unit(benchmark::kMillisecond);

// The baseline: the file read, decoded and encoded again at full size.
void BM_BareDecodeEncode(benchmark::State& state) {
    for (auto _ : state) {
        const Decoded picture = Decode(ReadPhoto(), 1);
        Encode(picture, picture.width, picture.height);
    }
}
BENCHMARK(BM_BareDecodeEncode)->Unit(benchmark::kMillisecond);

// What the upload dialog's worker does for a flat picture.
void BM_PrepareFlat(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("library_images");
    Zorvik::LocalFile::Snapshot snapshot;
    snapshot.path = Photo().string();
    snapshot.imageType = Zorvik::ImageType::Simple;
    snapshot.scanned = true;
    snapshot.originalWidth = kWidth;
    snapshot.originalHeight = kHeight;
    for (auto _ : state) {
        auto optimal = Zorvik::LocalFile::PrepareOptimal(snapshot);
        if (!optimal.prepared || optimal.width != 1024) state.SkipWithError("not prepared");
        benchmark::DoNotOptimize(optimal.bytes.data());
    }
}
BENCHMARK(BM_PrepareFlat)->Unit(benchmark::kMillisecond);

void BM_Thumbnail(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("library_images");
    for (auto _ : state) {
        auto thumbnail = Zorvik::Native::CreateThumbnail(Photo().string());
        if (!thumbnail) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(thumbnail->data());
    }
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
