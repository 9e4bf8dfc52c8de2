/*
 * Runs the AR session on behalf of ARSupport, which drives it through IARPlatform. Wake checks the
 * scene references, the coroutine begun in Start hands this object to ARSupport, and LateUpdate
 * copies the session's pose to the camera rig. A support check is a chain of coroutines, from the
 * availability query to a message or the install flow, and answers through one of two callbacks
 * unless a newer request stops it. The session reference is shared by these paths and is empty
 * while ReCreateSession swaps the component, so its users test it first.
 */
#include "ar/GoogleARSupport.h"

#include <utility>

#include "ar/ARSupport.h"
#include "foundation/DetectedDevice.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/EventHandlers.h"
#include "platform/ar/ARLifecycleManager.h"
#include "platform/ar/ARSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GoogleARSupport, "Zorvik.GoogleARSupport",
                          Engine::Field("m_cloud_visualiser", &Zorvik::GoogleARSupport::m_cloud_visualiser),
                          Engine::Field("m_ar_plane_manager", &Zorvik::GoogleARSupport::m_ar_plane_manager),
                          Engine::Field("m_ambient", &Zorvik::GoogleARSupport::m_ambient),
                          Engine::Field("m_ar_session", &Zorvik::GoogleARSupport::m_ar_session),
                          Engine::Field("BackgroundRendererMaterial",
                                        &Zorvik::GoogleARSupport::BackgroundRendererMaterial),
                          Engine::Field("m_ar_background_renderer", &Zorvik::GoogleARSupport::m_ar_background_renderer),
                          Engine::Field("m_create_background_renderer",
                                        &Zorvik::GoogleARSupport::m_create_background_renderer));

namespace Zorvik {

// Stops the coroutine on the behaviour that started it, which is usually not the adapter. If that
// behaviour is gone, only the record is cleared.
void GoogleARSupport::LongTask::Stop() {
    if (Engine::Behaviour* b = owner.get()) b->StopCoroutine(handle);
    owner.reset();
    handle = {};
}

// An inactive object cannot run coroutines, so both candidates are tested: first the reality
// switch, then, with a logged error, this object. If neither is active the task is not started and
// the returned LongTask is empty, which tests as false.
GoogleARSupport::LongTask GoogleARSupport::RunOnRealitySwitch(Engine::Coroutine task, const char* what) {
    LongTask t;
    Engine::Behaviour* owner = nullptr;
    if (ZorvikDynamicReality::exists() && ZorvikDynamicReality::instance()->gameObject()->activeInHierarchy())
        owner = ZorvikDynamicReality::instance();
    if (!owner) {
        Engine::Debug::LogError(std::string("GoogleAR - no reality switch to run ") + what + " on");
        if (!gameObject()->activeInHierarchy()) return t;
        owner = this;
    }
    t.owner = Engine::Ref<Engine::Behaviour>(owner);
    t.handle = owner->StartCoroutine(std::move(task));
    return t;
}

void GoogleARSupport::Wake() {
    Singleton<GoogleARSupport>::Wake();
    Engine::Debug::Log("GoogleAR - Enable");
    if (!m_ambient || !m_ar_plane_manager || !m_ar_session || !m_cloud_visualiser) {
        Engine::Debug::LogError("GoogleAR - References dropped off! Disabling! No AR for you!");
        // The flag is needed besides the deactivation, because enablePlatform can make the object
        // active again; Start and the focus step of LateUpdate then still hold back.
        m_broken = true;
        gameObject()->SetActive(false);
        return;
    }
    // Reached only with all four references set, so a broken adapter announces no view mode.
    ViewModeChanged changed(ViewModeChanged::ViewMode::Mono);
    EventHandlers::Send(changed);
}


void GoogleARSupport::Start() {
    if (!m_broken) StartCoroutine(DoStart());
}

void GoogleARSupport::WaitForCofig() {
    Engine::ARCoreSession* session = Engine::ARLifecycleManager::SessionComponent();
    if (!session || !session->SessionConfig) return;
    // The setting goes into the configuration object itself, which ReCreateSession hands on to the
    // next session, so it need not be repeated after a swap.
    session->SessionConfig->CameraFocusMode = Engine::CameraFocusMode::Auto;
    autoFocusSet = true;
}

// The background renderer gets its material before ARSupport::Load passes this object on as the
// platform, so that an enablePlatform call from then on finds it ready to switch on.
Engine::Coroutine GoogleARSupport::DoStart() {
    if (m_create_background_renderer && !m_ar_background_renderer) {
        if (Engine::Camera* camera = Head::exists() ? Head::instance()->MonoCamera() : nullptr)
            m_ar_background_renderer = Engine::Ref<Engine::ARCoreBackgroundRenderer>(
                camera->gameObject()->AddComponent<Engine::ARCoreBackgroundRenderer>());
    }
    if (Engine::ARCoreBackgroundRenderer* renderer = m_ar_background_renderer.get()) {
        renderer->BackgroundMaterial = BackgroundRendererMaterial;
        renderer->SetEnabled(false);
    }
    Engine::Debug::Log("GoogleAR - Enabling AR support");
    ARSupport::Load(this, !DetectedDevice::isDynamicReality);

    Engine::Debug::Log("GoogleAR - Enablng session");
    if (!m_ar_session) {
        Engine::Debug::LogError("AR Session is null, waiting for AR session to be created.");
        // The condition reads the member anew at each test, so a session assigned by other code
        // ends the wait.
        auto ready = Engine::WaitUntil([this] { return static_cast<bool>(m_ar_session); });
        co_await ready;
    }
    // Reached only where AR is on from the start (no reality switch).
    m_ar_session->SetEnabled(true);
    // With estimation off the estimator holds 1, so the light and the shader value stay neutral
    // until it is turned on again.
    if (m_ambient && m_ambient->m_light_estimator) m_ambient->m_light_estimator->setAmbientEstimationEnabled(false);
}

void GoogleARSupport::LateUpdate() {
    if (!m_broken && !autoFocusSet) WaitForCofig();
    if (!m_camera_rig_looked_up) {
        // Set before the search, which therefore runs once whatever it finds.
        m_camera_rig_looked_up = true;
        if (Head::exists())
            if (CameraRig* rig = Head::instance()->CameraRig.get())
                m_camera_rig = Engine::Ref<Engine::Transform>(rig->transform());
    }
    // Both references are read afresh each frame because the session component can be replaced; a
    // frame without one leaves the rig at its last pose.
    Engine::Transform* rig = m_camera_rig.get();
    Engine::ARCoreSession* session = m_ar_session.get();
    if (!rig || !session) return;
    // The session's world pose becomes the rig's local pose, so the rig's parent still offsets it:
    // with an unrotated, unscaled parent at (10, 0, 0), a session at (1, 0, 2) puts the rig at
    // (11, 0, 2).
    rig->SetLocalPosition(session->transform()->position());
    rig->SetLocalRotation(session->transform()->rotation());
}

// Pieces that are missing are skipped, and the answer is true in either case.
bool GoogleARSupport::enablePlatform() {
    gameObject()->SetActive(true);
    if (m_ar_session) m_ar_session->gameObject()->SetActive(true);
    if (m_ar_background_renderer) m_ar_background_renderer->SetEnabled(true);
    Engine::Debug::Log("GoogleAR - Enabling AR, connecting...");
    // disablePlatform does not clear this flag, so the branch is taken on the first enabling only.
    if (!connected) {
        if (m_ar_background_renderer) m_ar_background_renderer->SetEnabled(true);
        connected = true;
    }
    m_platform_enabled = true;
    return true;
}

void GoogleARSupport::disablePlatform() {
    gameObject()->SetActive(false);
    // The adapter is already inactive here, so without an active reality switch nothing is started
    // and the old session stays. The returned task is not kept, so this one cannot be stopped
    // later as the check and the install can.
    RunOnRealitySwitch(ReCreateSession(), "ReCreateSession");
    if (m_ar_background_renderer) {
        m_ar_background_renderer->SetEnabled(false);
        Engine::Debug::Log("GoogleAR - Disabling background camera");
    }
    m_platform_enabled = false;
}

Engine::Coroutine GoogleARSupport::ReCreateSession() {
    if (!m_ar_session) {
        Engine::Debug::LogError("AR session cannot be be re-created as it does not exist!");
        co_return;
    }
    // The object and the configuration are taken out first, since the component that leads to both
    // is destroyed next; the shared pointer keeps the configuration alive in between.
    Engine::Ref<Engine::GameObject> holder(m_ar_session->gameObject());
    std::shared_ptr<Engine::ARCoreSessionConfig> config = m_ar_session->SessionConfig;
    Engine::Object::DestroyImmediate(m_ar_session.get());
    m_ar_session.reset();
    co_await Engine::NextFrame();
    // The object may have been destroyed during the frame of waiting.
    if (!holder) {
        Engine::Debug::LogError("AR session cannot be be re-created as its object is gone!");
        co_return;
    }
    auto* session = holder->AddComponent<Engine::ARCoreSession>();
    session->CameraConfigFilter = Engine::Resources::Load<Engine::ARCoreCameraConfigFilter>(kCameraConfigFilterResource);
    session->SessionConfig = config;
    session->SetEnabled(true);
    // Published last, so whoever finds the reference set again gets a session that already has its
    // configuration.
    m_ar_session = Engine::Ref<Engine::ARCoreSession>(session);
}

float GoogleARSupport::getAmbientLightEstimate() const { return m_ambient ? m_ambient->AmbientEstimate() : 1.0f; }

// Switches the feeder's whole object, so while the cloud is hidden no points are copied either.
void GoogleARSupport::showPointCloud(bool show) {
    if (m_cloud_visualiser) m_cloud_visualiser->gameObject()->SetActive(show);
}

void GoogleARSupport::checkIfARSupported(std::function<void()> SupportedCallback,
                                         std::function<void()> NotSupportedCallback) {
    if (m_check_compatibility) {
        Engine::Debug::LogError("Several CheckARCompatibility tasks are trying to run! Stopping the earlier one.");
        // The stopped check calls neither of its callbacks; the newer request gives the answer.
        m_check_compatibility.Stop();
    }
    m_check_compatibility = RunOnRealitySwitch(
        CheckARCompatibility(std::move(SupportedCallback), std::move(NotSupportedCallback)), "CheckARCompatibility");
}

Engine::Coroutine GoogleARSupport::CheckARCompatibility(Callback SupportedCallback, Callback NotSupportedCallback) {
    auto task = Engine::ARSession::CheckApkAvailability();
    // Started at time 12.0, the wait gives up on the first frame at or after 17.0.
    const double limit = Engine::Time::time() + kAvailabilityLimit_s;
    while (!task->isDone() && Engine::Time::time() < limit) co_await Engine::NextFrame();
    if (!task->isDone()) {
        // Cleared before the callback, so that a callback which asks again does not find this
        // check still listed as running.
        m_check_compatibility = {};
        if (NotSupportedCallback) NotSupportedCallback();
        Engine::Debug::LogError("DRM AR Result After " + Engine::NameOf(task->Result()));
        Engine::Debug::LogError("GoogleARCore.Session.CheckApkAvailability did not return");
        co_return;
    }
    const Engine::ApkAvailabilityStatus status = task->Result();
    Engine::Debug::Log("CheckApkAvailability result: " + Engine::NameOf(status));
    using S = Engine::ApkAvailabilityStatus;
    switch (status) {
        case S::UnknownError:
        case S::UnknownChecking:
        case S::UnknownTimedOut: {
            Engine::Coroutine dialog = DisplayUnknown(NotSupportedCallback);
            co_await std::move(dialog);
            break;
        }
        case S::UnsupportedDeviceNotCapable: {
            Engine::Coroutine dialog = DisplayNotSupported(NotSupportedCallback);
            co_await std::move(dialog);
            break;
        }
        // The install task receives copies of both callbacks and answers in place of the check,
        // which ends without waiting for it. From then on checkRunning can be false while
        // installRunning is true.
        case S::SupportedNotInstalled:
            StartInstall(SupportedCallback, NotSupportedCallback, LocalizedStrings::Menu_ArCore_Install);
            break;
        case S::SupportedApkTooOld:
            StartInstall(SupportedCallback, NotSupportedCallback, LocalizedStrings::Menu_ArCore_Update);
            break;
        case S::SupportedInstalled:
            if (SupportedCallback) SupportedCallback();
            break;
        default: {
            // A value the platform does not define: as unknown.
            Engine::Coroutine dialog = DisplayUnknown(NotSupportedCallback);
            co_await std::move(dialog);
            break;
        }
    }
    m_check_compatibility = {};
}

// The install has a record of its own because the check that led to it ends at once. A second
// request stops the first, whose callbacks are then not called.
void GoogleARSupport::StartInstall(Callback SupportedCallback, Callback NotSupportedCallback,
                                   LocalizedStrings DialogString) {
    if (m_handle_install) {
        Engine::Debug::LogError("Several HandleInstall tasks are trying to run! Stopping the earlier one.");
        m_handle_install.Stop();
    }
    m_handle_install = RunOnRealitySwitch(
        HandleInstall(std::move(SupportedCallback), std::move(NotSupportedCallback), DialogString), "HandleInstall");
}

// A missing dialog, a "no" and a refusal at the platform's own prompt all go straight to
// NotSupportedCallback; other failures show a message first and leave the callback to it.
Engine::Coroutine GoogleARSupport::HandleInstall(Callback SupportedCallback, Callback NotSupportedCallback,
                                                 LocalizedStrings DialogString) {
    NodeUI* ui = DialogBox::ui();
    if (!ui) {
        // Nobody can be asked: as a declined install.
        Engine::Debug::LogError("GoogleAR - no dialog to ask for the install on");
        m_handle_install = {};
        if (NotSupportedCallback) NotSupportedCallback();
        co_return;
    }
    // The answer is polled from a value shared by all dialogs, so the loop relies on it being none
    // until this question is answered.
    ui->Dialog(DialogBoxParams(DialogString).WithButtons(DialogButtons::yesNo));
    while (DialogBox::m_lastButtonPressed() == DialogButtons::none) co_await Engine::NextFrame();
    if (DialogBox::m_lastButtonPressed() == DialogButtons::no) {
        // Cleared first, so that installRunning is already false inside the callback.
        m_handle_install = {};
        if (NotSupportedCallback) NotSupportedCallback();
        co_return;
    }
    // The argument tells ARCore that the user asked for the install, having just pressed yes.
    auto install = Engine::ARSession::RequestApkInstallation(true);
    co_await install;
    const Engine::ApkInstallationStatus status = install->Result();
    Engine::Debug::Log("RequestApkInstallation result: " + Engine::NameOf(status));
    // Success is taken as the answer, with no second availability check.
    if (status == Engine::ApkInstallationStatus::Success) {
        if (SupportedCallback) SupportedCallback();
    } else if (status == Engine::ApkInstallationStatus::ErrorUserDeclined) {
        if (NotSupportedCallback) NotSupportedCallback();
    } else {
        Engine::Coroutine dialog = DisplayNotSupported(NotSupportedCallback);
        co_await std::move(dialog);
    }
    m_handle_install = {};
}

// Not a coroutine itself: it returns the one DisplayMessage creates, for the caller to await.
Engine::Coroutine GoogleARSupport::DisplayUnknown(Callback callback) {
    return DisplayMessage(LocalizedStrings::Menu_ArCore_Unknown, std::move(callback));
}

Engine::Coroutine GoogleARSupport::DisplayNotSupported(Callback callback) {
    return DisplayMessage(LocalizedStrings::Menu_ArCore_Not_Supported, std::move(callback));
}

Engine::Coroutine GoogleARSupport::DisplayMessage(LocalizedStrings message, Callback callback) {
    NodeUI* ui = DialogBox::ui();
    if (!ui) {
        // No dialog to show: the answer still comes, as the OK would give it.
        Engine::Debug::LogError("GoogleAR - no dialog to show the AR answer on");
        if (callback) callback();
        co_return;
    }
    DialogBoxParams params(message);
    // The button action holds its own copy of the callback, since it travels with the parameters
    // into the dialog's task.
    params.WithButtons(DialogButtons::OK).WithButtonAction(DialogButtons::OK, [callback](DialogButtons) {
        if (callback) callback();
    });
    Engine::Coroutine dialog = ui->DialogTask(std::move(params));
    co_await std::move(dialog);
}

}  // namespace Zorvik
