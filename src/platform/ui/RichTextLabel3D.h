#pragma once
// A rich-text label in the world, not on a canvas (name badges, signs): the
// same text model as the canvas label. Its box is its RectTransform's
// rectangle when it has one, else `size` centred on its origin, in the
// object's local units. Scene data names it "Engine.RichTextLabel3D".

#include "platform/ui/RichTextBase.h"

namespace Engine {

template <class C>
class ComponentFields;

class RichTextLabel3D : public RichTextBase {
public:
    RichTextLabel3D();
    ~RichTextLabel3D() override;

    Vector2 size{20.0f, 5.0f};

    Rect layoutRect() const override;

    static void RegisterFields(ComponentFields<RichTextLabel3D>& f);
};

}  // namespace Engine
