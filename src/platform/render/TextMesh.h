#pragma once
// Text shown in the 3D scene. Headless: the values are kept for others to
// read. Scene data names it "Engine.TextMesh".

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/render/Font.h"
#include "platform/render/TextAnchor.h"

namespace Engine {

class TextMesh : public Component {
public:
    TextMesh() = default;
    ~TextMesh() override;

    std::string text;
    Color color{1, 1, 1, 1};
    int fontSize = 0;  // 0: the font's own size
    float characterSize = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    // Measures the text; none: nothing is measured.
    std::shared_ptr<Font> font;
    // 0 normal, 1 bold, 2 italic, 3 bold and italic.
    int fontStyle = 0;

    // The advance of c in the font at this mesh's size (the font's own for
    // size 0) and style; none without a font or when the font lacks c.
    std::optional<float> CharacterAdvance(char32_t c) const;
};

}  // namespace Engine
