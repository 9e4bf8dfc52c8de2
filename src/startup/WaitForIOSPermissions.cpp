/*
 * Holds the iOS start-up until the microphone, and the camera when AR needs it, are granted.
 * DoScreen checks once without prompting, then loops between a dialog and a new request. Each
 * VerifyPermissions pass sets callBackCount to the number of answers it expects;
 * onRequestPermissionResult counts it down and records the outcome in the flags DoScreen reads.
 * The passes share that one counter, so one must end before the next begins.
 */
#include "startup/WaitForIOSPermissions.h"

#include <memory>
#include <sstream>
#include <vector>

#include "foundation/DialogBoxParams.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::WaitForIOSPermissions, "Zorvik.WaitForIOSPermissions");

namespace Zorvik {

namespace {

// Replaces the first of each placeholder and skips a missing one: deniedFmt with "mic" and
// "denied" gives "Permission request failed: mic denied".
std::string Format(std::string text, const std::string& a, const std::string& b) {
    if (auto i = text.find("{0}"); i != std::string::npos) text.replace(i, 3, a);
    if (auto i = text.find("{1}"); i != std::string::npos) text.replace(i, 3, b);
    return text;
}

}  // namespace

void WaitForIOSPermissions::AskPlugin(const char*, bool) {}

Engine::Coroutine WaitForIOSPermissions::VerifyPermissions(bool justCheck) {
    callBackCount = 1;
    AskPlugin("mic", justCheck);
    if (requireARPermissions) {
        callBackCount = 2;
        AskPlugin("cam", justCheck);
    }
    // At least one frame, so that a pass of the screen never spins within a frame.
    co_await Engine::NextFrame();
    Engine::WaitUntil answered([this] { return callBackCount < 1; });
    co_await answered;
}

void WaitForIOSPermissions::onRequestPermissionResult(const std::string& result) {
    // Counted before the text is parsed, so that an abnormal answer still lets VerifyPermissions
    // end.
    --callBackCount;
    std::istringstream in(result);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() < 2) {
        Engine::Debug::LogError("Abnormal output from IOSPermissions Plugin");
        return;
    }
    const std::string& which = words[0];
    const std::string& state = words[1];
    // Another name leaves the pointer null: its answer sets no permission, though a denial still
    // ends the asking.
    bool* flag = which == "mic" ? &hasMicPermission : which == "cam" ? &hasCamPermission : nullptr;
    if (state == "authorised") {
        if (flag) *flag = true;
    } else if (state == "denied") {
        // Nothing in this class sets it back to true, so the next dialog DoScreen puts up is the
        // one without a button.
        canAskForPermissions = false;
        if (flag) *flag = false;
        Engine::Debug::LogError(Format(deniedFmt, which, state));
    } else if (state == "notDetermined") {
        Engine::Debug::LogError(Format(deniedFmt, which, state));
    } else {
        Engine::Debug::LogError("Recieved unknown state string: \"" + state + "\"");
    }
}

Engine::Coroutine WaitForIOSPermissions::DoScreen(bool requireAR) {
    requireARPermissions = requireAR;
    co_await Engine::WaitForSecondsRealtime(kStartDelay_s);
    co_await VerifyPermissions(true);
    bool dialogShown = false;
    while (!(hasMicPermission && (!requireARPermissions || hasCamPermission))) {
        if (!dialogShown) {
            DialogBoxParams params = canAskForPermissions
                                         ? DialogBoxParams(LocalizedStrings::Onboarding_RequiresPermissions)
                                               .WithButtons(DialogBox::Buttons::next)
                                         : DialogBoxParams(LocalizedStrings::Onboarding_IOSPermissionsBlock)
                                               .WithButtons(DialogBox::Buttons::none);
            params.WithAnalyticsOverride({{DialogBox::Buttons::next, ACCEPT_ANALYTICS_NAME},
                                          {DialogBox::Buttons::none, SKIP_ANALYTICS_NAME}});
            if (NodeUI* ui = DialogBox::ui()) ui->Dialog(params);
            dialogShown = true;
        }
        if (canAskForPermissions) {
            while (DialogBox::m_lastButtonPressed() == DialogBox::Buttons::none)
                co_await Engine::WaitForSecondsRealtime(kPressPoll_s);
            // After a press the next pass may put up a fresh dialog, which is the blocked one if
            // the request was denied. Once asking is over this is skipped, so the blocked dialog
            // goes up a single time while the checks repeat behind it.
            dialogShown = false;
        }
        Engine::Debug::Log("About to Ask Permissions");
        co_await VerifyPermissions(false);
        Engine::Debug::Log("Asked Permissions");
    }
}

}  // namespace Zorvik
