#pragma once
// The scene root of an experience. For now the fields others read while it is
// current: its id and the fade-in settings.

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class Experience : public BaseComponent {
public:
    std::string experienceID;
    float visualFade0 = 0;
    float visualFade1 = 1;
    float audioFade0 = 0;
    float audioFade1 = 1;
    float fadeTime = 2;  // seconds
};

}  // namespace Zorvik
