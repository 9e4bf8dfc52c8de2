/*
 * Shows a title and the text typed after it in an output window, with a blinking cursor and a
 * counter of typed characters. Setting the text only marks it as changed; the next Update redraws
 * it, as it does when one of the display settings differs from what was last drawn. Drawing and
 * counting share one emoji conversion, so the count matches what is seen. A refused return
 * enlarges the counter, and Update shrinks it back frame by frame.
 */
#include "ui/panes/KeyboardTextWindow.h"

#include <algorithm>
#include <regex>

#include "emoji/TextEmoji.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/ui/TextAlignmentOptions.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::KeyboardTextWindow, "Zorvik.KeyboardTextWindow",
                          Engine::Field("m_baseObject", &Zorvik::KeyboardTextWindow::m_baseObject),
                          Engine::Field("m_outputWindow", &Zorvik::KeyboardTextWindow::m_outputWindow),
                          Engine::Field("m_allowEmojis", &Zorvik::KeyboardTextWindow::m_allowEmojis),
                          Engine::Field("m_countObject", &Zorvik::KeyboardTextWindow::m_countObject),
                          Engine::Field("m_countText", &Zorvik::KeyboardTextWindow::m_countText),
                          Engine::Field("m_showCount", &Zorvik::KeyboardTextWindow::m_showCount),
                          Engine::Field("m_maxCount", &Zorvik::KeyboardTextWindow::m_maxCount),
                          Engine::Field("FlashSpeed", &Zorvik::KeyboardTextWindow::FlashSpeed));

namespace Zorvik {

namespace {

// Code points of UTF-8 text (a stray byte counts as one).
int CodePoints(std::string_view s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9 and counts as
    // 1.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

const std::regex& SpriteTag() {
    // Static because the match iterators keep a pointer to the expression, and so that it is
    // compiled only once.
    static const std::regex tag(KeyboardTextWindow::spriteParser);
    return tag;
}

}  // namespace

void KeyboardTextWindow::text(const std::string& value) {
    if (value == m_text) return;
    m_text = value;
    m_update = true;
}

// With the title "To: " the text "To: Ann" gives "Ann"; a text that does not begin with the title
// counts as typed in full. The result is a view into m_text and must not be kept across a change
// of the text.
std::string_view KeyboardTextWindow::TypedPart() const {
    std::string_view all(m_text);
    if (!Title.empty() && all.substr(0, Title.size()) == Title) all.remove_prefix(Title.size());
    return all;
}

std::string KeyboardTextWindow::Draw(std::string_view typed) const {
    if (!m_allowEmojis) return std::string(typed);
    return TextEmoji::InsertSprites(TextEmoji::ParseEmojis(typed));
}

int KeyboardTextWindow::CountTyped(std::string_view typed) const {
    if (!m_allowEmojis) return CodePoints(typed);
    const std::string drawn = Draw(typed);
    int count = 0;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(drawn.begin(), drawn.end(), SpriteTag()); it != std::sregex_iterator(); ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position());
        // The text before each sprite tag counts by code points and the tag itself as 1, however
        // long it is: "ab", a tag and "c" give 2 + 1 + 1 = 4.
        count += CodePoints(std::string_view(drawn).substr(from, at - from)) + 1;
        from = at + static_cast<std::size_t>(it->length());
    }
    return count + CodePoints(std::string_view(drawn).substr(from));
}

int KeyboardTextWindow::textLength() {
    // Counts anew while a redraw is pending, so the length is right between a change of text and
    // the next Update. m_update stays set, as the drawing is still to be done.
    if (m_update || m_allowEmojis != m_drawnEmojis) m_textCurrentLength = CountTyped(TypedPart());
    return m_textCurrentLength;
}

bool KeyboardTextWindow::CanPressReturn() {
    // A text of exactly m_maxCount characters passes; one more is refused, but only while the
    // count is shown.
    if (!m_showCount || textLength() <= m_maxCount) return true;
    if (m_countObject) {
        const float s = 1.5f * origScale;
        m_countObject->transform()->SetLocalScale(Engine::Vector3(s, s, 1));
    }
    return false;
}

void KeyboardTextWindow::Start() {
    // The resting size, which the refusal's enlargement is based on and Update shrinks back to.
    if (m_countObject) origScale = m_countObject->transform()->localScale().x;
    m_started = true;
}

void KeyboardTextWindow::Redraw() {
    const std::string_view typed = TypedPart();
    // The title is whatever TypedPart left out; it is drawn unchanged, with no emoji conversion,
    // and is not counted.
    const std::string title(m_text.substr(0, m_text.size() - typed.size()));
    outputText = title + Draw(typed);
    m_textCurrentLength = CountTyped(typed);
    if (m_countObject) m_countObject->SetActive(m_showCount);
    if (m_countText) {
        m_countText->text = std::to_string(m_textCurrentLength) + "/" + std::to_string(m_maxCount);
        m_countText->color = m_textCurrentLength > m_maxCount ? Engine::Color::red : Engine::Color::white;
    }
    if (m_outputWindow) {
        const float width = m_outputWindow->layoutRect().width;
        // The end of a long text stays in view.
        m_outputWindow->alignment = m_outputWindow->GetPreferredValues(outputText).x < width
                                        ? Engine::TextAlignmentOptions::Left
                                        : Engine::TextAlignmentOptions::Right;
    }
    // Update compares the settings with these copies, so a setting changed directly in its field
    // is noticed too.
    m_drawnEmojis = m_allowEmojis;
    m_drawnShowCount = m_showCount;
    m_drawnMaxCount = m_maxCount;
    m_update = false;
}

void KeyboardTextWindow::Update() {
    if (m_allowEmojis != m_drawnEmojis || m_showCount != m_drawnShowCount || m_maxCount != m_drawnMaxCount)
        m_update = true;
    if (m_update)
        Redraw();
    else if (m_textCurrentLength == 0 && m_outputWindow)
        m_outputWindow->alignment = Engine::TextAlignmentOptions::Left;

    // The cursor is dim in the first half of the period and bright in the second. It is added
    // after the redraw, so blinking never changes outputText or the alignment.
    const bool bright = flashTimer > kCursorPeriod_s / 2;
    if (flashTimer > kCursorPeriod_s)
        flashTimer = 0;
    else
        flashTimer += static_cast<float>(Engine::Time::deltaTime());
    if (m_outputWindow) m_outputWindow->text = outputText + (bright ? "|" : kDimCursor);

    if (m_countObject) {
        const float s = m_countObject->transform()->localScale().x;
        if (s > origScale) {
            // Takes a fixed amount off per frame and stops exactly at the resting size: from 1.5
            // to 1 with FlashSpeed 1 takes about 25 frames.
            const float next = std::max(origScale, s - 0.02f * FlashSpeed);
            m_countObject->transform()->SetLocalScale(Engine::Vector3(next, next, 1));
        }
    }
}

}  // namespace Zorvik
