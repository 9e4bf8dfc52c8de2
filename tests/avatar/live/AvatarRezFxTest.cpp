// The rez effect on the app's avatar template: held invisible for 11 frames
// after it wakes, a rez-in at 0.45 per second and a rez-out at 1 per second
// with the clip plane, quads and sounds on other members' avatars only; the
// registered parts told at the start of a rez-in and the end of a rez-out;
// reversals, forcing, bad targets; nothing touched at rest.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "avatar/live/AvatarRezFx.h"
#include "support/RuntimeHarness.h"
#include "LiveAvatarFixture.h"
#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/AvatarIK.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "ui/bubbles/UISFX.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using namespace Zorvik;
using LiveAvatarTest::Avatar;
using LiveAvatarTest::CountingPart;

// Each test builds a fresh runtime with one avatar of the given owner and a counting part
// registered twice. The checks for exactly one call on that part therefore also prove that the
// duplicate registration has no effect.
struct Rez {
    ZorvikTest::RuntimeHarness h;
    Avatar a;
    CountingPart* part = nullptr;
    explicit Rez(NetOwner owner) {
        h.Build([&] {
            LiveAvatarTest::PlaceUISounds();
            a = LiveAvatarTest::MakeAvatar(owner);
            part = a.go->AddComponent<CountingPart>();
            a.fx->addRezzable(part);
            a.fx->addRezzable(part);  // a second registration is ignored
        });
    }
    std::vector<float> Heights() {
        std::vector<float> out;
        // A material without the property yields NAN, which equals nothing, so a height check on
        // it fails instead of passing on a default.
        for (const auto& m : a.fx->GetAllMaterials()) out.push_back(m->GetFloat(AvatarRezFx::kRezVal).value_or(NAN));
        return out;
    }
    // Asks whether every material has the keyword in the given state, so AllNoClip(false) is not
    // the opposite of AllNoClip(true): a mixed set fails both. An empty list passes either way,
    // which is why the first test asserts that there are materials.
    bool AllNoClip(bool on) {
        for (const auto& m : a.fx->GetAllMaterials())
            if (m->IsKeywordEnabled(AvatarRezFx::kNoClipKeyword) != on) return false;
        return true;
    }
    // Frames until the value reaches its target.
    int FramesToRest(int limit = 400) {
        // The limit keeps a fade that never settles from hanging the test; the count returned is
        // then the limit itself. An avatar already at rest gives 0.
        int frames = 0;
        while (a.fx->IsFading() && frames < limit) {
            h.StepFrames(1);
            ++frames;
        }
        return frames;
    }
    bool quadsActive() { return r_quads() && r_quads()->activeSelf(); }
    Engine::GameObject* r_quads() { return a.quads; }
    // The clip is compared as well as the playing state because the rez-in and rez-out sounds
    // share one audio source.
    bool Playing(const UISFX::SFX& sound) { return a.audio->isPlaying() && a.audio->clip == sound.audio; }
    // Sums the change counters of the avatar's own and the effect's materials. The total means
    // nothing by itself; two readings are compared to show that nothing was written in between.
    std::uint64_t Changes() {
        std::uint64_t n = 0;
        for (const auto& m : a.fx->GetAllMaterials()) n += m->changeCount();
        for (const auto& m : a.fx->m_effectMaterials) n += m->changeCount();
        return n;
    }
};

TEST(AvatarRezFx, AnotherMembersAvatarWaitsElevenFramesThenRezzesInAndOutWithQuadsAndSounds) {
    Rez r(NetOwner::Remote);
    ASSERT_FALSE(r.a.fx->GetAllMaterials().empty());
    ASSERT_FALSE(r.a.fx->m_effectMaterials.empty());
    ASSERT_TRUE(r.a.fx->ShouldShowFX());
    r.a.fx->TriggerRezIn();
    r.h.StepFrames(11);
    EXPECT_EQ(r.a.fx->RezVal(), 0.0f) << "held invisible for the first 11 frames";
    for (float y : r.Heights()) EXPECT_FLOAT_EQ(y, -0.5f) << "the clip plane 0.5 m below the feet";
    EXPECT_FALSE(r.quadsActive());
    EXPECT_EQ(r.part->rezIns, 0);
    EXPECT_FALSE(r.a.audio->isPlaying());

    r.h.StepFrames(1);
    EXPECT_EQ(r.part->rezIns, 1) << "told on the first working frame";
    EXPECT_TRUE(r.Playing(UISFX::instance()->resIn));
    EXPECT_FLOAT_EQ(r.a.audio->volume, UISFX::instance()->resIn.volume);
    const float v = r.a.fx->RezVal();
    // One frame's step at 60 frames a second is 0.45 / 60 = 0.0075, so none of the 11 held frames
    // was added up and paid out at once.
    EXPECT_FLOAT_EQ(v, 0.45f / 60.0f);
    EXPECT_TRUE(r.quadsActive());
    // The quads ride on the clip plane: the value 0 to 1 maps to -0.5 to 2.0 m, and 0.0075 gives
    // 0.0075 * 2.5 - 0.5 = -0.48125.
    EXPECT_FLOAT_EQ(r.a.quads->transform()->position().y, v * 2.5f - 0.5f);
    EXPECT_FLOAT_EQ(r.a.quads->transform()->localScale().x, r.a.fx->m_quadSizeCurve.Evaluate(v));
    for (const auto& m : r.a.fx->m_effectMaterials) {
        EXPECT_FLOAT_EQ(m->color().a, r.a.fx->m_quadAlphaCurve.Evaluate(v));
        EXPECT_EQ(m->renderQueue, 3500);
    }
    EXPECT_TRUE(r.AllNoClip(false));

    // 1 / 0.45 s: 134 frames at 60 a second, the first already taken.
    EXPECT_EQ(r.FramesToRest(), 133);
    EXPECT_TRUE(r.a.fx->isRezzedIn());
    EXPECT_TRUE(r.AllNoClip(true)) << "unclipped once fully visible";
    for (float y : r.Heights()) EXPECT_FLOAT_EQ(y, 2.0f);
    EXPECT_FALSE(r.quadsActive());
    EXPECT_EQ(r.part->rezIns, 1);

    r.a.fx->TriggerRezOut();
    // Silenced after the trigger and before the next frame, so the sound found below must have
    // been started by the frame itself.
    r.a.audio->Stop();
    r.h.StepFrames(1);
    EXPECT_TRUE(r.AllNoClip(false)) << "the clip plane comes back at once";
    EXPECT_TRUE(r.Playing(UISFX::instance()->resOut));
    EXPECT_EQ(r.a.audio->outputAudioMixerGroup, UISFX::instance()->resOut.mixer);
    const int out = r.FramesToRest();
    // At 1 per second a full fade is 60 steps of 1/60, one of them already taken, which leaves 59;
    // the range allows a frame either way for float rounding.
    EXPECT_GE(out, 58);
    EXPECT_LE(out, 60) << "a rez-out takes about 1 s";
    EXPECT_TRUE(r.a.fx->isRezzedOut());
    EXPECT_EQ(r.part->rezzedOuts, 1);
    r.h.StepFrames(5);
    EXPECT_EQ(r.part->rezzedOuts, 1) << "once only";
    r.h.ExpectNoErrors();
}

TEST(AvatarRezFx, TheRootSwitchesItsAnimationPartsWithTheRez) {
    Rez r(NetOwner::Remote);
    Engine::Animator* animator = r.a.root->GetAnimator();
    ASSERT_TRUE(animator);
    r.a.fx->TriggerRezIn();
    // The 11 held frames plus the first working one.
    r.h.StepFrames(12);
    EXPECT_TRUE(animator->enabled());
    r.FramesToRest();
    r.a.fx->TriggerRezOut();
    r.h.StepFrames(1);
    r.FramesToRest();
    EXPECT_FALSE(animator->enabled()) << "a dematerialised avatar does not animate";
    EXPECT_FALSE(r.a.root->GetAvatarIK()->enabled());
    EXPECT_FALSE(r.a.root->GetAvatarEyeMovement()->enabled());
    r.a.fx->TriggerRezIn();
    // A single frame is enough here: the 11-frame wait belongs to waking and is not repeated for a
    // later rez-in.
    r.h.StepFrames(1);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(r.a.root->GetAvatarIK()->enabled());
}

TEST(AvatarRezFx, TheOwnAvatarFadesWithoutQuadsOrSoundsUnlessTheEffectIsForcedOn) {
    Rez r(NetOwner::Local);
    EXPECT_FALSE(r.a.fx->ShouldShowFX());
    r.a.fx->TriggerRezIn();
    r.h.StepFrames(12);
    EXPECT_EQ(r.part->rezIns, 1) << "the parts are told all the same";
    EXPECT_GT(r.a.fx->RezVal(), 0.0f);
    EXPECT_FALSE(r.quadsActive());
    EXPECT_FALSE(r.a.audio->isPlaying());
    r.a.fx->OverrideShowFX(true);
    r.h.StepFrames(1);
    EXPECT_TRUE(r.quadsActive());
    // Dropping the override hands the decision back to the owner and reality rules rather than
    // forcing the effect off, so the true answer below comes from AR alone.
    r.a.fx->OverrideShowFX(false);
    ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Augmented);
    EXPECT_TRUE(r.a.fx->ShouldShowFX()) << "in AR the own avatar shows the effect too";
}

TEST(AvatarRezFx, AReversalMidwayPlaysNoSoundAndTellsNobody) {
    Rez r(NetOwner::Remote);
    r.a.fx->TriggerRezIn();
    r.h.StepFrames(12);
    r.FramesToRest();
    r.a.fx->TriggerRezOut();
    // Stops the rez-out between its ends. From 1 down to 0.4 takes about 36 frames, well inside
    // the limit of 60, and 0 is never reached, so no part is told of an end.
    ASSERT_TRUE(r.h.RunUntil([&] { return r.a.fx->RezVal() <= 0.4f; }, 60));
    // Ends the rez-out's own sound, so one playing after the reversal could only be a new one.
    r.a.audio->Stop();
    r.a.fx->TriggerRezIn();
    const float from = r.a.fx->RezVal();
    r.h.StepFrames(1);
    EXPECT_GT(r.a.fx->RezVal(), from) << "rises again from where it was";
    EXPECT_FALSE(r.a.audio->isPlaying());
    EXPECT_EQ(r.part->rezIns, 1);
    EXPECT_EQ(r.part->rezzedOuts, 0);
    EXPECT_TRUE(r.AllNoClip(false));
}

TEST(AvatarRezFx, ForcedInvisibleDropsToZeroAtOnceWithoutTellingTheParts) {
    Rez r(NetOwner::Remote);
    r.a.fx->TriggerRezIn();
    // 11 held frames and 49 working ones: 49 * 0.0075 is about 0.37, clearly under way but not
    // finished.
    r.h.StepFrames(60);
    ASSERT_GT(r.a.fx->RezVal(), 0.2f);
    r.a.fx->SetForceInvisibleOn();
    // Checked without stepping a frame: the call itself must reset the value, the clip plane and
    // the quads.
    EXPECT_EQ(r.a.fx->RezVal(), 0.0f);
    EXPECT_FALSE(r.a.fx->IsFading());
    for (float y : r.Heights()) EXPECT_FLOAT_EQ(y, -0.5f);
    EXPECT_FALSE(r.quadsActive());
    r.h.StepFrames(30);
    EXPECT_EQ(r.a.fx->RezVal(), 0.0f) << "stays invisible whatever the target";
    EXPECT_EQ(r.part->rezzedOuts, 0);

    // Lifting the force does not restore the earlier value. The target of 1 was kept meanwhile, so
    // the next frame starts again from 0 with no new trigger.
    r.a.fx->SetForceInvisibleOff();
    EXPECT_EQ(r.a.fx->RezVal(), 0.0f);
    r.h.StepFrames(1);
    EXPECT_GT(r.a.fx->RezVal(), 0.0f) << "moves towards the target again";
    EXPECT_EQ(r.part->rezIns, 2) << "a fresh rez-in from 0";
}

TEST(AvatarRezFx, ATargetOtherThanZeroOrOneIsLoggedAndTakenAsOne) {
    Rez r(NetOwner::Remote);
    // Set directly on the field, since the two triggers are not used to ask for a value between
    // the ends.
    r.a.fx->m_targetRezVal = 0.5f;
    r.h.StepFrames(12);
    r.h.ExpectLogged("Avatar rezzing requires target values of 0 or 1 only", Engine::LogType::Error);
    EXPECT_EQ(r.a.fx->TargetRezVal(), 1.0f);
}

TEST(AvatarRezFx, APartDestroyedWhileRegisteredIsLoggedAndTheOthersAreStillTold) {
    Rez r(NetOwner::Remote);
    CountingPart* gone = nullptr;
    r.h.Build([&] {
        gone = r.a.go->AddComponent<CountingPart>();
        // Taken out and added again behind the doomed part, so the loop has to get past the
        // destroyed entry before it reaches the living one.
        r.a.fx->removeRezzable(r.part);
        r.a.fx->addRezzable(gone);
        r.a.fx->addRezzable(r.part);
    });
    Engine::Object::DestroyImmediate(gone);
    r.a.fx->TriggerRezIn();
    r.h.StepFrames(12);
    r.h.ExpectLogged("Null IRezzable found!", Engine::LogType::Error);
    EXPECT_EQ(r.part->rezIns, 1);
}

TEST(AvatarRezFx, AtRestNoMaterialIsTouched) {
    Rez r(NetOwner::Remote);
    r.a.fx->TriggerRezIn();
    r.h.StepFrames(12);
    r.FramesToRest();
    // One more frame after the fade lets any closing writes land before the baseline is read.
    r.h.StepFrames(1);
    const std::uint64_t before = r.Changes();
    r.h.StepFrames(120);
    EXPECT_EQ(r.Changes(), before);
}

TEST(AvatarRezFx, TheClipPlaneFollowsTheAvatarsHeight) {
    Rez r(NetOwner::Remote);
    r.a.go->transform()->SetPosition(Engine::Vector3(0, 3, 0));
    // Still within the held frames and with no rez triggered, so the value is 0 and the plane must
    // follow the move even while the avatar is invisible.
    r.h.StepFrames(2);
    for (float y : r.Heights()) EXPECT_FLOAT_EQ(y, 2.5f) << "0.5 m below an avatar standing 3 m up";
    // 3 + 0.5 * 2.5 - 0.5 = 3.75: the avatar's height is added to the mapped value.
    EXPECT_FLOAT_EQ(r.a.fx->GetWorldYForRezVal(0.5f), 3.75f);
}

}  // namespace
