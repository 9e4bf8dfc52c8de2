/*
 * Declares the component along with the record it keeps for each parameter. The specialization at
 * the end pairs each record member with a name string, so the engine's field codec can reach the
 * members by name.
 */
#pragma once
// Glides exposed parameters of the current experience's scene mixer to new
// random values at random intervals.

#include <string>
#include <tuple>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

// One mixer parameter with its random range and the values a glide runs between.
struct FilterMod {
    std::string exposedParam;
    float minValue = 0;
    float maxValue = 0;
    float newValue = 0;
    float lastValue = -10000;  // -10000: no value yet
};

class KX_Audio_Filter : public BaseComponent {
public:
    std::vector<FilterMod> filters;
    float tweenTime = 0;
    float updateRate = 0;
    float updateNeg = 0;
    float updatePos = 0;
    float delay = 0;
    float tweenCounter = -1;

    void Start() override;
    void Update() override;

    // On the current experience's own mixer.
    void SetParameterValue(const std::string& name, float value);
    float GeParameterValue(const std::string& name) const;
};

}  // namespace Zorvik

// Has to stay in step with FilterMod: a member added there has no name here until it gets its own
// entry in this tuple.
template <>
struct Engine::FieldRecord<Zorvik::FilterMod> {
    static constexpr auto members = std::tuple{RecordMember{"exposedParam", &Zorvik::FilterMod::exposedParam},
                                               RecordMember{"minValue", &Zorvik::FilterMod::minValue},
                                               RecordMember{"maxValue", &Zorvik::FilterMod::maxValue},
                                               RecordMember{"newValue", &Zorvik::FilterMod::newValue},
                                               RecordMember{"lastValue", &Zorvik::FilterMod::lastValue}};
};
