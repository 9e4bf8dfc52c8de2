#pragma once
// Glasses: item ("NULL" written as the first glasses item), three colours
// against "HueFull" and the state.

#include <cstdint>

#include "avatar/assembly/definition/ItemCustomizable.h"

namespace Zorvik {

class Glasses : public ItemCustomizable {
public:
    enum class GlassesState : std::int32_t { None = 0, Transparent = 1, Shades = 2 };

    GlassesState m_state = GlassesState::Transparent;

    void init() override;
    void getCustomization(std::string& builder) const override;
    void setCustomization(std::string& definition) override;
    // None -> Transparent -> Shades -> None; other states stay.
    GlassesState nextGlassesState();
};

}  // namespace Zorvik
