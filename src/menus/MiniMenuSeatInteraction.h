#pragma once
// The tap target of one seat of the current experience, on the object that
// marks the seat's centre: a box collider (0.5 x 1.2 x 0.25 around
// (0, 0.75, 0), on the seat layer) that the interaction controller's ray
// hits. A quick tap opens the mini menu's seat menu; select held on it for
// more than 1 s opens the gesture grid at the seat instead.

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "ui/input/InteractionObject.h"

namespace Engine {
class BoxCollider;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class MiniMenuSeatInteraction : public BaseComponent, public InteractionObject {
public:
    static constexpr int kMaxSeatIndex = 3;
    static constexpr float kHoldForGestures_s = 1.0f;
    static inline const Engine::Vector3 kBoxSize{0.5f, 1.2f, 0.25f};
    static inline const Engine::Vector3 kBoxCentre{0.0f, 0.75f, 0.0f};

    std::int32_t seatIndex = -1;
    Engine::Ref<Engine::BoxCollider> box;
    bool showMenu = false;
    float heldDuration = 0;

    // The box of the seat, made when missing, with the seat's size and centre.
    Engine::BoxCollider* EnsureBox();
    void SetBoxEnabled(bool enabled);
    bool BoxEnabled() const;

    void OnEnter() override {}
    void OnExit() override {}
    void OnCancel() override;
    void OnTap() override;
    void OnBack() override {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void RegisterFields(Engine::ComponentFields<MiniMenuSeatInteraction>& f);

private:
    Engine::Coroutine RegisterWhenReady();
    void Register(bool on);

    bool m_registered = false;
    Engine::CoroutineHandle m_registering;
};

}  // namespace Zorvik
