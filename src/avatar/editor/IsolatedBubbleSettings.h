#pragma once
// Where an isolated bubble of the avatar editor stands and how large it is,
// one value per view (phone, phone on a Cardboard viewer, stereo). Scene data.

#include <tuple>

#include "platform/engine/FieldCodec.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/head/MonoStereoCardboardSet.h"

namespace Zorvik {

class BubbleNode2;

class IsolatedBubbleSettings {
public:
    virtual ~IsolatedBubbleSettings() = default;

    Vector3Set m_anchored_pos_3D;
    Vector2Set m_size;

    // The bubble takes the current view's size, 3D anchored position and
    // isolated position; nothing for no bubble.
    virtual void setBubble(BubbleNode2* bubble) const;

    Engine::Vector2 getIsolatedPos() const {
        const Engine::Vector3 p = m_anchored_pos_3D.Get();
        return {p.x, p.y};
    }
    Engine::Vector2 getSize() const { return m_size.Get(); }
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::IsolatedBubbleSettings> {
    using S = Zorvik::IsolatedBubbleSettings;
    static constexpr auto members =
        std::tuple{RecordMember{"m_anchored_pos_3D", &S::m_anchored_pos_3D}, RecordMember{"m_size", &S::m_size}};
};
