#pragma once
// An editor-only profiler hook: on a device it only says so when it starts.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class CustomProfilier : public BaseComponent {
public:
    void Start() override;
};

}  // namespace Zorvik
