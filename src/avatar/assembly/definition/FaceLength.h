/*
 * Carries one decimal integer through the definition string, starting from 0.
 */
#pragma once
// The face-length preset: one integer field.

#include <cstdint>
#include <string>

#include "avatar/assembly/definition/Customizable.h"

namespace Zorvik {

class FaceLength : public Customizable {
public:
    std::int32_t m_preset = 0;

    void init() override { m_preset = 0; }
    void getCustomization(std::string& builder) const override { append(builder, std::to_string(m_preset)); }
    void setCustomization(std::string& definition) override { m_preset = readInt(definition); }
    // The preset is a plain number and holds no resource, so nothing is added to the list.
    void prefetch(std::vector<DynamicResource*>*) override {}
};

}  // namespace Zorvik
