#pragma once
// The content-sharing disclaimer of the content library: whether the user
// has accepted it (the command-line benchmark marks it accepted so that no
// prompt interrupts the run).

#include "foundation/Singleton.h"

namespace Zorvik {

class ContentLibraryDisclaimer : public Singleton<ContentLibraryDisclaimer> {
public:
    bool accepted = false;
};

}  // namespace Zorvik
