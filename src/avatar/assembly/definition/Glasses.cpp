/*
 * Stores the glasses as item id, three colours and a numeric state, read back in the order they
 * are written. Unlike a garment, the block has no pattern fields, and init() leaves the pattern
 * list empty to match. The state is kept as a raw integer, so values without an enumerator survive
 * a round trip.
 */
#include "avatar/assembly/definition/Glasses.h"

namespace Zorvik {

void Glasses::init() {
    m_patterns.clear();
    m_colors = {ColorSet{}};
    m_item = std::make_shared<AvatarPackageItem>();
    m_state = GlassesState::Transparent;
}

void Glasses::getCustomization(std::string& builder) const {
    append(builder, idOrFirst());
    const ColorSet empty;
    const ColorSet& c = m_colors.empty() ? empty : m_colors[0];
    append(builder, c.m_main.ToString());
    append(builder, c.m_accent1.ToString());
    append(builder, c.m_accent2.ToString());
    // A state read from a string outside 0 to 2 is written back as read.
    append(builder, std::to_string(static_cast<std::int32_t>(m_state)));
}

void Glasses::setCustomization(std::string& definition) {
    // m_colors[0] is assigned below, so an emptied vector gets its slot back first.
    if (m_colors.empty()) m_colors.emplace_back();
    m_item = itemById(readId(definition));
    ColorSet colors;
    colors.m_main = readColor(definition, "HueFull");
    colors.m_accent1 = readColor(definition, "HueFull");
    colors.m_accent2 = readColor(definition, "HueFull");
    m_colors[0] = std::move(colors);
    // No range check is made: a 7 is held as 7, and nextGlassesState() then falls to its default
    // case and returns it unchanged.
    m_state = static_cast<GlassesState>(readInt(definition));
}

Glasses::GlassesState Glasses::nextGlassesState() {
    switch (m_state) {
        case GlassesState::None: m_state = GlassesState::Transparent; break;
        case GlassesState::Transparent: m_state = GlassesState::Shades; break;
        case GlassesState::Shades: m_state = GlassesState::None; break;
        default: break;
    }
    return m_state;
}

}  // namespace Zorvik
