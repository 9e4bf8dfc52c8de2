// The avatar IK's master solve on the app's avatar template, beside the real
// camera rig, with the viewer's head turning every iteration so that every
// solver has work: one avatar (the local one, following the camera), and
// four per frame (the local one and three remote members' avatars following
// their replicated heads, all Master as before their first pose arrives).
// Each iteration is one frame's IK: pre-solve, master solve, post-solve.
// Reported per frame and as a share of a 16.7 ms frame on one core (counter
// "frame_percent"); "chain_passes" is the arm and spine chains' mean number
// of descent passes per solve.

#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>


#include "avatar/live/AvatarIK.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/ik/IKChainSolver.h"
#include "xr/XRSystemControl.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "support/XRScript.h"

namespace {

constexpr double kFrame_s = 1.0 / 60;

struct Scene : ZorvikBench::BenchRuntime {
    std::vector<Zorvik::AvatarIK*> iks;
    Engine::Transform* head = nullptr;
    int frame = 0;

    Scene(const char* name, int avatars) : BenchRuntime(name) {
        using Reality = Zorvik::ZorvikDynamicReality::Reality;
        ZorvikTest::SetCurrentReality(Reality::Virtual);
        ZorvikTest::SetTargetReality(Reality::Virtual);
        ZorvikTest::SetStereo(true);
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
        head = Zorvik::Head::instance()->transform();
        auto avatar = Engine::Resources::Load<Engine::Template>("System/NetAvatar");
        for (int i = 0; i < avatars; ++i) {
            Engine::GameObject* go = Engine::Instantiate(avatar);
            go->transform()->SetPosition(Engine::Vector3(static_cast<float>(i), 0, 1.5f));
            go->GetComponent<Zorvik::NetIdentity>()->m_owner = i == 0 ? Zorvik::NetOwner::Local : Zorvik::NetOwner::Remote;
            if (i == 0) Zorvik::NetBehaviourAvatar::SetLocalInstance(go->GetComponent<Zorvik::NetBehaviourAvatar>());
            iks.push_back(go->GetComponent<Zorvik::ZorvikAvatar>()->GetAvatarIK());
        }
        // Past the start and the delayed hand resync; the frame loop's own
        // IK hooks are then taken out so that only the timed calls solve.
        for (int i = 0; i < 3; ++i) runtime->Service<Engine::FrameLoop>().Tick(kFrame_s);
        for (auto* ik : iks) ik->SetEnabled(false);
    }
    // The viewer looks around; remote heads turn the other way.
    void Turn() {
        const float t = static_cast<float>(++frame) * 0.05f;
        const auto look = Engine::Quaternion::Euler(20.0f * std::sin(t), 40.0f * std::sin(0.7f * t), 5.0f * std::sin(1.3f * t));
        head->SetRotation(look);
        for (std::size_t i = 1; i < iks.size(); ++i)
            if (Engine::Transform* remote = iks[i]->m_remote_head_source.get()) remote->SetRotation(Engine::Quaternion::Inverse(look));
    }
    void Solve() {
        for (auto* ik : iks) {
            ik->preIKSolve();
            ik->masterIKSolve();
            ik->postIKSolve();
        }
    }
    double ChainPasses() const {
        double passes = 0;
        int chains = 0;
        for (const auto* ik : iks)
            for (const Engine::IKChainSolver* c : {ik->m_spine_chain.get(), ik->m_neck_chain.get(), ik->m_l_arm_chain.get(),
                                                   ik->m_r_arm_chain.get()}) {
                passes += c->lastIterations();
                ++chains;
            }
        return chains ? passes / chains : 0;
    }
};

void Run(benchmark::State& state, int avatars) {
    Scene s(avatars == 1 ? "bench-ik-one" : "bench-ik-four", avatars);
    double passes = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        s.Turn();
        const auto start = std::chrono::steady_clock::now();
        s.Solve();
        spent += std::chrono::steady_clock::now() - start;
        passes += s.ChainPasses();
    }
    const double per_frame_s = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["frame_percent"] = 100.0 * per_frame_s / 0.0167;
    state.counters["chain_passes"] = passes / static_cast<double>(state.iterations());
}

void BM_MasterSolveOneAvatar(benchmark::State& state) { Run(state, 1); }
BENCHMARK(BM_MasterSolveOneAvatar)->Unit(benchmark::kMicrosecond);

void BM_MasterSolveFourAvatarsPerFrame(benchmark::State& state) { Run(state, 4); }
BENCHMARK(BM_MasterSolveFourAvatarsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
