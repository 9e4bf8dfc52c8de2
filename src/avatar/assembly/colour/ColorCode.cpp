/*
 * Converts a colour code between its two stored bytes, zero-based ring indices, definition text
 * and a resolved colour. The colour set does the encoding and the resolving; this class holds the
 * bytes and decides when the cached colour is renewed. Text goes through ReadText first, and each
 * caller then chooses whether a bad field is logged, thrown or tolerated. Without a set the bytes
 * are kept raw and resolve to the invalid colour.
 */
#include "avatar/assembly/colour/ColorCode.h"

#include <cstdio>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"
#include "avatar/assembly/definition/DefinitionReadError.h"
#include "avatar/assembly/definition/DefinitionText.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

// The existence test comes first, so building a default code does not depend on the database being
// there.
std::shared_ptr<ColorWheelColorSet> DefaultSet() {
    return AvatarCustomizationDatabase::exists()
               ? AvatarCustomizationDatabase::instance()->getColorSet(ColorCode::k_default_color_set)
               : nullptr;
}

}  // namespace

ColorCode::ColorCode() : ColorCode(DefaultSet()) {}

ColorCode::ColorCode(std::shared_ptr<ColorWheelColorSet> set) : m_color_set(std::move(set)) {
    // Without a set there are no bytes (the code is written back as an empty field).
    if (!m_color_set) return;
    m_code = {k_base_offset, k_base_offset};
    m_code[0] = m_color_set->encodeBase(0);
    // A brightness ring that cannot encode a step gives no value, and the byte then stays at
    // k_base_offset.
    if (auto b = m_color_set->encodeBrightness(0)) m_code[1] = *b;
}

ColorCode::ColorCode(std::shared_ptr<ColorWheelColorSet> set, int base, int brightness) : ColorCode(std::move(set)) {
    // Tests the member and not the parameter, which was moved from in the delegated constructor.
    // The same test guards m_code, which is empty without a set.
    if (m_color_set) {
        m_code[0] = m_color_set->encodeBase(base);
        if (auto b = m_color_set->encodeBrightness(brightness)) m_code[1] = *b;
    }
    refreshColor();
}

void ColorCode::setColor(const Engine::Color& c) {
    m_color_r = c.r;
    m_color_g = c.g;
    m_color_b = c.b;
    m_color_a = c.a;
}

void ColorCode::refreshColor() { setColor(m_color_set ? m_color_set->codeToColor(m_code) : k_invalid_color); }

// The source is not const because its cached colour is renewed too; a stale cache there would make
// the comparison at the end fail although the bytes are equal.
void ColorCode::clone(ColorCode& source) {
    m_code = source.m_code;
    m_color_set = source.m_color_set;
    refreshColor();
    source.refreshColor();
    if (!(source.color() == color())) Engine::Debug::LogError("Failed to copy ColorCode!");
}

ColorCode ColorCode::clone() {
    ColorCode copy;
    copy.clone(*this);
    return copy;
}

void ColorCode::updateFromCode(unsigned char base, unsigned char brightness, bool offsets_accounted_for) {
    if (m_code.size() != 2) m_code.assign(2, k_base_offset);
    // Without a set there is no ring to encode for, so the values are stored as given whatever the
    // flag says.
    if (!offsets_accounted_for && m_color_set) {
        m_code[0] = m_color_set->encodeBase(base);
        if (auto b = m_color_set->encodeBrightness(brightness)) m_code[1] = *b;
    } else {
        m_code[0] = base;
        m_code[1] = brightness;
    }
    refreshColor();
}

ColorCode::Text ColorCode::ReadText(const std::string& text) {
    Text out;
    const auto units = DefinitionText::CodeUnits(text);
    if (!units) {
        out.verdict = Text::Verdict::OutOfRange;
        out.reason = "Color string is not valid UTF-8";
        return out;
    }
    // The length is in UTF-16 units, so one character beyond U+FFFF counts as two. It passes this
    // test and is then refused below by its first surrogate, for example U+D83D.
    if (units->size() != 2) {
        out.verdict = Text::Verdict::WrongLength;
        out.length = units->size();
        return out;
    }
    for (char16_t u : *units) {
        if (u > 0xFF) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(u));
            out.verdict = Text::Verdict::OutOfRange;
            out.reason = std::string("Color string character out of range: U+") + hex;
            return out;
        }
    }
    out.verdict = Text::Verdict::Code;
    // Both units are at most 0xFF here, so the casts lose nothing.
    out.base = static_cast<unsigned char>((*units)[0]);
    out.brightness = static_cast<unsigned char>((*units)[1]);
    return out;
}

ColorCode ColorCode::FromField(const std::shared_ptr<ColorWheelColorSet>& set, const std::string& field) {
    if (set) return set->stringToCode(field);
    // A field of the wrong length leaves this code without bytes, and ToString then gives an empty
    // string. The colour is not resolved on this path and stays white.
    ColorCode code(nullptr);
    const Text read = ReadText(field);
    if (read.verdict == Text::Verdict::OutOfRange) throw DefinitionReadError(read.reason);
    if (read.verdict == Text::Verdict::Code) code.m_code = {read.base, read.brightness};
    return code;
}

void ColorCode::updateFromString(const std::string& text, bool offsets_accounted_for) {
    const Text read = ReadText(text);
    switch (read.verdict) {
        case Text::Verdict::WrongLength:
            Engine::Debug::LogError("Color string must be of length 2, is: " + std::to_string(read.length));
            return;
        case Text::Verdict::OutOfRange: Engine::Debug::LogError(read.reason); return;
        case Text::Verdict::Code: updateFromCode(read.base, read.brightness, offsets_accounted_for); return;
    }
}

std::string ColorCode::ToString() const { return ColorWheelColorSet::codeToString(m_code); }

void ColorCode::setBaseCode(int index, bool refresh) {
    if (m_code.size() != 2) m_code.assign(2, k_base_offset);
    // Without a set the index is ignored and the byte becomes 254. The refresh can be put off when
    // the brightness is set next, which saves resolving a half-changed code.
    m_code[0] = m_color_set ? m_color_set->encodeBase(index) : k_no_brightness;
    if (refresh) refreshColor();
}

void ColorCode::setBrightnessCode(int step, bool refresh) {
    if (m_code.size() != 2) m_code.assign(2, k_base_offset);
    if (!m_color_set) {
        m_code[1] = k_no_brightness;
    } else if (auto b = m_color_set->encodeBrightness(step)) {
        m_code[1] = *b;
    }
    if (refresh) refreshColor();
}

int ColorCode::getBaseCode() const {
    // 0 is also a valid index, so the result alone does not tell a code without bytes from the
    // first colour. Without a set the raw byte comes back, offset included: 34 is returned as 34.
    if (m_code.size() != 2) return 0;
    return m_color_set ? m_color_set->convertBaseToZeroBased(m_code[0]) : m_code[0];
}

int ColorCode::getBrightnessCode() const {
    if (m_code.size() != 2) return 0;
    return m_color_set ? m_color_set->convertBrightnessToZeroBased(m_code[1]) : m_code[1];
}

}  // namespace Zorvik
