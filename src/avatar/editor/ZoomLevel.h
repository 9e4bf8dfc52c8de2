#pragma once
// One named viewpoint of the avatar editor: where the user's camera rig goes
// (one pose for stereo, one for the magic window) and where and how large
// the editor's two bubble layers stand in stereo. Scene data.

#include <string>

#include <tuple>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

struct ZoomLevel {
    std::string m_zoom_name;
    Engine::Ref<Engine::Transform> m_cam_target;
    Engine::Ref<Engine::Transform> m_mono_cam_target;
    Engine::Ref<Engine::Transform> m_menu_target;
    Engine::Ref<Engine::Transform> m_popups_target;
    float m_menu_scale = 1;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::ZoomLevel> {
    using S = Zorvik::ZoomLevel;
    static constexpr auto members = std::tuple{
        RecordMember{"m_zoom_name", &S::m_zoom_name}, RecordMember{"m_cam_target", &S::m_cam_target},
        RecordMember{"m_mono_cam_target", &S::m_mono_cam_target}, RecordMember{"m_menu_target", &S::m_menu_target},
        RecordMember{"m_popups_target", &S::m_popups_target}, RecordMember{"m_menu_scale", &S::m_menu_scale}};
};
