#pragma once
// Lays its children out in a column, top to bottom (see
// HorizontalOrVerticalLayoutGroup). Scene data names it "Engine.VerticalLayoutGroup".

#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace Engine {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    ~VerticalLayoutGroup() override;

    int mainAxis() const override { return 1; }
};

}  // namespace Engine
