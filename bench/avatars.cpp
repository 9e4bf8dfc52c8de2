// Four other members' avatars from the app's avatar template (the UI's
// sounds in place), one frame of the frame loop per iteration: at rest
// (rezzed in) and during a rez-in (clip plane, quads, curves on every
// frame). Reported per frame and as a share of a 16.7 ms frame (counter
// "frame_percent"); at rest the counter "materials_touched" counts every
// value set on the avatars' and quads' materials, which must stay 0.

#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>


#include "avatar/live/AvatarRezFx.h"
#include "net/objects/NetIdentity.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"

namespace {

constexpr double kFrame_s = 1.0 / 60;
constexpr int kAvatars = 4;

struct Scene : ZorvikBench::BenchRuntime {
    std::vector<Zorvik::AvatarRezFx*> fx;

    explicit Scene(const char* name) : BenchRuntime(name) {
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/Notifications"));
        auto avatar = Engine::Resources::Load<Engine::Template>("System/NetAvatar");
        for (int i = 0; i < kAvatars; ++i) {
            Engine::GameObject* go = Engine::Instantiate(avatar);
            go->transform()->SetPosition(Engine::Vector3(static_cast<float>(i), 0, 1.5f));
            go->GetComponent<Zorvik::NetIdentity>()->m_owner = Zorvik::NetOwner::Remote;
            fx.push_back(go->GetComponent<Zorvik::AvatarRezFx>());
            fx.back()->TriggerRezIn();
        }
    }
    void Frame() { runtime->Service<Engine::FrameLoop>().Tick(kFrame_s); }
    bool Fading() const {
        for (const auto* f : fx)
            if (f->IsFading()) return true;
        return false;
    }
    // From invisible towards visible again, as an avatar that has just arrived.
    void Restart() {
        for (auto* f : fx) {
            f->SetForceInvisibleOn();
            f->SetForceInvisibleOff();
        }
    }
    std::uint64_t MaterialChanges() {
        std::uint64_t n = 0;
        for (auto* f : fx) {
            for (const auto& m : f->GetAllMaterials()) n += m->changeCount();
            for (const auto& m : f->m_effectMaterials) n += m->changeCount();
        }
        return n;
    }
};

void Report(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double per_frame_s = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["frame_percent"] = 100.0 * per_frame_s / 0.0167;
}

void BM_FourRemoteAvatarsAtRest(benchmark::State& state) {
    Scene s("bench-avatars-rest");
    for (int i = 0; i < 12 + 200 && (i < 12 || s.Fading()); ++i) s.Frame();
    s.Frame();
    if (s.Fading()) state.SkipWithError("the avatars did not come to rest");
    const std::uint64_t before = s.MaterialChanges();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) s.Frame();
    Report(state, std::chrono::steady_clock::now() - start);
    state.counters["materials_touched"] = static_cast<double>(s.MaterialChanges() - before);
}
BENCHMARK(BM_FourRemoteAvatarsAtRest)->Unit(benchmark::kMicrosecond);

void BM_FourRemoteAvatarsRezzingIn(benchmark::State& state) {
    Scene s("bench-avatars-rez");
    for (int i = 0; i < 12; ++i) s.Frame();  // past the invisible frames
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        if (!s.Fading()) {
            state.PauseTiming();
            s.Restart();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        s.Frame();
        spent += std::chrono::steady_clock::now() - start;
    }
    Report(state, spent);
}
BENCHMARK(BM_FourRemoteAvatarsRezzingIn)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Scene s("bench-avatars-none");
    for (auto* f : s.fx) Engine::Object::DestroyImmediate(f->gameObject());
    s.fx.clear();
    s.Frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) s.Frame();
    Report(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
