#pragma once
// Where a menu's rectangle sits and how large it is, one value per view
// (phone, phone on a Cardboard viewer, stereo). Scene data.

#include <tuple>

#include "platform/engine/FieldCodec.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/head/MonoStereoCardboardSet.h"

namespace Zorvik {

class NodeUI;

class Bubbles2Settings {
public:
    virtual ~Bubbles2Settings() = default;

    Vector2Set m_anchor_min;
    Vector2Set m_anchor_max;
    Vector3Set m_anchored_pos_3D;
    // x phone view, y phone view on Cardboard, z stereo.
    Engine::Vector3 m_scale{1.0f, 1.0f, 1.0f};

    // The menu's own rectangle takes the current view's anchors, position
    // and uniform scale; in the phone view the menu records that scale.
    virtual void setBubbles(NodeUI* menu) const;

    Engine::Vector2 getAnchorMin() const { return m_anchor_min.Get(); }
    Engine::Vector2 getAnchorMax() const { return m_anchor_max.Get(); }
    Engine::Vector3 getPosition() const { return m_anchored_pos_3D.Get(); }
    Engine::Vector3 getScale() const;

    // The current view's component of a per-view scale.
    static float ScaleOfView(const Engine::Vector3& scale);
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::Bubbles2Settings> {
    using S = Zorvik::Bubbles2Settings;
    static constexpr auto members = std::tuple{
        RecordMember{"m_anchor_min", &S::m_anchor_min}, RecordMember{"m_anchor_max", &S::m_anchor_max},
        RecordMember{"m_anchored_pos_3D", &S::m_anchored_pos_3D}, RecordMember{"m_scale", &S::m_scale}};
};
