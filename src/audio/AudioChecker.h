#pragma once
// Developer tool: a list of sound references to check. Inert unless placed
// and switched on.

#include <string>
#include <tuple>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/FieldCodec.h"

namespace Zorvik {

struct AudioCheckList {
    std::string RefName;
};

class AudioChecker : public BaseComponent {
public:
    std::vector<AudioCheckList> AkList;
    bool DoTest = false;
    int counter = 0;

    void CheckForMissingAudio();
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::AudioCheckList> {
    static constexpr auto members = std::tuple{Engine::RecordMember{"RefName", &Zorvik::AudioCheckList::RefName}};
};
