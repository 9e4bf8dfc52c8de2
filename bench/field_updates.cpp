// The avatar's synchronised fields on the app's avatar template: writing
// the three-field message (gesture index, pointing position, shield
// preference) as the owner's voice transmitter does for every voice packet,
// and reading one into a remote copy (the position into its jitter buffer)
// as its voice receiver does; stream, writer and message buffers reused.
// Reported per packet and as a share of the 60 ms voice frame it rides in
// (counter "voice_frame_percent").

#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>


#include "avatar/live/AvatarGestures.h"
#include "net/objects/NetAutoObject.h"
#include "net/objects/NetIdentity.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"

namespace {

// Simulated seconds passed to each Tick while the scene settles; it plays no part in the measured
// times.
constexpr double kFrame_s = 1.0 / 60;
constexpr double kVoiceFrame_s = 0.060;

// Two instances of one avatar template share a runtime: the first is the local owner that writes,
// the second the remote copy that reads. Both pointers are set in the constructor, so a benchmark
// can use them at once.
struct Scene : ZorvikBench::BenchRuntime {
    Zorvik::NetAutoObject* owner = nullptr;
    Zorvik::NetAutoObject* copy = nullptr;

    explicit Scene(const char* name) : BenchRuntime(name, true) {
        auto avatar = Engine::Resources::Load<Engine::Template>("System/NetAvatar");
        for (int i = 0; i < 2; ++i) {
            Engine::GameObject* go = Engine::Instantiate(avatar);
            auto* ident = go->GetComponent<Zorvik::NetIdentity>();
            // Both instances get the same object ID, as two views of one networked object; only
            // m_owner tells them apart. ID and owner are set before NetworkInit runs.
            ident->m_objectID = 3;
            ident->m_owner = i == 0 ? Zorvik::NetOwner::Local : Zorvik::NetOwner::Remote;
            ident->NetworkInit();
            auto* fields = go->GetComponent<Zorvik::NetAutoObject>();
            fields->SetEnabled(true);  // as the rez-in does
            (i == 0 ? owner : copy) = fields;
            // Only the owner gets these values, so a gesture index of 4 on the copy shows that it
            // took the owner's chunk.
            if (i == 0) {
                auto* gestures = go->GetComponent<Zorvik::AvatarGestures>();
                gestures->m_current_gesture_index = 4;
                gestures->m_dynamic_position = Engine::Vector3(0.3f, 1.4f, 0.6f);
            }
        }
        // Three frames, 50 ms of frame time in all, run before anything is written or read.
        for (int i = 0; i < 3; ++i) runtime->Service<Engine::FrameLoop>().Tick(kFrame_s);
    }
    // One message from the owner as a byte array; the writer is flushed before the stream's bytes
    // are taken.
    std::vector<std::uint8_t> Chunk() {
        Zorvik::MemoryStream m;
        Zorvik::BinaryWriter w(m);
        owner->writeData(w);
        w.Flush();
        return m.ToArray();
    }
};

// Turns the summed time into a mean per packet, so it must be called after the loop, when the
// iteration count is final. For example, 600 ns per packet is 6e-7 / 0.060 * 100 = 0.001 percent
// of a voice frame.
void Report(benchmark::State& state, std::chrono::steady_clock::duration spent, std::size_t bytes) {
    const double per_s = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["ns"] = per_s * 1e9;
    state.counters["voice_frame_percent"] = 100.0 * per_s / kVoiceFrame_s;
    state.counters["chunk_bytes"] = static_cast<double>(bytes);
}

void BM_WriteAvatarFieldUpdates(benchmark::State& state) {
    Scene s("bench-fields-write");
    if (s.owner->m_allFields.size() != 3) state.SkipWithError("not the avatar's three fields");
    Zorvik::MemoryStream m;
    // Room is reserved up front so that buffer growth stays out of the timed part.
    m.Reserve(256);
    Zorvik::BinaryWriter w(m);
    // Summed by hand around the write and flush alone; the benchmark's own time column also covers
    // Clear and the clock reads.
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        m.Clear();
        const auto start = std::chrono::steady_clock::now();
        s.owner->writeData(w);
        w.Flush();
        spent += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(m.GetBuffer().data());
    }
    Report(state, spent, m.Length());
}
BENCHMARK(BM_WriteAvatarFieldUpdates);

void BM_ReadAvatarFieldUpdates(benchmark::State& state) {
    Scene s("bench-fields-read");
    // The chunk is written once, and every iteration replays the same bytes.
    Zorvik::MemoryStream chunk(s.Chunk());
    const auto size = static_cast<std::uint32_t>(chunk.Length());
    double age = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        // Reading moves the stream's position, so without this rewind the next pass would find no
        // message left.
        chunk.SetPosition(0);
        Zorvik::BinaryReader r(chunk);
        // The time given to readData advances by one voice frame per packet (0.06, 0.12, 0.18 and
        // so on), so repeated bytes still arrive as successive packets.
        age += kVoiceFrame_s;
        const auto start = std::chrono::steady_clock::now();
        s.copy->readData(r, size, age);
        spent += std::chrono::steady_clock::now() - start;
    }
    const auto* gestures = s.copy->gameObject()->GetComponent<Zorvik::AvatarGestures>();
    // Checked once after the loop, outside the timing; a mismatch marks the whole run as failed.
    if (gestures->m_current_gesture_index != 4) state.SkipWithError("the chunk was not taken");
    Report(state, spent, size);
}
BENCHMARK(BM_ReadAvatarFieldUpdates);

}  // namespace
