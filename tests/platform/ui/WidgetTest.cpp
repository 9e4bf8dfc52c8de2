/*
 * Drives sliders, scrollbars, selectables and input fields with a scripted pointer and keyboard
 * and checks their values, visuals and events. Input given to the test module takes effect when
 * the harness steps, so a result is read after the next step, while setters called from code act
 * at once. Widgets are put together by hand, with handle, fill or label assigned to the widget's
 * fields. Pointer position, selection and values carry over between the steps of a test, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PointerScene.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Canvas;
using Engine::Color;
using Engine::GameObject;
using Engine::Image;
using Engine::InputField;
using Engine::KeyEvent;
using Engine::RectTransform;
using Engine::RenderMode;
using Engine::Scrollbar;
using Engine::Selectable;
using Engine::Slider;
using Engine::Vector2;
using UiTest::MakeCanvas;
using UiTest::MakeEventSystem;
using UiTest::MakeImage;
using UiTest::MakeRect;

// Zero position and size with the upper anchor at (1, 1) make the child fill its parent and follow
// its size.
RectTransform* Stretch(const char* name, GameObject* parent) {
    RectTransform* rt = MakeRect(name, parent, {0, 0}, {0, 0});
    rt->SetAnchorMax({1, 1});
    return rt;
}

// Press, move and release each get a frame of their own, so the widget sees the button held at
// both points. With from equal to to this is a plain press. The pointer is left at its last place,
// which later steps may rely on.
void Drag(ZorvikTest::RuntimeHarness& h, Engine::TestInputModule* m, Vector2 from, Vector2 to) {
    m->SetPointerPosition(from);
    m->Press();
    h.StepFrames(1);
    m->SetPointerPosition(to);
    h.StepFrames(1);
    m->Release();
    h.StepFrames(1);
}

// A slider along x from 100 to 500 (y 100..140), with a fill and a 20-unit handle.
struct SliderRig {
    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
};

SliderRig MakeSlider(GameObject* canvas) {
    Image* back = MakeImage("Volume", canvas, {100, 100}, {400, 40});
    auto* slider = back->gameObject()->AddComponent<Slider>();
    // The fill and the handle each sit in a stretched area of their own, and the slider places
    // them by moving their anchors within it.
    RectTransform* fill = Stretch("Fill", Stretch("Fill Area", back->gameObject())->gameObject());
    // The fill takes no rays, so a press over it reaches the track behind.
    fill->gameObject()->AddComponent<Image>()->raycastTarget = false;
    RectTransform* handle = Stretch("Handle", Stretch("Handle Slide Area", back->gameObject())->gameObject());
    // The width is added to whatever the anchors span: with both at the same x the handle stays 20
    // wide, while its height follows the area. The middle pivot keeps it centred on the value.
    handle->SetSizeDelta({20, 0});
    handle->SetPivot({0.5f, 0.5f});
    handle->SetAnchoredPosition({0, 0});
    handle->gameObject()->AddComponent<Image>();
    slider->m_FillRect = fill;
    slider->m_HandleRect = handle;
    // The two rectangles were assigned straight to fields, so the visuals are brought up to date
    // by hand.
    slider->UpdateVisuals();
    return {slider, fill, handle};
}

TEST(Slider, APressSetsTheValueAndADragOfTheHandleMovesIt) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    SliderRig rig = MakeSlider(screen->gameObject());
    std::vector<float> changes;
    rig.slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    // A press beside the handle jumps to the pointer.
    Drag(h, pointer.module, {200, 120}, {200, 120});
    // (200 - 100) / 400 = 0.25. The fill ends there and the handle's anchor moves to the same
    // place.
    EXPECT_FLOAT_EQ(rig.slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(rig.fill->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(rig.handle->anchorMin().x, 0.25f);
    EXPECT_EQ(pointer.system->currentSelectedGameObject(), rig.slider->gameObject());

    // Taking the handle 5 units right of its centre keeps that hold while dragging.
    Drag(h, pointer.module, {205, 120}, {405, 125});
    // The handle is centred at 200 and taken at 205, so the 5 units are taken off again: (405 - 5
    // - 100) / 400 = 0.75. The 5 units of upward movement count for nothing.
    EXPECT_FLOAT_EQ(rig.slider->value(), 0.75f);
    // Past the end it stops at the end.
    Drag(h, pointer.module, {400, 120}, {900, 120});
    EXPECT_FLOAT_EQ(rig.slider->value(), 1.0f);
    // One event per drag: pressing the handle itself, or holding the pointer still, leaves the
    // value alone and notifies no one.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    // Reversed, whole numbers over 0..10.
    rig.slider->SetDirection(Slider::Direction::RightToLeft);
    rig.slider->m_MinValue = 0;
    rig.slider->m_MaxValue = 10;
    rig.slider->m_WholeNumbers = true;
    Drag(h, pointer.module, {250, 120}, {250, 120});
    EXPECT_FLOAT_EQ(rig.slider->value(), 6.0f);  // 0.625 of the way from the right: 6.25 rounds to 6
    // Right to left mirrors the anchors: 6 of 10 lies at 1 - 0.6 = 0.4, and the fill runs from
    // there to the right end.
    EXPECT_FLOAT_EQ(rig.handle->anchorMin().x, 0.4f);
    EXPECT_FLOAT_EQ(rig.fill->anchorMin().x, 0.4f);
    EXPECT_FLOAT_EQ(rig.fill->anchorMax().x, 1.0f);

    // Moves step the selected slider: left on a right-to-left slider raises it.
    pointer.module->Move({-1, 0});
    h.StepFrames(1);
    // With whole numbers on, a move is worth 1, so 6 becomes 7. The slider is still selected from
    // the earlier press.
    EXPECT_FLOAT_EQ(rig.slider->value(), 7.0f);
    pointer.module->Move({0, 1});  // across its axis: nothing
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(rig.slider->value(), 7.0f);
    // Back to a value that the next press would visibly change: x = 450 is 0.125 of the way from
    // the right and would give 1.
    rig.slider->SetValue(6);

    // Not interactable: the pointer does nothing.
    rig.slider->SetInteractable(false);
    Drag(h, pointer.module, {450, 120}, {450, 120});
    EXPECT_FLOAT_EQ(rig.slider->value(), 6.0f);
    // Values set from code are clamped; NaN is refused.
    rig.slider->SetValue(42);
    EXPECT_FLOAT_EQ(rig.slider->value(), 10.0f);
    // NaN compares false with any number, so a clamp made of plain comparisons could let it
    // through. The old value must stay.
    rig.slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(rig.slider->value(), 10.0f);
}

TEST(Scrollbar, DraggingTheHandleSetsTheValueAndAPressBesideItPagesTowardsThePointer) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    Image* track = MakeImage("Scroll", screen->gameObject(), {600, 100}, {20, 400});
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    RectTransform* handle = Stretch("Handle", Stretch("Sliding Area", track->gameObject())->gameObject());
    handle->gameObject()->AddComponent<Image>();
    bar->m_HandleRect = handle;
    bar->m_Direction = Scrollbar::Direction::BottomToTop;
    // The handle takes a quarter of the track, 100 of 400 units, and the value runs from 0 to 1
    // over the 300 that remain.
    bar->SetSize(0.25f);
    std::vector<float> changes;
    bar->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    ASSERT_FLOAT_EQ(handle->anchorMin().y, 0.0f);
    ASSERT_FLOAT_EQ(handle->anchorMax().y, 0.25f);

    // The handle spans y 100..200; held at its centre and moved up 150 units.
    Drag(h, pointer.module, {610, 150}, {610, 300});
    // 150 of the 300 units of travel give 0.5. The handle's lower anchor is then 0.5 * 0.75 =
    // 0.375, and its upper one lies 0.25 above.
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    EXPECT_FLOAT_EQ(handle->anchorMin().y, 0.375f);
    EXPECT_FLOAT_EQ(handle->anchorMax().y, 0.625f);

    // Above the handle (now y 250..350): a page up.
    Drag(h, pointer.module, {610, 450}, {610, 450});
    // A page is the handle's size, so the value goes from 0.5 to 0.75 and does not jump to the
    // pointer. The button is held over two frames and still pages once.
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);
    // Below it: a page down.
    Drag(h, pointer.module, {610, 110}, {610, 110});
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);

    // Four steps: values snap to thirds.
    bar->SetNumberOfSteps(4);
    // Four steps allow 0, 1/3, 2/3 and 1. The 0.5 lies halfway between two of them and goes up.
    EXPECT_NEAR(bar->value(), 2.0f / 3.0f, 1e-6);
    // The drag, the two pages and the snap: changing the number of steps notifies too when it
    // moves the value.
    EXPECT_EQ(changes.size(), 4u);
}

TEST(Selectable, TintsItsGraphicByStateAfterTheFade) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    Image* image = MakeImage("Button", screen->gameObject(), {0, 0}, {100, 100});
    auto* button = image->gameObject()->AddComponent<Selectable>();
    Engine::ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {1, 0, 0, 1};
    colors.pressedColor = {0, 1, 0, 1};
    colors.selectedColor = {0, 0, 1, 1};
    colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    colors.fadeDuration = 0.1f;
    button->SetColors(colors);
    // Nothing assigned a graphic, so the selectable has taken the image on its own object.
    EXPECT_EQ(button->targetGraphic(), image);

    pointer.module->SetPointerPosition({50, 50});
    h.StepFrames(1);
    // The state changes in the first frame, while the colour needs the 0.1 seconds of the fade to
    // get there.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    EXPECT_NE(image->effectiveColor(), Color(1, 0, 0, 1));  // still fading
    h.StepSeconds(0.1);
    EXPECT_EQ(image->effectiveColor(), Color(1, 0, 0, 1));

    pointer.module->Press();
    h.StepSeconds(0.2);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(image->effectiveColor(), Color(0, 1, 0, 1));
    pointer.module->Release();
    // The pointer leaves in the same step as the release, so the button ends as Selected, which
    // the press made it, and not as Highlighted.
    pointer.module->SetPointerPosition({500, 500});
    h.StepSeconds(0.2);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
    EXPECT_EQ(image->effectiveColor(), Color(0, 0, 1, 1));

    // A canvas group that forbids interaction disables it once re-evaluated.
    screen->gameObject()->AddComponent<Engine::CanvasGroup>()->interactable = false;
    button->EvaluateAndTransition();
    h.StepSeconds(0.2);
    // No pointer event came in between: the group on the parent canvas alone decides, and Disabled
    // replaces Selected.
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_EQ(image->effectiveColor(), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

// The label shows the field's text, and the placeholder is enabled while there is none.
struct FieldRig {
    InputField* field;
    Engine::Text* label;
    Engine::Text* placeholder;
};

FieldRig MakeField(GameObject* canvas) {
    Image* box = MakeImage("NameField", canvas, {100, 600}, {400, 60});
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* label = Stretch("Text", box->gameObject())->gameObject()->AddComponent<Engine::Text>();
    auto* placeholder = Stretch("Placeholder", box->gameObject())->gameObject()->AddComponent<Engine::Text>();
    // Neither text takes rays, so a click lands on the box that carries the field.
    label->raycastTarget = placeholder->raycastTarget = false;
    placeholder->text = "Enter a name...";
    field->m_TextComponent = label;
    field->m_Placeholder = placeholder;
    // Comes last so that the label and placeholder are already in place when the field updates
    // them.
    field->SetText("");
    return {field, label, placeholder};
}

TEST(InputField, TypingFillsTheTextUpToTheLimitAndReturnSubmitsAndEndsTheEdit) {
    ZorvikTest::RuntimeHarness h;
    auto pointer = MakeEventSystem();
    Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
    FieldRig rig = MakeField(screen->gameObject());
    rig.field->SetCharacterLimit(8);
    std::vector<std::string> events;
    // The three listeners write to one list, so the order between change, submit and end can be
    // checked as well.
    rig.field->onValueChanged.AddListener([&](const std::string& t) { events.push_back("change " + t); });
    rig.field->onSubmit.AddListener([&](const std::string& t) { events.push_back("submit " + t); });
    rig.field->onEndEdit.AddListener([&](const std::string& t) { events.push_back("end " + t); });
    EXPECT_TRUE(rig.placeholder->enabled());

    // Typing before it has focus does nothing.
    pointer.module->Type("x");
    // This step uses up the stray x, so it cannot turn up once the field has focus.
    h.StepFrames(1);
    EXPECT_EQ(rig.field->text(), "");

    pointer.module->SetPointerPosition({300, 630});
    pointer.module->Click();
    h.StepFrames(1);
    ASSERT_TRUE(rig.field->isFocused());
    EXPECT_EQ(pointer.system->currentSelectedGameObject(), rig.field->gameObject());

    pointer.module->Type("Hé");
    h.StepFrames(1);
    pointer.module->Type("llo Wor");
    pointer.module->Type("ld");
    // The typed pieces join to "Héllo World", eleven characters, and the limit of eight drops the
    // last three.
    h.StepFrames(1);
    EXPECT_EQ(rig.field->text(), "Héllo Wo");  // eight characters, nine bytes
    EXPECT_EQ(rig.label->text, "Héllo Wo");
    EXPECT_FALSE(rig.placeholder->enabled());
    // The caret counts characters, not bytes: é takes two bytes but one place.
    EXPECT_EQ(rig.field->caretPosition(), 8);

    // The keys are handled in order within one step: Home and Delete remove the H, End and
    // Backspace the last o, and LeftArrow moves before the W, where the exclamation mark goes in.
    pointer.module->PressKey(KeyEvent::Key::Home);
    pointer.module->PressKey(KeyEvent::Key::Delete);
    pointer.module->PressKey(KeyEvent::Key::End);
    pointer.module->PressKey(KeyEvent::Key::Backspace);
    pointer.module->PressKey(KeyEvent::Key::LeftArrow);
    pointer.module->Type("!");
    h.StepFrames(1);
    EXPECT_EQ(rig.field->text(), "éllo !W");

    events.clear();
    pointer.module->PressKey(KeyEvent::Key::Return);
    // Queued behind Return in the same step, so by its turn the edit is over and the text is
    // dropped.
    pointer.module->Type("ignored");
    h.StepFrames(1);
    // Submit comes before end, and no change is reported because Return leaves the text as it was.
    EXPECT_EQ(events, (std::vector<std::string>{"submit éllo !W", "end éllo !W"}));
    EXPECT_FALSE(rig.field->isFocused());
    EXPECT_EQ(rig.field->text(), "éllo !W");

    // Escape puts back the text it had when the edit began.
    pointer.module->Click();
    h.StepFrames(1);
    pointer.module->PressKey(KeyEvent::Key::Backspace);
    h.StepFrames(1);
    // Backspace took the W, so the new edit began with the caret at the end of the text.
    EXPECT_EQ(rig.field->text(), "éllo !");
    events.clear();
    pointer.module->PressKey(KeyEvent::Key::Escape);
    h.StepFrames(1);
    EXPECT_EQ(rig.field->text(), "éllo !W");
    // Putting the old text back counts as a change and is reported before the end. Escape sends no
    // submit.
    EXPECT_EQ(events, (std::vector<std::string>{"change éllo !W", "end éllo !W"}));

    // Selecting something else ends the edit too.
    pointer.module->Click();
    h.StepFrames(1);
    events.clear();
    // No frame is stepped here: losing the selection ends the edit within this call.
    pointer.system->SetSelectedGameObject(screen->gameObject());
    EXPECT_EQ(events, std::vector<std::string>{"end éllo !W"});
}

TEST(InputField, ContentTypesLetOnlyTheirCharactersThroughAndMarkupShowsAsTyped) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* text;
        const char* shown;
    };
    // Characters are refused one at a time as they arrive. A minus counts only in front and a
    // second decimal point is dropped. Names get capitals after a space, not after an apostrophe,
    // and lose the doubled space; e-mail text loses the space, the second @ and the repeated dot.
    // Password and Pin keep the real text and show one star per character, so the dropped control
    // character gets none.
    const std::vector<Case> cases = {
        {InputField::ContentType::Standard, "<b>bold</b>", "<b>bold</b>", "<b>bold</b>"},
        {InputField::ContentType::IntegerNumber, "-12a3-4", "-1234", "-1234"},
        {InputField::ContentType::DecimalNumber, "1.2.3", "1.23", "1.23"},
        {InputField::ContentType::Alphanumeric, "a-b_1 2", "ab12", "ab12"},
        {InputField::ContentType::Name, "john  o'neil", "John O'neil", "John O'neil"},
        {InputField::ContentType::EmailAddress, "a b@c@d..e", "ab@cd.e", "ab@cd.e"},
        {InputField::ContentType::Password, "s3cr\x01t", "s3crt", "*****"},
        {InputField::ContentType::Pin, "12ab34", "1234", "****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The harness, event system and field are new for each case, so no text or focus carries
        // over.
        ZorvikTest::RuntimeHarness h;
        auto pointer = MakeEventSystem();
        Canvas* screen = MakeCanvas("Screen", RenderMode::ScreenSpaceOverlay);
        FieldRig rig = MakeField(screen->gameObject());
        rig.field->SetContentType(c.type);
        // Selecting the field from code is enough to start the edit, with no click.
        pointer.system->SetSelectedGameObject(rig.field->gameObject());
        pointer.module->Type(c.typed);
        pointer.module->PressKey(KeyEvent::Key::Return);  // single-line: ends the edit, never a line break
        h.StepFrames(1);
        EXPECT_EQ(rig.field->text(), c.text);
        EXPECT_EQ(rig.label->text, c.shown);
        // The label's text alone would not show whether markup is resolved: if it were, the first
        // case would read back as plain "bold".
        EXPECT_EQ(rig.label->ReadBackText(), c.shown);
    }
}

}  // namespace
