// The app on a device whose push plug-in has an address: it registers the
// address for its account once, and a second run on the same data finds the
// registration up to date.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/BackendStandIn.h"
#include "standin/StandInPeople.h"
#include "standin/StandInProfiles.h"
#include "support/AppProcess.h"

namespace {

using ZorvikTest::AppProcess;
using ZorvikTest::TempFolder;

// The stock device with a push address.
std::filesystem::path DeviceWithPushAddress(const TempFolder& folder) {
    nlohmann::json device = ZorvikTest::PersonsDevice();
    device["push"] = {{"provider", "FCM"}, {"registrationId", "fcm-address-1"}};
    return ZorvikTest::WriteDevice(folder.path(), device);
}

TEST(ZorvikPush, TheAppRegistersItsPushAddressOnceAndASecondRunFindsItUpToDate) {
    ZorvikTest::BackendStandIn backend;
    backend.Start();
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["Notifications"]})");
    TempFolder folder;
    const auto device = DeviceWithPushAddress(folder);
    const std::vector<std::string> args = {"--data", (folder.path() / "data").string(), "--device", device.string(),
                                           "--backend", backend.URL()};
    {
        AppProcess run(ZORVIK_APP_BINARY, args);
        const bool registered = run.WaitForLine("PushNotifications: Registered");
        EXPECT_EQ(run.Stop(), 0);
        ASSERT_TRUE(registered) << run.Joined();
        EXPECT_GE(run.Find("PushNotifications: Got FCM ID"), 0);
    }
    const auto held = backend.Area<ZorvikTest::StandInPeople>().PushRegistrations();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].provider, "google");
    EXPECT_EQ(held[0].uid, "fcm-address-1");
    {
        AppProcess run(ZORVIK_APP_BINARY, args);
        const bool upToDate = run.WaitForLine("PushNotifications: Existing registration up-to-date");
        EXPECT_EQ(run.Stop(), 0);
        ASSERT_TRUE(upToDate) << run.Joined();
        EXPECT_EQ(run.Find("PushNotifications: Registering"), -1);
    }
    EXPECT_EQ(backend.Count("POST", "/user/" + held[0].account + "/push/register/"), 1u);
    backend.Stop();
}

}  // namespace
