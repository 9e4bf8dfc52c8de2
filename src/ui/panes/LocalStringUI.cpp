/*
 * Resolves EnumToFind to a message id and writes that message into the Text component of the same
 * object. OnEnable runs TryFindEnum, which gets the id from ParseId, keeps it in FoundEnum and
 * then calls SetText.
 */
#include "ui/panes/LocalStringUI.h"

#include <charconv>
#include <cstdint>

#include "foundation/LocalString.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LocalStringUI, "Zorvik.LocalStringUI");

namespace Zorvik {

void LocalStringUI::RegisterFields(Engine::ComponentFields<LocalStringUI>& f) { f.Add("EnumToFind", &LocalStringUI::EnumToFind); }

std::optional<LocalizedStrings> LocalStringUI::ParseId(const std::string& name, const Engine::GameObject* obj) {
    if (auto id = LocalizedStringsFromName(name)) return id;
    std::int32_t number = 0;
    const char* end = name.data() + name.size();
    if (!name.empty()) {
        auto [ptr, ec] = std::from_chars(name.data(), end, number);
        // The number must use up the whole string: "12" gives id 12, while "12a" or a value too
        // large for 32 bits counts as a miss.
        if (ec == std::errc() && ptr == end) return static_cast<LocalizedStrings>(number);
    }
    Engine::Debug::Log("The enum \"" + name + "\" for " + (obj ? obj->name() : std::string("<null>")) +
                       " can't be found!");
    return std::nullopt;
}

bool LocalStringUI::TryFindEnum() {
    const auto id = ParseId(EnumToFind, gameObject());
    if (!id) return false;
    // Stored first because SetText reads it; a miss leaves the earlier id in place.
    FoundEnum = *id;
    SetText();
    return true;
}

void LocalStringUI::SetText() {
    // An id without a message empties the text.
    if (auto* text = gameObject()->GetComponent<Engine::Text>()) text->text = LocalString::Get(FoundEnum).value_or("");
}

void LocalStringUI::OnEnable() { TryFindEnum(); }

}  // namespace Zorvik
