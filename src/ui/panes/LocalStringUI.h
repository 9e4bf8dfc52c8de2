#pragma once
// A text component that localises itself when enabled, from the name of a
// message id set in the scene (EnumToFind: the id's name, case-sensitive, or
// its decimal number). A name that names no id is logged and leaves the
// text as it was.

#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/LocalizedStrings.h"

namespace Engine {
class GameObject;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class LocalStringUI : public BaseComponent {
public:
    std::string EnumToFind;
    LocalizedStrings FoundEnum{};

    // Parses the name and sets the text; false (logged) when it names no id.
    bool TryFindEnum();
    void SetText();

    void OnEnable() override;

    static void RegisterFields(Engine::ComponentFields<LocalStringUI>& f);

    // The id the name (or decimal number) stands for; logs the miss for obj.
    static std::optional<LocalizedStrings> ParseId(const std::string& name, const Engine::GameObject* obj);
};

}  // namespace Zorvik
