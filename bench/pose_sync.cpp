// Pose synchronisation on the app's avatar template: writing a 12-bone
// chunk (tracked arms) as the owner's voice transmitter does for every
// packet, reading one into a remote copy's jitter buffers as its voice
// receiver does, and one frame's playout of 12 bones on each of three remote
// members' avatars (a chunk arriving every fourth frame, as voice packets of
// about 60 ms at 60 frames a second). Reported per call and as a share of a
// 16.7 ms frame on one core (counter "frame_percent").

#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>


#include "avatar/live/AvatarIK.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourIKSync.h"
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

constexpr double kFrame_s = 1.0 / 60;

struct Scene : ZorvikBench::BenchRuntime {
    Zorvik::NetBehaviourIKSync* owner = nullptr;
    std::vector<Zorvik::NetBehaviourIKSync*> copies;

    Scene(const char* name, int remotes) : BenchRuntime(name, true) {
        auto avatar = Engine::Resources::Load<Engine::Template>("System/NetAvatar");
        for (int i = 0; i <= remotes; ++i) {
            Engine::GameObject* go = Engine::Instantiate(avatar);
            auto* ident = go->GetComponent<Zorvik::NetIdentity>();
            ident->m_owner = i == 0 ? Zorvik::NetOwner::Local : Zorvik::NetOwner::Remote;
            ident->NetworkInit();
            auto* sync = go->GetComponentInChildren<Zorvik::NetBehaviourIKSync>(true);
            (i == 0 ? owner : copies.emplace_back()) = sync;
        }
        for (int i = 0; i < 3; ++i) runtime->Service<Engine::FrameLoop>().Tick(kFrame_s);
        // Tracked arms: 12 bones; each bone turned its own way.
        owner->m_avatarIK->SetIKHandsActive(true);
        for (std::size_t i = 0; i < owner->syncableTransforms.size(); ++i)
            owner->syncableTransforms[i]->SetLocalRotation(
                Engine::Quaternion::Euler(5.0f * static_cast<float>(i), -3.0f * static_cast<float>(i), 10.0f));
        // Only the timed calls solve and apply from here on.
        owner->m_avatarIK->SetEnabled(false);
        for (auto* c : copies) {
            c->m_avatarIK->SetEnabled(false);
            c->SetEnabled(false);
        }
    }
    std::vector<std::uint8_t> Chunk() {
        Zorvik::MemoryStream m;
        Zorvik::BinaryWriter w(m);
        owner->writeData(w);
        return m.ToArray();
    }
};

void Report(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double per_s = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["ns"] = per_s * 1e9;
    state.counters["frame_percent"] = 100.0 * per_s / 0.0167;
}

void BM_Encode12BoneChunk(benchmark::State& state) {
    Scene s("bench-pose-encode", 0);
    Zorvik::MemoryStream m;
    m.Reserve(256);
    Zorvik::BinaryWriter w(m);
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        m.Clear();
        const auto start = std::chrono::steady_clock::now();
        s.owner->writeData(w);
        spent += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(m.GetBuffer().data());
    }
    if (m.Length() != 86) state.SkipWithError("not a 12-bone chunk");
    Report(state, spent);
}
BENCHMARK(BM_Encode12BoneChunk);

void BM_Decode12BoneChunk(benchmark::State& state) {
    Scene s("bench-pose-decode", 1);
    Zorvik::MemoryStream chunk(s.Chunk());
    const auto size = static_cast<std::uint32_t>(chunk.Length());
    double age = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        chunk.SetPosition(0);
        Zorvik::BinaryReader r(chunk);
        age += 0.06;
        const auto start = std::chrono::steady_clock::now();
        s.copies[0]->readData(r, size, age);
        spent += std::chrono::steady_clock::now() - start;
    }
    if (s.copies[0]->m_receivedIKSolution.size() != 12) state.SkipWithError("the chunk was not taken");
    Report(state, spent);
}
BENCHMARK(BM_Decode12BoneChunk);

void BM_Playout12BonesThreeRemoteAvatars(benchmark::State& state) {
    Scene s("bench-pose-playout", 3);
    Zorvik::MemoryStream chunk(s.Chunk());
    const auto size = static_cast<std::uint32_t>(chunk.Length());
    double age = 0;
    int frame = 0;
    auto feed = [&] {
        age += 4 * kFrame_s;
        for (auto* c : s.copies) {
            chunk.SetPosition(0);
            Zorvik::BinaryReader r(chunk);
            c->readData(r, size, age);
        }
    };
    for (int i = 0; i < 6; ++i) feed();  // past the first buffering
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        if (++frame % 4 == 0) feed();
        const auto start = std::chrono::steady_clock::now();
        for (auto* c : s.copies) c->ApplyReceived();
        spent += std::chrono::steady_clock::now() - start;
    }
    Report(state, spent);
}
BENCHMARK(BM_Playout12BonesThreeRemoteAvatars);

}  // namespace
