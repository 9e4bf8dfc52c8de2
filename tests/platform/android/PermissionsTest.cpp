#include "platform/android/Permissions.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace {

Engine::RuntimeOptions Device(const char* json) {
    Engine::RuntimeOptions o;
    o.name = "android";
    o.deviceDescription = json;
    return o;
}

TEST(Permissions, GrantedWhileListedAndPromptsAnsweredFromTheDescription) {
    Engine::Runtime rt(Device(R"({"android": {
        "permissionsGranted": ["android.permission.INTERNET"],
        "permissionPrompts": {"android.permission.RECORD_AUDIO": "grant", "android.permission.CAMERA": "deny"}}})"));
    Engine::RuntimeScope scope(rt);
    Engine::Permissions p;
    EXPECT_EQ(p.CheckPermission("android.permission.INTERNET"), Engine::Permissions::GRANTED);
    EXPECT_EQ(p.CheckPermission("android.permission.RECORD_AUDIO"), Engine::Permissions::DENIED);

    p.RequestPermissions({"android.permission.RECORD_AUDIO", "android.permission.CAMERA", "android.permission.X"});
    EXPECT_EQ(p.CheckPermission("android.permission.RECORD_AUDIO"), Engine::Permissions::GRANTED);
    EXPECT_EQ(p.CheckPermission("android.permission.CAMERA"), Engine::Permissions::DENIED);
    EXPECT_EQ(p.CheckPermission("android.permission.X"), Engine::Permissions::DENIED) << "no answer is a refusal";
    p.RequestPermissions({"android.permission.RECORD_AUDIO"});

    const auto rounds = rt.Service<Engine::DeviceDescription>().Find("/android/permissionRequests");
    ASSERT_TRUE(rounds);
    EXPECT_EQ(*rounds, nlohmann::json::parse(R"([
        ["android.permission.RECORD_AUDIO", "android.permission.CAMERA", "android.permission.X"],
        ["android.permission.RECORD_AUDIO"]])"));
    EXPECT_EQ(rt.Service<Engine::DeviceDescription>().Find("/android/permissionsGranted")->size(), 2u)
        << "a granted permission is listed once";
}

TEST(Permissions, ADescriptionWithoutPermissionsDeniesEverything) {
    for (const char* json : {R"({})", R"({"android": {"permissionsGranted": "all", "permissionPrompts": []}})"}) {
        Engine::Runtime rt(Device(json));
        Engine::RuntimeScope scope(rt);
        Engine::Permissions p;
        EXPECT_EQ(p.CheckPermission("android.permission.INTERNET"), Engine::Permissions::DENIED) << json;
        p.RequestPermissions({"android.permission.INTERNET"});
        EXPECT_EQ(p.CheckPermission("android.permission.INTERNET"), Engine::Permissions::DENIED) << json;
    }
}

}  // namespace
