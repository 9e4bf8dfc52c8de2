#pragma once
// A text the user types into. Scene data names it "Engine.InputField".
//
// It shows its text in m_TextComponent (a Text or a rich-text label, whose
// markup is switched off so that typed tags show as typed); in Password
// style as one m_AsteriskChar per character; m_Placeholder shows only while
// the text is empty.
//
// Editing: a click or a selection focuses it (the caret goes to the end and
// the text at that moment is kept for Escape). While it is the selected
// object and focused, the keys its input module hands out each frame are
// applied: characters are inserted at the caret when the content type lets
// them through and the text is below m_CharacterLimit characters (0: no
// limit); Backspace and Delete remove around the caret; arrows, Home and End
// move it. Return ends a single-line field (and a MultiLineSubmit one):
// onSubmit, then onEndEdit; in a MultiLineNewline field it inserts a line
// break. Escape puts back the text it had when focused and ends the edit
// (onEndEdit). Deselecting ends the edit with onEndEdit. Each change of the
// text sends onValueChanged. Limits count characters (code points), not bytes.

#include <string>

#include "platform/engine/Ref.h"
#include "platform/ui/EngineEvent.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler {
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    InputField() = default;
    ~InputField() override;

    Ref<Graphic> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    ContentType m_ContentType = ContentType::Standard;
    InputType m_InputType = InputType::Standard;
    CharacterValidation m_CharacterValidation = CharacterValidation::None;
    LineType m_LineType = LineType::SingleLine;
    int m_CharacterLimit = 0;
    bool m_ReadOnly = false;
    char32_t m_AsteriskChar = U'*';
    std::string m_Text;

    EngineEvent<const std::string&> onValueChanged;
    EngineEvent<const std::string&> onSubmit;
    EngineEvent<const std::string&> onEndEdit;

    const std::string& text() const noexcept { return m_Text; }
    // Cut to the content type and the limit; onValueChanged when it changed.
    void SetText(const std::string& value) { SetText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }

    ContentType contentType() const noexcept { return m_ContentType; }
    // Sets the validation, input and line types that go with it.
    void SetContentType(ContentType type);
    int characterLimit() const noexcept { return m_CharacterLimit; }
    // Cuts the text to the new limit.
    void SetCharacterLimit(int limit);
    LineType lineType() const noexcept { return m_LineType; }
    void SetLineType(LineType type) { m_LineType = type; }
    bool multiLine() const { return m_LineType != LineType::SingleLine; }
    bool readOnly() const noexcept { return m_ReadOnly; }
    void SetReadOnly(bool value) { m_ReadOnly = value; }

    bool isFocused() const noexcept { return m_HasFocus; }
    // In characters from the start.
    int caretPosition() const noexcept { return m_CaretPosition; }
    void SetCaretPosition(int position);
    // What the text component shows (asterisks for passwords).
    std::string displayedText() const;

    void ActivateInputField();
    void DeactivateInputField();
    // Applies one key as typing does (only while focused).
    void ProcessKey(const KeyEvent& key);

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;

    template <class C>
    static void RegisterFields(ComponentFields<C>& f);

private:
    void SetText(const std::string& value, bool sendCallback);
    // The character as it may be inserted at `pos` of `chars`, or 0 when refused.
    char32_t Validate(const std::u32string& chars, int pos, char32_t ch) const;
    bool Insert(char32_t ch);
    void Changed(const std::u32string& chars, bool sendCallback);
    void UpdateLabel();
    void EndEdit();

    bool m_HasFocus = false;
    int m_CaretPosition = 0;
    std::string m_OriginalText;
};

template <class C>
void InputField::RegisterFields(ComponentFields<C>& f) {
    Selectable::RegisterFields(f);
    f.Add("m_TextComponent", &InputField::m_TextComponent);
    f.Add("m_Placeholder", &InputField::m_Placeholder);
    f.Add("m_ContentType", &InputField::m_ContentType);
    f.Add("m_InputType", &InputField::m_InputType);
    f.Add("m_CharacterValidation", &InputField::m_CharacterValidation);
    f.Add("m_LineType", &InputField::m_LineType);
    f.Add("m_CharacterLimit", &InputField::m_CharacterLimit);
    f.Add("m_ReadOnly", &InputField::m_ReadOnly);
    f.Add("m_Text", &InputField::m_Text);
}

}  // namespace Engine
