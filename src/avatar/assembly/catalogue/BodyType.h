#pragma once
// One body type of the customisation database: size, male/female and chest
// weights (0 to 1; the rebuild scales them by 100) and its pictures.

#include <memory>

#include "foundation/DynamicResource.h"
#include "platform/engine/FieldCodec.h"

namespace Engine {
class Texture2D;
}

namespace Zorvik {

class BodyType {
public:
    float m_body_size = 0;
    float m_male_female = 0;
    float m_boobies = 0;
    DynamicResource m_icon_res;
    DynamicResource m_overlay_res;

    float getBodySize() const { return m_body_size; }
    float getMaleFemale() const { return m_male_female; }
    float getBreastsSize() const { return m_boobies; }
    std::shared_ptr<Engine::Texture2D> getIcon();
    std::shared_ptr<Engine::Texture2D> getOverlay();
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::BodyType> {
    using O = Zorvik::BodyType;
    static constexpr auto members =
        std::tuple{RecordMember{"m_body_size", &O::m_body_size}, RecordMember{"m_male_female", &O::m_male_female},
                   RecordMember{"m_boobies", &O::m_boobies}, RecordMember{"m_icon_res", &O::m_icon_res},
                   RecordMember{"m_overlay_res", &O::m_overlay_res}};
};
