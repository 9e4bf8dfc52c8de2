#pragma once
// The social-network SDK's one call: its initialisation, without callbacks,
// when the component wakes. This build links no such SDK, so the call is
// logged as what it would do and nothing else of the SDK is used.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class Facebook : public BaseComponent {
public:
    void Awake() override;
};

}  // namespace Zorvik
