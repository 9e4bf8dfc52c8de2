#pragma once
// A demonstration panel of the JSON-declared UI: when it starts it opens
// the panel "UITest1" from the layout text of myFile and binds its buttons'
// colours, picture and texts; a button turns red while it has the focus and
// blue again when it loses it. While enabled it also listens to every UI
// message on the event bus (and does nothing with them).

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "foundation/zColour.h"
#include "foundation/zSprite.h"
#include "foundation/zString.h"
#include "platform/engine/TextAsset.h"
#include "platform/render/Sprite.h"

namespace Zorvik {

class UIBase;
struct UIMessage;

class UITest : public BaseComponent {
public:
    std::shared_ptr<Engine::TextAsset> myFile;
    zColour button1Col{Engine::Color::blue};
    zColour button2Col{Engine::Color::blue};
    zSprite profilePic;
    zString rightText;
    zString bottomText;
    std::string text1;
    std::string text2;
    std::shared_ptr<Engine::Sprite> sprite;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void HandleMessages(UIMessage& message);
    void HandleGlobalUIMessages(const void* sender, UIMessage& message);

    // The open panel; null before Start or once it closed.
    UIBase* panel() const noexcept { return m_panel.get(); }

private:
    Engine::Ref<UIBase> m_panel;
};

}  // namespace Zorvik
