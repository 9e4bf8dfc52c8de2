// What every client computes for every avatar each frame without sending
// it: the talk layer from the voice loudness (the 30-frame peak and the
// layer weight), the eyes (target upkeep, the look step, the eye driver with
// its smoothing and blinks) and the breath effects, for four remote avatars
// of the app's template on seats 0 to 3 of the under-sea breathing test
// experience, with twenty objects of interest (the avatars' own twelve and
// eight in the scene). Each iteration is one frame of all four, plus one
// full registry search. Reported per frame and as a share of a 16.7 ms frame
// on one core (counter "frame_percent", from this thread's CPU time, so that
// a loaded machine does not inflate it).

#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarReceive.h"
#include "avatar/live/BreathInfo.h"
#include "avatar/live/BreathingAvatar.h"
#include "avatar/live/ExpObjectsOfInterest.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/ZorvikAvatar.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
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
#include "platform/animation/ParticleSystem.h"

namespace {

constexpr double kFrame_s = 1.0 / 60;
constexpr int kAvatars = 4;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Avatar {
    Zorvik::AvatarReceive* receive = nullptr;
    Zorvik::AvatarAnimation* anim = nullptr;
    Zorvik::AvatarEyeMovement* eyes = nullptr;
    Zorvik::HandleLooking* look = nullptr;
    Zorvik::BreathingAvatar* breathing = nullptr;
    Engine::Transform* root = nullptr;
};

struct Scene : ZorvikBench::BenchRuntime {
    std::vector<Avatar> avatars;
    Zorvik::ExpObjectsOfInterest* registry = nullptr;
    int frame = 0;

    Scene() : BenchRuntime("bench-alive") {
        auto& loop = runtime->Service<Engine::FrameLoop>();

        auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
        Engine::GameObject* place =
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("Experiences/BreathingTest"));
        auto* experience = place->GetComponent<Zorvik::Experience>();
        experience->BreathingEffects = Engine::Ref<Zorvik::BreathInfo>(
            place->transform()->Find("UnderSea")->gameObject()->GetComponent<Zorvik::BreathInfo>());
        library->currentExperience = Engine::Ref<Zorvik::Experience>(experience);
        registry = Engine::GameObject::Create("Interest")->AddComponent<Zorvik::ExpObjectsOfInterest>();
        loop.Tick(kFrame_s);

        // Around a table, facing its middle.
        auto tmpl = Engine::Resources::Load<Engine::Template>("System/NetAvatar");
        for (int i = 0; i < kAvatars; ++i) {
            Engine::GameObject* go = Engine::Instantiate(tmpl);
            go->GetComponent<Zorvik::NetIdentity>()->m_owner = Zorvik::NetOwner::Remote;
            const float angle = 90.0f * static_cast<float>(i);
            go->transform()->SetRotation(Engine::Quaternion::Euler(0, angle + 180.0f, 0));
            go->transform()->SetPosition(Engine::Quaternion::Euler(0, angle, 0) * Engine::Vector3(0, 0, 1.2f));
            auto* root = go->GetComponent<Zorvik::ZorvikAvatar>();
            root->GetNetBehaviourAvatar()->m_mySeatingIndex = i;
            root->GetNetBehaviourAvatar()->reseating = true;
            Avatar a;
            a.receive = go->GetComponent<Zorvik::AvatarReceive>();
            a.anim = root->GetAvatarAnimation();
            a.eyes = root->GetAvatarEyeMovement();
            a.look = a.eyes->HandleLooking.get();
            a.breathing = go->GetComponent<Zorvik::BreathingAvatar>();
            a.root = go->transform();
            avatars.push_back(a);
        }
        // Eight points about the room.
        for (int i = 0; i < 8; ++i) {
            auto* o = Engine::GameObject::Create("Point")->AddComponent<Zorvik::ObjectOfInterest>();
            const float angle = 45.0f * static_cast<float>(i);
            o->transform()->SetPosition(Engine::Quaternion::Euler(0, angle, 0) * Engine::Vector3(0, 1.5f, 3));
        }
        // Past the start and the delayed enables; the frame loop's own
        // calls are then taken out so that only the timed ones run.
        for (int i = 0; i < 5; ++i) loop.Tick(kFrame_s);
        registry->SetPointsOfInterest();
        for (Avatar& a : avatars) {
            a.receive->SetEnabled(false);
            a.anim->SetEnabled(false);
            a.eyes->SetEnabled(false);
            a.eyes->HandleLooking->SetEnabled(false);
            a.breathing->SetEnabled(false);
        }
        loop.Tick(kFrame_s);
        if (registry->Objects.size() != 20)
            Engine::Debug::LogError("bench: " + std::to_string(registry->Objects.size()) + " objects of interest");
    }
    int TalkPuffs() const {
        int n = 0;
        for (const Avatar& a : avatars)
            if (Zorvik::BreathInfo* info = a.breathing->BreathInfo.get())
                for (const auto& talk : info->m_talk)
                    if (auto* ps = talk ? talk->GetComponent<Engine::ParticleSystem>() : nullptr) n += ps->emitCount();
        return n / kAvatars;
    }
    // The members talk in turns, now and then loud enough to shout.
    float Loudness(int avatar) const {
        const int phase = (frame / 90 + avatar) % kAvatars;
        return phase == 0 ? 40.0f * static_cast<float>(0.5 + 0.5 * std::sin(frame * 0.3)) : 2.0f;
    }
    void Step() {
        ++frame;
        const float dt = static_cast<float>(kFrame_s);
        for (int i = 0; i < kAvatars; ++i) {
            Avatar& a = avatars[static_cast<std::size_t>(i)];
            // The heads turn a little, so the views and the sloosh change.
            a.root->Rotate(Engine::Vector3(0, 0.5f * std::sin(frame * 0.05f + static_cast<float>(i)), 0));
            a.receive->UpdateLipSync(Loudness(i));
            a.anim->Update();
            a.eyes->Update();
            a.breathing->Update();
            a.look->LateStep(dt);
        }
        avatars[static_cast<std::size_t>(frame % kAvatars)].eyes->FindTarget();
    }
};

void BM_FourRemoteAvatarsAlive(benchmark::State& state) {
    Scene s;
    double spent_s = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        s.Step();
        spent_s += ThreadCpuSeconds() - start;
    }
    const double per_frame_s = spent_s / static_cast<double>(state.iterations());
    state.counters["frame_percent"] = 100.0 * per_frame_s / 0.0167;
    state.counters["objects"] = static_cast<double>(s.registry->Objects.size());
    // That the work was real: eyes on a target, puffs fired.
    double targets = 0;
    for (const Avatar& a : s.avatars) targets += a.eyes->hasTarget();
    state.counters["with_target"] = targets;
    state.counters["talk_puffs_per_s"] = static_cast<double>(s.TalkPuffs()) / (s.frame * kFrame_s);
}
BENCHMARK(BM_FourRemoteAvatarsAlive)->Unit(benchmark::kMicrosecond);

void BM_RegistrySearch(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.avatars[0].eyes->FindTarget();
    state.counters["objects"] = static_cast<double>(s.registry->Objects.size());
}
BENCHMARK(BM_RegistrySearch)->Unit(benchmark::kMicrosecond);

}  // namespace
