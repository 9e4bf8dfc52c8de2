#pragma once
// The id of the last sound played, for tools to read.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SoundIDPlayed : public BaseComponent {
public:
    int lastPlayedID = 0;
};

}  // namespace Zorvik
