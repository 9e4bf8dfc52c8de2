/*
 * Plain data for one texture choice, together with the record that lists its members by name for
 * the field codec. The two belong together: a member added to the struct is not part of the record
 * until it is listed there.
 */
#pragma once
// A texture with its label, icon and colours, as a choice in TextureChoices.

#include <memory>
#include <string>
#include <tuple>

#include "platform/engine/FieldCodec.h"
#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace Zorvik {

struct LabelledTexture {
    std::shared_ptr<Engine::Texture> textures;
    std::string label;
    std::shared_ptr<Engine::Texture> icon;
    Engine::Color color;
    // Starts as opaque white, unlike the colour above, which is left to its type's default.
    Engine::Color tint{1, 1, 1, 1};
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::LabelledTexture> {
    // Each string is paired with a member pointer, so renaming a member in C++ leaves its field
    // name as it was.
    static constexpr auto members = std::tuple{
        RecordMember{"textures", &Zorvik::LabelledTexture::textures}, RecordMember{"label", &Zorvik::LabelledTexture::label},
        RecordMember{"icon", &Zorvik::LabelledTexture::icon}, RecordMember{"color", &Zorvik::LabelledTexture::color},
        RecordMember{"tint", &Zorvik::LabelledTexture::tint}};
};
