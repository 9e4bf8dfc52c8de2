#pragma once
// Lays its children out in a row, left to right (see
// HorizontalOrVerticalLayoutGroup). Scene data names it "Engine.HorizontalLayoutGroup".

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    ~HorizontalLayoutGroup() override;

    int mainAxis() const override { return 0; }
};

}  // namespace Engine
