#pragma once
// Keeps a point within a distance band around the anchor: the point moves
// along its own direction from the anchor to a distance within
// m_min_distance..m_max_distance; a point on the anchor stays there.

#include <string>

#include "avatar/live/PositionLimiterBase.h"
#include "platform/math/Ray.h"

namespace Zorvik {

class LocalPositionLimitSphere : public PositionLimiterBase {
public:
    ~LocalPositionLimitSphere() override;

    float m_min_distance = 1.0f;
    float m_max_distance = 1.0f;
    bool m_sync_rotation = true;

    void Apply() override;
    Engine::Vector3 GetLocalPosition() override;
    Engine::Vector3 GetLimitedPosition(const Engine::Vector3& world) override;
    void setDistanceLimits(float min, float max);
    // Target null: this limiter's own transform. Anchor null: logged, and the
    // limiter disables itself.
    void init(Engine::Transform* target, Engine::Transform* anchor, Engine::Transform* source);
    static LocalPositionLimitSphere* createAndInitialize(const std::string& name, Engine::Transform* target,
                                                         Engine::Transform* anchor, Engine::Transform* parent,
                                                         Engine::Transform* source, float min_distance,
                                                         float max_distance);

    void Start() override;

private:
    Engine::Ray m_ray;
};

}  // namespace Zorvik
