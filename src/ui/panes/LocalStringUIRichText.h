#pragma once
// The rich-text label form of LocalStringUI: localises its object's label
// when enabled from the message-id name set in the scene.

#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/LocalizedStrings.h"

namespace Engine {
template <class C>
class ComponentFields;
}

namespace Zorvik {

class LocalStringUIRichText : public BaseComponent {
public:
    std::string EnumToFind;
    LocalizedStrings FoundEnum{};

    bool TryFindEnum();
    void SetText();

    void OnEnable() override;

    static void RegisterFields(Engine::ComponentFields<LocalStringUIRichText>& f);
};

}  // namespace Zorvik
