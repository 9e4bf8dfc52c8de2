// The voice codec and the voice path's work per frame.
// - Encode and decode of one mono frame (20 and 60 ms at 16 and 48 kHz) of
//   a voice-like signal through the binding (Opus.Compress/Decompress, which
//   also write and read the packet fields), as a real-time factor ("rtf":
//   seconds of audio per second of work) and as a ratio to the bare library
//   calls on the same frames ("x_bare": binding time / bare time).
// - A four-member session's voice work for one 60 ms frame on one client:
//   its own frame encoded into a packet, and the three other members'
//   packets read by their receivers (decode, ring write, play position) plus
//   each receiver's clearing of played audio, as a share of one core
//   ("core_share": work time / 60 ms).

#include <benchmark/benchmark.h>

#include <opus/opus.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "devtools/ToolsComponents.h"
#include "net/objects/NetIdentity.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetMultiTransmitter.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "voice/NetVoice.h"
#include "voice/NetVoiceReceive.h"
#include "voice/Opus.h"

namespace {

// A vowel-like signal: a few harmonics of 140 Hz with a slow swell.
std::vector<float> Voice(int rate, int frames, int frame) {
    std::vector<float> s(static_cast<std::size_t>(frames * frame));
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double t = double(n) / rate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(2 * M_PI * 140.0 * h * t) / h;
        s[n] = float(0.2 * v * (0.6 + 0.4 * std::sin(2 * M_PI * 1.5 * t)));
    }
    return s;
}

constexpr int kFrames = 50;  // distinct frames cycled through

struct Codec {
    int rate, frame;
    std::vector<float> pcm;
    std::vector<std::vector<std::uint8_t>> packets;  // the bare encoder's output per frame
    Codec(int rate_, int ms) : rate(rate_), frame(rate_ * ms / 1000), pcm(Voice(rate_, kFrames, rate_ * ms / 1000)) {
        int err = 0;
        OpusEncoder* e = opus_encoder_create(rate, 1, OPUS_APPLICATION_VOIP, &err);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(frame) * 4);
        for (int f = 0; f < kFrames; ++f) {
            const int n = opus_encode_float(e, pcm.data() + f * frame, frame, out.data(), static_cast<opus_int32>(out.size()));
            packets.emplace_back(out.begin(), out.begin() + n);
        }
        opus_encoder_destroy(e);
    }
};

// CPU time of this thread, as the benchmarks' own times are.
double ThreadCpu_s() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

template <class F>
double Best_s(F&& f) {
    double best = 1e9;
    for (int rep = 0; rep < 20; ++rep) {
        const double t0 = ThreadCpu_s();
        f();
        best = std::min(best, ThreadCpu_s() - t0);
    }
    return best;
}

double BareEncodePerFrame_s(const Codec& c) {
    int err = 0;
    OpusEncoder* e = opus_encoder_create(c.rate, 1, OPUS_APPLICATION_VOIP, &err);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(c.frame) * 4);
    const double t = Best_s([&] {
        for (int f = 0; f < kFrames; ++f)
            benchmark::DoNotOptimize(opus_encode_float(e, c.pcm.data() + f * c.frame, c.frame, out.data(),
                                                       static_cast<opus_int32>(out.size())));
    });
    opus_encoder_destroy(e);
    return t / kFrames;
}

double BareDecodePerFrame_s(const Codec& c) {
    int err = 0;
    OpusDecoder* d = opus_decoder_create(c.rate, 1, &err);
    std::vector<float> out(static_cast<std::size_t>(c.frame));
    const double t = Best_s([&] {
        for (int f = 0; f < kFrames; ++f)
            benchmark::DoNotOptimize(opus_decode_float(d, c.packets[f].data(), static_cast<opus_int32>(c.packets[f].size()),
                                                       out.data(), c.frame, 0));
    });
    opus_decoder_destroy(d);
    return t / kFrames;
}

// A runtime for the binding's log lines and the receivers.
struct World {
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::RuntimeScope> scope;
    World() {
        Zorvik::RegisterToolsComponents();
        Engine::RuntimeOptions options;
        options.simulatedClock = true;
        options.name = "bench-opus";
        options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-bench-opus-" + std::to_string(::getpid()));
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        scope = std::make_unique<Engine::RuntimeScope>(*runtime);
        runtime->Service<Engine::LogHub>().SetEcho(false);
    }
    ~World() {
        scope.reset();
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("zorvik-bench-opus-" + std::to_string(::getpid())), ec);
    }
};

void BM_Compress(benchmark::State& state) {
    World world;
    const Codec c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Zorvik::Opus enc;
    enc.InitVoiceEncoder(c.rate, 1, c.frame);
    Zorvik::MemoryStream m;
    Zorvik::BinaryWriter w(m);
    int f = 0;
    for (auto _ : state) {
        m.SetLength(0);
        int sent = 0;
        benchmark::DoNotOptimize(enc.Compress(w, std::span<const float>(c.pcm.data() + f * c.frame, c.frame), sent));
        f = (f + 1) % kFrames;
    }
    state.counters["rtf"] = benchmark::Counter(double(c.frame) / c.rate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_bare"] = benchmark::Counter(BareEncodePerFrame_s(c), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Decompress(benchmark::State& state) {
    World world;
    const Codec c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Zorvik::Opus dec;
    dec.InitVoiceDecoder(c.rate, 1, c.frame);
    std::vector<Zorvik::MemoryStream> parts;
    for (const auto& p : c.packets) {
        Zorvik::MemoryStream m;
        Zorvik::BinaryWriter w(m);
        w.WriteFloat(1.0f);
        w.WriteInt32(static_cast<std::int32_t>(p.size()));
        w.WriteBytes(p);
        parts.push_back(std::move(m));
    }
    std::vector<float> samples(static_cast<std::size_t>(c.frame));
    int f = 0;
    for (auto _ : state) {
        parts[f].SetPosition(0);
        Zorvik::BinaryReader r(parts[f]);
        benchmark::DoNotOptimize(dec.Decompress(r, samples));
        f = (f + 1) % kFrames;
    }
    state.counters["rtf"] = benchmark::Counter(double(c.frame) / c.rate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_bare"] = benchmark::Counter(BareDecodePerFrame_s(c), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Rates(benchmark::internal::Benchmark* b) {
    for (int rate : {16000, 48000})
        for (int ms : {20, 60}) b->Args({rate, ms});
    b->ArgNames({"rate", "ms"});
}
BENCHMARK(BM_Compress)->Apply(Rates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decompress)->Apply(Rates)->Unit(benchmark::kMicrosecond);

// One client of a four-member session, one 60 ms frame of voice work.
void BM_FourMemberFrame(benchmark::State& state) {
    World world;
    const int rate = static_cast<int>(state.range(0));
    const auto format = rate >= 48000 ? Zorvik::NetVoice::PacketFormat::opus48k : Zorvik::NetVoice::PacketFormat::opus16k;
    const int frame = Zorvik::NetVoice::Codec(format).samplesPerFrame;
    const Codec c(rate, 60);
    Zorvik::Opus own;
    own.InitVoiceEncoder(rate, 1, frame);
    Zorvik::NetMultiTransmitter subs;
    // The others' packets, as their transmitters wrote them.
    std::vector<std::vector<std::vector<std::uint8_t>>> others(3);
    for (auto& member : others) {
        Zorvik::Opus enc;
        enc.InitVoiceEncoder(rate, 1, frame);
        for (int f = 0; f < kFrames; ++f) {
            Zorvik::MemoryStream m;
            Zorvik::BinaryWriter w(m);
            w.WriteInt32(static_cast<std::int32_t>(format));
            w.WriteInt32(f + 1);
            int sent = 0;
            enc.Compress(w, std::span<const float>(c.pcm.data() + f * frame, frame), sent);
            subs.getSubscriberData(m);
            const auto b = m.GetBuffer();
            member.emplace_back(b.begin(), b.end());
        }
    }
    std::vector<Zorvik::NetVoiceReceive*> receivers;
    for (int i = 0; i < 3; ++i) {
        auto* avatar = Engine::GameObject::Create("Avatar");
        avatar->AddComponent<Zorvik::NetIdentity>();
        receivers.push_back(Engine::GameObject::Create("Head", avatar->transform())->AddComponent<Zorvik::NetVoiceReceive>());
        receivers.back()->InitAudioReceiver();
    }
    Zorvik::MemoryStream out;
    Zorvik::BinaryWriter w(out);
    std::int32_t seq = 0;
    int f = 0;
    for (auto _ : state) {
        out.SetLength(0);
        w.WriteInt32(static_cast<std::int32_t>(format));
        w.WriteInt32(++seq);
        int sent = 0;
        own.Compress(w, std::span<const float>(c.pcm.data() + f * frame, frame), sent);
        subs.getSubscriberData(out);
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            // Numbers keep rising, as a stream's do; the ring slots cycle.
            auto& bytes = others[i][static_cast<std::size_t>(f)];
            const std::int32_t s = seq;
            std::memcpy(bytes.data() + 4, &s, 4);
            Zorvik::MemoryStream m{std::span<const std::uint8_t>(bytes)};
            receivers[i]->OnReceive(m);
            receivers[i]->EraseBehindPlayPos();
        }
        f = (f + 1) % kFrames;
    }
    state.counters["core_share"] =
        benchmark::Counter(0.06, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FourMemberFrame)->Arg(16000)->Arg(48000)->ArgName("rate")->Unit(benchmark::kMicrosecond);

}  // namespace
