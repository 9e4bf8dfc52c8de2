#pragma once
// Keeps a point inside a box in the anchor's local space (the anchor's scale
// applies): the local point is clamped to m_min..m_max per axis, then scaled
// per axis by m_axis (0 pins that axis to the anchor's plane). Inverted
// corners clamp as the engine's clamp does (the minimum wins below it).

#include "avatar/live/PositionLimiterBase.h"

namespace Zorvik {

class LocalPositionLimit : public PositionLimiterBase {
public:
    ~LocalPositionLimit() override;

    Engine::Vector3 m_axis;
    Engine::Vector3 m_min;
    Engine::Vector3 m_max;

    void Apply() override;
    Engine::Vector3 GetLocalPosition() override;
    Engine::Vector3 GetLimitedPosition(const Engine::Vector3& world) override;
    // The last clamped and scaled local point GetLocalPosition made.
    const Engine::Vector3& difference() const noexcept { return m_difference; }

    void Start() override;

private:
    Engine::Vector3 LimitLocal(const Engine::Vector3& world) const;
    Engine::Vector3 m_difference;
};

}  // namespace Zorvik
