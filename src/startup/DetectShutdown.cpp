#include "startup/DetectShutdown.h"

#include "avatar/live/ZorvikAvatar.h"
#include "backend/AccountSync.h"
#include "backend/Analytics.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "startup/AppState.h"
#include "startup/StartupServices.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DetectShutdown, "Zorvik.DetectShutdown");

namespace Zorvik {

namespace {
DetectShutdown::State& StateOf() { return Engine::Runtime::Get().Service<DetectShutdown::State>(); }
}  // namespace

DetectShutdown* DetectShutdown::thisobj() { return StateOf().thisobj.get(); }

void DetectShutdown::Start() { StateOf().thisobj = Engine::Ref<DetectShutdown>(this); }

void DetectShutdown::gracefullShutdown() {
    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ...");
    AppState::SetShuttingDown(true);
    Analytics::Shutdown();
    auto& services = StartupServices::Get();

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... AcntSync ...");
    if (AccountSync::exists()) AccountSync::instance()->finalise();

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... NetOb...");
    services.DestroyNetworkObjectManager();

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... Avtr...");
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance())
        if (Engine::GameObject* go = avatar->gameObject()) Engine::Object::Destroy(go);

    Engine::Debug::Log("DETECTSHUTDOWN:gracefullShutdown ... SysMen...");
    services.DestroySystemMenu();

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
    using Services = StartupServices;
    Engine::Debug::Log("OptionsMenu.HandleExit");
    Services::Get().CloseSystemMenu();
    co_await Engine::WaitFrames(2);
    auto dialog = Services::Get().ShowDialog(LocalizedStrings::Menu_ConfirmExit, Services::Buttons::yesNo);
    Engine::Debug::Log("OptionsMenu.HandleExit - waiting for dialog box result");
    // Closed without a press (by another screen) counts as no.
    Engine::WaitUntil pressed([dialog] { return !dialog->open(); });
    co_await pressed;
    Engine::Debug::Log(std::string("OptionsMenu.HandleExit - Dialog box result was") +
                       Services::ButtonName(dialog->pressed()));
    if (dialog->pressed() == Services::Button::yes) AppState::QuitTo3D();
}

void DetectShutdown::OnApplicationQuit() {
    Engine::Debug::Log("DetectShutdown: application quit");
    AppState::SetShuttingDown(true);
}

}  // namespace Zorvik
