// The microphone interface's implementations and kinds: the engine's
// microphone over recorded input, the placeholder, the device-type rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Microphone.h"
#include "support/RuntimeHarness.h"
#include "voice/EngineMicrophone.h"
#include "voice/NatDeviceMicrophone.h"
#include "voice/StandardisedMicrophoneType.h"
#include "VoiceLoopRig.h"

using Zorvik::EngineMicrophone;
using Zorvik::StandardisedMicrophoneType;

namespace {

// The checks range from a plain type mapping, through a placeholder object, to EngineMicrophone
// driven on a simulated device. For the last, a MicRig sets up the device and its completed steps,
// then a test calls Start, lets frames pass, and uses Update to refresh what ReadSamples can
// serve. The rig is declared before the microphone, so the microphone is destroyed first, while
// its device still exists.
TEST(StandardisedMicrophoneType, AndroidDeviceTypesMapToKinds) {
    struct Case {
        int type;
        StandardisedMicrophoneType kind;
    };
    // Two numbers, 7 and 8, share the Bluetooth kind. The number -100, which EngineMicrophone also
    // reports as its type, falls to Unknown just as the unlisted 4 does.
    for (const Case c : {Case{15, StandardisedMicrophoneType::BuiltIn}, Case{3, StandardisedMicrophoneType::WiredHeadset},
                         Case{22, StandardisedMicrophoneType::USBHeadset}, Case{7, StandardisedMicrophoneType::BluetoothHeadset},
                         Case{8, StandardisedMicrophoneType::BluetoothHeadset}, Case{4, StandardisedMicrophoneType::Unknown},
                         Case{-100, StandardisedMicrophoneType::Unknown}})
        EXPECT_EQ(Zorvik::StandardisedMicrophoneTypeOf(c.type), c.kind) << c.type;
}

TEST(NatDeviceMicrophone, EverythingButItsKindFailsAsNotImplemented) {
    Zorvik::NatDeviceMicrophone mic;
    EXPECT_FALSE(mic.IsRecording());
    EXPECT_EQ(mic.Priority(), 0);
    EXPECT_EQ(mic.MicrophoneType(), StandardisedMicrophoneType::Unknown);
    EXPECT_THROW(mic.Start(16000, 960), std::logic_error);
    EXPECT_THROW(mic.GetMicrophoneName(), std::logic_error);
    EXPECT_THROW(mic.ReadSamples(960), std::logic_error);
}

// By default both completed steps are set, so Start is not held back by permission; a test that
// wants a refusal passes its own object without "permissions".
struct MicRig : ZorvikTest::VoiceLoopRig {
    explicit MicRig(const std::string& device, nlohmann::json completed = {{"onboarding", true}, {"permissions", true}})
        : VoiceLoopRig(device, std::move(completed)) {}
};

TEST(EngineMicrophone, RecordsWholeChunksOfTheInputAndServesOnlyTheReadSize) {
    // Declared before the rig so that it outlives the device reading its path. The 0.5 is the
    // amplitude that the peak check expects back.
    ZorvikTest::ToneWav wav(440, 0.5, 2, 16000);
    MicRig rig(ZorvikTest::DeviceWithMicrophone(wav.path.string(), 16000, "mic-chunks"));
    EngineMicrophone mic;
    EXPECT_EQ(mic.GetMicrophoneName(), "Built-in Microphone");
    EXPECT_EQ(mic.GetFriendlyName(), "Built-in Microphone");
    EXPECT_EQ(mic.GetMicrophoneType(), -100);
    EXPECT_EQ(mic.Priority(), 0);
    ASSERT_TRUE(mic.Start(16000, 960));
    EXPECT_TRUE(mic.Started());
    EXPECT_TRUE(mic.IsRecording());
    mic.Start(16000, 960);
    rig.h.ExpectLogged("Mic : already started");
    rig.h.StepFrames(20);  // a third of a second, rendered in whole blocks: five whole chunks
    // A third of a second at 16000 Hz is about 5333 samples: five chunks of 960 give 4800, and the
    // unfinished sixth is not counted.
    ASSERT_TRUE(mic.Update());
    EXPECT_EQ(mic.NumSamplesAvailable(), 5 * 960);
    EXPECT_TRUE(mic.ReadSamples(480).empty()) << "only the read size is served";
    EXPECT_EQ(mic.NumSamplesAvailable(), 5 * 960) << "and the queue stays";
    const auto chunk = mic.ReadSamples(960);
    ASSERT_EQ(chunk.size(), 960u);
    float peak = 0;
    for (float v : chunk) peak = std::max(peak, std::abs(v));
    // A chunk lasts 0.06 s, about 26 periods of 440 Hz, so some sample falls close to a crest.
    EXPECT_NEAR(peak, 0.5f, 0.02f);
    EXPECT_EQ(mic.NumSamplesAvailable(), 4 * 960);
    mic.Stop();
    EXPECT_FALSE(mic.Started());
    EXPECT_FALSE(mic.IsRecording());
    EXPECT_FALSE(mic.Update());
}

TEST(EngineMicrophone, RefusesToStartWithoutPermissionOrDevices) {
    {
        MicRig rig(ZorvikTest::DeviceWithMicrophone("", 16000, "mic-no-permission"), {{"onboarding", true}});
        EngineMicrophone mic;
        EXPECT_FALSE(mic.Start(16000, 960));
        EXPECT_FALSE(mic.Started());
    }
    {
        // Permission is granted here by default, so the refusal can only come from the empty
        // device list.
        MicRig rig(R"({"device": {"uniqueIdentifier": "mic-none"}})");
        EngineMicrophone mic;
        EXPECT_FALSE(mic.Start(16000, 960));
        rig.h.ExpectLogged("Mic : no devices");
    }
}

TEST(EngineMicrophone, ADeviceThatStopsIsRestarted) {
    MicRig rig(ZorvikTest::DeviceWithMicrophone("", 16000, "mic-restart"));
    EngineMicrophone mic;
    ASSERT_TRUE(mic.Start(16000, 960));
    // Ends recording at the engine by device name, without calling Stop, so the microphone still
    // counts as started and the next Update has to notice and restart it.
    Engine::Microphone::End("Built-in Microphone");
    EXPECT_TRUE(mic.Update());
    rig.h.ExpectLoggedInOrder({"Restarting mic Built-in Microphone", "Mic : Restart OK!"});
    EXPECT_TRUE(mic.IsRecording());
}

}  // namespace
