// The transmitter in one runtime that hears its own stream (local
// loop-back through the encrypted relay): start-up through the engine
// microphone, the frame budget, mute, the microphone check and the fades
// around an experience load.

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "support/RuntimeHarness.h"
#include "voice/NetVoiceTransmit.h"
#include "VoiceLoopRig.h"

using Zorvik::NetVoiceTransmit;
using F = Zorvik::NetVoice::PacketFormat;
using ZorvikTest::ScriptedMicrophone;
using ZorvikTest::VoiceLoopRig;

namespace {

// A transmitter prepared with a scripted microphone (as microphone
// selection would have prepared it with a device's).
struct ScriptedRig : VoiceLoopRig {
    // The frame step comes before the scripted microphone is put in place, and `m_prepared` is set
    // by hand because the preparation here bypasses microphone selection. Clearing `heard` last
    // drops whatever was published during set-up, so a test counts its own frames from an empty
    // list.
    ScriptedRig() {
        AddTransmitter();
        h.StepFrames(1);
        mic = std::make_shared<ScriptedMicrophone>();
        transmitter->microphone = mic;
        transmitter->PrepareToTransmit(F::opus16k);
        transmitter->m_prepared = true;
        heard.clear();
    }
    std::shared_ptr<ScriptedMicrophone> mic;
};

TEST(NetVoiceTransmit, StartUpWaitsForOnboardingAndPermissionThenSendsTheEngineMicrophoneAtItsRate) {
    struct Case {
        int maxFrequency;
        F format;
    };
    // The 44100 Hz case shows how the format is chosen: 48000 is more than the device offers, so
    // the expected format is the next one down, 24000.
    for (const Case c : {Case{16000, F::opus16k}, Case{48000, F::opus48k}, Case{44100, F::opus24k}}) {
        SCOPED_TRACE(c.maxFrequency);
        ZorvikTest::ToneWav wav(440, 0.5, 10);
        VoiceLoopRig rig(ZorvikTest::DeviceWithMicrophone(wav.path.string(), c.maxFrequency, "loop-start"),
                         {{"onboarding", true}});
        rig.AddTransmitter();
        rig.h.StepSeconds(0.5);
        EXPECT_TRUE(rig.heard.empty()) << "no permission yet";
        EXPECT_FALSE(rig.transmitter->InitialSetupComplete);
        (*rig.profile->profile)["completed"]["permissions"] = true;
        rig.h.StepSeconds(1.0);
        EXPECT_TRUE(rig.transmitter->InitialSetupComplete);
        rig.h.ExpectLogged("AUDIO ENCODER CREATED for format:" + Zorvik::NetVoice::FormatName(c.format));
        const auto seq = rig.Sequences();
        ASSERT_GE(seq.size(), 10u);
        // Number 1 belongs to index 0, so a lost, repeated or reordered frame breaks the
        // comparison from that point on. One second holds about 16 frames of 60 ms; asking for ten
        // leaves room for start-up.
        for (std::size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(seq[i], static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(rig.heard.front().format, static_cast<std::int32_t>(c.format));
        // 0.5 x the stored microphone gain x the device's 0.1, doubled and scaled.
        EXPECT_NEAR(rig.transmitter->m_loudness, 0.5f * 2 * NetVoiceTransmit::micGain() * 0.1f * 0.707f * 100, 2.0f);
    }
}

TEST(NetVoiceTransmit, TheFrameBudgetSendsOnePerUpdateCatchesUpToFiveAndDiscardsTheRest) {
    struct Case {
        const char* what;
        int backlogBefore;
        int waiting;
        int sent;
        int backlogAfter;
        bool cleared;
    };
    // The second and third rows follow on from each other. Eight frames waiting with no backlog
    // send one and record seven. If eight wait again, that is more than seven, so five are sent,
    // three are dropped and the backlog returns to 0. With four recorded and three waiting the
    // backlog is shrinking, so one is sent and two stay.
    const Case cases[] = {
        {"steady", 0, 1, 1, 0, false},
        {"a stall with no backlog sends one", 0, 8, 1, 7, false},
        {"a growing backlog sends five and drops the surplus", 7, 8, 5, 0, true},
        {"twelve after a backlog of three", 3, 12, 5, 0, true},
        {"a shrinking backlog sends one", 4, 3, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRig rig;
        rig.transmitter->numberOfBackloggedFrames = c.backlogBefore;
        rig.mic->Queue(c.waiting);
        rig.h.StepFrames(1);
        EXPECT_EQ(static_cast<int>(rig.Sequences().size()), c.sent);
        EXPECT_EQ(rig.transmitter->numberOfBackloggedFrames, c.backlogAfter);
        EXPECT_EQ(rig.h.LogContains("Clearing frame surplus to avoid jitter"), c.cleared);
        EXPECT_EQ(static_cast<int>(rig.mic->queue.size()),
                  c.cleared ? 0 : c.waiting - c.sent) << "discarded, not sent late";
    }
}

TEST(NetVoiceTransmit, MutingSendsSilentFramesWithContiguousNumbersAndAFreshPreparationStartsAtOne) {
    ScriptedRig rig;
    for (int i = 0; i < 6; ++i) {
        // Frames with index 2 and 3 are muted. The switch is set before the frame is queued and
        // the update runs, so it applies to that very frame.
        NetVoiceTransmit::SetMuteMicrophone(i >= 2 && i < 4);
        rig.mic->Queue(1, 0.2f);
        rig.h.StepFrames(1);
    }
    // The mute switch is static and not part of the rig, so it is put back before anything else
    // relies on it.
    NetVoiceTransmit::SetMuteMicrophone(false);
    EXPECT_EQ(rig.Sequences(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.heard[i].loudness == 0.0f, i >= 2 && i < 4) << i;
    rig.transmitter->PrepareToTransmit(F::opus16k);
    rig.mic->Queue(1);
    rig.h.StepFrames(1);
    EXPECT_EQ(rig.Sequences().back(), 1);
}

TEST(NetVoiceTransmit, AFailingMicrophoneGivesTenKeepAlivesASecondAndARestartAboutOnceASecond) {
    ScriptedRig rig;
    rig.mic->failUpdate = true;
    rig.mic->refuseStart = true;
    // Preparing the rig may already have counted a start, so the restarts are measured from this
    // value.
    const int starts = rig.mic->starts;
    rig.h.StepSeconds(3.0);
    rig.h.ExpectLogged("NetVoiceTransmit.CheckMissingMicrophone");
    // Each wait ends on the first frame 0.1 s after it began.
    EXPECT_NEAR(rig.KeepAlives(), 30, 3);
    EXPECT_NEAR(rig.mic->starts - starts, 3, 1);
    EXPECT_TRUE(rig.Sequences().empty());
    rig.mic->refuseStart = false;
    rig.mic->failUpdate = false;
    // Restarts are tried about once a second, so 1.2 s is long enough for one attempt to fall
    // after the microphone accepts starting again.
    rig.h.StepSeconds(1.2, 0.05);
    EXPECT_FALSE(rig.transmitter->m_micCheckTask.IsRunning()) << "started again";
    const int keepAlives = rig.KeepAlives();
    rig.mic->Queue(1);
    rig.h.StepSeconds(0.5, 0.05);
    // At ten keep-alives a second, a check that was still running would have added about five in
    // this half second.
    EXPECT_EQ(rig.KeepAlives(), keepAlives);
    EXPECT_EQ(rig.Sequences().size(), 1u);
}

TEST(NetVoiceTransmit, NothingIsPublishedDuringALoadAndTheNumbersGoOnAfterIt) {
    ScriptedRig rig;
    // A gain well above zero makes the later check for zero or less show that the load's fade
    // really ran.
    NetVoiceTransmit::SetMicGain(4.0f);
    rig.mic->Queue(1);
    rig.h.StepFrames(1);
    Zorvik::PreLoadExperience pre;
    Zorvik::EventHandlers::Send(pre);
    rig.h.StepSeconds(1.2);
    EXPECT_TRUE(rig.transmitter->SceneChanging);
    EXPECT_LE(NetVoiceTransmit::micGain(), 0.0f);
    const std::size_t before = rig.heard.size();
    rig.mic->Queue(3);
    rig.h.StepSeconds(0.5);
    EXPECT_EQ(rig.heard.size(), before) << "not even keep-alives";
    EXPECT_EQ(rig.mic->queue.size(), 3u) << "frames wait in the microphone, numbers unused";
    // One frame was sent before the load, so the index stays at 1 and the next frame to go out
    // would carry 2.
    EXPECT_EQ(rig.transmitter->m_currentSequenceIndex, 1);
}

}  // namespace
