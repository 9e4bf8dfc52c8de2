#pragma once
// The phone-view side of the keyboard: the title and placeholder of the
// text box at the top of the screen, and the back and confirm bubbles of
// the back and close controls, whose confirm label, icon and colour depend
// on the screen that opened the keyboard (GetSetting).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RichTextBase.h"

namespace Zorvik {

class BubbleNode2;
class FlatKeyboard;
class KeyboardTextWindow;

class MonoKeyboard : public BaseComponent {
public:
    enum class Setting : int { Undefined = 0, ConnectionScreen = 1, Messaging = 2, ContentLibrary = 3, Onboarding = 4 };
    using Action = std::function<void(BubbleNode2*)>;

    // The placeholder sits this far left of the title's end.
    static constexpr float kPlaceholderInset = 15;
    static constexpr int kMessageMaxCount = 140;
    static constexpr float kMessageFlashSpeed = 12;

    Engine::Ref<Engine::RichTextBase> Title;
    Engine::Ref<Engine::GameObject> DefaultText;
    Engine::Ref<Zorvik::FlatKeyboard> FlatKeyboard;
    Engine::Ref<KeyboardTextWindow> MonoWindow;
    std::shared_ptr<Engine::Sprite> MonoSearchIcon;
    std::shared_ptr<Engine::Sprite> MonoSaveIcon;
    std::shared_ptr<Engine::Sprite> MonoSendIcon;
    Action m_onBack;
    Action m_onEnter;

    // First match: onboarding, a message conversation, the connections
    // screen, the content library; else Undefined.
    static Setting GetSetting();

    void Init(Action back, Action enter);
    // Pops the controls' state this keyboard pushed.
    void ClearBubbles();
    void SetTitle(const std::string& text);

    void Update() override;

private:
    void CreateBubbles(Setting setting);
    Engine::Coroutine PlacePlaceholder();

    bool m_pushed = false;
    std::size_t m_depth = 0;
};

}  // namespace Zorvik
