/*
 * Opens a media file through the LibAv function table and hands out single video frames as RGBA
 * pixels, or its sound as one block of stereo floats. Open fills the stream facts that the frame
 * arithmetic rests on, so it has to succeed before DecodeFrame can work. DecodeFrame chooses
 * between reading on and Seek, lets ReceiveUntil run the decoder up to the wanted frame, then has
 * Convert scale and flip the picture. Those steps share m_frame, m_packet, m_lastFrame and m_eof,
 * so they depend on being run in that order. DecodeAudio uses none of this state and opens its own
 * contexts.
 */
#include "platform/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/video/LibAv.h"

namespace Engine {

namespace {
// Reading on beats a seek for a target this few frames ahead.
constexpr std::int64_t kReadOnFrames = 48;

// Owners of the libraries' objects, freed through the table that made them.
struct FormatCloser {
    const LibAv* av;
    // The library takes the address of a pointer so that it can null it. Here that is the address
    // of the parameter, a local copy, which is enough because unique_ptr has already given the
    // object up.
    void operator()(AVFormatContext* f) const { av->avformat_close_input(&f); }
};
struct CodecFreer {
    const LibAv* av;
    void operator()(AVCodecContext* c) const { av->avcodec_free_context(&c); }
};
struct FrameFreer {
    const LibAv* av;
    void operator()(AVFrame* f) const { av->av_frame_free(&f); }
};
struct PacketFreer {
    const LibAv* av;
    void operator()(AVPacket* p) const { av->av_packet_free(&p); }
};
struct SwrFreer {
    const LibAv* av;
    void operator()(SwrContext* s) const { av->swr_free(&s); }
};

// The buffer starts zeroed, so it holds a terminated string whatever the library writes for an
// unknown code.
std::string ErrorText(const LibAv& av, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof text);
    return text;
}

// Shared by the video and the audio path. On success the caller owns the context in out; on
// failure out is untouched and error says why.
bool OpenCodec(const LibAv& av, AVFormatContext* format, int stream, AVCodecContext*& out, std::string& error) {
    const AVCodecParameters* par = format->streams[stream]->codecpar;
    const AVCodec* codec = av.avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error = std::string("no decoder for ") + av.avcodec_get_name(par->codec_id);
        return false;
    }
    // Held by an owner until the codec is open, so both failure returns below free it.
    std::unique_ptr<AVCodecContext, CodecFreer> ctx(av.avcodec_alloc_context3(codec), CodecFreer{&av});
    if (!ctx) {
        error = "out of memory";
        return false;
    }
    int rc = av.avcodec_parameters_to_context(ctx.get(), par);
    if (rc >= 0) rc = av.avcodec_open2(ctx.get(), codec, nullptr);
    if (rc < 0) {
        error = ErrorText(av, rc);
        return false;
    }
    out = ctx.release();
    return true;
}
}  // namespace

// Error texts come from the library itself, so when the table cannot be had the loader's message
// is returned in place of the code's text.
std::string AvErrorText(int code) {
    std::string error;
    const LibAv* av = LibAv::Get(error);
    return av ? ErrorText(*av, code) : error;
}

VideoDecoder::~VideoDecoder() { Close(); }

// Brings the object back to its unopened state, also from a half-finished Open: the libraries'
// free functions accept null. Those that take an address null the member as well, which is what
// makes IsOpen false again.
void VideoDecoder::Close() {
    // Without a table nothing was opened.
    if (const LibAv* av = m_av) {
        // This one takes the pointer by value, so the member has to be cleared by hand.
        av->sws_freeContext(m_sws);
        m_sws = nullptr;
        av->av_packet_free(&m_packet);
        av->av_frame_free(&m_frame);
        av->avcodec_free_context(&m_codec);
        av->avformat_close_input(&m_format);
    }
    m_videoStream = m_audioStream = -1;
    m_width = m_height = 0;
    m_frameRate = m_timeBase = 0;
    m_startPts = m_frameCount = 0;
    m_lastFrame = -1;
    m_eof = false;
}

// Once m_format is set, each failure goes through Close, so a failed Open leaves nothing behind
// and IsOpen stays false.
bool VideoDecoder::Open(const std::string& path, std::string& error) {
    Close();
    // The libraries are loaded by the first open; when they cannot be, no video opens.
    m_av = LibAv::Get(error);
    if (!m_av) return false;
    const LibAv& av = *m_av;
    // The libraries' own console lines say nothing the returned messages do not.
    static const bool quiet = [&av] {
        av.av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    // A failed avformat_open_input frees its context and leaves raw null, so that return needs no
    // Close.
    AVFormatContext* raw = nullptr;
    int rc = av.avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = ErrorText(av, rc);
        return false;
    }
    m_format = raw;
    rc = av.avformat_find_stream_info(m_format, nullptr);
    if (rc < 0) {
        error = ErrorText(av, rc);
        Close();
        return false;
    }
    m_videoStream = av.av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStream < 0) {
        error = "no video stream";
        Close();
        return false;
    }
    const int audio = av.av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
    // A negative result is an error code; it is folded into -1, the value for "no audio".
    m_audioStream = audio >= 0 ? audio : -1;
    if (!OpenCodec(av, m_format, m_videoStream, m_codec, error)) {
        Close();
        return false;
    }
    AVStream* st = m_format->streams[m_videoStream];
    const AVRational rate = av.av_guess_frame_rate(m_format, st, nullptr);
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    m_timeBase = av_q2d(st->time_base);
    // Streams need not start at 0. The offset is kept so that the first timestamp maps to frame 0.
    m_startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    m_width = m_codec->width;
    m_height = m_codec->height;
    // Seek divides by the frame rate and Convert sizes its buffer by width and height, so a stream
    // lacking any of them is refused here.
    if (m_width <= 0 || m_height <= 0 || m_frameRate <= 0) {
        error = "the video stream has no size or frame rate";
        Close();
        return false;
    }
    m_frame = av.av_frame_alloc();
    m_packet = av.av_packet_alloc();
    if (st->nb_frames > 0) {
        m_frameCount = st->nb_frames;
    } else {
        // The container keeps no count (Matroska): count the stream's packets.
        std::int64_t count = 0;
        while (av.av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index == m_videoStream) ++count;
            av.av_packet_unref(m_packet);
        }
        m_frameCount = count;
        // Counting has read the file to its end, so the read position is moved back to the start.
        av.av_seek_frame(m_format, m_videoStream, m_startPts, AVSEEK_FLAG_BACKWARD);
    }
    if (m_frameCount <= 0) {
        error = "the video stream has no frames";
        Close();
        return false;
    }
    return true;
}

// With a time base of 1/12800 and 25 frames a second, a timestamp 1024 past the start gives 1024 /
// 12800 × 25 = 2. Rounding absorbs timestamps that the container stores slightly off. A frame
// without a timestamp counts as the one after the last decoded.
std::int64_t VideoDecoder::FrameNumberOf(std::int64_t pts) const {
    if (pts == AV_NOPTS_VALUE) return m_lastFrame + 1;
    return std::llround(double(pts - m_startPts) * m_timeBase * m_frameRate);
}

// The inverse of FrameNumberOf: frame 50 at 25 frames a second is 2 s, or 25600 ticks of 1/12800
// past the start. The backward flag lands at or before that point, and ReceiveUntil decodes the
// rest of the way.
bool VideoDecoder::Seek(std::int64_t n, std::string& error) {
    const LibAv& av = *m_av;
    const auto ts = m_startPts + std::llround(double(n) / m_frameRate / m_timeBase);
    const int rc = av.av_seek_frame(m_format, m_videoStream, ts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        error = ErrorText(av, rc);
        return false;
    }
    // Drops the frames still held from the old position and ends the draining state that the end
    // of the file put the decoder in. The two resets below go with it: reading may start again,
    // and no frame has been decoded from here yet.
    av.avcodec_flush_buffers(m_codec);
    m_eof = false;
    m_lastFrame = -1;
    return true;
}

// Asks the decoder for a frame first and feeds it one packet only when it reports EAGAIN. Frames
// before n are decoded and dropped, since later ones may be built from them. On success the
// picture stays in m_frame for Convert.
bool VideoDecoder::ReceiveUntil(std::int64_t n, std::string& error) {
    const LibAv& av = *m_av;
    for (;;) {
        int rc = av.avcodec_receive_frame(m_codec, m_frame);
        if (rc >= 0) {
            const std::int64_t got = FrameNumberOf(m_frame->best_effort_timestamp);
            // Not an equality test: when the stream has no frame numbered exactly n, the next
            // later one is taken and m_lastFrame records its number.
            if (got >= n) {
                m_lastFrame = got;
                return true;
            }
            m_lastFrame = got;
            av.av_frame_unref(m_frame);
            continue;
        }
        if (rc == AVERROR_EOF) {
            error = "frame " + std::to_string(n) + " is past the end of the stream";
            return false;
        }
        if (rc != AVERROR(EAGAIN)) {
            error = ErrorText(av, rc);
            return false;
        }
        // The decoder is already draining and no packets are left, so another round would loop
        // without end.
        if (m_eof) {
            error = "the decoder wants data past the end of the stream";
            return false;
        }
        rc = av.av_read_frame(m_format, m_packet);
        if (rc == AVERROR_EOF) {
            m_eof = true;
            // A null packet starts draining: the decoder then gives out the frames it held back
            // for reordering, and after them AVERROR_EOF.
            av.avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (rc < 0) {
            error = ErrorText(av, rc);
            return false;
        }
        if (m_packet->stream_index == m_videoStream) {
            rc = av.avcodec_send_packet(m_codec, m_packet);
            av.av_packet_unref(m_packet);
            if (rc < 0 && rc != AVERROR(EAGAIN)) {
                error = ErrorText(av, rc);
                return false;
            }
        } else {
            av.av_packet_unref(m_packet);
        }
    }
}

void VideoDecoder::Convert(std::vector<std::uint8_t>& rgba) {
    const LibAv& av = *m_av;
    const int w = m_frame->width, h = m_frame->height;
    // The cached context is reused while size and format stay the same and is rebuilt when a frame
    // differs. The output keeps the size found by Open, so rgba has one size for the whole video.
    m_sws = av.sws_getCachedContext(m_sws, w, h, static_cast<AVPixelFormat>(m_frame->format), m_width, m_height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Every byte is written by the conversion: a buffer of the right size is reused as it is.
    rgba.resize(std::size_t(m_width) * m_height * 4);
    if (!m_sws) {
        std::fill(rgba.begin(), rgba.end(), std::uint8_t(0));
        return;
    }
    // Bottom row first: write the top row at the end of the buffer.
    std::uint8_t* dst[4] = {rgba.data() + std::size_t(m_height - 1) * m_width * 4, nullptr, nullptr, nullptr};
    // A negative stride walks upwards. For 2 × 4 pixels a row is 8 bytes: the top row is written
    // at byte 24, the next at 16, then 8, and the bottom row at 0.
    int stride[4] = {-m_width * 4, 0, 0, 0};
    av.sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, h, dst, stride);
}

bool VideoDecoder::DecodeFrame(std::int64_t n, std::vector<std::uint8_t>& rgba, std::string& error) {
    if (!IsOpen()) {
        error = "no video is open";
        return false;
    }
    n = std::clamp<std::int64_t>(n, 0, m_frameCount - 1);
    // With frame 10 decoded last, 11 to 58 read on, while 10 itself, anything earlier, and 59 or
    // later seek. After Open or Seek m_lastFrame is -1, so the first request seeks.
    const bool readOn = m_lastFrame >= 0 && n > m_lastFrame && n - m_lastFrame <= kReadOnFrames;
    if (!readOn && !Seek(n, error)) return false;
    if (!ReceiveUntil(n, error)) return false;
    Convert(rgba);
    // Lets go of the picture's buffers once Convert has copied them; the frame object itself is
    // reused.
    m_av->av_frame_unref(m_frame);
    return true;
}

bool VideoDecoder::DecodeAudio(const std::string& path, std::vector<float>& stereo, std::string& error) const {
    stereo.clear();
    const LibAv* table = LibAv::Get(error);
    if (!table) return false;
    const LibAv& av = *table;
    AVFormatContext* raw = nullptr;
    int rc = av.avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = ErrorText(av, rc);
        return false;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw, FormatCloser{&av});
    if ((rc = av.avformat_find_stream_info(format.get(), nullptr)) < 0) {
        error = ErrorText(av, rc);
        return false;
    }
    const int stream = av.av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A file without sound is a success with an empty result, not an error.
    if (stream < 0) return true;
    AVCodecContext* rawCodec = nullptr;
    if (!OpenCodec(av, format.get(), stream, rawCodec, error)) return false;
    std::unique_ptr<AVCodecContext, CodecFreer> codec(rawCodec, CodecFreer{&av});
    SwrContext* rawSwr = nullptr;
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    rc = av.swr_alloc_set_opts2(&rawSwr, &out, AV_SAMPLE_FMT_FLT, kAudioRate, &codec->ch_layout, codec->sample_fmt,
                             codec->sample_rate, 0, nullptr);
    // Owned before rc is looked at, so the context is freed on the failure path too.
    std::unique_ptr<SwrContext, SwrFreer> swr(rawSwr, SwrFreer{&av});
    if (rc < 0 || (rc = av.swr_init(swr.get())) < 0) {
        error = ErrorText(av, rc);
        return false;
    }
    std::unique_ptr<AVFrame, FrameFreer> frame(av.av_frame_alloc(), FrameFreer{&av});
    std::unique_ptr<AVPacket, PacketFreer> packet(av.av_packet_alloc(), PacketFreer{&av});
    // 1200 s × 48000 × 2 channels = 115,200,000 floats. The number is even, so trimming to it
    // never splits a left and right pair.
    const std::size_t cap = std::size_t(kMaxAudio_s * kAudioRate) * 2;
    // Appends one converted frame: grows the vector by the resampler's upper bound, converts
    // straight into the new part, then cuts it to what was really written. With room for 1056
    // samples and 1024 delivered, 2112 floats are added and 64 taken off again. A null frame
    // flushes what the resampler still holds.
    auto drain = [&](AVFrame* in) -> bool {
        const int room = av.swr_get_out_samples(swr.get(), in ? in->nb_samples : 0);
        if (room <= 0) return true;
        const std::size_t at = stereo.size();
        stereo.resize(at + std::size_t(room) * 2);
        auto* dst = reinterpret_cast<std::uint8_t*>(stereo.data() + at);
        const int got = av.swr_convert(swr.get(), &dst, room, in ? const_cast<const std::uint8_t**>(in->extended_data)
                                                              : nullptr,
                                    in ? in->nb_samples : 0);
        if (got < 0) {
            stereo.resize(at);
            error = ErrorText(av, got);
            return false;
        }
        stereo.resize(at + std::size_t(got) * 2);
        return true;
    };
    bool eof = false;
    // Checked before each frame, so the last one may run over the cap; the trim after the loop
    // takes that off.
    while (stereo.size() < cap) {
        rc = av.avcodec_receive_frame(codec.get(), frame.get());
        if (rc >= 0) {
            const bool ok = drain(frame.get());
            av.av_frame_unref(frame.get());
            if (!ok) return false;
            continue;
        }
        if (rc == AVERROR_EOF) break;
        if (rc != AVERROR(EAGAIN)) {
            error = ErrorText(av, rc);
            return false;
        }
        if (eof) break;
        rc = av.av_read_frame(format.get(), packet.get());
        // Any read failure counts as the end of the track, so the sound decoded up to there is
        // kept.
        if (rc < 0) {
            eof = true;
            av.avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == stream) av.avcodec_send_packet(codec.get(), packet.get());
        av.av_packet_unref(packet.get());
    }
    // The resampler may hold back samples, so its tail is fetched after the last decoded frame.
    if (!drain(nullptr)) return false;
    if (stereo.size() > cap) stereo.resize(cap);
    return true;
}

}  // namespace Engine
