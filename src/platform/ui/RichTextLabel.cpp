/*
 * Registers the canvas label as a component with the shared rich-text fields and takes its layout
 * box from the RectTransform.
 */
#include "platform/ui/RichTextLabel.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextFields.h"

ZORVIK_REGISTER_COMPONENT(Engine::RichTextLabel, "Engine.RichTextLabel");

namespace Engine {

RichTextLabel::~RichTextLabel() = default;

void RichTextLabel::RegisterFields(ComponentFields<RichTextLabel>& f) { AddRichTextFields(f); }

Rect RichTextLabel::layoutRect() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->rect() : Rect{};
}

}  // namespace Engine
