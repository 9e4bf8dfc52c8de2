#include "avatar/live/PositionLimiterBase.h"

namespace Zorvik {

PositionLimiterBase::~PositionLimiterBase() = default;

void PositionLimiterBase::Update() {
    if (m_update_mode == UpdateMode::PerFrame) Apply();
}

void PositionLimiterBase::LateUpdate() {
    if (m_update_mode == UpdateMode::AfterAnimation) Apply();
}

Engine::Vector3 PositionLimiterBase::ToParentSpace(const Engine::Transform* limited, const Engine::Vector3& world) {
    const Engine::Transform* parent = limited ? limited->parent() : nullptr;
    return parent ? parent->InverseTransformPoint(world) : world;
}

}  // namespace Zorvik
