#include <gtest/gtest.h>

#include "support/RuntimeHarness.h"
#include "voice/DetectHeadphones.h"

using Zorvik::DetectHeadphones;

namespace {

TEST(DetectHeadphones, TheDeviceSaysUnlessSetAndADeviceThatIsSilentCountsAsConnected) {
    struct Case {
        const char* device;
        bool connected;
    };
    for (const Case c : {Case{R"({})", true}, Case{R"({"audio": {"headphonesConnected": false}})", false},
                         Case{R"({"audio": {"headphonesConnected": true}})", true}}) {
        ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{.deviceDescription = c.device});
        EXPECT_EQ(DetectHeadphones::HeadphonesConnected(), c.connected) << c.device;
        DetectHeadphones::SetHeadphonesConnected(!c.connected);
        EXPECT_EQ(DetectHeadphones::HeadphonesConnected(), !c.connected);
        DetectHeadphones::SetHeadphonesConnected(std::nullopt);
        EXPECT_EQ(DetectHeadphones::HeadphonesConnected(), c.connected);
    }
}

}  // namespace
