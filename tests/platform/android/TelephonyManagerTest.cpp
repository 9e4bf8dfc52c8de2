// The telephony service and the plug-in's call-state class: a listener
// hears the current state when it registers and every change after, on a
// platform thread, until it stops listening; the plug-in turns ringing and
// off-hook into "in a call".

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/AndroidActivity.h"
#include "platform/android/AndroidContext.h"
#include "platform/android/AndroidJavaException.h"
#include "platform/android/AndroidPlayer.h"
#include "platform/android/CallStatePlugin.h"
#include "platform/android/TelephonyManager.h"
#include "platform/engine/Runtime.h"

using Engine::TelephonyManager;

namespace {

struct Heard : Engine::CallStatePlugin::CallStateCallback {
    void onCallStateChanged(bool inCall) override {
        std::lock_guard guard(lock);
        flags.push_back(inCall);
        onMain = onMain || Engine::Runtime::Get().IsMainThread();
    }
    std::mutex lock;
    std::vector<bool> flags;
    bool onMain = false;
};

Engine::RuntimeOptions Device(const char* json) {
    Engine::RuntimeOptions o;
    o.name = "telephony";
    o.deviceDescription = json;
    return o;
}

TEST(TelephonyManager, AListenerHearsTheStateOnRegisteringAndEachChangeOnAPlatformThreadUntilItStops) {
    Engine::Runtime rt(Device(R"({"android": {"callState": 1}})"));
    Engine::RuntimeScope scope(rt);
    auto manager = std::dynamic_pointer_cast<Engine::TelephonyManager>(
        Engine::AndroidPlayer().currentActivity()->getSystemService(Engine::AndroidContext().TELEPHONY_SERVICE()));
    ASSERT_TRUE(manager);
    auto plugin = std::make_shared<Engine::CallStatePlugin>();
    auto heard = std::make_shared<Heard>();
    plugin->setCallback(heard);
    manager->listen(plugin, TelephonyManager::LISTEN_CALL_STATE);
    manager.reset();  // the service keeps its listener
    TelephonyManager::SetCallState(TelephonyManager::CALL_STATE_OFFHOOK);
    TelephonyManager::SetCallState(TelephonyManager::CALL_STATE_IDLE);
    EXPECT_EQ(heard->flags, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(heard->onMain);
    EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 1u);

    TelephonyManager().listen(plugin, TelephonyManager::LISTEN_NONE);
    EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 0u);
    TelephonyManager::SetCallState(TelephonyManager::CALL_STATE_RINGING);
    EXPECT_EQ(heard->flags.size(), 3u);
}

TEST(TelephonyManager, ScriptedCallsFailWithTheirJavaTextAndOtherServicesAreNone) {
    Engine::Runtime rt(Device(R"({"android": {"failingCalls": {"listen": "java.lang.SecurityException: no READ_PHONE_STATE"}}})"));
    Engine::RuntimeScope scope(rt);
    Engine::AndroidActivity activity;
    EXPECT_EQ(activity.getSystemService("audio"), nullptr);
    auto manager = std::dynamic_pointer_cast<Engine::TelephonyManager>(activity.getSystemService("phone"));
    try {
        manager->listen(std::make_shared<Engine::CallStatePlugin>(), TelephonyManager::LISTEN_CALL_STATE);
        ADD_FAILURE() << "listen did not fail";
    } catch (const Engine::AndroidJavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.SecurityException: no READ_PHONE_STATE");
    }
    EXPECT_EQ(TelephonyManager::CallStateListenerCount(), 0u);
    EXPECT_NO_THROW(manager->Dispose());
}

}  // namespace
