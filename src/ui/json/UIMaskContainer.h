#pragma once
// A mask element: its template clips what is placed inside it. Only the
// general keys apply.

#include "ui/json/UIContainer.h"

namespace Zorvik {

class UIMaskContainer : public UIContainer {};

}  // namespace Zorvik
