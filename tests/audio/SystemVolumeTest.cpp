/*
 * Runs SetSensibleVolume once per table row against a simulated Android device, then checks the
 * stream volume, the log and the bridge references left behind. The row's JSON is spliced into the
 * device description the harness is built from, and the resulting volume is read back from that
 * same description. Rows differ in the starting volume and in which bridge call, if any, is made
 * to fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/SystemVolume.h"
#include "platform/android/AndroidJavaObject.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SystemVolume;

struct Case {
    const char* name;
    const char* device;       // the description's "android" member, or "" for none
    // A negative value skips the volume check. The rows with a failingCalls entry expect 0, so a
    // failed call must leave the volume as it was.
    int volumeAfter;          // -1: no stream state to read
    const char* logged;       // expected line, or ""
    bool error;
    // Independent of error: SetFails has both, because the line is logged before the write that
    // throws.
    bool announced;           // the zero volume was read and announced
};

class SystemVolumeTest : public ::testing::TestWithParam<Case> {};

TEST_P(SystemVolumeTest, RaisesOnlyAZeroMediaVolumeAndReleasesEveryBridgeObject) {
    const Case& c = GetParam();
    ZorvikTest::HarnessOptions o;
    // The device text is pasted in as raw JSON, so it must be one complete value; when it is empty
    // the android key is left out.
    o.deviceDescription = std::string("{\"device\":{\"uniqueIdentifier\":\"volume\"}") +
                          (*c.device ? std::string(",\"android\":") + c.device : std::string()) + "}";
    ZorvikTest::RuntimeHarness h(o);
    SystemVolume::SetSensibleVolume();
    // Checked for the failing rows too, so references must also be dropped when a bridge call
    // throws.
    EXPECT_EQ(Engine::AndroidJavaObject::LiveReferences(), 0) << "every bridge object released";
    auto& d = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
    if (c.volumeAfter >= 0) {
        // The -1 default makes a missing path fail here, since the expected value is 0 or more.
        EXPECT_EQ(d.GetInt("/android/audio/streams/3/volume", -1), c.volumeAfter);
    }
    if (*c.logged) {
        h.ExpectLogged(c.logged, c.error ? Engine::LogType::Error : Engine::LogType::Log);
    }
    if (!c.error) {
        h.ExpectNoErrors();
    }
    EXPECT_EQ(h.LogCount("#####  ANDROID VOLUME IS ZERO - raising to half"), c.announced ? 1 : 0);
}

// Half of 15 is 7 in whole numbers, hence the first row's result. The first field becomes part of
// the test name, so it must be unique and use letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, SystemVolumeTest,
    ::testing::Values(
        Case{"ZeroOfFifteen", R"({"audio":{"streams":{"3":{"volume":0,"max":15}}}})", 7,
             "#####  ANDROID VOLUME IS ZERO - raising to half", false, true},
        Case{"ThreeStays", R"({"audio":{"streams":{"3":{"volume":3,"max":15}}}})", 3, "", false, false},
        Case{"NoAudioService", R"({"permissionsGranted":[]})", -1,
             "Error in SetSensibleVolume : java.lang.NullPointerException: no system service \"audio\"", true, false},
        Case{"NoActivity", R"({"failingCalls":{"currentActivity":"java.lang.NoSuchFieldError: currentActivity"},"audio":{"streams":{"3":{"volume":0,"max":15}}}})", 0,
             "Error in SetSensibleVolume : java.lang.NoSuchFieldError: currentActivity", true, false},
        Case{"ReadFails", R"({"failingCalls":{"getStreamVolume":"java.lang.SecurityException: denied"},"audio":{"streams":{"3":{"volume":0,"max":15}}}})", 0,
             "Error in SetSensibleVolume : java.lang.SecurityException: denied", true, false},
        Case{"SetFails", R"({"failingCalls":{"setStreamVolume":"java.lang.SecurityException: not allowed"},"audio":{"streams":{"3":{"volume":0,"max":15}}}})", 0,
             "Error in SetSensibleVolume : java.lang.SecurityException: not allowed", true, true}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
