#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Screen.h"
#include "foundation/DetectedDevice.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::DetectedDevice;

std::string Device(int width, double dpi, const std::string& model) {
    return R"({"device": {"model": ")" + model + R"("}, "screen": {"width": )" + std::to_string(width) +
           R"(, "height": 1080, "dpi": )" + std::to_string(dpi) + R"(, "sleepTimeout": -2}})";
}

TEST(DetectedDevice, TabletAndTiltLookFromTheScreenAndModel) {
    struct Case {
        int width;
        double dpi;
        const char* model;
        bool tablet;
        bool tilt;
    };
    const Case cases[] = {
        {2400, 0, "Pixel Tablet", false, true},  // dpi unknown: not a tablet
        {2400, 320, "Galaxy Tab", false, true},  // exactly 7.5 inches wide
        {2401, 320, "Galaxy Tab", true, false},  // just wider
        {2560, 320, "Nexus 9", true, true},      // tablets that keep tilt look
        {2560, 320, "Asus Nexus 7 (2013)", true, true},
        {1080, 420, "Google Pixel 2", false, true},
    };
    for (const Case& c : cases) {
        ZorvikTest::HarnessOptions o;
        o.deviceDescription = Device(c.width, c.dpi, c.model);
        ZorvikTest::RuntimeHarness h(o);
        EXPECT_EQ(DetectedDevice::isTablet(), c.tablet) << c.width << "/" << c.dpi << " " << c.model;
        EXPECT_EQ(DetectedDevice::allowTiltLook(), c.tilt) << c.width << "/" << c.dpi << " " << c.model;
    }
}

TEST(DetectedDevice, ModelChecksAndDefaultMicGain) {
    struct Case {
        const char* model;
        float gain;
        bool divev;
        bool pixel;
    };
    const Case cases[] = {
        {"Lenovo VR-1541F", 0.8f, false, false},
        {"Lenovo VR-1541F (rev 2)", 0.1f, true, false},  // contains it, is not it
        {"Google Pixel 2 XL", 0.1f, true, true},
        {"Google Pixel 3", 0.1f, true, false},
    };
    for (const Case& c : cases) {
        ZorvikTest::HarnessOptions o;
        o.deviceDescription = Device(1080, 420, c.model);
        ZorvikTest::RuntimeHarness h(o);
        EXPECT_FLOAT_EQ(DetectedDevice::micGain(), c.gain) << c.model;
        EXPECT_EQ(DetectedDevice::supportsDivev(), c.divev) << c.model;
        EXPECT_EQ(DetectedDevice::isPixelSeries(), c.pixel) << c.model;
        EXPECT_EQ(DetectedDevice::GetDescription(), std::string("Android: ") + c.model);
    }
}

TEST(DetectedDevice, MicGainOverrideIsClampedAndRoundedToOneDecimal) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        float in;
        float stored;
    };
    const Case cases[] = {{1.26f, 1.0f}, {0.94f, 0.9f}, {-5.0f, -1.0f}, {0.25f, 0.2f}, {0.75f, 0.8f}, {-0.04f, 0.0f}};
    for (const Case& c : cases) {
        DetectedDevice::SetMicGainOverride(c.in);
        EXPECT_FLOAT_EQ(DetectedDevice::micGainOverrideValue(), c.stored) << c.in;
        EXPECT_FALSE(DetectedDevice::micGainOverride()) << "storing does not switch the override on";
    }
}

TEST(DetectedDevice, SwitchingTheOverrideOnStartsFromTheDefaultGain) {
    ZorvikTest::RuntimeHarness h;
    DetectedDevice::SetMicGainOverride(0.7f);
    DetectedDevice::ToggleMicGainOveride();
    EXPECT_TRUE(DetectedDevice::micGainOverride());
    EXPECT_FLOAT_EQ(DetectedDevice::micGain(), 0.1f) << "the value set while off is replaced";
    DetectedDevice::SetMicGainOverride(0.6f);
    EXPECT_FLOAT_EQ(DetectedDevice::micGain(), 0.6f) << "while on, the stored value is the gain";
    DetectedDevice::ToggleMicGainOveride();
    EXPECT_FLOAT_EQ(DetectedDevice::micGain(), 0.1f);
}

TEST(DetectedDevice, ScreenTimeoutLogsOnlyOnChange) {
    ZorvikTest::RuntimeHarness h;
    ASSERT_NE(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
    DetectedDevice::DisableScreenTimeout();
    DetectedDevice::DisableScreenTimeout();
    EXPECT_EQ(h.LogCount("<color=green>Disabling screen timeout.</color>"), 1);
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);

    DetectedDevice::EnableScreenTimeout(30);
    DetectedDevice::EnableScreenTimeout(30);
    EXPECT_EQ(h.LogCount("<color=green>Enabling screen timeout.</color>"), 1);
    DetectedDevice::EnableScreenTimeout();
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::SystemSetting);
    EXPECT_EQ(h.LogCount("<color=green>Enabling screen timeout.</color>"), 2);
}

TEST(DetectedDevice, NamesOfThePlatform) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_EQ(DetectedDevice::PrettyPlatform(), "Google Cardboard");
    EXPECT_STREQ(DetectedDevice::platform, "google");
    EXPECT_STREQ(DetectedDevice::hmd, "cardboard");
}

}  // namespace
