#pragma once
// The text line of the in-world keyboard: the title, then what was typed,
// then a blinking cursor; optionally a counter (length over maximum) and
// emoji short names and emoticons drawn as emoji images.
//
// The counted length leaves the title out and counts code points, each
// emoji image tag as one. The title and the typed part are converted
// apart, so a title never makes an emoji with the typed text.

#include <string>
#include <string_view>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RichTextBase.h"

namespace Zorvik {

class KeyboardTextWindow : public BaseComponent {
public:
    // An emoji image tag as the emoji text service writes it.
    static constexpr const char* spriteParser = "<sprite=\"emojione.sprites2048\" index=\\d+>";
    // The cursor blinks with this period.
    static constexpr float kCursorPeriod_s = 1.3f;
    static constexpr const char* kDimCursor = "<#464646>|</color>";

    Engine::Ref<Engine::GameObject> m_baseObject;
    Engine::Ref<Engine::RichTextBase> m_outputWindow;
    bool m_allowEmojis = false;
    Engine::Ref<Engine::GameObject> m_countObject;
    Engine::Ref<Engine::RichTextBase> m_countText;
    bool m_showCount = false;
    int m_maxCount = 0;
    std::string m_text;
    bool m_update = true;
    std::string Title;
    int m_textCurrentLength = 0;
    float origScale = 1;
    float FlashSpeed = 1;
    std::string outputText;
    float flashTimer = 0;

    const std::string& text() const noexcept { return m_text; }
    // A different value is drawn at the next update.
    void text(const std::string& value);
    void SetText(const std::string& value) { text(value); }
    // The counted length of the current text.
    int textLength();
    // The counted length typed would have in this window (with its emoji setting).
    int CountTyped(std::string_view typed) const;
    // False, and the counter pulses, while the counted length is over the shown maximum.
    bool CanPressReturn();

    void Start() override;
    void Update() override;

private:
    std::string_view TypedPart() const;
    std::string Draw(std::string_view typed) const;
    void Redraw();

    bool m_started = false;
    // The settings of the last drawing: a change of them draws again.
    bool m_drawnEmojis = false;
    bool m_drawnShowCount = false;
    int m_drawnMaxCount = 0;
};

}  // namespace Zorvik
