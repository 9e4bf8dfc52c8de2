/*
 * Reads and writes the eyebrow block as five fields in a fixed order: pattern group, pattern name,
 * main colour and two accents. Only the first pattern and the first colour set take part in the
 * definition. Each method copes with a missing catalogue database, and the reader still consumes
 * its fields then, so whatever follows in the string stays aligned.
 */
#include "avatar/assembly/definition/Eyebrows.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/colour/ColorWheelColorSet.h"

namespace Zorvik {

void Eyebrows::init() {
    auto pattern = std::make_shared<Pattern>();
    pattern->m_group = c_group_name;
    m_patterns = {pattern};
    ColorSet colors;
    AvatarCustomizationDatabase* db = database();
    colors.m_main = ColorCode(db ? db->getColorSet("HairColor") : nullptr);
    const auto empty = db ? db->getColorSet("HueFullEmpty") : nullptr;
    for (ColorCode* accent : {&colors.m_accent1, &colors.m_accent2}) {
        *accent = ColorCode(empty);
        // The code is replaced after the ColorCode was built, so refreshColor() has to follow this
        // assignment.
        accent->m_code = {ColorWheelColorSet::k_empty, ColorWheelColorSet::k_empty};
        accent->refreshColor();
    }
    m_colors = {std::move(colors)};
}

void Eyebrows::getCustomization(std::string& builder) const {
    const Pattern* p = m_patterns.empty() ? nullptr : m_patterns[0].get();
    append(builder, p ? p->m_group : PackageItem::C_NULL_ID);
    append(builder, p ? p->m_name : PackageItem::C_NULL_ID);
    const ColorSet empty;
    // With no colour set held, a default one is written, so the block keeps its five fields.
    const ColorSet& c = m_colors.empty() ? empty : m_colors[0];
    append(builder, c.m_main.ToString());
    append(builder, c.m_accent1.ToString());
    append(builder, c.m_accent2.ToString());
}

void Eyebrows::setCustomization(std::string& definition) {
    // Slot 0 is assigned by index below, so both vectors need an element first.
    if (m_patterns.empty()) m_patterns.push_back(std::make_shared<Pattern>());
    if (m_colors.empty()) m_colors.emplace_back();
    // Both ids are read before the database is looked at, because readId() advances the string and
    // the colours come next.
    const std::string group = readId(definition);
    const std::string name = readId(definition);
    AvatarCustomizationDatabase* db = database();
    if (!db)
        m_patterns[0] = std::make_shared<Pattern>();
    else if (group == PackageItem::C_NULL_ID || name == PackageItem::C_NULL_ID)
        m_patterns[0] = db->getFirstPatternInGroup(c_group_name);
    else
        m_patterns[0] = db->getPattern(group, name);
    ColorSet colors;
    colors.m_main = readColor(definition, "HairColor");
    colors.m_accent1 = readColor(definition, "HueFullEmpty");
    colors.m_accent2 = readColor(definition, "HueFullEmpty");
    m_colors[0] = std::move(colors);
}

void Eyebrows::prefetch(std::vector<DynamicResource*>* addTo) {
    for (auto& p : m_patterns)
        if (p) p->prefetch(addTo);
}

}  // namespace Zorvik
