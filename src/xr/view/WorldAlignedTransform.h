#pragma once
// Turns its object so that its forward faces a compass direction of the real
// world (AR objects). The compass is shared and on while any instance lives.

#include <cstdint>

#include "foundation/BaseComponent.h"
#include "platform/input/Compass.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class WorldAlignedTransform : public BaseComponent {
public:
    // A yaw offset in degrees.
    enum class AlignDirection : std::int32_t { None = -1, North = 0, East = 90, South = 180, West = 270 };

    // Per runtime: the shared compass and the live instances.
    struct ClassState {
        explicit ClassState(Engine::Runtime&) {}
        bool hasCompass = false;
        Engine::Compass compass;
        std::uint32_t s_counter = 0;
    };

    static Engine::Compass getCompass();
    static std::uint32_t s_counter();
    float Accuracy() const { return getCompass().headingAccuracy(); }
    AlignDirection Direction() const { return m_direction; }
    void SetDirection(AlignDirection direction) { m_direction = direction; }

    // Disables the component and puts the object back to its pose at wake.
    void TurnOff();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    AlignDirection m_direction = AlignDirection::None;
    Engine::Vector3 m_init_pos;
    Engine::Quaternion m_init_rot = Engine::Quaternion::identity;
    Engine::Vector3 m_init_scale{1, 1, 1};

private:
    static ClassState& Class();
};

}  // namespace Zorvik
