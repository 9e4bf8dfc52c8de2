#pragma once
// Fills the credits content of the framed box each time the box shows it:
// nine line breaks, then each listed message's text in the current language
// followed by three line breaks. A name that is no message id is logged and
// skipped.

#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "foundation/LocalizedStrings.h"
#include "platform/engine/Ref.h"

namespace Engine {
class RichTextLabel;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class CreditsHandler : public BaseComponent {
public:
    static constexpr const char* kLeadingBreaks = "\n\n\n\n\n\n\n\n\n";
    static constexpr const char* kLineBreaks = "\n\n\n";

    // --- Scene data: message id names in display order ---
    std::vector<std::string> enumsToFind;

    // --- State ---
    // Parallel to enumsToFind; none where the name is no id.
    std::vector<std::optional<LocalizedStrings>> foundEnums;
    Engine::Ref<Engine::RichTextLabel> textComponent;

    // Rebuilds the text from enumsToFind.
    void TryFindEnums();

    void OnEnable() override;

    static void RegisterFields(Engine::ComponentFields<CreditsHandler>& f);
};

}  // namespace Zorvik
