/*
 * Runs the Android and iOS permission waits on a simulated device and checks what the user is
 * shown, what the platform is asked and what is remembered. For Android, the device description
 * scripts the grants and prompt answers, a helper runs the screen as a coroutine, and a test steps
 * frames until a dialog is up, presses it and looks again. Results are read back from the stored
 * record, the platform's list of request rounds and a count of the granted event. The harness has
 * to exist before anything else, since preferences, dialogs and coroutines live in its runtime.
 * The iOS test scripts no prompts: it hands the plug-in's answer strings to the component itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Analytics.h"
#include "backend/IAnalyticsProvider.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "startup/GotAndroidPermissions.h"
#include "startup/WaitForAndroidPermissions.h"
#include "startup/WaitForPermissions.h"
#include "startup/WaitForIOSPermissions.h"
#include "support/RuntimeHarness.h"
#include "support/DialogAnswers.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"

namespace {

using Zorvik::DialogBox;
using Zorvik::WaitForAndroidPermissions;
using Zorvik::WaitForPermissions;

// Order matters twice: the first entry is the microphone permission the tests look up as
// kRequired[0], and the first request round is compared with this list element by element.
const std::vector<std::string> kRequired = {
    "android.permission.RECORD_AUDIO", "android.permission.WRITE_EXTERNAL_STORAGE",
    "android.permission.READ_EXTERNAL_STORAGE", "android.permission.ACCESS_NETWORK_STATE"};
// Asked for together with the required four, but a missing grant does not hold the screen up:
// AlreadyGrantedShowsNothing leaves it out and still ends without a dialog.
const std::string kAccounts = "android.permission.GET_ACCOUNTS";

// granted is an array of permission names held from the start; prompts maps a name to the answer
// its prompt gives, such as "grant". A name without an answer counts as refused, which is how an
// empty object makes RefusedTwiceEndsBlocked refuse everything.
ZorvikTest::HarnessOptions Device(const nlohmann::json& granted, const nlohmann::json& prompts) {
    ZorvikTest::HarnessOptions o;
    o.deviceDescription =
        nlohmann::json{{"android", {{"permissionsGranted", granted}, {"permissionPrompts", prompts}}}}.dump();
    return o;
}

// An empty behaviour, there because StartCoroutine needs a component to run the caller's task on.
struct Host : Engine::Behaviour {};

struct Got {
    int count = 0;
    void On(const void*, Zorvik::GotAndroidPermissions&) { ++count; }
};

// Runs RunScreen as a caller's task would.
struct Screen {
    // The handler is added before the task starts, so a screen that ends at once is still counted.
    // It is given the address of got, so a Screen has to stay where it was constructed. The dialog
    // host is likewise in place, with a frame stepped, before any dialog can be wanted.
    explicit Screen(ZorvikTest::RuntimeHarness& harness) : h(harness) {
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(&got, &Got::On));
        h.Build([] { ZorvikTest::AddDialogHost(); });
        h.StepFrames(1);
        Host* host = Engine::GameObject::Create("Caller")->AddComponent<Host>();
        task = host->StartCoroutine(Run());
    }
    Engine::Coroutine Run() { co_await WaitForPermissions::RunScreen(false); }
    bool running() const { return static_cast<bool>(task); }
    // Steps until a new dialog is up; null when the screen ended first.
    DialogBox* NextDialog() {
        // A dialog counts as new when it differs from the one handed out last, so a pressed dialog
        // that is still the latest is not returned twice.
        auto fresh = [&] {
            DialogBox* d = ZorvikTest::LastDialog();
            return d && d != last.get() ? d : nullptr;
        };
        // Ending the screen also stops the stepping, so a test expecting no further dialog need
        // not use up the whole limit. The result is ignored and fresh() asked again, so running
        // out of steps gives null too.
        h.RunUntil([&] { return fresh() || !running(); }, 2000);
        DialogBox* d = fresh();
        if (d) last = Engine::Ref<DialogBox>(d);
        return d;
    }
    Engine::Ref<DialogBox> last;
    ZorvikTest::RuntimeHarness& h;
    Got got;
    Engine::CoroutineHandle task;
};

std::string Text(Zorvik::LocalizedStrings id) { return Zorvik::LocalString::Get(id).value_or(""); }

// What the analytics provider hears of the dialogs' presses.
struct HeardProvider : Zorvik::IAnalyticsProvider {
    // Labels in the order of the presses; an event without a label adds an empty string, so the
    // list's length still equals the number of events.
    std::vector<std::string> labels;
    void LogScreen(const std::string&) override {}
    void LogEvent(const std::string&, const std::string&, const std::optional<std::string>& label,
                  std::int64_t) override {
        labels.push_back(label.value_or(""));
    }
    void Dispose() override {}
};

// Throws when the stored text is not JSON, so call it after a check has written the record.
nlohmann::json Record() { return nlohmann::json::parse(Engine::PlayerPrefs::GetString("AndroidPermissions")); }

// Gives a JSON null when no entry has the name, which the tests use to prove a removal. The
// entries are read as constants, so each one visited must be an object with a "permission" key; a
// leftover number such as 7 would throw here.
nlohmann::json EntryOf(const std::string& name) {
    const nlohmann::json record = Record();
    for (const auto& e : record["permissions"])
        if (e["permission"] == name) return e;
    return nullptr;
}

// One inner array of names per request the platform received, oldest first; an empty array while
// nothing has been asked.
nlohmann::json Rounds() {
    return Engine::Runtime::Get().Service<Engine::DeviceDescription>().Find("/android/permissionRequests").value_or(
        nlohmann::json::array());
}

// Two explanations, each followed by a refused request, lead to the blocked dialog: after the
// first press there is one round, after the second there are two, and the microphone's timesAsked
// is 2 with blocked set.
TEST(WaitForPermissions, RefusedTwiceEndsBlocked) {
    ZorvikTest::RuntimeHarness h(Device(nlohmann::json::array(), nlohmann::json::object()));
    auto heard = std::make_shared<HeardProvider>();
    // Set before the screen starts so that the first press is heard; the test keeps its own shared
    // pointer to read the labels at the end.
    Zorvik::Analytics::SetProvider(heard);
    Screen screen(h);

    auto first = screen.NextDialog();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), Text(Zorvik::LocalizedStrings::Onboarding_RequiresPermissions));
    EXPECT_NE(first->ButtonBubble(DialogBox::Buttons::next), nullptr);
    EXPECT_TRUE(Zorvik::UIStack::instance()->Contains(first->gameObject())) << "modal";
    EXPECT_EQ(Record()["permissions"].size(), 4u) << "the first check records the required four";
    EXPECT_TRUE(Rounds().empty()) << "nothing is asked before the explanation";
    ASSERT_TRUE(ZorvikTest::PressDialog(first, DialogBox::Buttons::next));

    auto second = screen.NextDialog();
    ASSERT_TRUE(second);
    ASSERT_EQ(Rounds().size(), 1u);
    std::vector<std::string> all = kRequired;
    all.push_back(kAccounts);
    EXPECT_EQ(Rounds()[0], nlohmann::json(all)) << "all five at once";
    EXPECT_EQ(second->text(), Text(Zorvik::LocalizedStrings::Onboarding_RequiresPermissions));
    ASSERT_TRUE(ZorvikTest::PressDialog(second, DialogBox::Buttons::next));

    auto blocked = screen.NextDialog();
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->text(), Text(Zorvik::LocalizedStrings::Onboard_PermissionsBlock));
    EXPECT_NE(blocked->ButtonBubble(DialogBox::Buttons::OK), nullptr);
    EXPECT_EQ(Rounds().size(), 2u);
    const auto audio = EntryOf(kRequired[0]);
    EXPECT_EQ(audio["blocked"], true);
    EXPECT_EQ(audio["timesAsked"], 2);
    EXPECT_TRUE(EntryOf(kAccounts).is_null()) << "the optional permission's entry goes at a required check";
    ASSERT_TRUE(ZorvikTest::PressDialog(blocked, DialogBox::Buttons::OK));
    EXPECT_EQ(heard->labels, (std::vector<std::string>{"Button Permissions Skip", "Button Permissions Skip",
                                                        "Button Permissions Accept"}))
        << "each press is logged under the dialog's analytics name";

    ASSERT_TRUE(h.RunUntil([&] { return !screen.running(); }, 600));
    EXPECT_TRUE(WaitForPermissions::PermissionsBlocked());
    // A blocked screen ends without the granted event, so a caller has to ask PermissionsBlocked()
    // to learn the outcome.
    EXPECT_EQ(screen.got.count, 0);
    h.ExpectLogged("--##### PERMISSIONS BLOCKED!");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("PermissionsAsked"), 1);
    h.StepFrames(1);
    EXPECT_FALSE(Engine::GameObject::Find("WaitForAndroidPermissions")) << "the screen object is destroyed";
}

TEST(WaitForPermissions, AlreadyGrantedShowsNothing) {
    ZorvikTest::RuntimeHarness h(Device(kRequired, nlohmann::json::object()));
    Screen screen(h);
    // Stops at a dialog as well as at the end, so an unwanted dialog fails the next check at once
    // instead of after 600 steps.
    ASSERT_TRUE(h.RunUntil([&] { return !screen.running() || ZorvikTest::LastDialog(); }, 600));
    EXPECT_FALSE(screen.running());
    EXPECT_EQ(ZorvikTest::LastDialog(), nullptr);
    EXPECT_EQ(screen.got.count, 1);
    EXPECT_FALSE(WaitForPermissions::PermissionsBlocked());
    EXPECT_TRUE(Rounds().empty());
    h.ExpectLogged("#########   WaitForAndroidPermission .  DoScreen  END");
}

TEST(WaitForPermissions, GrantingAtThePromptEndsTheScreen) {
    nlohmann::json prompts = nlohmann::json::object();
    // The accounts permission gets no answer here, and the screen still ends as granted after one
    // round.
    for (const auto& name : kRequired) prompts[name] = "grant";
    ZorvikTest::RuntimeHarness h(Device(nlohmann::json::array(), prompts));
    Screen screen(h);
    auto first = screen.NextDialog();
    ASSERT_TRUE(first);
    ASSERT_TRUE(ZorvikTest::PressDialog(first, DialogBox::Buttons::next));
    ASSERT_TRUE(h.RunUntil([&] { return !screen.running(); }, 600));
    EXPECT_EQ(screen.NextDialog(), nullptr) << "no second dialog";
    EXPECT_EQ(screen.got.count, 1);
    const auto audio = EntryOf(kRequired[0]);
    EXPECT_EQ(audio["status"], 0);
    EXPECT_EQ(audio["asked"], true);
    EXPECT_EQ(audio["timesAsked"], 1);
}

TEST(WaitForPermissions, TheStoredRecordIsKeptInStepWithThePlatform) {
    // The braces make a one-element array, so the microphone alone is granted and three required
    // permissions are still open; that is why ask comes back true below.
    ZorvikTest::RuntimeHarness h(Device(nlohmann::json{kRequired[0]}, nlohmann::json::object()));
    // A stale entry, a blocked permission granted since in the settings, and a broken entry.
    Engine::PlayerPrefs::SetString("AndroidPermissions", R"({"permissions": [
        {"permission": "android.permission.CAMERA", "status": 1, "blocked": false, "asked": true, "timesAsked": 1},
        {"permission": "android.permission.RECORD_AUDIO", "status": 1, "blocked": true, "asked": true, "timesAsked": 2},
        {"status": 1}, 7]})");
    WaitForAndroidPermissions* w = nullptr;
    h.Build([&] { w = Engine::GameObject::Create("W")->AddComponent<WaitForAndroidPermissions>(); });
    bool ask = false;
    EXPECT_FALSE(w->HasAllPermissions(ask));
    EXPECT_TRUE(ask);
    h.ExpectLogged("Removing stale permission android.permission.CAMERA");
    h.ExpectLogged("Permissions have been modified since last check, re-saving.");
    EXPECT_TRUE(EntryOf("android.permission.CAMERA").is_null());
    const auto audio = EntryOf(kRequired[0]);
    EXPECT_EQ(audio["status"], 0);
    EXPECT_EQ(audio["blocked"], false);
    // The stored text also held four entries, so the count proves little alone. The camera, the
    // nameless entry and the 7 go, the microphone's entry stays, and the other three required
    // names are added: 1 + 3 = 4.
    EXPECT_EQ(Record()["permissions"].size(), 4u);

    // Text that is no record is started again.
    Engine::PlayerPrefs::SetString("AndroidPermissions", "{not json");
    EXPECT_FALSE(w->HasAllPermissions(ask));
    EXPECT_EQ(Record()["permissions"].size(), 4u);
    h.ExpectNoErrors();
}

// The iOS family's wait: the plug-in's answers move it on; a denial turns the
// dialog into one without a button that no press can end.
TEST(WaitForIOSPermissions, AsksUntilTheMicrophoneAndTheCameraForARAreAuthorised) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::WaitForIOSPermissions* w = nullptr;
    h.Build([&] {
        ZorvikTest::AddDialogHost();
        w = Engine::GameObject::Create("W")->AddComponent<Zorvik::WaitForIOSPermissions>();
    });
    Engine::CoroutineHandle task = w->StartCoroutine(w->DoScreen(true));
    h.StepSeconds(0.6);
    // No answer has been handed in yet, so 2 is the number of answers awaited; the test gives
    // exactly two before it steps on.
    ASSERT_EQ(w->callBackCount, 2) << "the microphone and, for AR, the camera are verified";
    // An answer is a permission and a state parted by a space. notDetermined is logged as an
    // error, yet the wait goes on to the explanation.
    w->onRequestPermissionResult("mic notDetermined");
    w->onRequestPermissionResult("cam notDetermined");
    h.ExpectLogged("Permission request failed: mic notDetermined", Engine::LogType::Error);
    ASSERT_TRUE(h.RunUntil([] { return ZorvikTest::LastDialog() != nullptr; }, 60));
    Engine::Ref<DialogBox> ask(ZorvikTest::LastDialog());
    EXPECT_EQ(ask->text(), Text(Zorvik::LocalizedStrings::Onboarding_RequiresPermissions));
    EXPECT_NE(ask->ButtonBubble(DialogBox::Buttons::next), nullptr);
    h.StepSeconds(3);
    h.ExpectNotLogged("About to Ask Permissions");  // nothing is asked before the press
    ASSERT_TRUE(ZorvikTest::PressDialog(ask, DialogBox::Buttons::next));
    ASSERT_TRUE(h.RunUntil([&] { return h.LogContains("About to Ask Permissions"); }, 120));
    ASSERT_EQ(w->callBackCount, 2);
    w->onRequestPermissionResult("mic authorised");
    w->onRequestPermissionResult("cam denied");
    EXPECT_FALSE(w->canAskForPermissions);
    // Any dialog satisfies this wait; the text compared next is what tells the blocked one from
    // the first.
    ASSERT_TRUE(h.RunUntil([] { return ZorvikTest::LastDialog() != nullptr; }, 60));
    Engine::Ref<DialogBox> blocked(ZorvikTest::LastDialog());
    EXPECT_EQ(blocked->text(), Text(Zorvik::LocalizedStrings::Onboarding_IOSPermissionsBlock));
    for (auto b : {DialogBox::Buttons::next, DialogBox::Buttons::OK, DialogBox::Buttons::yes})
        EXPECT_FALSE(ZorvikTest::PressDialog(blocked, b)) << "no button to press";

    // Granted in the settings: the next verify ends the wait.
    ASSERT_TRUE(h.RunUntil([&] { return w->callBackCount == 2; }, 60));
    w->onRequestPermissionResult("mic authorised");
    w->onRequestPermissionResult("cam authorised");
    ASSERT_TRUE(h.RunUntil([&] { return !task.IsRunning(); }, 60));
    EXPECT_TRUE(w->hasMicPermission && w->hasCamPermission);
    EXPECT_EQ(ZorvikTest::OpenDialogs().size(), 1u) << "the blocked dialog is shown once";
    // The wait is over by now, so these last two calls exercise just the parsing: a missing state
    // and an unknown one are logged as different errors.
    w->onRequestPermissionResult("mic");
    h.ExpectLogged("Abnormal output from IOSPermissions Plugin", Engine::LogType::Error);
    w->onRequestPermissionResult("mic maybe");
    h.ExpectLogged("Recieved unknown state string: \"maybe\"", Engine::LogType::Error);
}

}  // namespace
