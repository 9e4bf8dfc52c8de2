#pragma once
// One customisable part of an avatar (a garment, hair, a face part...): it
// writes and reads its block of the definition string, fields each followed
// by '!', and lists the resources it needs. Parts hold state only.
//
// Reading is strict: a number that does not parse, a colour past the end or
// a colour character above U+00FF throws DefinitionReadError; what was read
// before stays applied. Ids past the end read as the empty placeholder,
// numbers as 0 and flags as off.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "avatar/assembly/colour/ColorCode.h"

namespace Zorvik {

class AvatarCustomizationDatabase;
class DynamicResource;

class Customizable {
public:
    static constexpr char delimiter = '!';

    struct ColorSet {
        ColorCode m_main, m_accent1, m_accent2;
        ColorCode& at(int type) { return type == 1 ? m_accent1 : type == 2 ? m_accent2 : m_main; }
    };
    enum class ColorType : int { Main = 0, Accent1 = 1, Accent2 = 2 };

    virtual ~Customizable() = default;
    virtual void init() = 0;
    virtual void getCustomization(std::string& builder) const = 0;
    virtual void setCustomization(std::string& definition) = 0;
    virtual void prefetch(std::vector<DynamicResource*>* addTo) = 0;

    // The field reader: takes the next field off the front of source. None
    // for no text (logged) and for fewer than two characters left; an empty
    // field reads as "NULL"; two or more characters with no '!' throw.
    static std::optional<std::string> getNextSubstring(std::string* source);
    static std::optional<std::string> getNextSubstring(std::string& source) { return getNextSubstring(&source); }

    // The database when it exists (no error line when it does not).
    static AvatarCustomizationDatabase* database();

protected:
    static void append(std::string& builder, const std::string& field) {
        builder += field;
        builder += delimiter;
    }
    static std::string readId(std::string& definition);
    static std::uint8_t readByte(std::string& definition);
    static std::int32_t readInt(std::string& definition);
    static bool readFlag(std::string& definition);
    // A colour field against the named set; past the end throws.
    static ColorCode readColor(std::string& definition, const std::string& set_name);
    static ColorCode readColor(std::string& definition, const ColorCode& replaced);
    static ColorCode defaultColorOf(const std::string& set_name);
};

}  // namespace Zorvik
