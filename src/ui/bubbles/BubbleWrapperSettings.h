#pragma once
// Where a group of bubbles (a wrapper rectangle) sits and how large it is,
// one value per view. Scene data; never filled, it scales its wrapper to 0.

#include <tuple>

#include "platform/engine/FieldCodec.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/head/MonoStereoCardboardSet.h"

namespace Engine {
class RectTransform;
}

namespace Zorvik {

class BubbleWrapperSettings {
public:
    virtual ~BubbleWrapperSettings() = default;

    // Both the lower-left and the upper-right anchor.
    Vector2Set m_anchor;
    Vector3Set m_anchored_pos_3D;
    // x phone view, y phone view on Cardboard, z stereo.
    Engine::Vector3 m_scale{};

    virtual void setWrapper(Engine::RectTransform* rect) const;

    Engine::Vector2 getAnchor() const { return m_anchor.Get(); }
    Engine::Vector3 getPosition() const { return m_anchored_pos_3D.Get(); }
    Engine::Vector3 getScale() const;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::BubbleWrapperSettings> {
    using S = Zorvik::BubbleWrapperSettings;
    static constexpr auto members =
        std::tuple{RecordMember{"m_anchor", &S::m_anchor}, RecordMember{"m_anchored_pos_3D", &S::m_anchored_pos_3D},
                   RecordMember{"m_scale", &S::m_scale}};
};
