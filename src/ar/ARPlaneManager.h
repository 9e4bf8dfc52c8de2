#pragma once
// The registry of the AR planes and their visuals: every plane by id, one
// visual per plane from the configured template, placed under one wrapper
// under the user's body (the body's local space is the platform's tracking
// space), at most five planes kept (the one the scene is aligned to is never
// evicted), and all visuals shown or hidden together.
//
// Planes come from the platform adapter (one per newly found surface) and
// from ARSupport::SpawnARPlane. An id is registered once: adding an id that
// is already registered is refused before any visual is made ("Cannot add ar
// plane, id is already registered: " + id) and the old plane and its visual
// stay.
//
// One of the four components on the ARSupport object, so it runs only while
// AR is enabled. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class ARPlaneHandler;

class ARPlaneManager : public BaseComponent {
public:
    static constexpr std::size_t kMaxPlanes = 5;

    // One known plane. Extents are a tenth of the size: the visual's surface
    // model is 10 units square.
    struct ARPlaneInfo {
        ARPlaneInfo();
        ARPlaneInfo(std::string id, Engine::Vector3 position, Engine::Quaternion rotation, Engine::Vector2 extents,
                    Engine::Vector3 center);
        std::string m_id;
        Engine::Vector3 m_position;
        Engine::Quaternion m_rotation = Engine::Quaternion::identity;
        Engine::Vector2 m_extents{1, 1};
        Engine::Vector3 m_center;
        // Frame time since start-up when the record was made.
        float m_timeCreated = 0;
    };

    // Scene data.
    std::shared_ptr<Engine::Template> m_ar_plane_template;

    // The parent of every plane visual (made when the manager wakes).
    Engine::Transform* ARPlaneWrapper() const { return m_wrapper.get(); }

    // The new visual's handler, or none (empty or registered id, invalid state).
    ARPlaneHandler* addARPlane(const std::shared_ptr<ARPlaneInfo>& info);
    void updateARPlane(const ARPlaneInfo& info);
    void updateARPlane(const std::string& id, const Engine::Vector3& position, const Engine::Quaternion& rotation,
                       const Engine::Vector2& extents, const Engine::Vector3& center);
    void removeARPlane(int index);
    void removeARPlane(const std::string& id);
    void destroyAllPlanes(bool now);
    void showARPlanes(bool show);
    bool areARPlanesVisible() const { return m_planes_visible; }
    void onDisableAR() { destroyAllPlanes(false); }

    // Live planes in order of addition.
    const std::vector<std::shared_ptr<ARPlaneInfo>>& PlaneInfos() const { return m_plane_infos; }
    ARPlaneHandler* HandlerOf(const std::string& id) const;

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Coroutine DisableWrapperTask();

    Engine::Ref<Engine::Transform> m_wrapper;
    std::map<std::string, Engine::Ref<ARPlaneHandler>> m_ar_plane_map;
    std::vector<std::shared_ptr<ARPlaneInfo>> m_plane_infos;
    bool m_planes_visible = false;
};

}  // namespace Zorvik
