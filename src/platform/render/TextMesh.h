#pragma once
// Text shown in the 3D scene. Headless: the values are kept for others to
// read. Scene data names it "Engine.TextMesh".

#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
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
};

}  // namespace Engine
