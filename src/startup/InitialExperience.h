#pragma once
// Makes the experience of the scene it sits in the current one when it
// starts, unless one is current already. The first experience scene is
// loaded by the splash rather than by the experience loader, so nothing else
// would mark it current; start-up waits for a current experience.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class InitialExperience : public BaseComponent {
public:
    void Start() override;
};

}  // namespace Zorvik
