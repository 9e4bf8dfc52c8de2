#pragma once
// The video libraries (libavformat, libavcodec, libavutil, libswscale,
// libswresample), opened when a video is first opened rather than at start:
// most sessions never play one, and the five cost a start-up a good part of
// its time and memory. Nothing links them; every function the video code
// calls is looked up once into one table, and the code calls through it.
//
// The headers stay for the types and macros; their inline functions that
// call into the libraries are not used (the link would bring the libraries
// back: `nm -u` of the video objects shows no av*, sws* or swr* symbol).
//
// Each library is opened by the soname of the headers it was compiled
// against ("libavcodec.so." + LIBAVCODEC_VERSION_MAJOR), so a table never
// pairs a structure layout with a library of another major version.
//
// Loading is tried once per process, on whichever thread asks first
// (std::call_once); a failure is kept and every later open fails with the
// same message, "video libraries could not be loaded: <reason>", as a video
// with no decoder does. The libraries stay loaded until the process ends.

#include <array>
#include <memory>
#include <mutex>
#include <string>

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

// X(library, function): every library function the video code calls, with
// the library (an index into the soname list) that defines it.
#define ZORVIK_LIBAV_FUNCTIONS(X)                                          \
    X(Format, avformat_open_input)                                         \
    X(Format, avformat_find_stream_info)                                   \
    X(Format, avformat_close_input)                                        \
    X(Format, avformat_alloc_output_context2)                              \
    X(Format, avformat_new_stream)                                         \
    X(Format, avformat_write_header)                                       \
    X(Format, avformat_free_context)                                       \
    X(Format, av_find_best_stream)                                         \
    X(Format, av_guess_frame_rate)                                         \
    X(Format, av_read_frame)                                               \
    X(Format, av_seek_frame)                                               \
    X(Format, av_interleaved_write_frame)                                  \
    X(Format, av_write_trailer)                                            \
    X(Format, avio_open)                                                   \
    X(Format, avio_closep)                                                 \
    X(Codec, avcodec_find_decoder)                                         \
    X(Codec, avcodec_find_encoder)                                         \
    X(Codec, avcodec_get_name)                                             \
    X(Codec, avcodec_alloc_context3)                                       \
    X(Codec, avcodec_free_context)                                         \
    X(Codec, avcodec_parameters_to_context)                                \
    X(Codec, avcodec_parameters_from_context)                              \
    X(Codec, avcodec_open2)                                                \
    X(Codec, avcodec_flush_buffers)                                        \
    X(Codec, avcodec_send_packet)                                          \
    X(Codec, avcodec_receive_frame)                                        \
    X(Codec, avcodec_send_frame)                                           \
    X(Codec, avcodec_receive_packet)                                       \
    X(Codec, av_packet_alloc)                                              \
    X(Codec, av_packet_free)                                               \
    X(Codec, av_packet_unref)                                              \
    X(Codec, av_packet_rescale_ts)                                         \
    X(Util, av_strerror)                                                   \
    X(Util, av_log_set_level)                                              \
    X(Util, av_frame_alloc)                                                \
    X(Util, av_frame_free)                                                 \
    X(Util, av_frame_unref)                                                \
    X(Util, av_frame_get_buffer)                                           \
    X(Util, av_channel_layout_copy)                                        \
    X(Scale, sws_getCachedContext)                                         \
    X(Scale, sws_scale)                                                    \
    X(Scale, sws_freeContext)                                              \
    X(Resample, swr_alloc_set_opts2)                                       \
    X(Resample, swr_init)                                                  \
    X(Resample, swr_get_out_samples)                                       \
    X(Resample, swr_convert)                                               \
    X(Resample, swr_free)

struct LibAv {
    // The libraries, in the order of a soname list.
    enum Library { Format, Codec, Util, Scale, Resample, kLibraries };
    using Sonames = std::array<std::string, kLibraries>;

#define ZORVIK_LIBAV_POINTER(library, name) decltype(&::name) name = nullptr;
    ZORVIK_LIBAV_FUNCTIONS(ZORVIK_LIBAV_POINTER)
#undef ZORVIK_LIBAV_POINTER

    // The sonames of the libraries the headers describe.
    static const Sonames& CompiledSonames();

    // The process's table, loaded on the first call; null with the reason in
    // error when the libraries could not be loaded (then and on every later call).
    static const LibAv* Get(std::string& error);

    // One attempt to load a table from a list of sonames: the first Get
    // (of the process's loader, on CompiledSonames) or of any other loader
    // tries, and every Get gives that attempt's outcome.
    class Loader {
    public:
        explicit Loader(Sonames sonames) : m_sonames(std::move(sonames)) {}
        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;

        const LibAv* Get(std::string& error);

    private:
        void Load();

        const Sonames m_sonames;
        std::once_flag m_once;
        std::unique_ptr<LibAv> m_table;
        std::string m_error;
    };
};

}  // namespace Engine
