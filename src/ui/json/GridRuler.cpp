/*
 * Reads a ruler's sizing rule from JSON and gathers the largest content need reported in a frame.
 * SetFromJSON() can also be called on an existing ruler to replace its rule.
 */
#include "ui/json/GridRuler.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/EnumParse.h"
#include "platform/engine/JsonRead.h"
#include "platform/engine/Time.h"
#include "ui/json/UIDescriptionError.h"

namespace Zorvik {

namespace {
constexpr Engine::EnumName<GridRuler::SizeType> kSizeTypes[] = {
    {"Pixel", GridRuler::SizeType::Pixel},
    {"Percentage", GridRuler::SizeType::Percentage},
    {"PercentFreeSpace", GridRuler::SizeType::PercentFreeSpace},
    {"Auto", GridRuler::SizeType::Auto},
};
}  // namespace

GridRuler::GridRuler(std::string name) : m_name(std::move(name)) {}

GridRuler::GridRuler(const nlohmann::json& obj) {
    auto name = Engine::JsonRead::Text(obj, "Name");
    if (!name) throw UIDescriptionError("Ruler without Name");
    // Set before SetFromJSON(), whose errors quote the name.
    m_name = std::move(*name);
    SetFromJSON(obj);
}

void GridRuler::SetFromJSON(const nlohmann::json& obj) {
    // Both limits are optional keys, so they go back to "no limit" first; otherwise a second
    // description would inherit the old ones.
    m_minSizeParam = 0;
    m_maxSizeParam = std::numeric_limits<float>::max();
    auto type = Engine::JsonRead::Text(obj, "Type");
    if (!type) throw UIDescriptionError("Ruler without Type: " + m_name);
    // An unknown type is only logged and treated as Pixel, while a missing one throws.
    if (!Engine::EnumParse::TryParse(*type, kSizeTypes, m_type)) {
        Engine::Debug::LogError("Bad type: " + *type);
        m_type = SizeType::Pixel;
    }
    auto size = Engine::JsonRead::Number(obj, "Size");
    if (!size) throw UIDescriptionError("Ruler without Size: " + m_name);
    m_sizeParam = *size;
    if (auto v = Engine::JsonRead::Number(obj, "MinSize")) m_minSizeParam = *v;
    if (auto v = Engine::JsonRead::Number(obj, "MaxSize")) m_maxSizeParam = *v;
}

void GridRuler::SetRequiredSize(float size) {
    const auto frame = static_cast<std::int32_t>(Engine::Time::frameCount());
    // Needs of 30, 50 and 20 in one frame leave 50; a need of 20 in the next frame starts from 0
    // and leaves 20. The initial m_lastFrame of -1 makes the first call count as a new frame.
    if (frame > m_lastFrame) m_minRequiredSize = 0;
    m_lastFrame = frame;
    // The cap is applied last, so with a maximum of 40 a need of 50 is stored as 40.
    m_minRequiredSize = std::min(std::max(size, m_minRequiredSize), m_maxSizeParam);
}

}  // namespace Zorvik
