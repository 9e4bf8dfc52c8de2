#pragma once
// One named viewpoint of the avatar editor: where the user's camera rig goes
// (one pose for stereo, one for the magic window) and where and how large
// the editor's two bubble layers stand in stereo. Scene data.

#include <string>
#include <utility>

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

// Read in place, not through a copy: the references resolve once the whole
// template is built, into the record's own fields.
template <>
struct Engine::FieldCodec<Zorvik::ZoomLevel> {
    static void Read(const nlohmann::json& j, Zorvik::ZoomLevel& value, FieldReadContext& ctx) {
        if (!j.is_object()) throw FieldFormatError("expected an object");
        if (const auto it = j.find("m_zoom_name"); it != j.end()) FieldCodec<std::string>::Read(*it, value.m_zoom_name, ctx);
        for (auto [name, ref] : {std::pair{"m_cam_target", &value.m_cam_target},
                                 std::pair{"m_mono_cam_target", &value.m_mono_cam_target},
                                 std::pair{"m_menu_target", &value.m_menu_target},
                                 std::pair{"m_popups_target", &value.m_popups_target}})
            if (const auto it = j.find(name); it != j.end()) FieldCodec<Ref<Transform>>::Read(*it, *ref, ctx);
        if (const auto it = j.find("m_menu_scale"); it != j.end()) FieldCodec<float>::Read(*it, value.m_menu_scale, ctx);
    }
    static nlohmann::json Write(const Zorvik::ZoomLevel& value, FieldWriteContext& ctx) {
        return nlohmann::json{{"m_zoom_name", value.m_zoom_name},
                              {"m_cam_target", FieldCodec<Ref<Transform>>::Write(value.m_cam_target, ctx)},
                              {"m_mono_cam_target", FieldCodec<Ref<Transform>>::Write(value.m_mono_cam_target, ctx)},
                              {"m_menu_target", FieldCodec<Ref<Transform>>::Write(value.m_menu_target, ctx)},
                              {"m_popups_target", FieldCodec<Ref<Transform>>::Write(value.m_popups_target, ctx)},
                              {"m_menu_scale", value.m_menu_scale}};
    }
};
