/*
 * Cuts an avatar definition string into fields and turns them into ids, numbers, flags and
 * colours. Every reader goes through getNextSubstring, which erases what it returns from the
 * caller's string, so the string itself is the read position. Fields must therefore be read in the
 * order they were written.
 */
#include "avatar/assembly/definition/Customizable.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/DefinitionReadError.h"
#include "avatar/assembly/definition/DefinitionText.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

std::optional<std::string> Customizable::getNextSubstring(std::string* source) {
    if (!source) {
        Engine::Debug::LogError("Customization source is null!");
        return std::nullopt;
    }
    // Fewer than two UTF-16 code units left; five bytes always hold two.
    if (source->size() < 2) return std::nullopt;
    // Bytes and units differ here: "€" is three bytes but one unit, so it counts as the end, while
    // "7!" is two units and is read.
    if (source->size() < 5) {
        const auto units = DefinitionText::Utf16Length(*source);
        if (!units || *units < 2) return std::nullopt;
    }
    const auto p = source->find(delimiter);
    if (p == std::string::npos) throw DefinitionReadError("Avatar definition field has no end: \"" + *source + "\"");
    // "!7!" yields the placeholder and leaves "7!". Number readers then parse the placeholder
    // text; their 0 is for a missing field only.
    if (p == 0) {
        source->erase(0, 1);
        return std::string(PackageItem::C_NULL_ID);
    }
    // Copied before the erase: "12!7!" returns "12" and leaves "7!".
    std::string field = source->substr(0, p);
    source->erase(0, p + 1);
    return field;
}

AvatarCustomizationDatabase* Customizable::database() {
    return AvatarCustomizationDatabase::exists() ? AvatarCustomizationDatabase::instance() : nullptr;
}

std::string Customizable::readId(std::string& definition) {
    return getNextSubstring(definition).value_or(PackageItem::C_NULL_ID);
}

std::uint8_t Customizable::readByte(std::string& definition) {
    const auto f = getNextSubstring(definition);
    return f ? DefinitionText::ParseByte(*f) : 0;
}

std::int32_t Customizable::readInt(std::string& definition) {
    const auto f = getNextSubstring(definition);
    return f ? DefinitionText::ParseInt(*f) : 0;
}

bool Customizable::readFlag(std::string& definition) {
    const auto f = getNextSubstring(definition);
    // Any text other than "1" is off, without a throw.
    return f && *f == "1";
}

namespace {
// No such set: the bytes are kept so that the field is written back as read.
ColorCode CodeOf(const std::shared_ptr<ColorWheelColorSet>& set, const std::string& field) {
    return ColorCode::FromField(set, field);
}
}  // namespace

ColorCode Customizable::readColor(std::string& definition, const std::string& set_name) {
    const auto f = getNextSubstring(definition);
    if (!f) throw DefinitionReadError("Avatar definition ends before a colour field");
    AvatarCustomizationDatabase* db = database();
    // The field is already consumed, so a missing database or set doesn't shift later fields.
    return CodeOf(db ? db->getColorSet(set_name) : nullptr, *f);
}

ColorCode Customizable::readColor(std::string& definition, const ColorCode& replaced) {
    const auto f = getNextSubstring(definition);
    if (!f) throw DefinitionReadError("Avatar definition ends before a colour field");
    // Reuses the set of the colour being replaced, with no database lookup.
    return CodeOf(replaced.m_color_set, *f);
}

ColorCode Customizable::defaultColorOf(const std::string& set_name) {
    AvatarCustomizationDatabase* db = database();
    // Without a database or a set by that name, the result is a colour bound to no set.
    if (auto set = db ? db->getColorSet(set_name) : nullptr) return set->getDefaultColor();
    return ColorCode(nullptr);
}

}  // namespace Zorvik
