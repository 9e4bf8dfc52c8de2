/*
 * Edits a UTF-8 string by code points: an edit decodes m_Text, alters the copy and hands it to
 * Changed, which stores it, refreshes the label and sends onValueChanged. Whole texts go through
 * SetText, which feeds their characters to Validate one at a time, so typed and assigned text obey
 * the same rules. m_HasFocus gates the keyboard path from OnUpdateSelected through ProcessKey to
 * Insert; ActivateInputField opens an edit and EndEdit closes it. m_CaretPosition is used as an
 * index into the decoded text, so code that shortens the text must bring it back into range.
 */
#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/BaseInputModule.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RichTextBase.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

ZORVIK_REGISTER_COMPONENT(Engine::InputField, "Engine.InputField");

namespace Engine {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsLower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool IsUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
// Letters beyond ASCII count as letters for names.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }

// The dot and the at sign are left out because Validate has position and count rules for them.
constexpr std::u32string_view kEmailSpecials = U"!#$%&'*+-/=?^_`{|}~";

}  // namespace

InputField::~InputField() = default;

// Standard and Autocorrected keep the current line type, and Custom keeps all three settings.
void InputField::SetContentType(ContentType type) {
    m_ContentType = type;
    switch (type) {
        case ContentType::Standard:
            m_InputType = InputType::Standard;
            m_CharacterValidation = CharacterValidation::None;
            break;
        case ContentType::Autocorrected:
            m_InputType = InputType::AutoCorrect;
            m_CharacterValidation = CharacterValidation::None;
            break;
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            m_LineType = LineType::SingleLine;
            m_InputType = type == ContentType::Pin ? InputType::Password : InputType::Standard;
            m_CharacterValidation = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            m_LineType = LineType::SingleLine;
            m_InputType = InputType::Standard;
            m_CharacterValidation = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            m_LineType = LineType::SingleLine;
            m_InputType = InputType::Standard;
            m_CharacterValidation = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            m_LineType = LineType::SingleLine;
            m_InputType = InputType::Standard;
            m_CharacterValidation = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            m_LineType = LineType::SingleLine;
            m_InputType = InputType::Standard;
            m_CharacterValidation = CharacterValidation::EmailAddress;
            break;
        case ContentType::Password:
            m_LineType = LineType::SingleLine;
            m_InputType = InputType::Password;
            m_CharacterValidation = CharacterValidation::None;
            break;
        case ContentType::Custom: break;
    }
    // Runs after the new rules are in place, so the existing text is filtered by them: "a1b2"
    // becomes "12" on a switch to IntegerNumber.
    SetText(m_Text, true);
}

void InputField::SetCharacterLimit(int limit) {
    // A negative limit becomes 0, which means no limit; a limit of 3 cuts "hello" to "hel".
    m_CharacterLimit = std::max(0, limit);
    SetText(m_Text, true);
}

void InputField::SetCaretPosition(int position) {
    const int length = static_cast<int>(Utf8::Decode(m_Text).size());
    m_CaretPosition = std::clamp(position, 0, length);
}

// pos must lie in 0..chars.size(), since the neighbours at pos - 1 and pos are read directly. The
// result may differ from ch, so callers must insert the returned character.
char32_t InputField::Validate(const std::u32string& chars, int pos, char32_t ch) const {
    // Control characters never go in; a line break only into a multi-line field.
    if (ch == U'\r') ch = U'\n';
    // Decided before the validation switch, so a MultiLineNewline field takes line breaks under
    // every validation.
    if (ch == U'\n') return (multiLine() && m_LineType == LineType::MultiLineNewline) ? ch : 0;
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) return 0;
    const auto size = static_cast<int>(chars.size());
    switch (m_CharacterValidation) {
        case CharacterValidation::None: return ch;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            // Nothing may go in front of a leading minus: with "-5" and the caret at 0, a digit, a
            // dot and a second minus are all refused.
            const bool minusFirst = size > 0 && chars[0] == U'-';
            if (IsDigit(ch)) return (pos == 0 && minusFirst) ? 0 : ch;
            if (ch == U'-') return (pos == 0 && !minusFirst) ? ch : 0;
            if (ch == U'.' && m_CharacterValidation == CharacterValidation::Decimal) {
                const bool hasDot = std::find(chars.begin(), chars.end(), U'.') != chars.end();
                return (hasDot || (pos == 0 && minusFirst)) ? 0 : ch;
            }
            return 0;
        }
        case CharacterValidation::Alphanumeric: return (IsDigit(ch) || IsAsciiLetter(ch)) ? ch : 0;
        case CharacterValidation::Name: {
            // At the start the missing neighbour counts as a space, so the first letter gets a
            // capital; at the end it counts as a line break, so a trailing space can still be
            // typed. "john  SMITH" comes out as "John Smith".
            const char32_t before = pos > 0 ? chars[static_cast<std::size_t>(pos - 1)] : U' ';
            const char32_t after = pos < size ? chars[static_cast<std::size_t>(pos)] : U'\n';
            if (IsLetter(ch)) {
                // Words start with a capital, the rest are small (a capital after an apostrophe stays).
                if (IsLower(ch) && before == U' ') return ch - U'a' + U'A';
                if (IsUpper(ch) && before != U' ' && before != U'\'') return ch - U'A' + U'a';
                return ch;
            }
            if (ch == U'\'') return (before != U' ' && before != U'\'' && after != U'\'' && pos > 0) ? ch : 0;
            if (ch == U' ') return (pos > 0 && before != U' ' && before != U'\'' && after != U' ' && after != U'\'') ? ch : 0;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsDigit(ch) || IsAsciiLetter(ch)) return ch;
            if (ch == U'@') return std::find(chars.begin(), chars.end(), U'@') == chars.end() ? ch : 0;
            if (kEmailSpecials.find(ch) != std::u32string_view::npos) return ch;
            if (ch == U'.') {
                // The space stands for a missing neighbour, so just an adjacent dot blocks a new
                // one: "a..b" becomes "a.b".
                const char32_t before = pos > 0 ? chars[static_cast<std::size_t>(pos - 1)] : U' ';
                const char32_t after = pos < size ? chars[static_cast<std::size_t>(pos)] : U' ';
                return (before != U'.' && after != U'.') ? ch : 0;
            }
            return 0;
        }
    }
    return 0;
}

void InputField::SetText(const std::string& value, bool sendCallback) {
    const std::u32string in = Utf8::Decode(value);
    std::u32string out;
    out.reserve(in.size());
    for (char32_t c : in) {
        if (m_CharacterLimit > 0 && static_cast<int>(out.size()) >= m_CharacterLimit) break;
        // Each character is judged against what has been accepted so far, as if typed at the end.
        // Refused ones do not count towards the limit: with Integer and a limit of 2, "a123" gives
        // "12".
        if (const char32_t v = Validate(out, static_cast<int>(out.size()), c)) out.push_back(v);
    }
    Changed(out, sendCallback);
    m_CaretPosition = std::clamp(m_CaretPosition, 0, static_cast<int>(out.size()));
}

void InputField::Changed(const std::u32string& chars, bool sendCallback) {
    std::string now = Utf8::Encode(chars);
    const bool changed = now != m_Text;
    m_Text = std::move(now);
    // Refreshed even when the text is the same, because OnEnable relies on this to bring the label
    // and placeholder up to date. It comes before the event, so listeners find the label already
    // matching.
    UpdateLabel();
    if (changed && sendCallback) onValueChanged.Invoke(m_Text);
}

// Inserts at the caret and returns false, changing nothing, when the limit is reached or Validate
// refuses. With "abc" and the caret at 1, an accepted x gives "axbc" and caret 2.
bool InputField::Insert(char32_t ch) {
    std::u32string chars = Utf8::Decode(m_Text);
    if (m_CharacterLimit > 0 && static_cast<int>(chars.size()) >= m_CharacterLimit) return false;
    const int pos = std::clamp(m_CaretPosition, 0, static_cast<int>(chars.size()));
    const char32_t v = Validate(chars, pos, ch);
    if (!v) return false;
    chars.insert(chars.begin() + pos, v);
    // Moved before Changed sends its event, so a listener sees the caret behind the new character
    // and may move it without being overwritten here.
    m_CaretPosition = pos + 1;
    Changed(chars, true);
    return true;
}

std::string InputField::displayedText() const {
    if (m_InputType != InputType::Password) return m_Text;
    // Counts code points, not bytes, so a two-byte letter shows as one mask character.
    const std::size_t n = Utf8::Decode(m_Text).size();
    return Utf8::Encode(std::u32string(n, m_AsteriskChar));
}

void InputField::UpdateLabel() {
    const std::string shown = displayedText();
    if (Graphic* g = m_TextComponent.get()) {
        if (auto* t = dynamic_cast<Text*>(g)) {
            t->supportRichText = false;
            t->text = shown;
        } else if (auto* r = dynamic_cast<RichTextBase*>(g)) {
            r->richText = false;
            r->SetText(shown);
        }
    }
    if (Graphic* p = m_Placeholder.get()) p->SetEnabled(m_Text.empty());
}

void InputField::ActivateInputField() {
    // The focus check keeps a second click during an edit from replacing the text saved for Escape
    // or moving the caret.
    if (!isActiveAndEnabled() || !IsInteractable() || m_HasFocus) return;
    m_HasFocus = true;
    m_OriginalText = m_Text;
    m_CaretPosition = static_cast<int>(Utf8::Decode(m_Text).size());
}

void InputField::EndEdit() {
    if (!m_HasFocus) return;
    // Cleared before the event, so a listener that deactivates the field again returns at the
    // check above and onEndEdit is sent once per edit.
    m_HasFocus = false;
    onEndEdit.Invoke(m_Text);
}

void InputField::DeactivateInputField() { EndEdit(); }

void InputField::ProcessKey(const KeyEvent& key) {
    if (!m_HasFocus) return;
    const int length = static_cast<int>(Utf8::Decode(m_Text).size());
    switch (key.key) {
        case KeyEvent::Key::None:
            if (!m_ReadOnly && key.character) Insert(key.character);
            return;
        case KeyEvent::Key::Backspace:
            // At caret 0 there is nothing to remove, and the index -1 would turn into a huge
            // unsigned value in erase.
            if (!m_ReadOnly && m_CaretPosition > 0) {
                std::u32string chars = Utf8::Decode(m_Text);
                chars.erase(static_cast<std::size_t>(m_CaretPosition - 1), 1);
                --m_CaretPosition;
                Changed(chars, true);
            }
            return;
        case KeyEvent::Key::Delete:
            if (!m_ReadOnly && m_CaretPosition < length) {
                std::u32string chars = Utf8::Decode(m_Text);
                chars.erase(static_cast<std::size_t>(m_CaretPosition), 1);
                Changed(chars, true);
            }
            return;
        case KeyEvent::Key::LeftArrow: m_CaretPosition = std::max(0, m_CaretPosition - 1); return;
        case KeyEvent::Key::RightArrow: m_CaretPosition = std::min(length, m_CaretPosition + 1); return;
        case KeyEvent::Key::Home: m_CaretPosition = 0; return;
        case KeyEvent::Key::End: m_CaretPosition = length; return;
        case KeyEvent::Key::Return:
        case KeyEvent::Key::KeypadEnter:
            if (m_LineType == LineType::MultiLineNewline) {
                if (!m_ReadOnly) Insert(U'\n');
                return;
            }
            // Sent while the field still has focus; if a listener ends the edit itself, the
            // EndEdit below does nothing.
            onSubmit.Invoke(m_Text);
            EndEdit();
            return;
        case KeyEvent::Key::Escape:
            // Restored before EndEdit so that onEndEdit reports the restored text. If the text
            // differed, listeners get onValueChanged first.
            if (m_Text != m_OriginalText) SetText(m_OriginalText, true);
            EndEdit();
            return;
    }
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    // Must precede nothing but the base call: onEndEdit goes out before Selectable handles the
    // deselection.
    EndEdit();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    // Without focus the queue is left untouched and the event unused.
    if (!m_HasFocus) return;
    BaseInputModule* module = eventData.currentInputModule();
    if (!module) return;
    KeyEvent key;
    // Keys typed after an ending key wait for the next edit.
    while (m_HasFocus && module->PopKeyEvent(key)) ProcessKey(key);
    eventData.Use();
}

void InputField::OnSubmit(BaseEventData& eventData) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // A field that is selected but no longer editing starts a new edit here, with a fresh copy for
    // Escape.
    if (!m_HasFocus) ActivateInputField();
    eventData.Use();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Passes the stored text through the current validation and limit and fills the label, without
    // telling listeners.
    SetText(m_Text, false);
    if (hasSelection()) ActivateInputField();
}

void InputField::OnDisable() {
    // Disabling a focused field counts as ending the edit, so onEndEdit is still sent.
    EndEdit();
    Selectable::OnDisable();
}

}  // namespace Engine
