#pragma once
// What a box panel (VRBox) shows: its name, place and size, its button set,
// which of its contents it shows and whether it places itself.

#include <string>

#include "foundation/DialogBoxParams.h"

namespace Zorvik {

struct VRBoxParams {
    std::string name;
    float x = 0, y = 0;
    float width = 0, height = 0;
    DialogButtons buttons = DialogButtons::OK;
    int contentsIndex = 0;
    bool automaticPosition = true;
};

}  // namespace Zorvik
