#pragma once
// Selection of 3D objects, a singleton, and the app-wide input-disabled
// count.
//
// The count: every DisableInput adds one and every EnableInput takes one
// away; it never goes below 0, so an extra release cannot bank a block.
// While it is above 0 the gaze pointer, this controller's selection and the
// menu ball do nothing. The count (and the cached layer numbers) belong to
// the runtime, not to the component: they hold with or without a controller.
//
// Each frame, with input on, something registered and a head, one ray (the
// finger's in the phone view and AR, the active camera's forward otherwise)
// up to 10000 m against HitLayers decides which registrations are under the
// pointer: a registration is hit only when the collider hit is on its very
// object (not on a child). For each registration in order, a hit gets
// exactly one of: OnTap (select went down this frame), OnBack ("Fire2" went
// down), OnCancel (cancel mode, every frame), or — when not yet active —
// OnEnter and its outline shown. A registration not hit that was active gets
// OnExit and its outline fades. So a press in the frame the pointer arrives
// taps without entering; the next frame without a press enters.
//
// On the phone-viewer profile the phone view casts only in the frame of a
// double tap (a second select press within 0.2 s), or every frame in AR.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Ray.h"
#include "ui/input/IInteractionControls.h"
#include "ui/input/InteractionObject.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Outline;

// One registration.
struct InteractionObjectInstance {
    Engine::Ref<Engine::GameObject> sceneObject;
    InteractionObject* interactionObject = nullptr;
    Engine::Ref<Outline> outline;
    bool active = false;
    // The interaction object as an engine object, when it is one: a
    // destroyed one is no longer told anything.
    Engine::Ref<Engine::Object> owner;
    bool hasOwner = false;
    // Tells registrations apart (the same pair may be registered twice).
    std::uint64_t serial = 0;
};

class InteractionController : public Singleton<InteractionController> {
public:
    static constexpr float distance = 10000.0f;
    // Two select presses closer than this make a double tap.
    static constexpr float kDoubleTap_s = 0.2f;

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        int inputDisabledCount = 0;
        int _interactionLayer = -1;
        int _interactionNoReciculeLayer = -1;
    };
    static ClassState& Class();

    static void DisableInput();
    static void EnableInput();
    static int inputDisabledCount() { return Class().inputDisabledCount; }
    static bool inputDisabled() { return Class().inputDisabledCount > 0; }
    // The layers "Interaction" and "InteractionNoReticule", looked up once.
    static int InteractionLayer();
    static int InteractionNoReticuleLayer();

    // --- Scene data ---
    int HitLayers = 0;

    // Throws std::invalid_argument when the object has no collider, or when
    // no interaction object is given and the object has none.
    void RegisterObject(Engine::GameObject* obj, InteractionObject* interaction = nullptr);
    // Removes the first registration of that object and interaction object:
    // an active one exits first, its outline hides at once. Throws
    // std::invalid_argument when there is none.
    void UnregisterObject(Engine::GameObject* obj, InteractionObject* interaction = nullptr);
    bool IsRegistered(const InteractionObject* interaction) const;
    const std::vector<InteractionObjectInstance>& interactionObjects() const noexcept { return m_interactionObjects; }

    void SetCustomControls(IInteractionControls* controls, bool protect);
    bool SelectDown() const;
    bool SelectUp() const;
    bool SelectHeld() const;
    bool IsBack() const;

    void setCancel(bool cancel) { canceled = cancel; }
    bool IsCancel() const { return canceled; }
    bool getCancel() const { return canceled; }
    bool doubleTapped() const { return doubleTap; }
    // The registration hit this frame, or none.
    const InteractionObjectInstance* LastHitObj() const { return m_lastHit ? &*m_lastHit : nullptr; }
    Engine::GameObject* LastHitSceneObject() const { return m_lastHitObject.get(); }

    void Update() override;

    IInteractionControls* customControls = nullptr;
    bool DontAllowOrientationControllerToFubarCustomControls = false;
    float lastDown = 0;
    bool doubleTap = false;
    bool canceled = false;

private:
    // The ray of this frame; false when none is cast.
    bool SelectionRay(Engine::Ray& ray) const;
    static std::string Describe(const Engine::GameObject* obj);
    static bool Alive(const InteractionObjectInstance& r);

    std::vector<InteractionObjectInstance> m_interactionObjects;
    std::optional<InteractionObjectInstance> m_lastHit;
    std::uint64_t m_serial = 0;
    Engine::Ref<Engine::GameObject> m_lastHitObject;
};

}  // namespace Zorvik
