/*
 * Encodes a Matroska clip whose frames carry their own index as light and dark cells, and turns
 * such a picture back into the index. Write checks the options, sets up the encoders and the
 * container, then alternates one painted picture with the sound that covers it, and drains both
 * encoders before the trailer. One Writer owns the library objects for the whole run, so a return
 * at any step releases what exists by then. Paint and the pixel overload of ReadFrameNumber share
 * the cell layout and bit order, so a change to one needs the same change in the other.
 */
#include "platform/video/VideoTestSource.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/render/Texture2D.h"
#include "platform/video/VideoDecoder.h"

#include "platform/video/LibAv.h"

namespace Engine {

namespace {
constexpr int kGrid = 4;
// Sixteen cells can show 0 to 65535. Write accepts at most 65535 frames, so the highest index
// painted is 65534.
constexpr int kBits = kGrid * kGrid;
// Luma of the cells; anything read back over the middle counts as white.
constexpr std::uint8_t kWhite = 235, kBlack = 16;

// The pointers start null and fill up as Write proceeds. The libav free functions accept a pointer
// to null, so a half-built Writer can be destroyed. The two streams belong to the format context
// and are not freed on their own.
struct Writer {
    const LibAv& av;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Writer() {
        av.av_packet_free(&packet);
        av.av_frame_free(&frame);
        av.avcodec_free_context(&video);
        av.avcodec_free_context(&audio);
        if (format) {
            // avformat_free_context does not close the file, so that comes first. pb is null when
            // Write returned before avio_open.
            if (format->pb) av.avio_closep(&format->pb);
            av.avformat_free_context(format);
        }
    }

    // Sends a frame (null flushes) and writes every packet that comes out.
    int Encode(AVCodecContext* codec, AVStream* stream, AVFrame* in) {
        int rc = av.avcodec_send_frame(codec, in);
        if (rc < 0) return rc;
        for (;;) {
            rc = av.avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame, EOF that a flush is complete; both end
            // the loop normally.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc < 0) return rc;
            // Packets are stamped in the codec's time base, but writing the header may change the
            // stream's. With Matroska's milliseconds, pts 3 at 30 frames per second becomes 100.
            av.av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's reference and leaves the packet blank, so the loop
            // can reuse it without an unref.
            rc = av.av_interleaved_write_frame(format, packet);
            if (rc < 0) return rc;
        }
    }
};

void Paint(AVFrame* f, int number) {
    const int w = f->width, h = f->height;
    for (int y = 0; y < h; ++y) {
        // Integer division spreads the rows over the grid: with h = 48, y 0 to 11 give row 0 and y
        // 12 gives row 1.
        const int row = y * kGrid / h;
        for (int x = 0; x < w; ++x) {
            const int col = x * kGrid / w;
            // The top-left cell is bit 15, the bottom-right bit 0. Number 5 (bits 2 and 0) lights
            // the second and fourth cells of the bottom row.
            const int bit = kBits - 1 - (row * kGrid + col);
            // linesize can be larger than the width because of padding, so rows are stepped by it.
            f->data[0][y * f->linesize[0] + x] = (number >> bit) & 1 ? kWhite : kBlack;
        }
    }
    // In 4:2:0 both chroma planes have half the width and height. 128 is neutral, which keeps the
    // picture grey, as ReadFrameNumber expects.
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) f->data[p][y * f->linesize[p] + x] = 128;
}
}  // namespace

std::string VideoTestSource::Write(const std::string& path, const Options& o) {
    // The chroma planes need even sizes, and a minimum of 8 gives each cell at least two pixels
    // each way.
    if (o.width < kGrid * 2 || o.height < kGrid * 2 || o.width % 2 || o.height % 2 || o.frameRate <= 0 ||
        o.frames <= 0 || o.frames >= (1 << kBits))
        return "unsupported test video options";
    std::string error;
    const LibAv* table = LibAv::Get(error);
    if (!table) return error;
    const LibAv& av = *table;
    Writer wr{av};
    int rc = av.avformat_alloc_output_context2(&wr.format, nullptr, "matroska", path.c_str());
    if (rc < 0) return AvErrorText(rc);

    const AVCodec* vcodec = av.avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vcodec) return "no MPEG-4 encoder";
    wr.video = av.avcodec_alloc_context3(vcodec);
    wr.video->width = o.width;
    wr.video->height = o.height;
    wr.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so the loop below can use the frame index as pts.
    wr.video->time_base = AVRational{1, o.frameRate};
    wr.video->framerate = AVRational{o.frameRate, 1};
    wr.video->gop_size = o.keyFrameInterval;
    wr.video->max_b_frames = 0;
    wr.video->flags |= AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag the quality is a fixed quantiser, here 3, given in lambda units.
    wr.video->global_quality = FF_QP2LAMBDA * 3;
    // Such containers keep the codec headers apart from the packets. The flag has to be set before
    // avcodec_open2 to take effect.
    if (wr.format->oformat->flags & AVFMT_GLOBALHEADER) wr.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = av.avcodec_open2(wr.video, vcodec, nullptr)) < 0) return AvErrorText(rc);
    wr.videoStream = av.avformat_new_stream(wr.format, nullptr);
    // Copied after opening, because the encoder fills in its extradata only then.
    av.avcodec_parameters_from_context(wr.videoStream->codecpar, wr.video);
    wr.videoStream->time_base = wr.video->time_base;
    wr.videoStream->avg_frame_rate = wr.video->framerate;

    // Without a tone wr.audio stays null, and the tests further down skip the sound.
    if (o.toneHz > 0) {
        const AVCodec* acodec = av.avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!acodec) return "no PCM encoder";
        wr.audio = av.avcodec_alloc_context3(acodec);
        wr.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        wr.audio->sample_rate = o.sampleRate;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av.av_channel_layout_copy(&wr.audio->ch_layout, &mono);
        wr.audio->time_base = AVRational{1, o.sampleRate};
        if ((rc = av.avcodec_open2(wr.audio, acodec, nullptr)) < 0) return AvErrorText(rc);
        wr.audioStream = av.avformat_new_stream(wr.format, nullptr);
        av.avcodec_parameters_from_context(wr.audioStream->codecpar, wr.audio);
        wr.audioStream->time_base = wr.audio->time_base;
    }

    if ((rc = av.avio_open(&wr.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return AvErrorText(rc);
    // Both streams have to exist by now, since the header describes them.
    if ((rc = av.avformat_write_header(wr.format, nullptr)) < 0) return AvErrorText(rc);
    wr.frame = av.av_frame_alloc();
    wr.packet = av.av_packet_alloc();

    std::int64_t samplesWritten = 0;
    for (int n = 0; n < o.frames; ++n) {
        // The same AVFrame serves picture and sound, so its old contents go first. A new buffer
        // each time leaves alone any data the encoder still references.
        av.av_frame_unref(wr.frame);
        wr.frame->format = AV_PIX_FMT_YUV420P;
        wr.frame->width = o.width;
        wr.frame->height = o.height;
        if ((rc = av.av_frame_get_buffer(wr.frame, 0)) < 0) return AvErrorText(rc);
        Paint(wr.frame, n);
        wr.frame->pts = n;
        if ((rc = wr.Encode(wr.video, wr.videoStream, wr.frame)) < 0) return AvErrorText(rc);
        if (wr.audio) {
            // The sound up to the end of this frame.
            const std::int64_t until = std::int64_t(n + 1) * o.sampleRate / o.frameRate;
            // Taken from the running total so that rounding does not add up: 44100 Hz at 24 frames
            // per second gives 1837 and 1838 samples in turn. It can be 0 when the sample rate is
            // below the frame rate.
            const int count = int(until - samplesWritten);
            if (count > 0) {
                av.av_frame_unref(wr.frame);
                wr.frame->format = AV_SAMPLE_FMT_S16;
                wr.frame->sample_rate = o.sampleRate;
                AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
                av.av_channel_layout_copy(&wr.frame->ch_layout, &mono);
                wr.frame->nb_samples = count;
                if ((rc = av.av_frame_get_buffer(wr.frame, 0)) < 0) return AvErrorText(rc);
                auto* s = reinterpret_cast<std::int16_t*>(wr.frame->data[0]);
                for (int i = 0; i < count; ++i) {
                    // Time counts from the start of the track, not of the block, so the sine runs
                    // on without a jump between blocks.
                    const double t = double(samplesWritten + i) / o.sampleRate;
                    s[i] = std::int16_t(std::lround(o.toneAmplitude * 32767 * std::sin(2 * std::numbers::pi * o.toneHz * t)));
                }
                // The audio time base is one sample, so pts is the index of the block's first
                // sample, read before samplesWritten moves on.
                wr.frame->pts = samplesWritten;
                samplesWritten = until;
                if ((rc = wr.Encode(wr.audio, wr.audioStream, wr.frame)) < 0) return AvErrorText(rc);
            }
        }
    }
    // Encoders may hold packets back; both are flushed before the trailer ends the file.
    if ((rc = wr.Encode(wr.video, wr.videoStream, nullptr)) < 0) return AvErrorText(rc);
    if (wr.audio && (rc = wr.Encode(wr.audio, wr.audioStream, nullptr)) < 0) return AvErrorText(rc);
    if ((rc = av.av_write_trailer(wr.format)) < 0) return AvErrorText(rc);
    return {};
}

std::optional<int> VideoTestSource::ReadFrameNumber(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width < kGrid || height < kGrid) return std::nullopt;
    int number = 0;
    for (int row = 0; row < kGrid; ++row) {
        for (int col = 0; col < kGrid; ++col) {
            // Samples the middle of the cell, away from edges that the codec blurs. With width 64
            // the columns are read at x = 8, 24, 40 and 56.
            const int x = (2 * col + 1) * width / (2 * kGrid);
            const int yTop = (2 * row + 1) * height / (2 * kGrid);
            // The buffer starts with the bottom row while the grid counts from the top: with
            // height 48, grid row 0 has yTop 6 and reads y 41.
            const int y = height - 1 - yTop;
            const std::uint8_t* p = rgba + (std::size_t(y) * width + x) * 4;
            const int luma = (p[0] * 2 + p[1] * 5 + p[2]) / 8;
            const int grey = std::abs(int(p[0]) - p[1]) + std::abs(int(p[1]) - p[2]);
            // The sum of the red-green and green-blue differences is small for grey. Pure red
            // gives 255 and is refused; (120, 100, 90) gives 30 and passes.
            if (grey > 60) return std::nullopt;
            // Cells arrive most significant first, so each one shifts the earlier bits up.
            number = number * 2 + (luma > 128 ? 1 : 0);
        }
    }
    return number;
}

std::optional<int> VideoTestSource::ReadFrameNumber(const Texture2D& texture) {
    const auto pixels = texture.GetPixels32();
    if (pixels.empty()) return std::nullopt;
    static_assert(sizeof(pixels[0]) == 4, "Color32 is four bytes");
    return ReadFrameNumber(reinterpret_cast<const std::uint8_t*>(pixels.data()), texture.width(), texture.height());
}

}  // namespace Engine
