#pragma once
// The avatar's name badge holder ("NameTag", with "FloatingNameTag" and
// "FloatingHostBadge" below it): when it starts it sits `height` above its
// parent, turned to face the other way.

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class NameTag : public BaseComponent {
public:
    static constexpr float height = 1.0f;

    // The text of the first text mesh among its children.
    void SetText(const std::string& text);

    void Start() override;
};

}  // namespace Zorvik
