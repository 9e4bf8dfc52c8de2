#pragma once
// A ready-made face and look: a short head definition (fields each followed
// by '!') of the face parts, age, body type, skin, hair, eyebrows, lashes,
// eyes, lips, facial hair and glasses. Colours are zero-based ring indices
// in decimal, not colour codes; "n" stands for no facial hair or glasses.

#include <string>

#include "foundation/DynamicResource.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

class ChangeClothes;

class ArchetypeBase {
public:
    DynamicResource m_icon_res;
    std::string m_head_definition;

    // Applies the head definition; no rebuild. A malformed one throws the
    // read error, leaving the fields before it applied.
    void applyArchetype(ChangeClothes& change_clothes) const;
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::ArchetypeBase> {
    using O = Zorvik::ArchetypeBase;
    static constexpr auto members = std::tuple{RecordMember{"m_icon_res", &O::m_icon_res},
                                               RecordMember{"m_head_definition", &O::m_head_definition}};
};
