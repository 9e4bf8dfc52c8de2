/*
 * Resolves the id through LocalStringUI::ParseId, so names, decimal numbers and misses are treated
 * as they are there, and writes the message to the RichTextLabel of the same object.
 */
#include "ui/panes/LocalStringUIRichText.h"

#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/panes/LocalStringUI.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LocalStringUIRichText, "Zorvik.LocalStringUIRichText");

namespace Zorvik {

void LocalStringUIRichText::RegisterFields(Engine::ComponentFields<LocalStringUIRichText>& f) {
    f.Add("EnumToFind", &LocalStringUIRichText::EnumToFind);
}

bool LocalStringUIRichText::TryFindEnum() {
    const auto id = LocalStringUI::ParseId(EnumToFind, gameObject());
    if (!id) return false;
    // Must be set before SetText, which takes the id from this field.
    FoundEnum = *id;
    SetText();
    return true;
}

void LocalStringUIRichText::SetText() {
    // Without a label nothing is written, yet TryFindEnum still returns true because the id was
    // found.
    if (auto* label = gameObject()->GetComponent<Engine::RichTextLabel>())
        label->SetText(LocalString::Get(FoundEnum).value_or(""));
}

void LocalStringUIRichText::OnEnable() { TryFindEnum(); }

}  // namespace Zorvik
