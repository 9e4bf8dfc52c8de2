#pragma once
// Keeps a point within a distance band along its direction from the anchor,
// stopping at the first collider on the mask's layers: a ray from
// m_min_distance out to m_max_distance; on a hit the point goes to the hit,
// on a miss it keeps its own distance (or goes to the maximum in
// DefaultToMaxDistance), clamped to the band. A zero mask casts nothing and
// leaves the point at the minimum distance. A point on the anchor has no
// direction and gives the anchor itself.

#include <string>

#include "avatar/live/PositionLimiterBase.h"
#include "platform/math/Ray.h"

namespace Zorvik {

class LocalPositionLimitRaycast : public PositionLimiterBase {
public:
    enum class Mode : int { DefaultToMinDistance = 1, DefaultToMaxDistance = 2, OnHitOnly = 3 };

    ~LocalPositionLimitRaycast() override;

    Mode m_mode = Mode::OnHitOnly;
    int m_physics_mask = 0;
    float m_min_distance = 1.0f;
    float m_max_distance = 1.0f;

    void Apply() override;
    Engine::Vector3 GetLocalPosition() override;
    Engine::Vector3 GetLimitedPosition(const Engine::Vector3& world) override;
    void setDistanceLimits(float min, float max);
    // Target null: this limiter's own transform. Anchor null: logged, and the
    // limiter disables itself.
    void init(Engine::Transform* target, Engine::Transform* anchor, Engine::Transform* source);
    static LocalPositionLimitRaycast* createAndInitialize(const std::string& name, Engine::Transform* target,
                                                          Engine::Transform* anchor, Engine::Transform* parent,
                                                          Engine::Transform* source, float min_distance,
                                                          float max_distance, int physics_mask);

    void Start() override;

private:
    Engine::Ray m_ray;
};

}  // namespace Zorvik
