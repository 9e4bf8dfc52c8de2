#pragma once
// The clothing component of an avatar. So far it only records whether the
// avatar's customisation is known to be valid: while it exists, the local
// avatar's clothing (the first found under it) takes that from each
// arriving profile document (Profile::DocumentArrived on the bus).

#include "foundation/BaseComponent.h"

namespace Zorvik {

class ChangeClothes : public BaseComponent {
public:
    bool m_hasValidCustomisation = false;

    void Awake() override;
    void OnDestroy() override;

private:
    bool m_listening = false;
};

}  // namespace Zorvik
