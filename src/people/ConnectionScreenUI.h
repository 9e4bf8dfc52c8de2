#pragma once
// The connections screen. So far only its presence is known to others:
// IsActive while an instance exists.

#include "foundation/Singleton.h"

namespace Zorvik {

class ConnectionScreenUI : public Singleton<ConnectionScreenUI> {
public:
    static bool IsActive() { return exists(); }
};

}  // namespace Zorvik
