#pragma once
// An element that shows another layout of the same UI inside its region,
// sized to the region every frame; focus scaling acts on the whole nested
// layout.

#include "ui/json/UIContainer.h"

namespace Zorvik {

class UILayoutContainer : public UIContainer {
public:
    void Close() override;
    void Init(UIGridLayout* layout, const nlohmann::json& obj) override;
    void Parse(UIGridLayout* layout, const nlohmann::json& obj) override;
    void DoUpdate() override;

    // Shows layout (or none) in this element.
    void AttachLayout(UIGridLayout* layout);

    Engine::Ref<UIGridLayout> m_layout;
};

}  // namespace Zorvik
