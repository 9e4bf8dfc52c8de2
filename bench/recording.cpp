// Writing a recording: one packet step (record, trailer, header rewrite)
// through the remapping stream, and remapping 1 MiB of packet bytes on its
// way to the file, each beside a plain sequential write of the same bytes
// to the same disk (the figures to compare are the ratios).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRuntime.h"
#include "foundation/DateTime.h"
#include "foundation/GUIDS.h"
#include "foundation/HandlerKey.h"
#include "net/relayserver/RelayServer.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "recording/GUIDRemapper.h"
#include "recording/GUIDRemappingFileStream.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

using namespace Zorvik;

namespace {

// A session of eight members with their streams, and the remapper a
// recorder would build for it.
struct Session {
    SessionGUID* live = nullptr;
    std::vector<ClientGUID*> members;
    std::vector<StreamGUID*> streams;
    std::unique_ptr<GUIDRemapper> remapper;

    Session() {
        live = GUIDS<SessionGUID>::Get(0x1111222233334444ull, 0x5555666677778888ull);
        GUID::GUIDRemaps base;
        base.m_guidMap[live->GetValues()] = GuidData{0xA1, 0xA2};
        for (std::uint64_t i = 0; i < 8; ++i) members.push_back(GUIDS<ClientGUID>::Get(0x9000 + i, 0x7000 + i));
        base.m_guidMap[members[0]->GetValues()] = GuidData{0xB0, 0xB1};
        for (const char* name : {"Announce", "NetObjectSync", "NetAutoObject_1", "NetAutoObject_2"})
            streams.push_back(StreamGUID::Get(live, name, "2.3"));
        for (std::size_t i = 0; i < members.size(); ++i)
            streams.push_back(StreamGUID::Get(members[i], "VoiceEnc_" + std::to_string(i), "2.3"));
        remapper = std::make_unique<GUIDRemapper>(std::move(base));
        for (std::uint64_t i = 1; i < members.size(); ++i)
            remapper->AddTopLevelRemap(members[i]->GetValues(), GuidData{0xC0 + i, 0xD0 + i});
    }

    // Relay packets of about size bytes in all: random payloads with the
    // session id inside now and then, each with its stream and sender.
    std::vector<std::uint8_t> Packets(std::size_t size, std::size_t payload_bytes) const {
        std::mt19937 random(7);
        std::vector<std::uint8_t> out;
        out.reserve(size + 256);
        for (std::size_t n = 0; out.size() < size; ++n) {
            std::vector<std::uint8_t> payload(payload_bytes);
            for (auto& b : payload) b = static_cast<std::uint8_t>(random());
            if (n % 4 == 0) {
                const auto id = GUIDRemapper::GetSerializedVariations(live->GetValues())[0];
                std::copy(id.begin(), id.end(), payload.begin());
            }
            const auto packet = RelayPackets::BuildData(payload, streams[n % streams.size()]->GetValues().Bytes(),
                                                        members[n % members.size()]->GetValues().Bytes());
            out.insert(out.end(), packet.begin(), packet.end());
        }
        out.resize(size);
        return out;
    }
};

std::vector<std::uint8_t> SessionBlock() { return std::vector<std::uint8_t>(300, 0x11); }

// A recording with its start block written, as the recorder has it while
// packets come.
struct PacketRecording {
    ZorvikBench::BenchRuntime rt;
    Session session;
    std::vector<std::uint8_t> packet;
    RelayRecord::ReplayFile file;

    explicit PacketRecording(const std::string& name) : rt(name, true) {
        std::filesystem::create_directories(rt.data);
        packet = session.Packets(200, 160);
        file.guidRemapper = std::move(session.remapper);
        file.CreateFile((rt.data / "bench.srs").string());
        file.FillHeader(session.live, *session.live, 1);
        for (auto* m : session.members) file.clientKeys[m->GetValues()][1] = std::vector<std::uint8_t>(16, 3);
        file.m_accountIdList = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"};
        file.WriteStartBlock(SessionBlock());
    }
    // Bytes one packet step writes: the record, the trailer, the header.
    std::size_t StepBytes() const {
        return 16 + packet.size() + file.SerializeTrailer().size() + file.SerializeHeader().size();
    }
};

void WritePacket(benchmark::State& state) {
    PacketRecording r("bench-recording-packet");
    std::int64_t ticks = 2;
    for (auto _ : state) r.file.WritePacket(ticks++, r.packet);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * r.StepBytes()));
    state.counters["step_bytes"] = static_cast<double>(r.StepBytes());
}
BENCHMARK(WritePacket);

// The bytes of one packet step, appended to a file in one write.
void PlainWritePacketBytes(benchmark::State& state) {
    PacketRecording r("bench-recording-plain-packet");
    const std::vector<std::uint8_t> bytes(r.StepBytes(), 0x5A);
    const int fd = ::open((r.rt.data / "plain.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    for (auto _ : state) benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["step_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PlainWritePacketBytes);

constexpr std::size_t kMiB = 1 << 20;

void RemapWrite1MiB(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("bench-recording-remap", true);
    std::filesystem::create_directories(rt.data);
    Session session;
    const auto bytes = session.Packets(kMiB, 160);
    RelayRecord::GUIDRemappingFileStream stream((rt.data / "remap.bin").string(), Engine::FileMode::CreateNew,
                                                *session.remapper);
    for (auto _ : state) {
        stream.Seek(0, Engine::SeekOrigin::Begin);
        stream.Write(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
    state.counters["patterns"] = session.remapper->numAdded;
}
BENCHMARK(RemapWrite1MiB);

void PlainWrite1MiB(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("bench-recording-plain", true);
    std::filesystem::create_directories(rt.data);
    const std::vector<std::uint8_t> bytes(kMiB, 0x5A);
    const int fd = ::open((rt.data / "plain.bin").c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    for (auto _ : state) benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(), 0));
    ::close(fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}
BENCHMARK(PlainWrite1MiB);

// The search alone, in memory.
void SearchAndReplace1MiB(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("bench-recording-search", true);
    Session session;
    auto bytes = session.Packets(kMiB, 160);
    for (auto _ : state) {
        session.remapper->SearchAndReplaceAll(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
}
BENCHMARK(SearchAndReplace1MiB);

// The recorder's whole step for one frame of a four-member session's
// traffic as the relay client offers it (AddPacketData: the recordable and
// member checks, the quota, the write): voice every 60 ms per speaker
// (4 speakers, 1/3.6 packet a frame each), each avatar's pose every frame,
// the host's objects four times a second. One iteration is one second of
// traffic (60 frames); the figure to read is frame_share, the mean
// recorder time per frame as a share of a 16.7 ms frame.
void AddPacketDataFourMemberFrame(benchmark::State& state) {
    ZorvikBench::BenchRuntime rt("bench-recording-frame", true);
    std::filesystem::create_directories(rt.data);
    auto& recorder = Engine::Runtime::Get().Service<RelayRecord::State>();
    SessionGUID* live = GUIDS<SessionGUID>::Get(0x1111222233334444ull, 0x5555666677778888ull);
    std::vector<ClientGUID*> members;
    for (std::uint64_t i = 0; i < 4; ++i) members.push_back(GUIDS<ClientGUID>::Get(0x9000 + i, 0x7000 + i));
    GUID::GUIDRemaps base;
    base.m_guidMap[live->GetValues()] = GuidData{0xA1, 0xA2};
    auto file = std::make_unique<RelayRecord::ReplayFile>();
    file->guidRemapper = std::make_unique<GUIDRemapper>(std::move(base));
    for (std::uint64_t i = 0; i < members.size(); ++i) {
        file->guidRemapper->AddTopLevelRemap(members[i]->GetValues(), GuidData{0xC0 + i, 0xD0 + i});
        file->clientGUIDsSeen.insert(members[i]->GetValues());
        file->clientKeys[members[i]->GetValues()][1] = std::vector<std::uint8_t>(16, 3);
    }
    file->CreateFile((rt.data / "frame.srs").string());
    file->FillHeader(live, *live, 1);
    file->WriteStartBlock(SessionBlock());
    recorder.making = true;
    recorder.m_currentRecording = std::move(file);
    recorder.autoStop = false;
    struct Traffic {
        StreamGUID* stream;
        ClientGUID* sender;
        std::size_t payload_bytes;
        int every_frames_x10;  // a packet every this many tenths of a frame
    };
    std::vector<Traffic> traffic;
    for (std::size_t i = 0; i < members.size(); ++i) {
        traffic.push_back({StreamGUID::Get(members[i], "VoiceEnc_" + std::to_string(i), "2.3"), members[i], 120, 36});
        traffic.push_back({StreamGUID::Get(live, "NetAutoObject_avatar" + std::to_string(i), "2.3"), members[i], 60, 10});
    }
    traffic.push_back({StreamGUID::Get(live, "NetObjectSync", "2.3"), members[0], 200, 150});
    std::vector<std::vector<std::vector<std::uint8_t>>> packets(traffic.size());
    for (std::size_t t = 0; t < traffic.size(); ++t) {
        RelayRecord::AddRecordableStream(traffic[t].stream->GetValues());
        const std::vector<std::uint8_t> payload(traffic[t].payload_bytes, static_cast<std::uint8_t>(t));
        packets[t].push_back(RelayPackets::BuildData(payload, traffic[t].stream->GetValues().Bytes(),
                                                     traffic[t].sender->GetValues().Bytes()));
    }
    std::int64_t offered = 0;
    for (auto _ : state) {
        for (int frame_x10 = 0; frame_x10 < 600; frame_x10 += 10)
            for (std::size_t t = 0; t < traffic.size(); ++t)
                if (frame_x10 % traffic[t].every_frames_x10 < 10) {
                    recorder.AddPacketData(packets[t][0], traffic[t].stream->GetValues());
                    ++offered;
                }
    }
    state.counters["packets_per_s"] = static_cast<double>(offered) / static_cast<double>(state.iterations());
    state.counters["frame_share"] = benchmark::Counter(60.0 * 0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    recorder.making = false;
    recorder.m_currentRecording.reset();
}
BENCHMARK(AddPacketDataFourMemberFrame)->Unit(benchmark::kMillisecond);


// Playing one minute of a four-member recording back through the player,
// the relay client's transport started at a relay on loopback as the app's
// is: each recorded packet read, let through the player's filter, injected
// and delivered by the relay client's frame dispatch to a receiver on its
// stream. The traffic is the recorder's frame above (voice every 60 ms per
// speaker, each avatar's pose every frame, the host's objects four times a
// second). One iteration is the whole minute, 3600 frames of 1/60 s;
// core_percent is the iteration's time over the minute. IdleMinute steps the
// same frames with the transport running and no playback, for the ratio.
struct PlaybackRig {
    ZorvikBench::BenchRuntime rt;
    std::unique_ptr<RelayServer> relay;
    SessionGUID* session = nullptr;
    std::vector<ClientGUID*> members;
    std::vector<StreamGUID*> streams;
    std::vector<std::uint8_t> file;
    std::int64_t packets = 0;
    std::int64_t delivered = 0;

    explicit PlaybackRig(const std::string& name) : rt(name, true) {
        std::filesystem::create_directories(rt.data);
        RelayServerOptions o;
        o.masterPort = 0;
        o.relayPorts = {0};
        relay = std::make_unique<RelayServer>(o);
        relay->Start();
        RelayNode::Initialise();
        RelayNode::EnableRelayTraffic();
        RelayNode::SetMasterRelay("127.0.0.1:" + std::to_string(relay->MasterPort()), false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (RelayNode::ipMode() == RelayNode::IPMode::Unknown) {
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("the relay client never started");
            Frame();
        }
        Engine::Object::DontDestroyOnLoad(Engine::GameObject::Create("RelayRecord")->AddComponent<RelayRecord>()->gameObject());
        session = GUIDS<SessionGUID>::Get(0x5E55000000000011ull, 0x5E55000000000012ull);
        for (std::uint64_t i = 0; i < 4; ++i) members.push_back(GUIDS<ClientGUID>::Get(0xC100000000000A00ull + i, 0xC100000000000B00ull + i));
        Write((rt.data / "minute.srs").string());
        std::ifstream in(rt.data / "minute.srs", std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const RelayNode::StreamReceiverCallback count(HandlerKey(this, 1), [this](MemoryStream&) { ++delivered; });
        for (StreamGUID* s : streams) RelayNode::BeginSubscribe(s, count);
    }
    ~PlaybackRig() {
        RelayNode::Shutdown();
        relay->Stop();
    }
    void Frame() { rt.Loop().Tick(1.0 / 60.0); }

    void Write(const std::string& path) {
        struct Traffic {
            StreamGUID* stream;
            ClientGUID* sender;
            std::size_t payload_bytes;
            int every_frames_x10;
        };
        std::vector<Traffic> traffic;
        for (std::size_t i = 0; i < members.size(); ++i) {
            traffic.push_back({StreamGUID::Get(session, "VoiceEnc_" + std::to_string(i), "2.3"), members[i], 120, 36});
            traffic.push_back({StreamGUID::Get(session, "NetAutoObject_avatar" + std::to_string(i), "2.3"), members[i], 60, 10});
        }
        traffic.push_back({StreamGUID::Get(session, "NetObjectSync", "2.3"), members[0], 200, 150});
        for (const Traffic& t : traffic) {
            streams.push_back(t.stream);
            RelayRecord::AddRecordableStream(t.stream->GetValues());
        }
        Wire::NetSession::Info info;
        info.m_sessionID = session;
        info.m_sessionMemberCommsStream = StreamGUID::Get(session, "Announce", "2.3");
        info.m_sessionName = std::string("Lounge");
        info.m_lastAnnounce = DateTime(638000000000000000);
        info.m_isRecording = true;
        for (std::size_t i = 0; i < members.size(); ++i) {
            Wire::NetSession::MemberInfo m;
            m.m_accountID = "account-" + std::to_string(i);
            m.m_clientID = members[i];
            m.m_clientIndex = static_cast<std::int32_t>(i);
            m.m_displayName = "Member " + std::to_string(i);
            info.m_members.push_back(m);
        }
        MemoryStream block;
        NetSerialize::Serialize(block, info);

        RelayRecord::ReplayFile out;
        out.guidRemapper = std::make_unique<GUIDRemapper>(GUID::GUIDRemaps{});
        out.CreateFile(path);
        const std::int64_t start = 638000000000000000;
        out.FillHeader(session, *session, start);
        out.m_accountIdList = {"account-0", "account-1", "account-2", "account-3"};
        for (ClientGUID* m : members) out.clientKeys[m->GetValues()][1] = std::vector<std::uint8_t>(16, 3);
        out.WriteStartBlock(block.ToArray());
        const std::int64_t ticksPerFrame = DateTime::kTicksPerSecond / 60;
        for (int frame_x10 = 0; frame_x10 < 36000; frame_x10 += 10)
            for (std::size_t t = 0; t < traffic.size(); ++t)
                if (frame_x10 % traffic[t].every_frames_x10 < 10) {
                    const std::vector<std::uint8_t> payload(traffic[t].payload_bytes, static_cast<std::uint8_t>(t));
                    out.WritePacket(start + (frame_x10 / 10 + 1) * ticksPerFrame,
                                    RelayPackets::BuildData(payload, traffic[t].stream->GetValues().Bytes(),
                                                            traffic[t].sender->GetValues().Bytes()));
                    ++packets;
                }
        out.Close();
    }
};

void PlayOneMinuteFourMembers(benchmark::State& state) {
    PlaybackRig rig("bench-recording-play");
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> bytes = rig.file;
        const std::int64_t before = rig.delivered;
        state.ResumeTiming();
        RelayRecord::PlayStream(std::move(bytes));
        rig.Frame();
        while (RelayRecord::IsPlayingRecording()) {
            rig.Frame();
            ++frames;
        }
        // What the last frame injected, dispatched.
        rig.Frame();
        state.PauseTiming();
        if (rig.delivered - before != rig.packets) {
            state.SkipWithError("not every recorded packet reached its receiver");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["packets"] = static_cast<double>(rig.packets);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    // Per cent of one core: the iteration's time over the recorded minute.
    state.counters["core_percent"] = benchmark::Counter(60.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlayOneMinuteFourMembers)->Unit(benchmark::kMillisecond);

void IdleMinute(benchmark::State& state) {
    PlaybackRig rig("bench-recording-idle");
    for (auto _ : state)
        for (int f = 0; f < 3600; ++f) rig.Frame();
    // Per cent of one core: the iteration's time over the recorded minute.
    state.counters["core_percent"] = benchmark::Counter(60.0 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(IdleMinute)->Unit(benchmark::kMillisecond);

}  // namespace
