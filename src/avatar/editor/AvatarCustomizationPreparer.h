#pragma once
// The "Customisation" experience's preparer: the experience load finishes
// only once the editor's controls exist and have their seat, which it looks
// up here by the controls' m_sitting_area_name in the loaded scene.

#include "experiences/ExperiencePreparer.h"

namespace Zorvik {

class AvatarCustomizationPreparer : public ExperiencePreparer {
public:
    void StartPreparing() override {}
    bool HasPrepared() override;
};

}  // namespace Zorvik
