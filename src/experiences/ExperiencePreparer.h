#pragma once
// Work an experience needs before it is shown: after a load the loader calls
// StartPreparing on every preparer under the experience root, then waits for
// each in turn to report HasPrepared.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class ExperiencePreparer : public BaseComponent {
public:
    virtual void StartPreparing() = 0;
    virtual bool HasPrepared() = 0;
};

}  // namespace Zorvik
