#pragma once
// The clothing component of an avatar. So far it only records whether the
// avatar's customisation is known to be valid: the profile sets that once a
// profile document has arrived.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class ChangeClothes : public BaseComponent {
public:
    bool m_hasValidCustomisation = false;
};

}  // namespace Zorvik
