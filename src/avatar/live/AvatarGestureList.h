#pragma once
// The avatar gestures offered by the gesture wheel, authored on the
// customisation database's object.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/DynamicResource.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {
class Sprite;
}

namespace Zorvik {

class AvatarGestureList : public BaseComponent {
public:
    struct GestureDeco {
        std::string m_name;
        DynamicResource m_icon_resource;
        std::int32_t m_index = -1;
        bool m_isLarge = false;
        // The icon as a sprite over the whole texture (none without one).
        std::shared_ptr<Engine::Sprite> getIcon();
    };

    std::vector<GestureDeco> m_gesture_list;
    std::vector<GestureDeco> m_dynamic_gesture_list;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::AvatarGestureList::GestureDeco> {
    using O = Zorvik::AvatarGestureList::GestureDeco;
    static constexpr auto members =
        std::tuple{RecordMember{"m_name", &O::m_name}, RecordMember{"m_icon_resource", &O::m_icon_resource},
                   RecordMember{"m_index", &O::m_index}, RecordMember{"m_isLarge", &O::m_isLarge}};
};
