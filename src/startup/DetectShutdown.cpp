/*
 * Connects the app's quit requests to its shutdown steps. Start records the component in the
 * shared State and registers callbacks for the back controls and the options menu. The menu's
 * request goes through HandleOptionsMenuQuit to the HandleExit coroutine, which asks the user
 * before it calls AppState::QuitTo3D. gracefullShutdown is static and works without a component.
 */
#include "startup/DetectShutdown.h"

#include "avatar/live/ZorvikAvatar.h"
#include "backend/AccountSync.h"
#include "backend/Analytics.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/SceneObjectExt.h"
#include "menus/OptionsMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "startup/AppState.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"
#include "ui/panes/DialogBox.h"
#include "ui/bubbles/NodeUI.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DetectShutdown, "Zorvik.DetectShutdown");

namespace Zorvik {

namespace {
DetectShutdown::State& StateOf() { return Engine::Runtime::Get().Service<DetectShutdown::State>(); }
}  // namespace

DetectShutdown* DetectShutdown::thisobj() { return StateOf().thisobj.get(); }

void DetectShutdown::Start() {
    StateOf().thisobj = Engine::Ref<DetectShutdown>(this);
    // A yes to the back controls' quit question quits through the graceful shutdown.
    BackAndClose::SetQuitSink([] { AppState::QuitTo3D(); });
    // The options menu's "Exit" asks here.
    OptionsMenu::SetExitSource([] { HandleOptionsMenuQuit(); });
}

void DetectShutdown::OnDestroy() {
    // Only the component recorded last clears the callbacks. If another one has started since,
    // they belong to it, and clearing them here would cut off its exit handling.
    if (StateOf().thisobj.rawPointer() == this) {
        BackAndClose::SetQuitSink({});
        OptionsMenu::SetExitSource({});
    }
}

void DetectShutdown::gracefullShutdown() {
    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ...");
    // Raised before anything is taken down, so code that runs during the steps below can already
    // see that the app is closing.
    AppState::SetShuttingDown(true);
    Analytics::Shutdown();

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... AcntSync ...");
    // Account data is finalised while the network objects and the avatar still exist; both are
    // destroyed further down.
    if (AccountSync::exists()) AccountSync::instance()->finalise();

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... NetOb...");
    if (NetObjects::exists())
        if (Engine::GameObject* go = NetObjects::instance()->gameObject()) SceneObjectExt::Destroy(go);

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... Avtr...");
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance())
        if (Engine::GameObject* go = avatar->gameObject()) Engine::Object::Destroy(go);

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... SysMen...");
    if (SystemMenu::exists())
        if (Engine::GameObject* go = SystemMenu::instance()->gameObject()) SceneObjectExt::Destroy(go);

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... done");
}

void DetectShutdown::HandleOptionsMenuQuit() {
    DetectShutdown* host = thisobj();
    if (!host) {
        Engine::Debug::LogWarning("DetectShutdown: no shutdown component to confirm the exit");
        return;
    }
    host->StartCoroutine(host->HandleExit());
}

Engine::Coroutine DetectShutdown::HandleExit() {
    Engine::Debug::Log("OptionsMenu.HandleExit");
    if (SystemMenu::exists()) SystemMenu::Close();
    // Leaves two frames between closing the system menu and opening the dialog.
    co_await Engine::WaitFrames(2);
    NodeUI* ui = DialogBox::ui();
    // With no UI to ask the question, the request is dropped and the app goes on.
    if (!ui) co_return;
    // Held as a Ref because the dialog can be destroyed while this coroutine waits; the Ref then
    // tests false and the wait ends.
    const Engine::Ref<DialogBox> dialog(
        ui->Dialog(DialogBoxParams(LocalizedStrings::Menu_ConfirmExit).WithButtons(DialogBox::Buttons::yesNo)));
    Engine::Debug::Log("OptionsMenu.HandleExit - waiting for dialog box result");
    // Closed without a press (by another screen) reports none: the app goes on.
    auto closed = Engine::WaitUntil([dialog] { return !dialog || !dialog->isOpen(); });
    co_await closed;
    // A dialog that is gone can no longer be read, so it counts as none, and only an explicit yes
    // quits.
    const DialogBox::Buttons pressed = dialog ? dialog->m_buttonPressed : DialogBox::Buttons::none;
    Engine::Debug::Log(std::string("OptionsMenu.HandleExit - Dialog box result was") + DialogButtonName(pressed));
    if (pressed == DialogBox::Buttons::yes) AppState::QuitTo3D();
}

void DetectShutdown::OnApplicationQuit() {
    Engine::Debug::Log("DetectShutdown: application quit");
    // Only raises the flag, for quits that did not pass through gracefullShutdown; no manager is
    // destroyed here.
    AppState::SetShuttingDown(true);
}

}  // namespace Zorvik
