#pragma once
// One column or row of a JSON-declared layout. Its description fixes how it
// is sized (fixed units, a share of the axis, a share of what the fixed
// rulers leave, or its content); the layout's sizing pass sets its place and
// size every frame. Content needs registered during a frame shape the next
// frame's pass.

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace Zorvik {

class GridRuler {
public:
    enum class SizeType : std::int32_t { Pixel = 0, Percentage = 1, PercentFreeSpace = 2, Auto = 3 };

    // A ruler with only a name.
    explicit GridRuler(std::string name);
    // Takes "Name" and the keys of SetFromJSON; a missing "Name", "Type" or
    // "Size" throws UIDescriptionError.
    explicit GridRuler(const nlohmann::json& obj);

    void SetFromJSON(const nlohmann::json& obj);
    // Registers a content need for this frame (capped at "MaxSize"); the
    // first need of a new frame replaces the old one.
    void SetRequiredSize(float size);
    float minSizePixels() const noexcept { return m_minRequiredSize > m_minSizeParam ? m_minRequiredSize : m_minSizeParam; }

    std::string m_name;
    SizeType m_type = SizeType::Pixel;
    float m_sizeParam = 0;
    float m_minSizeParam = 0;
    float m_maxSizeParam = std::numeric_limits<float>::max();
    float m_startPos = 0;
    float m_size = 0;
    std::int32_t m_index = 0;
    float m_minRequiredSize = 0;
    std::int32_t m_lastFrame = -1;
};

}  // namespace Zorvik
