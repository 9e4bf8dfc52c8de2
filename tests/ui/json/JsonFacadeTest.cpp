// The facade: render order and the active test, dialogs built from dialog
// parameters, closing, and the dialog task's end.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "JsonUIFixture.h"
#include "ResourcesDir.h"
#include "foundation/DialogBoxParams.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/json/UITextContainer.h"

using JsonUITest::Rig;
using Zorvik::DialogBoxParams;
using Zorvik::DialogButtons;
using Zorvik::Messages;
using Zorvik::UIBase;

namespace {

// One quad over the whole layout with no Raycast, Speech or text, for tests that need a UI to
// stack and nothing to aim at or say.
std::string Plain() { return JsonUITest::WholeGrid(R"([{"Type":"Quad","Name":"Q","Region":"All"}])"); }

// Both helpers read the canvas group of Main, so the UI passed in must have a layout of that name.
float Alpha(UIBase* ui) { return ui->GridLayout("Main")->canvasGroup()->alpha; }
bool Blocks(UIBase* ui) { return ui->GridLayout("Main")->canvasGroup()->blocksRaycasts; }

// The head is turned away first, so gaze focus, which can also keep a UI active, has no say in the
// result.
TEST(JsonFacadeOrder, TheTopStackedUIIsActiveAndTheOneBelowDims) {
    Rig r;
    r.Away();
    UIBase* lower = r.Make("Lower", Plain());
    UIBase* upper = r.Make("Upper", Plain());
    // Render order counts up from 1 along the stack, and the layout's own sort order follows that
    // of its UI.
    EXPECT_EQ(lower->renderOrder(), 1);
    EXPECT_EQ(upper->renderOrder(), 2);
    EXPECT_EQ(upper->GridLayout("Main")->sortOrder(), 2);
    // Lower is told twice: active when it was made alone, inactive when Upper went on top of it.
    EXPECT_EQ(r.Count(Messages::BecameActive, "UIBase", "Lower"), 1);
    EXPECT_EQ(r.Count(Messages::BecameInactive, "UIBase", "Lower"), 1);
    EXPECT_EQ(r.Count(Messages::BecameActive, "UIBase", "Upper"), 1);
    // These flags are read before a frame has passed, so they switch within Make, while the alpha
    // needs time to fade.
    EXPECT_FALSE(Blocks(lower)) << "rays pass through a dimmed UI";
    EXPECT_TRUE(Blocks(upper));
    // 0.35 seconds lets the fade settle: at 0.3 for the dimmed UI and at 1 for the active one.
    r.h.StepSeconds(0.35);
    EXPECT_NEAR(Alpha(lower), 0.3f, 0.01f);
    EXPECT_NEAR(Alpha(upper), 1.0f, 0.01f);

    // Closing Upper makes Lower active again, its second such message. Raycasts come back at once,
    // the alpha after another fade.
    r.facade->Close(upper);
    EXPECT_EQ(r.Count(Messages::BecameActive, "UIBase", "Lower"), 2);
    EXPECT_TRUE(Blocks(lower));
    r.h.StepSeconds(0.35);
    EXPECT_NEAR(Alpha(lower), 1.0f, 0.01f);
}

TEST(JsonFacadeOrder, AlwaysOnTopModalAndFocusedUIsStayActive) {
    Rig r;
    r.Away();
    UIBase* bottom = r.Make("Bottom", Plain());
    UIBase* pinned = r.Make("Pinned", Plain());
    // Marked before Top is made, so the pass that Top's arrival causes already finds Pinned as
    // always on top.
    r.facade->SetAlwaysOnTop(pinned);
    UIBase* top = r.Make("Top", JsonUITest::WholeGrid(R"([{"Type":"Quad","Name":"Q","Region":"All","Raycast":"Selectable"}])"));
    EXPECT_TRUE(pinned->m_isActive) << "always on top stays active under a new UI";
    EXPECT_TRUE(top->m_isActive);
    EXPECT_FALSE(bottom->m_isActive);

    // A modal dialog is stacked first and outranks the others at the next pass.
    auto* dialog = dynamic_cast<UIBase*>(r.facade->Dialog(DialogBoxParams("Sure?").WithButtons(DialogButtons::OK)));
    ASSERT_TRUE(dialog);
    // Three UIs are stacked below, so the dialog starts at order 4, with no ModalOffset in it yet.
    EXPECT_EQ(dialog->renderOrder(), 4);
    // This moves Top to index 3, which leaves Bottom at 0, Pinned at 1 and the dialog at 2, and it
    // runs the pass that adds ModalOffset.
    r.facade->SendToFront(top);
    EXPECT_EQ(dialog->renderOrder(), 2 + UIBase::ModalOffset) << "index 2 under the UI sent to the front";
    EXPECT_TRUE(dialog->m_isActive);
    EXPECT_FALSE(top->m_isActive) << "the modal dialog outranks the stacked UI on top";
    r.facade->Close(dialog);

    // The top UI's element takes the focus; a later pass keeps the UI active.
    r.Ahead();
    r.h.StepFrames(3);
    // The focus has to be there before the next pass, or the checks after it would say nothing
    // about a focused UI.
    ASSERT_TRUE(top->GridLayout("Main")->selected());
    // Top already went inactive once under the dialog, so the count is compared with itself. An
    // equal count shows that the pass did not switch Top off and on again.
    const int inactiveBefore = r.Count(Messages::BecameInactive, "UIBase", "Top");
    r.facade->SendToFront(top);
    EXPECT_TRUE(top->m_isActive);
    EXPECT_EQ(r.Count(Messages::BecameInactive, "UIBase", "Top"), inactiveBefore);
}

TEST(JsonFacadeDialog, AYesNoDialogRecordsYesOnAGazedLeftButtonCallsItsActionAndCloses) {
    Rig r;
    r.Away();
    // Shared with the facade, so the pressed button can still be read here after the dialog has
    // closed.
    auto params = std::make_shared<DialogBoxParams>("Delete it?");
    params->WithButtons(DialogButtons::yesNo);
    std::vector<DialogButtons> called;
    // The lambda holds a reference to called, which therefore has to outlive the dialog.
    params->WithButtonAction([&called](DialogButtons b) { called.push_back(b); });
    auto* dialog = dynamic_cast<UIBase*>(r.facade->Dialog(params));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Name(), "Onboarding");
    auto* main = dialog->GridLayout("Main");
    ASSERT_TRUE(main->FindUIElement("ButtonLeft") && main->FindUIElement("ButtonRight"))
        << "the two-button resource";
    EXPECT_EQ(main->GetText("Content"), "Delete it?");
    EXPECT_EQ(main->GetText("ButtonLeftText"), "Yes");
    EXPECT_EQ(main->GetText("ButtonRightText"), "No");
    r.h.StepFrames(2);

    // Aim the ray at the left button.
    Engine::Transform* eye = Engine::Camera::main()->transform();
    const Engine::Vector3 target = main->FindUIElement("ButtonLeft")->transform()->position();
    // The head still looks away, so it is this ray, from the eye towards the button, that reaches
    // it.
    r.facade->SetRaycast(eye->position(), Engine::Quaternion::LookRotation(target - eye->position()));
    // Resting on the button for 2.2 seconds presses it without a click. The vector compared below
    // has one entry, so the dwell must not press twice.
    r.h.StepSeconds(2.2);
    EXPECT_EQ(params->m_buttonPressed, DialogButtons::yes);
    EXPECT_EQ(called, std::vector<DialogButtons>{DialogButtons::yes});
    EXPECT_TRUE(r.facade->uiList().empty()) << "the dialog closed";
    // The stack is empty at once, but the pool is counted a frame later, when root, layouts and
    // elements have gone back.
    r.h.StepFrames(1);
    EXPECT_EQ(r.InUse(), (Rig::Counts{0, 0, 0}));
}

TEST(JsonFacadeDialog, ButtonSetsPickTheirResourceAndLabels) {
    struct Case {
        DialogButtons set;
        const char* element;  // only in that resource
        const char* label;
        const char* text;
    };
    // A row names an element to find and, unless label is null, the text expected in that label.
    // The single-button box has its label replaced for next, and the right button that says No for
    // yesNo says Cancel for yesNoCancel.
    const Case cases[] = {
        {DialogButtons::none, "Content", nullptr, nullptr},
        {DialogButtons::yes, "Button", "ButtonText", "OK"},  // the resource's own label stays
        {DialogButtons::OK, "Button", "ButtonText", "OK"},
        {DialogButtons::next, "Button", "ButtonText", "Next"},
        {DialogButtons::yesNoCancel, "ButtonRight", "ButtonRightText", "Cancel"},
    };
    Rig r;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        auto* d = dynamic_cast<UIBase*>(r.facade->Dialog(DialogBoxParams("m").WithButtons(c.set)));
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->GridLayout("Main")->FindUIElement(c.element));
        if (c.label) {
            EXPECT_EQ(d->GridLayout("Main")->GetText(c.label), c.text);
        }
        // Closed before the next row, so the loop has one modal dialog open at a time.
        r.facade->Close(d);
    }
    // Content is in the two-button dialog too, so the missing Button is what marks this one as the
    // plain box.
    auto* none = dynamic_cast<UIBase*>(r.facade->Dialog(DialogBoxParams("m").WithButtons(DialogButtons::none)));
    EXPECT_FALSE(none->GridLayout("Main")->FindUIElement("Button")) << "no buttons: the plain box";
}

TEST(JsonFacadeClose, UIBaseCloseTakesTheUIOffTheStackAtOnce) {
    Rig r;
    r.Away();
    UIBase* lower = r.Make("Lower", Plain());
    UIBase* upper = r.Make("Upper", Plain());
    upper->Close();
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(r.facade->uiList().size(), 1u);
    EXPECT_EQ(r.facade->uiList()[0].get(), lower);
    EXPECT_TRUE(lower->m_isActive) << "the pass ran";
    r.h.StepFrames(1);
    // UI objects are reused, not destroyed: a frame after the close, Make hands out the object
    // that was Upper. A pointer kept past Close can therefore come to stand for another UI.
    UIBase* again = r.Make("Again", Plain());
    EXPECT_EQ(again, upper) << "the pooled root serves again";
    // Since both names mean the same object, an entry left behind by Close would show up here as a
    // second match.
    EXPECT_EQ(std::count_if(r.facade->uiList().begin(), r.facade->uiList().end(),
                            [again](const auto& ref) { return ref.get() == again; }),
              1)
        << "once on the stack";
    r.facade->Close(again);
    r.facade->Close(lower);
    r.h.StepFrames(1);
    EXPECT_EQ(r.InUse(), (Rig::Counts{0, 0, 0}));
}

// Runs a task on a component of its own.
class TaskHost : public Engine::Behaviour {};

TEST(JsonFacadeDialog, TheDialogTaskEndsWhenTheDialogClosesWithoutAButton) {
    Rig r;
    r.Away();
    auto* host = Engine::GameObject::Create("Host")->AddComponent<TaskHost>();
    auto params = std::make_shared<DialogBoxParams>("Choose");
    params->WithButtons(DialogButtons::yesNo);
    auto task = host->StartCoroutine(r.facade->DialogTask(params));
    r.h.StepFrames(2);
    ASSERT_EQ(r.facade->uiList().size(), 1u);
    EXPECT_TRUE(task.IsRunning());
    // DialogTask hands back a task and no dialog, so the dialog is taken from the stack.
    auto* dialog = r.facade->uiList()[0].get();
    // An element that is no button selects the dialog: it closes with none.
    dialog->GridLayout("Main")->FindUIElement("Content")->SendUIMessage(Messages::SpeechSelect);
    EXPECT_TRUE(r.facade->uiList().empty());
    // The stack emptied within the message call; the task gets frames to notice that and finish.
    r.h.StepFrames(2);
    // A finished task does not mean a choice was made: whoever waits on it has to check for none.
    EXPECT_EQ(params->m_buttonPressed, DialogButtons::none);
    EXPECT_FALSE(task.IsRunning());
}

TEST(JsonFacadeDialog, TheDialogTaskEndsAtOnceWithoutItsResource) {
    // The app's resources without the dialog descriptions.
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path root = fs::temp_directory_path() / ("zorvik_nodialogs_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same id may have left, since creating a symlink over an
    // existing name fails.
    fs::remove_all(root);
    const fs::path source(ZORVIK_RESOURCES_DIR);
    fs::create_directories(root);
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().filename() != "JSON")
            fs::create_symlink(entry.path(), root / entry.path().filename());
    {
        // The block ends the rig before the directory it loads from is removed.
        Rig r(ZorvikTest::HarnessOptions{.resourcesPath = root});
        auto* host = Engine::GameObject::Create("Host")->AddComponent<TaskHost>();
        auto params = std::make_shared<DialogBoxParams>("Choose");
        params->WithButtons(DialogButtons::yesNo);
        EXPECT_FALSE(r.facade->Dialog(*params)) << "no resource, no dialog";
        // With no dialog to wait for, the task must finish by itself within one frame instead of
        // waiting for a close.
        auto task = host->StartCoroutine(r.facade->DialogTask(params));
        r.h.StepFrames(1);
        EXPECT_FALSE(task.IsRunning());
        EXPECT_TRUE(r.facade->uiList().empty());
    }
    // remove_all deletes symlinks without following them, so the real resources stay.
    fs::remove_all(root);
}

}  // namespace

namespace {

TEST(JsonFacadeSpeech, OnlyTheActiveUIsPhrasesAreLiveAndTheFirstElementKeepsAPhrase) {
    Rig r;
    r.Away();
    const std::string spoken = JsonUITest::WholeGrid(
        R"([{"Type":"Quad","Name":"A","Region":"All","Speech":"hello","ButtonID":"b1"},
            {"Type":"Quad","Name":"B","Region":"All","Speech":"hello"},
            {"Type":"Quad","Name":"C","Region":"All","Speech":"bye"}])");
    UIBase* lower = r.Make("Lower", spoken);
    // Three elements but two phrases: hello is listed once, and bye comes first although it is
    // declared last.
    EXPECT_EQ(r.facade->GetSpeech(), (std::vector<std::string>{"bye", "hello"}));
    EXPECT_TRUE(r.facade->SendSpeech("hello"));
    EXPECT_EQ(r.Count(Messages::SpeechSelect, "A"), 1) << "the first element keeps a phrase";
    EXPECT_EQ(r.Count(Messages::SpeechSelect, "B"), 0);
    EXPECT_FALSE(r.facade->SendSpeech("nothing"));

    UIBase* upper = r.Make("Upper", Plain());
    EXPECT_TRUE(r.facade->GetSpeech().empty()) << "a dimmed UI's phrases are not live";
    // The same phrase is refused while Lower is dimmed and accepted after Upper closes, so it is
    // the active state that decides.
    EXPECT_FALSE(r.facade->SendSpeech("bye"));
    r.facade->Close(upper);
    EXPECT_TRUE(r.facade->SendSpeech("bye"));
    EXPECT_EQ(r.Count(Messages::SpeechSelect, "C", "Lower"), 1);
    (void)lower;
}

}  // namespace
