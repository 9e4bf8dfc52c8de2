#pragma once
// The content-library screen. So far only its presence is known to others:
// IsActive while an instance exists.

#include "foundation/Singleton.h"

namespace Zorvik {

class ContentLibraryUI : public Singleton<ContentLibraryUI> {
public:
    static bool IsActive() { return exists(); }
};

}  // namespace Zorvik
