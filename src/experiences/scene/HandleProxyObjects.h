#pragma once
// Keeps the scene's "PROXY OBJECTS" at the user's head height: after the
// scene load it finds them and remembers their position; every frame with a
// local avatar they move to the head, raised by their initial height minus
// the avatar skeleton's camera height.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class HandleProxyObjects : public BaseComponent {
public:
    static constexpr const char* kProxyObjectsName = "PROXY OBJECTS";

    Engine::Ref<Engine::GameObject> obj;
    Engine::Vector3 initialPosition;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
