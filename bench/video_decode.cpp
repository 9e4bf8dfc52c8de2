// Frames per second of a 1080p file decoded through the engine's video
// decoder (demux, decode, conversion to the texture's RGBA, bottom row
// first), beside a plain libavcodec loop over the same file that decodes
// every frame and converts nothing. The ratio of the two is the cost of the
// player's own steps; the file is written once by the test source.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoTestSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int kFrames = 60;

const std::string& File() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / "zorvik-bench-1080p.mkv";
        Engine::VideoTestSource::Options o;
        o.width = 1920;
        o.height = 1080;
        o.frames = kFrames;
        o.frameRate = 30;
        o.keyFrameInterval = 30;
        const std::string error = Engine::VideoTestSource::Write(p.string(), o);
        if (!error.empty()) std::fprintf(stderr, "could not write the test file: %s\n", error.c_str());
        return p.string();
    }();
    return path;
}

void BM_PlatformVideo(benchmark::State& state) {
    Engine::VideoDecoder decoder;
    std::string error;
    if (!decoder.Open(File(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint8_t> rgba;
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (!decoder.DecodeFrame(frame, rgba, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(rgba.data());
        frame = (frame + 1) % decoder.frameCount();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlatformVideo)->Unit(benchmark::kMillisecond);

void BM_PlainLibavcodec(benchmark::State& state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, File().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        state.SkipWithError("open failed");
        return;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (auto _ : state) {
        // One decoded frame per iteration, starting over at the end.
        for (;;) {
            if (avcodec_receive_frame(ctx, frame) >= 0) {
                benchmark::DoNotOptimize(frame->data[0]);
                av_frame_unref(frame);
                break;
            }
            if (av_read_frame(format, packet) < 0) {
                av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(ctx);
                continue;
            }
            if (packet->stream_index == stream) avcodec_send_packet(ctx, packet);
            av_packet_unref(packet);
        }
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    avformat_close_input(&format);
}
BENCHMARK(BM_PlainLibavcodec)->Unit(benchmark::kMillisecond);

}  // namespace
