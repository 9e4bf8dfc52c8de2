/*
 * Switches the app between VR and AR and gives the other AR code its way to the platform and
 * components. Load creates the object, hands it the platform and then applies the wanted state.
 * Later switches come through enableAR and disableAR, which both use setAREnabled to keep the
 * platform, the mono camera and the object's active state in step. enableAR then creates the
 * start-up menu and waits on the Finished flag that ARStartup shares. Exceptions thrown by the
 * platform while switching are logged and do not stop the switch.
 */
#include "ar/ARSupport.h"

#include <exception>
#include <string>

#include "ar/ARStartup.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/SceneObjectExt.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARSupport, "Zorvik.ARSupport",
                          Engine::Field("m_scene_controller", &Zorvik::ARSupport::m_scene_controller),
                          Engine::Field("m_ar_raycaster", &Zorvik::ARSupport::m_ar_raycaster),
                          Engine::Field("m_ar_visualiser", &Zorvik::ARSupport::m_ar_visualiser),
                          Engine::Field("m_ar_plane_manager", &Zorvik::ARSupport::m_ar_plane_manager));

namespace Zorvik {

namespace {
Engine::Camera* MonoCamera() { return Head::exists() ? Head::instance()->MonoCamera() : nullptr; }

// Fills an unset reference from the object; false (after the error line) when it stays unset.
template <class T>
bool Require(Engine::Ref<T>& ref, Engine::GameObject* obj, const char* error) {
    // A reference filled from the scene data wins; only an empty one is looked up on the object.
    if (!ref) ref = Engine::Ref<T>(obj->GetComponent<T>());
    if (ref) return true;
    Engine::Debug::LogError(error);
    return false;
}
}  // namespace

void ARSupport::Wake() {
    Singleton<ARSupport>::Wake();
    m_ar_verified_ok = verifyARComponents();
    Engine::Debug::Log(std::string("AR Support - ") + (m_ar_verified_ok ? "All OK" : "Has Errors"));
    // Only the singleton instance registers. m_registered remembers this, so tearing down a
    // duplicate leaves the live instance's toggler and park action in place.
    if (DetectedDevice::isDynamicReality && instance() == this) {
        m_registered = true;
        ZorvikDynamicReality::setARToggler(this);
        ZorvikDynamicReality::sides().parkARScene.Set(this, [] {
            if (!ARSupport::exists()) return;
            ARSupport* ar = ARSupport::instance();
            ar->showARPlanes(false);
            if (ARSceneController* scene = ar->SceneController()) scene->forceFadeOutDestination();
        });
    }
    transform()->SetPosition(Engine::Vector3());
    transform()->SetRotation(Engine::Quaternion::identity);
    transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
}

void ARSupport::Teardown() {
    if (m_registered) {
        ZorvikDynamicReality::clearARToggler(this);
        ZorvikDynamicReality::sides().parkARScene.Remove(this);
    }
    Singleton<ARSupport>::Teardown();
}

// The four checks run independently, so one pass logs each missing component instead of stopping
// at the first.
bool ARSupport::verifyARComponents() {
    Engine::GameObject* obj = gameObject();
    if (!Require(m_scene_controller, obj, "AR Scene Controller not found on AR Support! Disabling AR!..."))
        SetEnabled(false);
    if (!Require(m_ar_raycaster, obj, "AR Raycaster not found on AR Support! Disabling AR!...")) SetEnabled(false);
    if (!Require(m_ar_visualiser, obj, "AR Cloud Visualiser not found on AR Support! Disabling AR!..."))
        SetEnabled(false);
    if (!Require(m_ar_plane_manager, obj, "AR Plane Manager not found on AR Support! Disabling AR!..."))
        SetEnabled(false);
    return enabled();
}

void ARSupport::Start() {
    // Load with enable_AR false does not deactivate the object, because setAREnabled returns early
    // when the request equals the initial false flag. This line does it instead.
    if (!m_ar_enabled) gameObject()->SetActive(false);
}

void ARSupport::OnEnable() {
    if (m_listening) return;
    m_listening = true;
    EventHandlers::Add(MakeHandler(this, &ARSupport::OnPostLoadExperience));
}

void ARSupport::OnDisable() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &ARSupport::OnPostLoadExperience));
}

IARPlatform* ARSupport::ARPlatform() const {
    // m_ar_platform is a raw pointer and would dangle once a platform that is a component is
    // destroyed. The Ref beside it turns empty then, and the platform is reported as none.
    if (m_platform_is_component && !m_ar_platform_owner) return nullptr;
    return m_ar_platform;
}

void ARSupport::Load(IARPlatform* platform, bool enable_AR) {
    auto tmpl = Engine::Resources::Load<Engine::Template>(kResource);
    if (!tmpl) {
        Engine::Debug::LogError(std::string("AR Support - resource '") + kResource + "' not found; no AR in this run.");
        return;
    }
    Engine::GameObject* obj = Engine::Instantiate(tmpl);
    if (!obj) return;
    SceneObjectExt::KeepAcrossScenes(obj, false);
    // The platform goes in before the enabled state, since setAREnabled can only start a platform
    // it already has. In the other order the flag would be set with the platform still off.
    if (ARSupport* support = obj->GetComponent<ARSupport>()) support->setPlatform(platform);
    if (exists()) instance()->setAREnabled(enable_AR);
}

void ARSupport::setPlatform(IARPlatform* platform) {
    if (m_ar_platform) {
        Engine::Debug::LogError("AR Platform already set, ignoring!");
        return;
    }
    m_ar_platform = platform;
    // Casts across from the interface to Component, giving null for a platform that is no
    // component. A null platform also gets here; it leaves m_ar_platform unset, so a later call
    // can still supply one.
    if (auto* component = dynamic_cast<Engine::Component*>(platform)) {
        m_platform_is_component = true;
        m_ar_platform_owner = Engine::Ref<Engine::Component>(component);
    }
    if (!platform || !DetectedDevice::isDynamicReality) return;
    try {
        // m_ar_enabled starts false and setAREnabled ignores a request equal to it, so the
        // platform is switched off here to match the flag.
        platform->disablePlatform();
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Failed to disable AR Platform:\n'" + platform->PlatformName() + "' - " + e.what());
    }
}

void ARSupport::setAREnabled(bool enable) {
    // A failed check is not final: it is repeated on each request, and the request is dropped only
    // if it fails again.
    if (!m_ar_verified_ok) {
        m_ar_verified_ok = verifyARComponents();
        if (!m_ar_verified_ok) {
            Engine::Debug::LogError("Can't toggle AR, ARSupport has errors!");
            return;
        }
    }
    if (enable == m_ar_enabled) return;
    // Set before the platform is called and not taken back if that throws, so the flag, the camera
    // and the object follow the request even when the platform failed. ARExistsAndEnabled asks the
    // platform itself.
    m_ar_enabled = enable;
    if (IARPlatform* platform = ARPlatform()) {
        Engine::Camera* camera = MonoCamera();
        if (enable) {
            // Taken before the platform starts and before the field of view is overwritten, so it
            // holds the VR values that the way out puts back.
            m_vr_cam_params = CameraParameters(camera);
            try {
                platform->enablePlatform();
            } catch (const std::exception& e) {
                Engine::Debug::LogError("Failed to enable AR Platform:\n'" + platform->PlatformName() + "' - " +
                                        e.what());
            }
            if (camera) {
                camera->fieldOfView = kARFieldOfView;
                camera->ResetAspect();
            }
        } else {
            try {
                platform->disablePlatform();
            } catch (const std::exception& e) {
                Engine::Debug::LogError("Failed to disable AR Platform:\n'" + platform->PlatformName() + "' - " +
                                        e.what());
            }
            if (camera) {
                if (m_vr_cam_params) m_vr_cam_params->CopyTo(camera);
                camera->ResetAspect();
                camera->ResetProjectionMatrix();
                camera->ResetWorldToCameraMatrix();
            }
        }
    }
    gameObject()->SetActive(m_ar_enabled);
}

void ARSupport::showARPlanes(bool show) {
    if (m_ar_plane_manager) m_ar_plane_manager->showARPlanes(show);
    if (m_ar_visualiser) m_ar_visualiser->gameObject()->SetActive(show);
}

float ARSupport::getAmbientLightEstimate() const {
    IARPlatform* platform = ARPlatform();
    const float e = platform ? platform->getAmbientLightEstimate() : 1.0f;
    // An estimate of 0.4 becomes 0.5 + 0.2 = 0.7, and 0 becomes 0.5, so the result does not fall
    // below 0.5 for estimates from 0 up. Just below 1 the formula approaches 1, so there is no
    // jump, and 1.3 stays 1.3. Without a platform the result is 1.
    return e < 1 ? 0.5f + e / 2 : e;
}

void ARSupport::SpawnARPlane(bool shouldAlignDiarama) {
    Engine::Camera* camera = MonoCamera();
    Engine::Transform* wrapper = m_ar_plane_manager ? m_ar_plane_manager->ARPlaneWrapper() : nullptr;
    if (!camera || !wrapper) {
        Engine::Debug::LogError("AR Support - no camera or plane wrapper for a manual plane");
        return;
    }
    // The offset is in camera space and has length 1, as 0.1682² + 0.9857529² is about 1; it
    // points roughly 10 degrees below the view direction. The result is then converted to the
    // wrapper's local space, in which the plane is stored.
    const Engine::Vector3 world = camera->transform()->TransformPoint(Engine::Vector3(0, -0.1682f, 0.9857529f));
    const Engine::Vector3 position = wrapper->InverseTransformPoint(world);
    // Keeps only the camera's heading, so the plane stays level when the device is tilted or
    // rolled.
    const Engine::Quaternion rotation = Engine::Quaternion::Euler(0, camera->transform()->eulerAngles().y, 0);
    int& counter = Engine::Runtime::Get().Service<Counter>().counter;
    auto info = std::make_shared<ARPlaneManager::ARPlaneInfo>(std::to_string(counter), position, rotation,
                                                              Engine::Vector2(0.1f, 0.1f), Engine::Vector3());
    m_ar_plane_manager->addARPlane(info);
    ++counter;
    if (shouldAlignDiarama) StartCoroutine(WaitThenCastRay(0.25));
}

// Casts at the middle of the width and a third of the height: (540, 640) on a 1080 by 1920 screen.
// The ray caster is checked after the wait, as it may have gone meanwhile.
Engine::Coroutine ARSupport::WaitThenCastRay(double time_s) {
    co_await Engine::WaitForSeconds(time_s);
    if (m_ar_raycaster)
        m_ar_raycaster->raycastNow(Engine::Vector2(static_cast<float>(Engine::Screen::width() / 2),
                                                   static_cast<float>(Engine::Screen::height() / 3)));
}

bool ARSupport::ARExistsAndEnabled() {
    if (!exists()) return false;
    IARPlatform* platform = instance()->ARPlatform();
    return platform && platform->isPlatformEnabled();
}

Engine::Coroutine ARSupport::enableAR(bool skip_setup) {
    if (NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance()) avatar->SnapToCorrectSeat();
    setAREnabled(true);
    if (skip_setup) {
        m_ar_setup_complete = true;
        co_return;
    }
    co_await Engine::WaitFrames(2);
    // Must come before the menu is instantiated, because the start-up's Awake can run setup and
    // run at once, and both read this flag.
    ARStartup::SetDisplayTutorials(true);
    Engine::Ref<Engine::GameObject> menu;
    if (auto tmpl = Engine::Resources::Load<Engine::Template>(kStartupMenuResource))
        menu = Engine::Ref<Engine::GameObject>(Engine::Instantiate(tmpl));
    else
        Engine::Debug::LogError(std::string("AR Support - resource '") + kStartupMenuResource + "' not found");
    // The flag is shared state, so the wait needs no pointer to the menu. The Ref is tested
    // afterwards because the menu may have been destroyed in the meantime.
    do {
        co_await Engine::NextFrame();
    } while (!ARStartup::Finished());
    if (menu) Engine::Object::Destroy(menu.get(), kStartupMenuLinger_s);
    m_ar_setup_complete = true;
}

Engine::Coroutine ARSupport::disableAR() {
    // Switches off first, so the components drop their AR state when the platform has already been
    // told to stop. The last wait ends the coroutine one frame later.
    setAREnabled(false);
    m_ar_setup_complete = false;
    if (m_scene_controller) m_scene_controller->onDisableAR();
    if (m_ar_raycaster) m_ar_raycaster->onDisableAR();
    if (m_ar_plane_manager) m_ar_plane_manager->onDisableAR();
    co_await Engine::NextFrame();
}

void ARSupport::checkARCompatible(std::function<void()> SupportedCallback, std::function<void()> NotSupportedCallback) {
    // The platform takes over both callbacks and decides which to call. Without a platform the
    // negative callback runs before this function returns, and it may be empty.
    if (IARPlatform* platform = ARPlatform()) {
        platform->checkIfARSupported(std::move(SupportedCallback), std::move(NotSupportedCallback));
        return;
    }
    if (NotSupportedCallback) NotSupportedCallback();
}

void ARSupport::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    DragToLook::SetActive(true);
    Engine::Camera* camera = MonoCamera();
    if (!camera) return;
    if (ZorvikDynamicReality::isAR()) {
        m_original_camera_clear_flags = camera->clearFlags;
        camera->clearFlags = DetectedDevice::isEditor ? Engine::CameraClearFlags::SolidColor
                                                      : Engine::CameraClearFlags::Depth;
    } else if (m_original_camera_clear_flags) {
        // Reached outside AR, and only once a load in AR has saved the flags; before that the
        // camera is left as it is.
        camera->clearFlags = *m_original_camera_clear_flags;
    }
}

}  // namespace Zorvik
