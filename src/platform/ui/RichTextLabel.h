#pragma once
// A rich-text label on a canvas: its box is its RectTransform's rectangle.
// Scene data names it "Engine.RichTextLabel" with the fields of RichTextBase
// ("text", "font", "fontSize", "alignment", "color", ...).

#include "platform/ui/RichTextBase.h"

namespace Engine {

template <class C>
class ComponentFields;

class RichTextLabel : public RichTextBase {
public:
    RichTextLabel() = default;
    ~RichTextLabel() override;

    // The RectTransform's rectangle; an empty one without it.
    Rect layoutRect() const override;

    static void RegisterFields(ComponentFields<RichTextLabel>& f);
};

}  // namespace Engine
