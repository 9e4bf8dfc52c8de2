/*
 * Turns the message id names listed in the scene into one block of text on the rich text label of
 * the same object. OnEnable finds the label first, and TryFindEnums then goes from name to id to
 * text.
 */
#include "menus/CreditsHandler.h"

#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RichTextLabel.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CreditsHandler, "Zorvik.CreditsHandler");

namespace Zorvik {

void CreditsHandler::RegisterFields(Engine::ComponentFields<CreditsHandler>& f) {
    f.Add("enumsToFind", &CreditsHandler::enumsToFind);
}

void CreditsHandler::OnEnable() {
    textComponent = Engine::Ref<Engine::RichTextLabel>(gameObject()->GetComponent<Engine::RichTextLabel>());
    if (!textComponent) {
        Engine::Debug::LogError("CreditsHandler on " + QualifiedName() + " has no text component");
        return;
    }
    // Rebuilt on every showing, so the text follows the current language.
    TryFindEnums();
}

void CreditsHandler::TryFindEnums() {
    // Starts with one empty slot per name, so index i stays the same entry in both lists. With
    // three names and an unknown second one, slots 0 and 2 are filled and slot 1 stays empty.
    foundEnums.assign(enumsToFind.size(), std::nullopt);
    std::string text = kLeadingBreaks;
    for (std::size_t i = 0; i < enumsToFind.size(); ++i) {
        const std::string& name = enumsToFind[i];
        const std::optional<LocalizedStrings> id = LocalizedStringsFromName(name);
        if (!id) {
            Engine::Debug::LogWarning("The enum \"" + name + "\" for " + QualifiedName() + " can't be found!");
            continue;
        }
        foundEnums[i] = *id;
        // An id without text adds nothing here, but its line breaks still follow.
        text += LocalString::Get(*id).value_or(std::string());
        text += kLineBreaks;
    }
    if (textComponent) textComponent->SetText(std::move(text));
}

}  // namespace Zorvik
