// Ada takes a phone call while she speaks to Bea: the call, reported on the
// plug-in's thread, silences her frames while they still go out, and she is
// told; when it ends Bea hears her again and the ended notice replaces the
// started one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VoiceApps.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/EventHandlers.h"
#include "foundation/GotAndroidPermissions.h"
#include "platform/android/TelephonyManager.h"
#include "support/NotificationDriver.h"
#include "voice/DetectCalls.h"

using namespace Zorvik;
using Engine::TelephonyManager;
using ZorvikTest::GatedTone;
using ZorvikTest::kOut;

namespace {

class VoiceCallsApps : public ZorvikTest::VoiceAppsTest {
protected:
    void CallState(int state) {
        a->Do([state] {
            TelephonyManager::SetCallState(state);
            return 0;
        });
    }
    std::int32_t Newest() { return b->Do([&] { return Receiver()->m_newestSequence; }); }
    std::vector<std::string> AdasStack() {
        return a->Do([] { return ZorvikTest::NotificationDriver::Stack(); });
    }
};

TEST_F(VoiceCallsApps, ACallSilencesAdaWhileHerFramesFlowAndItsEndBringsHerBackWithTheEndedNotice) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    a->Do([] {
        // The boot scene's worker pool carries the plug-in's reports to the main thread.
        if (!BackgroundTasks::exists()) {
            auto* go = Engine::GameObject::Create("BackgroundTasks");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<BackgroundTasks>();
        }
        EventHandlers::Send(GotAndroidPermissions());
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a->h.LogCount("Detect Calls Complete.") == 1; }, 60));
    EXPECT_EQ(a->Do([] { return TelephonyManager::CallStateListenerCount(); }), 1u);

    Speak(GatedTone(12.0, 0.0, 1));
    Seconds(1.5);
    const std::size_t talking = b->Do([&] { return sink->frames(); });
    EXPECT_GT(LouderPeakDbfs(talking - kOut / 2, kOut / 2), -20.0) << "Bea hears Ada";

    CallState(TelephonyManager::CALL_STATE_OFFHOOK);
    const std::size_t callStart = b->Do([&] { return sink->frames(); });
    const std::int32_t atCall = Newest();
    Seconds(2.0);
    EXPECT_TRUE(a->Do([] { return DetectCalls::IsCallInProgress(); }));
    EXPECT_GE(Newest() - atCall, 25) << "packets still flow during the call";
    EXPECT_LT(ZorvikTest::PeakDbfs(Left(callStart + kOut, kOut / 2)), -60.0) << "silent once the playout caught up";
    EXPECT_EQ(AdasStack(), (std::vector<std::string>{"Phone call started"}));

    CallState(TelephonyManager::CALL_STATE_IDLE);
    const std::size_t callEnd = b->Do([&] { return sink->frames(); });
    Seconds(2.0);
    EXPECT_FALSE(a->Do([] { return DetectCalls::IsCallInProgress(); }));
    EXPECT_GT(LouderPeakDbfs(callEnd + kOut, kOut / 2), -20.0) << "heard again after the call";
    EXPECT_EQ(AdasStack(), (std::vector<std::string>{"Phone call ended"}));
    const auto notes = a->Notes();
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(notes.end() - 2, notes.end()),
              (std::vector<std::string>{"Phone call started", "Phone call ended"}))
        << "one notice per change";
}

}  // namespace
