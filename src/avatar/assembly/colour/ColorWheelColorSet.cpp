/*
 * Maps ring indices to offset bytes and back, and resolves a byte pair to a colour. The base byte
 * picks an option; the brightness byte shades that option's colour or, for a redirecting option,
 * picks a base colour in another set. codeToColor relies on codeInRange to refuse bytes outside
 * the rings before it looks up an option. Codes made here hold a shared pointer to the set, so a
 * set must itself be owned by a shared_ptr before it creates any.
 */
#include "avatar/assembly/colour/ColorWheelColorSet.h"

#include <algorithm>
#include <stdexcept>

#include "avatar/assembly/definition/DefinitionReadError.h"
#include "avatar/assembly/definition/DefinitionText.h"
#include "foundation/StrongRandom.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

constexpr unsigned char kNone = ColorCode::k_no_brightness;

// Blends alpha along with the colour channels; t outside 0 to 1 is clamped, so the result never
// passes either end.
Engine::Color Lerp(const Engine::Color& a, const Engine::Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return Engine::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// The upper end is excluded: from 10 with a count of 8 accepts 10 to 17.
bool Within(unsigned char v, int from, int count) { return v >= from && v < from + count; }

}  // namespace

ColorWheelColorSet::ColorWheelColorSet() : m_color_options(8) {}

void ColorWheelColorSet::setBaseSize(Size size) {
    m_base_size = size;
    // Keeps the option list as long as the ring. Growing adds default options, shrinking drops
    // those at the end.
    m_color_options.resize(static_cast<std::size_t>(Count(size)));
}

int ColorWheelColorSet::Offset(Size size) {
    switch (size) {
        case Size::Small: return k_offsets[0];
        case Size::Medium: return k_offsets[1];
        case Size::Large: return k_offsets[2];
        case Size::None: break;
    }
    return kNone;
}

unsigned char ColorWheelColorSet::encodeBase(int index) const {
    if (m_base_size == Size::None) return kNone;
    // A redirecting option gets its own byte range, so the byte alone later tells codeToColor
    // which way to go. Changing m_retarget therefore changes how the same index is encoded.
    if (m_base_size == Size::Small && index >= 0 && static_cast<std::size_t>(index) < m_color_options.size() &&
        m_color_options[static_cast<std::size_t>(index)].m_retarget)
        return static_cast<unsigned char>(k_offsets[3] + index);
    return static_cast<unsigned char>(Offset(m_base_size) + index);
}

std::optional<unsigned char> ColorWheelColorSet::encodeBrightness(int step) const {
    switch (m_brightness_size) {
        case Size::None: return kNone;
        // No value means the caller keeps the brightness byte it has; this differs from
        // Size::None, which writes 254.
        case Size::Small: return std::nullopt;
        case Size::Medium:
        case Size::Large: return static_cast<unsigned char>(Offset(m_brightness_size) + step);
    }
    return std::nullopt;
}

int ColorWheelColorSet::convertBaseToZeroBased(unsigned char v) const {
    // The empty slot is tested first, as its byte would otherwise come back as an ordinary index.
    if (hasEmptySlot() && m_base_size != Size::None && v - Offset(m_base_size) == m_empty_slot) return k_empty;
    switch (m_base_size) {
        case Size::None: return kNone;
        // Undoes both ranges of encodeBase: option 3 gives index 3 whether it redirects or not.
        case Size::Small: return v < k_offsets[3] ? v - k_offsets[0] : v - k_offsets[3];
        case Size::Medium:
        case Size::Large: return v - Offset(m_base_size);
    }
    return kNone;
}

int ColorWheelColorSet::convertBrightnessToZeroBased(unsigned char v) const {
    switch (m_brightness_size) {
        case Size::Medium:
        case Size::Large: return v - Offset(m_brightness_size);
        case Size::None:
        case Size::Small: break;
    }
    return kNone;
}

bool ColorWheelColorSet::codeInRange(const std::vector<unsigned char>& code) const {
    if (code.size() != 2) return false;
    const unsigned char b0 = code[0];
    const unsigned char b1 = code[1];
    // The empty code counts only when both bytes are k_empty and the set has an empty slot. It is
    // tested before the rings, so it holds even for a set without a base ring.
    if (hasEmptySlot() && b0 == k_empty && b1 == k_empty) return true;
    bool base = false;
    switch (m_base_size) {
        case Size::None: return false;
        case Size::Small:
            if (Within(b0, k_offsets[0], 8)) {
                base = true;
            } else if (Within(b0, k_offsets[3], 8)) {
                // The options must match the ring: a shorter list is a content error.
                base = m_color_options.at(static_cast<std::size_t>(b0 - k_offsets[3])).m_retarget;
            }
            break;
        case Size::Medium: base = Within(b0, k_offsets[1], 16); break;
        case Size::Large: base = Within(b0, k_offsets[2], 24); break;
    }
    bool brightness = false;
    switch (m_brightness_size) {
        // 254 is accepted beside the ring's own bytes, since an unshaded colour is valid in a set
        // with brightness.
        case Size::Medium: brightness = Within(b1, k_offsets[1], 16) || b1 == kNone; break;
        case Size::Large: brightness = Within(b1, k_offsets[2], 24) || b1 == kNone; break;
        case Size::None: brightness = b1 == kNone; break;
        case Size::Small: brightness = false; break;
    }
    return base && brightness;
}

Engine::Color ColorWheelColorSet::codeToColor(const std::vector<unsigned char>& code) const {
    if (!codeInRange(code)) return ColorCode::k_invalid_color;
    const unsigned char b0 = code[0];
    const unsigned char b1 = code[1];
    // With no base ring only the empty code gets past the range check, and it returns on the next
    // line; index 0 just keeps the conversion out of it.
    const int index = m_base_size == Size::None ? 0 : convertBaseToZeroBased(b0);
    if (hasEmptySlot() && (index == k_empty || (b0 == k_empty && b1 == k_empty))) return Engine::Color(0, 0, 0, 0);
    // An unshaded code counts as step 0, which matters for a redirecting option: it then picks the
    // target's first base.
    const int step = b1 == kNone || m_brightness_size == Size::None ? 0 : b1 - Offset(m_brightness_size);
    const auto& option = m_color_options.at(static_cast<std::size_t>(index));
    if (b0 < k_offsets[3]) {
        const Engine::Color c = option.m_color;
        if (b1 == kNone || m_brightness_size == Size::None) return c;
        // The middle step is the plain colour. With 16 steps h is 8: step 0 is the lightest, step
        // 4 lies half way to the colour, step 8 is the colour and step 15 gives 7/7, the darkest.
        // The dark side divides by h - 1 because it has one step fewer.
        const int h = Count(m_brightness_size) / 2;
        if (step == h) return c;
        if (step < h) {
            // m_exclude_white moves the light end towards the colour: 0 leaves pure white, 0.25
            // starts a quarter of the way, 1 removes the lightening. m_exclude_black does the same
            // for the dark end.
            const Engine::Color light = Lerp(Engine::Color(1, 1, 1, 1), c, m_exclude_white);
            return Lerp(light, c, static_cast<float>(step) / static_cast<float>(h));
        }
        const Engine::Color dark = Lerp(Engine::Color(0, 0, 0, 1), c, m_exclude_black);
        return Lerp(c, dark, static_cast<float>(step - h) / static_cast<float>(h - 1));
    }
    // A redirecting segment: the step is a base index of the target set.
    const auto target = option.m_target_colorset.lock();
    if (!target)
        throw std::logic_error("Color Set: " + m_name + " option " + std::to_string(index) +
                               " redirects to a set that is not there (\"" + option.m_target_name + "\")");
    int t = step;
    if (target->m_base_size == Size::Large) t += k_offsets[2];
    else if (target->m_base_size == Size::Medium) t += k_offsets[1];
    // Checked before the cast, which would wrap 256 to 0 and name a different colour.
    if (t < 0 || t > 255) return ColorCode::k_invalid_color;
    // The brightness byte was used up as the base index, so the target is asked for its unshaded
    // colour.
    return target->codeToColor({static_cast<unsigned char>(t), kNone});
}

std::string ColorWheelColorSet::codeToString(const std::vector<unsigned char>& code) {
    return code.size() == 2 ? DefinitionText::FromBytes(code) : std::string();
}

ColorCode ColorWheelColorSet::stringToCode(const std::string& text) {
    ColorCode code(shared_from_this());
    const ColorCode::Text read = ColorCode::ReadText(text);
    switch (read.verdict) {
        // A wrong length is tolerated: the result is the set's index 0, with its colour not yet
        // resolved and so still white.
        case ColorCode::Text::Verdict::WrongLength: return code;
        case ColorCode::Text::Verdict::OutOfRange: throw DefinitionReadError(read.reason);
        case ColorCode::Text::Verdict::Code: break;
    }
    code.m_code = {read.base, read.brightness};
    code.refreshColor();
    return code;
}

ColorCode ColorWheelColorSet::getColor(int base, int brightness) {
    const int bases = Count(m_base_size);
    const int steps = Count(m_brightness_size);
    // A set without a brightness ring has no steps, so 0 is let through by name; it is encoded as
    // 254.
    const bool ok = base >= 0 && brightness >= 0 && base < bases &&
                    (brightness < steps || (m_brightness_size == Size::None && brightness == 0));
    if (!ok) {
        Engine::Debug::LogError("Could not generate color! Values out of range! Returning default code = " +
                                std::to_string(base) + " brightness = " + std::to_string(brightness));
        // The caller still gets a usable code, so a failure shows only in the log.
        return getDefaultColor();
    }
    return ColorCode(shared_from_this(), base, brightness);
}

ColorCode ColorWheelColorSet::getDefaultColor() {
    return ColorCode(shared_from_this(), m_default_base_level, m_default_brightness_level);
}

ColorCode ColorWheelColorSet::getRandomColor() {
    const int base = StrongRandom::GetInt(Count(m_base_size));
    ColorCode code(shared_from_this());
    code.m_code[0] = encodeBase(base);
    // Replaces the step 0 written by the constructor, so the colour is unshaded unless a step is
    // drawn and can be encoded below.
    code.m_code[1] = kNone;
    if (m_has_brightness) {
        const int step = StrongRandom::GetInt(Count(m_brightness_size));
        if (auto b = encodeBrightness(step)) code.m_code[1] = *b;
    }
    // The bytes were written directly, which leaves the cached colour white until this call.
    code.refreshColor();
    return code;
}

}  // namespace Zorvik
