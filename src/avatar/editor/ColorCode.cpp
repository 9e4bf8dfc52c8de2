/*
 * Keeps a two-byte colour code, the set it indexes and the resolved colour together. Zero-based
 * codes enter through a constructor or a setter, the set turns them into stored bytes, and refresh
 * turns those bytes into the colour fields. A setter told not to refresh leaves the old colour
 * standing until refresh runs.
 */
#include "avatar/editor/ColorCode.h"

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/DefinitionText.h"
#include "avatar/editor/ColorWheelColorSet.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

ColorCode::ColorCode()
    : ColorCode(AvatarCustomizationDatabase::exists() ? AvatarCustomizationDatabase::instance()->getColorSet("HueFull")
                                                      : nullptr) {}

ColorCode::ColorCode(std::shared_ptr<ColorWheelColorSet> set) : m_color_set(std::move(set)) {
    if (m_color_set)
        m_code = {static_cast<unsigned char>(m_color_set->baseByte(0)),
                  static_cast<unsigned char>(m_color_set->brightnessByte(0))};
}

ColorCode::ColorCode(std::shared_ptr<ColorWheelColorSet> set, int base, int brightness) : m_color_set(std::move(set)) {
    // Without a set the code keeps no bytes, so ToString gives an empty string and the colour
    // stays white.
    if (!m_color_set) return;
    m_code = {static_cast<unsigned char>(m_color_set->baseByte(base)),
              static_cast<unsigned char>(m_color_set->brightnessByte(brightness))};
    refresh();
}

std::string ColorCode::ToString() const { return m_code.size() == 2 ? DefinitionText::FromBytes(m_code) : std::string(); }

void ColorCode::refresh() {
    if (!m_color_set || m_code.size() != 2) {
        SetWhite();
        return;
    }
    const Engine::Color c = m_color_set->resolve(m_code[0], m_code[1]);
    m_color_r = c.r;
    m_color_g = c.g;
    m_color_b = c.b;
    m_color_a = c.a;
}

void ColorCode::clone(const ColorCode& source) {
    m_code = source.m_code;
    m_color_set = source.m_color_set;
    refresh();
    // This compares stored colours, so refresh a source whose bytes were set without a refresh
    // before cloning it.
    if (!(source.color() == color())) Engine::Debug::LogError("Failed to copy ColorCode!");
}

void ColorCode::setBaseCode(int code, bool refresh_colour) {
    // A code without two bytes gets k_no_ring in both first, so the brightness byte is defined
    // even when only the base is set.
    if (m_code.size() != 2) m_code.assign(2, static_cast<unsigned char>(ColorWheelColorSet::k_no_ring));
    m_code[0] = static_cast<unsigned char>(m_color_set ? m_color_set->baseByte(code) : ColorWheelColorSet::k_no_ring);
    if (refresh_colour) refresh();
}

void ColorCode::setBrightnessCode(int code, bool refresh_colour) {
    if (m_code.size() != 2) m_code.assign(2, static_cast<unsigned char>(ColorWheelColorSet::k_no_ring));
    m_code[1] =
        static_cast<unsigned char>(m_color_set ? m_color_set->brightnessByte(code) : ColorWheelColorSet::k_no_ring);
    if (refresh_colour) refresh();
}

}  // namespace Zorvik
