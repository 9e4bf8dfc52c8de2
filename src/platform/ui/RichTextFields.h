/*
 * Gives the rich-text labels a shared set of field names, so that each label's RegisterFields
 * starts from the same list and may then add fields of its own.
 */
#pragma once
// The registered fields both rich-text labels carry, in one list.

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RichTextBase.h"

namespace Engine {

template <class C>
void AddRichTextFields(ComponentFields<C>& f) {
    // Most entries point at RichTextBase members, while color and raycastTarget point at Graphic,
    // so C has to derive from both. The strings are the names scene data uses; changing one breaks
    // data that still has the old name.
    f.Add("text", &RichTextBase::text)
        .Add("font", &RichTextBase::font)
        .Add("fontSharedMaterial", &RichTextBase::fontSharedMaterial)
        .Add("color", &Graphic::color)
        .Add("raycastTarget", &Graphic::raycastTarget)
        .Add("fontSize", &RichTextBase::fontSize)
        .Add("enableAutoSizing", &RichTextBase::enableAutoSizing)
        .Add("fontSizeMin", &RichTextBase::fontSizeMin)
        .Add("fontSizeMax", &RichTextBase::fontSizeMax)
        .Add("enableWordWrapping", &RichTextBase::enableWordWrapping)
        .Add("alignment", &RichTextBase::alignment)
        .Add("fontStyle", &RichTextBase::fontStyle)
        .Add("overflowMode", &RichTextBase::overflowMode)
        .Add("margin", &RichTextBase::margin)
        .Add("richText", &RichTextBase::richText)
        .Add("characterSpacing", &RichTextBase::characterSpacing)
        .Add("wordSpacing", &RichTextBase::wordSpacing)
        .Add("lineSpacing", &RichTextBase::lineSpacing)
        .Add("paragraphSpacing", &RichTextBase::paragraphSpacing);
}

}  // namespace Engine
