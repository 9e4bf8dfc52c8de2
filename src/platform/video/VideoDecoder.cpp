#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Engine {

namespace {
// Reading on beats a seek for a target this few frames ahead.
constexpr std::int64_t kReadOnFrames = 48;

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

bool OpenCodec(AVFormatContext* format, int stream, AVCodecContext*& out, std::string& error) {
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error = std::string("no decoder for ") + avcodec_get_name(par->codec_id);
        return false;
    }
    std::unique_ptr<AVCodecContext, CodecFreer> ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    int rc = avcodec_parameters_to_context(ctx.get(), par);
    if (rc >= 0) rc = avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        error = AvErrorText(rc);
        return false;
    }
    out = ctx.release();
    return true;
}
}  // namespace

std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

VideoDecoder::~VideoDecoder() { Close(); }

void VideoDecoder::Close() {
    sws_freeContext(m_sws);
    m_sws = nullptr;
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    m_videoStream = m_audioStream = -1;
    m_width = m_height = 0;
    m_frameRate = m_timeBase = 0;
    m_startPts = m_frameCount = 0;
    m_lastFrame = -1;
    m_eof = false;
}

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    // The libraries' own console lines say nothing the returned messages do not.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    Close();
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = AvErrorText(rc);
        return false;
    }
    m_format = raw;
    rc = avformat_find_stream_info(m_format, nullptr);
    if (rc < 0) {
        error = AvErrorText(rc);
        Close();
        return false;
    }
    m_videoStream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStream < 0) {
        error = "no video stream";
        Close();
        return false;
    }
    const int audio = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
    m_audioStream = audio >= 0 ? audio : -1;
    if (!OpenCodec(m_format, m_videoStream, m_codec, error)) {
        Close();
        return false;
    }
    AVStream* st = m_format->streams[m_videoStream];
    const AVRational rate = av_guess_frame_rate(m_format, st, nullptr);
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    m_timeBase = av_q2d(st->time_base);
    m_startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    m_width = m_codec->width;
    m_height = m_codec->height;
    if (m_width <= 0 || m_height <= 0 || m_frameRate <= 0) {
        error = "the video stream has no size or frame rate";
        Close();
        return false;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (st->nb_frames > 0) {
        m_frameCount = st->nb_frames;
    } else {
        // The container keeps no count (Matroska): count the stream's packets.
        std::int64_t count = 0;
        while (av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index == m_videoStream) ++count;
            av_packet_unref(m_packet);
        }
        m_frameCount = count;
        av_seek_frame(m_format, m_videoStream, m_startPts, AVSEEK_FLAG_BACKWARD);
    }
    if (m_frameCount <= 0) {
        error = "the video stream has no frames";
        Close();
        return false;
    }
    return true;
}

std::int64_t VideoDecoder::FrameNumberOf(std::int64_t pts) const {
    if (pts == AV_NOPTS_VALUE) return m_lastFrame + 1;
    return std::llround(double(pts - m_startPts) * m_timeBase * m_frameRate);
}

bool VideoDecoder::Seek(std::int64_t n, std::string& error) {
    const auto ts = m_startPts + std::llround(double(n) / m_frameRate / m_timeBase);
    const int rc = av_seek_frame(m_format, m_videoStream, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        error = AvErrorText(rc);
        return false;
    }
    avcodec_flush_buffers(m_codec);
    m_eof = false;
    m_lastFrame = -1;
    return true;
}

bool VideoDecoder::ReceiveUntil(std::int64_t n, std::string& error) {
    for (;;) {
        int rc = avcodec_receive_frame(m_codec, m_frame);
        if (rc >= 0) {
            const std::int64_t got = FrameNumberOf(m_frame->best_effort_timestamp);
            if (got >= n) {
                m_lastFrame = got;
                return true;
            }
            m_lastFrame = got;
            av_frame_unref(m_frame);
            continue;
        }
        if (rc == AVERROR_EOF) {
            error = "frame " + std::to_string(n) + " is past the end of the stream";
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            error = AvErrorText(rc);
            return false;
        }
        if (m_eof) {
            error = "the decoder wants data past the end of the stream";
            return false;
        }
        rc = av_read_frame(m_format, m_packet);
        if (rc == AVERROR_EOF) {
            m_eof = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (rc < 0) {
            error = AvErrorText(rc);
            return false;
        }
        if (m_packet->stream_index == m_videoStream) {
            rc = avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                error = AvErrorText(rc);
                return false;
            }
        } else {
            av_packet_unref(m_packet);
        }
    }
}

void VideoDecoder::Convert(std::vector<std::uint8_t>& rgba) {
    const int w = m_frame->width, h = m_frame->height;
    m_sws = sws_getCachedContext(m_sws, w, h, static_cast<AVPixelFormat>(m_frame->format), m_width, m_height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Every byte is written by the conversion: a buffer of the right size is reused as it is.
    rgba.resize(std::size_t(m_width) * m_height * 4);
    if (!m_sws) {
        std::fill(rgba.begin(), rgba.end(), std::uint8_t(0));
        return;
    }
    // Bottom row first: write the top row at the end of the buffer.
    std::uint8_t* dst[4] = {rgba.data() + std::size_t(m_height - 1) * m_width * 4, nullptr, nullptr, nullptr};
    int stride[4] = {-m_width * 4, 0, 0, 0};
    sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, h, dst, stride);
}

bool VideoDecoder::DecodeFrame(std::int64_t n, std::vector<std::uint8_t>& rgba, std::string& error) {
    if (!IsOpen()) {
        error = "no video is open";
        return false;
    }
    n = std::clamp<std::int64_t>(n, 0, m_frameCount - 1);
    const bool readOn = m_lastFrame >= 0 && n > m_lastFrame && n - m_lastFrame <= kReadOnFrames;
    if (!readOn && !Seek(n, error)) return false;
    if (!ReceiveUntil(n, error)) return false;
    Convert(rgba);
    av_frame_unref(m_frame);
    return true;
}

bool VideoDecoder::DecodeAudio(const std::string& path, std::vector<float>& stereo, std::string& error) const {
    stereo.clear();
    AVFormatContext* raw = nullptr;
    int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = AvErrorText(rc);
        return false;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);
    if ((rc = avformat_find_stream_info(format.get(), nullptr)) < 0) {
        error = AvErrorText(rc);
        return false;
    }
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return true;
    AVCodecContext* rawCodec = nullptr;
    if (!OpenCodec(format.get(), stream, rawCodec, error)) return false;
    std::unique_ptr<AVCodecContext, CodecFreer> codec(rawCodec);
    SwrContext* rawSwr = nullptr;
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    rc = swr_alloc_set_opts2(&rawSwr, &out, AV_SAMPLE_FMT_FLT, kAudioRate, &codec->ch_layout, codec->sample_fmt,
                             codec->sample_rate, 0, nullptr);
    std::unique_ptr<SwrContext, SwrFreer> swr(rawSwr);
    if (rc < 0 || (rc = swr_init(swr.get())) < 0) {
        error = AvErrorText(rc);
        return false;
    }
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    const std::size_t cap = std::size_t(kMaxAudio_s * kAudioRate) * 2;
    auto drain = [&](AVFrame* in) -> bool {
        const int room = swr_get_out_samples(swr.get(), in ? in->nb_samples : 0);
        if (room <= 0) return true;
        const std::size_t at = stereo.size();
        stereo.resize(at + std::size_t(room) * 2);
        auto* dst = reinterpret_cast<std::uint8_t*>(stereo.data() + at);
        const int got = swr_convert(swr.get(), &dst, room, in ? const_cast<const std::uint8_t**>(in->extended_data)
                                                              : nullptr,
                                    in ? in->nb_samples : 0);
        if (got < 0) {
            stereo.resize(at);
            error = AvErrorText(got);
            return false;
        }
        stereo.resize(at + std::size_t(got) * 2);
        return true;
    };
    bool eof = false;
    while (stereo.size() < cap) {
        rc = avcodec_receive_frame(codec.get(), frame.get());
        if (rc >= 0) {
            const bool ok = drain(frame.get());
            av_frame_unref(frame.get());
            if (!ok) return false;
            continue;
        }
        if (rc == AVERROR_EOF) break;
        if (rc != AVERROR(EAGAIN)) {
            error = AvErrorText(rc);
            return false;
        }
        if (eof) break;
        rc = av_read_frame(format.get(), packet.get());
        if (rc < 0) {
            eof = true;
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == stream) avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
    }
    if (!drain(nullptr)) return false;
    if (stereo.size() > cap) stereo.resize(cap);
    return true;
}

}  // namespace Engine
