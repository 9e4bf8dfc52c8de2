/*
 * Registers the world label with the shared rich-text fields plus its own size, which supplies the
 * layout box when no RectTransform does.
 */
#include "platform/ui/RichTextLabel3D.h"

#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextFields.h"

ZORVIK_REGISTER_COMPONENT(Engine::RichTextLabel3D, "Engine.RichTextLabel3D");

namespace Engine {

RichTextLabel3D::RichTextLabel3D() {
    // A world label's defaults: a small box, centred text.
    fontSize = 36.0f;
    alignment = TextAlignmentOptions::Center;
}

RichTextLabel3D::~RichTextLabel3D() = default;

void RichTextLabel3D::RegisterFields(ComponentFields<RichTextLabel3D>& f) {
    AddRichTextFields(f);
    f.Add("size", &RichTextLabel3D::size);
}

Rect RichTextLabel3D::layoutRect() const {
    if (const RectTransform* rt = rectTransform()) return rt->rect();
    // A non-finite side counts as 0. The default 20 by 5 gives a rectangle from (-10, -2.5).
    const float w = std::isfinite(size.x) ? size.x : 0.0f;
    const float h = std::isfinite(size.y) ? size.y : 0.0f;
    return Rect{-w * 0.5f, -h * 0.5f, w, h};
}

}  // namespace Engine
