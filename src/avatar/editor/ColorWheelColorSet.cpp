/*
 * Converts between zero-based ring positions and the bytes a colour code stores, and works out the
 * colour those bytes stand for. Codes are built from indices or from a stored two-character field;
 * resolve goes the other way, undoing the ring offsets through IndexOf and then shading the base
 * colour by the brightness level. The methods that build codes call shared_from_this, so the set
 * must already be owned by a shared_ptr.
 */
#include "avatar/editor/ColorWheelColorSet.h"

#include <algorithm>

#include "avatar/assembly/definition/DefinitionReadError.h"
#include "avatar/assembly/definition/DefinitionText.h"
#include "avatar/editor/ColorCode.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

int ColorWheelColorSet::RingOffset(int ring_size) {
    switch (ring_size) {
        case 8: return k_offsets[0];
        case 16: return k_offsets[1];
        case 24: return k_offsets[2];
        default: return k_no_ring;
    }
}

int ColorWheelColorSet::baseByte(int index) const {
    const int offset = RingOffset(m_base_size);
    if (offset == k_no_ring) return k_no_ring;
    // Only an 8-ring has a second byte range for redirecting options: index 3 gives 85 with a
    // target name and 37 without one.
    if (m_base_size == 8 && index >= 0 && static_cast<std::size_t>(index) < m_color_options.size() &&
        !m_color_options[static_cast<std::size_t>(index)].m_target_name.empty())
        return index + k_offsets[3];
    return index + offset;
}

int ColorWheelColorSet::brightnessByte(int level) const {
    const int offset = RingOffset(m_brightness_size);
    return offset == k_no_ring ? k_no_ring : level + offset;
}

// Reverses baseByte and brightnessByte. The ranges are half open and belong to one ring size, so
// byte 68 is index 10 on a 24-ring but no index on a 16-ring.
std::optional<int> ColorWheelColorSet::IndexOf(std::uint8_t code, int ring_size, bool* redirects) {
    if (redirects) *redirects = false;
    switch (ring_size) {
        case 8:
            if (code >= k_offsets[0] && code < k_offsets[1]) return code - k_offsets[0];
            if (code >= k_offsets[3] && code < k_offsets[4]) {
                if (redirects) *redirects = true;
                return code - k_offsets[3];
            }
            return std::nullopt;
        case 16:
            if (code >= k_offsets[1] && code < k_offsets[2]) return code - k_offsets[1];
            return std::nullopt;
        case 24:
            if (code >= k_offsets[2] && code < k_offsets[3]) return code - k_offsets[2];
            return std::nullopt;
        default:
            // A missing ring accepts only its marker byte, which counts as index 0.
            return code == k_no_ring ? std::optional<int>(0) : std::nullopt;
    }
}

Engine::Color ColorWheelColorSet::resolve(std::uint8_t base, std::uint8_t brightness) const {
    // Tested first because 255 lies in no ring's range and would come out white below.
    if (base == k_empty && brightness == k_empty && m_empty_slot >= 0) return Engine::Color(0, 0, 0, 0);
    bool redirects = false;
    const auto index = IndexOf(base, m_base_size, &redirects);
    if (!index || static_cast<std::size_t>(*index) >= m_color_options.size()) return Engine::Color(1, 1, 1, 1);
    const ColorOption& option = m_color_options[static_cast<std::size_t>(*index)];
    // The option's own colour stays when its target set is gone or has no options.
    Engine::Color c = option.m_color;
    // A redirecting option shows the first colour of the set it stands for.
    if (redirects)
        if (auto target = option.m_target_colorset.lock(); target && !target->m_color_options.empty())
            c = target->m_color_options.front().m_color;
    const auto level = IndexOf(brightness, m_brightness_size);
    // Leaving here for fewer than two levels also keeps the divisor below above zero.
    if (!level || m_brightness_size < 2) return c;
    // Dark half towards black, light half towards white, each short of the extreme by its exclusion.
    const float t = static_cast<float>(*level) / static_cast<float>(m_brightness_size - 1);
    auto mix = [](float a, float b, float k) { return a + (b - a) * k; };
    if (t < 0.5f) {
        // With 24 levels and an exclusion of 0.1, level 0 keeps a tenth of the colour and level 10
        // (t = 0.435) about 88 %.
        const float k = m_black_exclusion + (1 - m_black_exclusion) * (t * 2);
        return Engine::Color(mix(0, c.r, k), mix(0, c.g, k), mix(0, c.b, k), c.a);
    }
    // At the last level t is 1, so an exclusion of 0.1 goes nine tenths of the way to white.
    const float k = (t - 0.5f) * 2 * (1 - m_white_exclusion);
    return Engine::Color(mix(c.r, 1, k), mix(c.g, 1, k), mix(c.b, 1, k), c.a);
}

ColorCode ColorWheelColorSet::stringToCode(const std::string& text) {
    ColorCode code(shared_from_this());
    const auto units = DefinitionText::CodeUnits(text);
    if (!units || units->size() != 2) return code;
    // Checked before the cast, which would silently drop the high bits.
    for (char16_t u : *units)
        if (u > 0xFF) throw DefinitionReadError("Colour code character out of range in \"" + text + "\"");
    code.m_code = {static_cast<unsigned char>((*units)[0]), static_cast<unsigned char>((*units)[1])};
    code.refresh();
    return code;
}

ColorCode ColorWheelColorSet::getColor(int base, int brightness) {
    // A ring of size 0 still accepts index 0, so getColor(3) works on a set without a brightness
    // ring.
    const bool baseOk = base >= 0 && base < std::max(m_base_size, 1);
    const bool brightnessOk = brightness >= 0 && brightness < std::max(m_brightness_size, 1);
    if (!baseOk || !brightnessOk) {
        Engine::Debug::LogError("Could not generate color! Values out of range! Returning default code = " +
                                std::to_string(base) + " brightness = " + std::to_string(brightness));
        return getDefaultColor();
    }
    return ColorCode(shared_from_this(), base, brightness);
}

ColorCode ColorWheelColorSet::getDefaultColor() {
    return ColorCode(shared_from_this(), m_default_base, m_default_brightness);
}

}  // namespace Zorvik
