// Elements driven through the pointer module: focus, dwell, time-outs,
// placement, scrolling text, collections, and bindings that end with their UI.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "JsonUIFixture.h"
#include "foundation/zBool.h"
#include "foundation/zColour.h"
#include "foundation/zList.h"
#include "foundation/zSprite.h"
#include "foundation/zString.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichTextLabel.h"
#include "ui/input/Reticule.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/json/UIAnimator.h"
#include "ui/json/UICollectionContainer.h"
#include "ui/json/UIQuadContainer.h"
#include "ui/json/UITextContainer.h"

using JsonUITest::Rig;
using Zorvik::Messages;

namespace {

// Length of a frame in seconds, used to state time tolerances as a number of frames, since a
// message can only be sent on a frame.
constexpr double kFrame = 1.0 / 60;

// The pixels are never set: the tests only need a sprite that isn't null, to show whether it
// reaches an image.
std::shared_ptr<Engine::Sprite> MakeSprite() {
    auto texture = std::make_shared<Engine::Texture2D>(8, 8);
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, 8, 8), Engine::Vector2(0.5f, 0.5f), 100.0f);
}

// Whatever is passed as extra lands directly behind the Raycast value, inside the same JSON
// object, so it must begin with a comma, as in ,"SelectGrowPcnt":100.
std::string CentreElement(const std::string& raycast, const std::string& extra = std::string()) {
    return JsonUITest::WholeGrid(R"([{"Type":"Quad","Name":"B","Region":"All","Raycast":")" + raycast + "\"" + extra + "}]");
}

// Looking away before the UI is made keeps the element from gaining focus on creation, so the
// dwell can be timed from a known moment. The 150 frames are 2.5 seconds, enough for the 2-second
// dwell and for a stray second select to show up if the dwell started again during the same stay.
TEST(JsonElementFocus, AButtonFocusesAtOnceSelectsOnceAfterTwoSecondsAndLetsGoAfterATenth) {
    Rig r;
    r.Away();
    r.h.StepFrames(1);
    ASSERT_TRUE(r.Make("Dwell", CentreElement("Button")));
    r.h.StepFrames(5);
    EXPECT_EQ(r.Count(Messages::GainFocus, "B"), 0) << "not looked at yet";
    const double lookedAt = Engine::Time::time();
    r.Ahead();
    std::vector<float> progress;
    for (int i = 0; i < 150; ++i) {
        r.h.StepFrames(1);
        progress.push_back(Zorvik::Reticule::instance()->progressValue);
    }
    ASSERT_EQ(r.Count(Messages::GainFocus, "B"), 1);
    EXPECT_NEAR(r.First(Messages::GainFocus, "B")->time - lookedAt, 0, 2.5 * kFrame) << "at once";
    ASSERT_EQ(r.Count(Messages::Select, "B"), 1) << "once per stay";
    const double gained = r.First(Messages::GainFocus, "B")->time;
    EXPECT_NEAR(r.First(Messages::Select, "B")->time - gained, 2.0, 1.5 * kFrame);
    EXPECT_LT(progress[30], progress[90]) << "the ring climbs";
    // Index 30 is the state after 31 frames, about 0.5 of the 2 seconds, hence a quarter of the
    // ring.
    EXPECT_NEAR(progress[30], 0.25f, 0.05f);
    EXPECT_EQ(r.Count(Messages::LoseFocus, "B"), 0) << "still focused after the select";

    r.Away();
    const double left = Engine::Time::time();
    // Half a second is well past the tenth that focus is held after the gaze leaves; the message's
    // own time is then compared with the moment of looking away.
    r.h.StepSeconds(0.5);
    ASSERT_EQ(r.Count(Messages::LoseFocus, "B"), 1);
    EXPECT_NEAR(r.First(Messages::LoseFocus, "B")->time - left, 0.1, 2.5 * kFrame);
    EXPECT_EQ(Zorvik::UIContainer::m_hasFocus(), nullptr);

    r.Ahead();
    // Counts add up over the whole test, so 2 means one select from each stay. The 2.2 seconds
    // leave room for the new dwell and a few frames of delay.
    r.h.StepSeconds(2.2);
    EXPECT_EQ(r.Count(Messages::Select, "B"), 2) << "a new stay, a new dwell";
}

// Both quads fill their own UI. The five seconds outlast the 2-second dwell and the 3-second
// time-out, so the missing Select for B is a real absence. T has no Raycast entry and lies behind
// the other UI, which shows that a time-out needs no focus. It is reported as TimeSelect and not
// as Select.
TEST(JsonElementFocus, SelectablesNeverSelectByDwellAndTimeoutsSelectOnce) {
    Rig r;
    auto* ui = r.Make("Sel", CentreElement("Selectable", R"(,"SelectGrowPcnt":100)"));
    ASSERT_TRUE(ui);
    auto* timed = r.Make("Timed", JsonUITest::WholeGrid(R"([{"Type":"Quad","Name":"T","Region":"All","Timeout":3}])"));
    ASSERT_TRUE(timed);
    // Read right after the timed UI is made, because its time-out counts from there and not from
    // the SendToFront below.
    const double made = Engine::Time::time();
    // The timed UI was made last, so the selectable one is brought forward to be the one the gaze
    // meets.
    r.facade->SendToFront(ui);
    r.h.StepSeconds(5);
    EXPECT_EQ(r.Count(Messages::GainFocus, "B"), 1);
    EXPECT_EQ(r.Count(Messages::Select, "B"), 0);
    auto* b = ui->GridLayout("Main")->FindUIElement("B");
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1) << "SelectGrowPcnt 100: no growth";
    ASSERT_EQ(r.Count(Messages::TimeSelect, "T"), 1);
    EXPECT_NEAR(r.First(Messages::TimeSelect, "T")->time - made, 3.0, 2.5 * kFrame);
}

// No Ahead call is needed here: the rig starts out looking at the UI, so B gains focus while the
// first half second passes, and that is also enough time for the growth to finish.
TEST(JsonElementFocus, AFocusedElementGrowsAndAReleaseSelectsIt) {
    Rig r;
    auto* ui = r.Make("Grow", CentreElement("Selectable"));
    ASSERT_TRUE(ui);
    r.h.StepSeconds(0.5);
    auto* b = ui->GridLayout("Main")->FindUIElement("B");
    EXPECT_NEAR(b->transform()->localScale().x, 1.15f, 1e-3) << "grown to the default 115 %";
    EXPECT_TRUE(ui->GridLayout("Main")->selected());
    EXPECT_EQ(Zorvik::UIContainer::m_hasFocus(), b);
    using Zorvik::UIInput;
    EXPECT_FALSE(r.facade->SendButtonPress(UIInput::ButtonID::Fire, UIInput::ButtonState::Down));
    EXPECT_EQ(r.Count(Messages::ButtonSelect), 0) << "only a release selects";
    // The press carries no element name; it goes to whichever element has focus, which is why the
    // same call sends nothing once the gaze has left.
    r.facade->SendButtonPress(UIInput::ButtonID::Fire, UIInput::ButtonState::Released);
    EXPECT_EQ(r.Count(Messages::ButtonSelect, "B"), 1);

    r.Away();
    r.h.StepSeconds(0.5);
    r.facade->SendButtonPress(UIInput::ButtonID::Fire, UIInput::ButtonState::Released);
    EXPECT_EQ(r.Count(Messages::ButtonSelect), 1) << "nothing focused: nothing sent";
    EXPECT_NEAR(b->transform()->localScale().x, 1.0f, 1e-3);
}

// The region is the second 100-pixel column of a 200-pixel grid, so its centre lies at x = 50.
// MarginLeft 10 cuts the width to 90 and moves the centre by the full 10, not by half of it. For
// P, Margin 5 sets every side and MarginTop 0 then overrides the top: the height is 50 - 0 - 5 =
// 45 and y moves up by 5 - 0 = 5.
TEST(JsonElementPlacement, MarginsShiftByTheirFullDifference) {
    Rig r;
    auto* ui = r.Make("Margin", JsonUITest::Describe(
                                    R"([{"Name":"A","Type":"Pixel","Size":100},{"Name":"B","Type":"Pixel","Size":100}])",
                                    R"([{"Name":"R","Type":"Pixel","Size":50}])",
                                    R"([{"Name":"Right","ColumnSpan":"B,B","RowSpan":"R,R"}])",
                                    R"([{"Type":"Quad","Name":"Q","Region":"Right","MarginLeft":10},
                                        {"Type":"Quad","Name":"P","Region":"Right","Margin":5,"MarginTop":0}])",
                                    200, 50));
    ASSERT_TRUE(ui);
    r.h.StepFrames(1);
    auto* q = ui->GridLayout("Main")->FindUIElement("Q");
    EXPECT_FLOAT_EQ(q->transform()->localPosition().x, 50 + 10);
    EXPECT_FLOAT_EQ(q->GetSize().x, 90);
    EXPECT_FLOAT_EQ(q->GetSize().y, 50);
    auto* p = ui->GridLayout("Main")->FindUIElement("P");
    EXPECT_FLOAT_EQ(p->GetSize().y, 45) << "MarginTop after Margin";
    EXPECT_FLOAT_EQ(p->transform()->localPosition().y, 5);
}

// The grid is 200 units wide and the text alignment is Right. A text that doesn't fit switches to
// Left alignment and gets a second label behind it; a text that fits undoes both. Either switch
// happens inside Set, before a frame is stepped.
TEST(JsonElementText, ALongTextScrollsLeftWithItsCopyAndAShortOneCentresAgain) {
    Rig r;
    auto* ui = r.Make("Scroll", JsonUITest::WholeGrid(
                                    R"([{"Type":"Text","Name":"T","Region":"All","Scroll":"Left","TextAlignment":"Right"}])",
                                    200, 50));
    ASSERT_TRUE(ui);
    auto* t = dynamic_cast<Zorvik::UITextContainer*>(ui->GridLayout("Main")->FindUIElement("T"));
    ASSERT_TRUE(t);
    ASSERT_TRUE(ui->Set("T", "a text far too long to fit in two hundred units of width"));
    EXPECT_TRUE(t->m_isScrolling);
    EXPECT_EQ(t->label()->alignment, Engine::TextAlignmentOptions::Left);
    auto* copy = t->m_secondary.get();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    // One frame passes before the first reading, so that both positions are taken while the text
    // is already moving.
    r.h.StepFrames(1);
    const float x0 = t->transform()->localPosition().x;
    r.h.StepSeconds(1.0);
    const float x1 = t->transform()->localPosition().x;
    // At 50 units a second a frame moves the text by about 0.8, so the tolerance of 2 allows for a
    // little over two frames.
    EXPECT_NEAR(x0 - x1, 50, 2) << "left at 50 units a second";
    // Measured after a second of scrolling: the copy's local offset hasn't changed. The stored
    // width already includes the gap of 20 units, as the next check shows.
    EXPECT_FLOAT_EQ(copy->transform()->localPosition().x, t->m_preferredSize.x) << "one length plus the gap behind";
    EXPECT_FLOAT_EQ(t->m_preferredSize.x, t->label()->preferredWidth() + 20);

    ui->Set("T", "short");
    EXPECT_FALSE(t->m_isScrolling);
    EXPECT_EQ(t->label()->alignment, Engine::TextAlignmentOptions::Right) << "the alignment before scrolling";
    EXPECT_FALSE(copy->gameObject()->activeSelf());
}

// Row is laid out once as a template and repeated for the 2 by 2 cells of the collection. A cell
// layout is named from the template, the element and its index, as in RowFriends_0. The four cells
// show the first four entries of the list; later entries have no cell until a removal moves them
// into the window.
TEST(JsonElementCollection, CellsShowTheirWindowAndFollowTheList) {
    Rig r;
    const std::string description = R"({"Layout": [
        {"Name": "Row", "Width": 50, "Height": 20,
         "Columns": [{"Name":"C","Type":"PercentFreeSpace","Size":100}],
         "Rows": [{"Name":"R","Type":"PercentFreeSpace","Size":100}],
         "Regions": [{"Name":"All","ColumnSpan":"C,C","RowSpan":"R,R"}],
         "UIElement": [{"Type":"Text","Name":"Label","Region":"All"}]},
        {"Name": "Main", "Width": 200, "Height": 100,
         "Columns": [{"Name":"C","Type":"PercentFreeSpace","Size":100}],
         "Rows": [{"Name":"R","Type":"PercentFreeSpace","Size":100}],
         "Regions": [{"Name":"All","ColumnSpan":"C,C","RowSpan":"R,R"}],
         "UIElement": [{"Type":"Collection","Name":"Friends","Region":"All","NumXCells":2,"NumYCells":2,"Template":"Row"}]}]})";
    auto* ui = r.Make("List", description);
    ASSERT_TRUE(ui);
    Zorvik::zList<int> friends{0, 1, 2, 3, 4, 5};
    // The callback fills a cell from its value. It runs again when a cell gets another entry, so
    // it should set everything in the cell that depends on the value.
    ASSERT_TRUE(ui->BindCollectionCallback<int>("Friends", friends, [](Zorvik::iUIGridLayout* cell, const int& v) {
        cell->Set("Label", "friend " + std::to_string(v));
    }));
    // Reads back the value each cell holds, with -1 for a cell that is missing or switched off. It
    // also compares the label with the value, so a cell that took a new entry without being filled
    // again fails here.
    auto shown = [&] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            auto* cell = ui->GridLayout("RowFriends_" + std::to_string(i));
            if (!cell || !cell->gameObject()->activeSelf()) {
                out.push_back(-1);
                continue;
            }
            // The stored object must be exactly an int, the element type of the list; any_cast
            // throws on any other type.
            out.push_back(std::any_cast<int>(cell->myObject()));
            EXPECT_EQ(cell->GetText("Label"), "friend " + std::to_string(out.back()));
        }
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3}));
    friends.Add(6);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3})) << "an Add beyond the window changes nothing";
    // Removes the value 1, so 2, 3 and 4 each move up a cell and 4 enters the window, while 5 and
    // 6 stay outside.
    friends.RemoveAt(1);
    EXPECT_EQ(shown(), (std::vector<int>{0, 2, 3, 4}));
    // The id Label exists in the template layout and in all four cells. Row sorts before
    // RowFriends_0, so the template's own label takes the text and the cells keep theirs.
    EXPECT_TRUE(ui->Set("Label", "first layout wins")) << "by id, the first layout in map order holding it";
    EXPECT_EQ(ui->GridLayout("Row")->GetText("Label"), "first layout wins");
    EXPECT_EQ(ui->GridLayout("RowFriends_0")->GetText("Label"), "friend 0");

    r.h.StepFrames(2);
    // Two cells down a column, then the next column.
    auto pos = [&](int i) { return ui->GridLayout("RowFriends_" + std::to_string(i))->transform()->localPosition(); };
    // Positions are cell centres measured from the middle of the 200 by 100 grid. The first 50 by
    // 20 cell starts at the top left corner (-100, 50), so its centre is (-75, 40). Cell 1 is one
    // height lower at y = 20, and cell 2 starts the next column at x = -25.
    EXPECT_FLOAT_EQ(pos(0).x, -100 + 25);
    EXPECT_FLOAT_EQ(pos(0).y, 50 - 10);
    EXPECT_FLOAT_EQ(pos(1).x, -100 + 25);
    EXPECT_FLOAT_EQ(pos(1).y, 50 - 30);
    EXPECT_FLOAT_EQ(pos(2).x, -100 + 75);
    EXPECT_FLOAT_EQ(pos(2).y, 50 - 10);
}

// One zBool drives three kinds of element at once. The second part goes through the failures: each
// returns false, and all but the text on a quad also log an error naming the element. The wording
// depends on the call, so Bind and Set report an unknown id differently.
TEST(JsonElementBindings, BindingsActOnTheirKindAndTellWrongKinds) {
    Rig r;
    auto* ui = r.Make("Bind", JsonUITest::WholeGrid(
                                  R"([{"Type":"Quad","Name":"Q","Region":"All"},{"Type":"Text","Name":"T","Region":"All"},
                                      {"Type":"Mask","Name":"M","Region":"All"}])"));
    ASSERT_TRUE(ui);
    Zorvik::zBool visible(false);
    for (const char* id : {"Q", "T", "M"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ui->Bind(id, &visible));
    }
    // Frames are stepped before looking, so an element that switched itself on again during its
    // first updates would be caught.
    r.h.StepFrames(2);
    for (const char* id : {"Q", "T", "M"})
        EXPECT_FALSE(ui->GridLayout("Main")->FindUIElement(id)->gameObject()->activeSelf()) << id << " stays hidden";
    visible.value(true);
    r.h.StepFrames(1);
    for (const char* id : {"Q", "T", "M"}) EXPECT_TRUE(ui->GridLayout("Main")->FindUIElement(id)->gameObject()->activeSelf());

    // Clearing the log here makes the check for an empty error list cover only the Bind that
    // follows.
    r.h.ClearLog();
    Zorvik::zString text("x");
    EXPECT_FALSE(ui->Bind("Q", &text));
    EXPECT_TRUE(r.h.Messages(Engine::LogType::Error).empty()) << "a text on a quad fails quietly";
    Zorvik::zSprite sprite;
    EXPECT_FALSE(ui->Bind("T", &sprite));
    r.h.ExpectLogged("Tried to bind sprite to none quad UI: T", Engine::LogType::Error);
    EXPECT_FALSE(ui->Bind("T", Zorvik::UIObservable{}));
    r.h.ExpectLogged("Trying to bind unknown property type to: T", Engine::LogType::Error);
    EXPECT_FALSE(ui->Bind("Nope", &text));
    r.h.ExpectLogged("Tried to bind primitive to none existent UIElement: Nope", Engine::LogType::Error);
    EXPECT_FALSE(ui->Set("Nope", Engine::Color(1, 0, 0, 1)));
    r.h.ExpectLogged("Tried to bind text to none existent UIElement: Nope", Engine::LogType::Error);
    EXPECT_FALSE(ui->Set("Q", "words"));
    r.h.ExpectLogged("Tried to set string on non text UI: Q", Engine::LogType::Error);
    EXPECT_EQ(ui->GridLayout("Main")->GetText("Nope"), "");

    Zorvik::zColour colour(Engine::Color(0, 0, 1, 1));
    ASSERT_TRUE(ui->Bind("Q", &colour));
    r.h.StepFrames(1);
    auto* quad = dynamic_cast<Zorvik::UIQuadContainer*>(ui->GridLayout("Main")->FindUIElement("Q"));
    EXPECT_EQ(quad->image()->color, Engine::Color(0, 0, 1, 1));
    // The element is still bound to colour, so the new colour is written into the bound value as
    // well; code that observes the same zColour sees the change.
    ui->Set("Q", Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(colour.value(), Engine::Color(0, 1, 0, 1)) << "a set goes through the bound value";
}

// Pooled elements are reused by the next UI: nothing bound to a closed UI,
// nor a rebound element's earlier value, may reach them.
TEST(JsonElementBindings, APooledElementHearsNothingFromAClosedUIOrAnEarlierBinding) {
    // T and Q are each bound twice, which leaves an outdated observable beside the current one.
    // Changing the outdated ones tests the rebind; changing them all after Close tests that
    // closing cuts the remaining links. Otherwise a value of the first UI would show up in the
    // second, which uses the same element objects.
    Rig r;
    const std::string description = R"({"Layout": [
        {"Name": "Row", "Width": 50, "Height": 20, "UIElement": []},
        {"Name": "Main", "Width": 200, "Height": 100,
         "Columns": [{"Name":"C","Type":"PercentFreeSpace","Size":100}],
         "Rows": [{"Name":"R","Type":"PercentFreeSpace","Size":100}],
         "Regions": [{"Name":"All","ColumnSpan":"C,C","RowSpan":"R,R"}],
         "UIElement": [{"Type":"Text","Name":"T","Region":"All"},{"Type":"Quad","Name":"Q","Region":"All"},
                       {"Type":"Collection","Name":"L","Region":"All","Template":"Row"}]}]})";
    auto* first = r.Make("First", description);
    ASSERT_TRUE(first);
    Zorvik::zString oldText("old"), newText("new");
    Zorvik::zSprite oldPicture, newPicture;
    ASSERT_TRUE(first->Bind("T", &oldText));
    ASSERT_TRUE(first->Bind("T", &newText));
    ASSERT_TRUE(first->Bind("Q", &oldPicture));
    ASSERT_TRUE(first->Bind("Q", &newPicture));
    auto* t = dynamic_cast<Zorvik::UITextContainer*>(first->GridLayout("Main")->FindUIElement("T"));
    oldText.value("from the earlier binding");
    EXPECT_EQ(t->label()->text, "new") << "a rebind drops the earlier value";
    oldPicture.value(MakeSprite());
    auto* q = dynamic_cast<Zorvik::UIQuadContainer*>(first->GridLayout("Main")->FindUIElement("Q"));
    // The image has no sprite because the current binding, newPicture, is still empty; a sprite
    // here could only come from the dropped oldPicture.
    EXPECT_EQ(q->image()->sprite, nullptr);

    int fills = 0;
    Zorvik::zList<int> items{1};
    ASSERT_TRUE(first->BindCollectionCallback<int>("L", items, [&fills](Zorvik::iUIGridLayout*, const int&) { ++fills; }));
    // Binding may already fill cells for the entries present, so the count is taken afterwards and
    // compared later, without assuming how many fills that was.
    const int fillsBefore = fills;
    first->Close();
    r.h.StepFrames(1);

    auto* second = r.Make("Second", description);
    ASSERT_TRUE(second);
    auto* t2 = dynamic_cast<Zorvik::UITextContainer*>(second->GridLayout("Main")->FindUIElement("T"));
    // This check gives the following ones their meaning: if the second UI had a fresh element, its
    // empty label would say nothing about leftover bindings.
    EXPECT_EQ(t2, t) << "the pooled element serves the new UI";
    newText.value("from the closed UI");
    oldText.value("from the closed UI");
    EXPECT_EQ(t2->label()->text, "");
    newPicture.value(MakeSprite());
    // q is still the pointer looked up in the first UI, so this relies on pooled elements being
    // kept and not destroyed on Close.
    EXPECT_EQ(q->image()->sprite, nullptr);
    items.Add(2);
    items.RemoveAt(0);
    EXPECT_EQ(fills, fillsBefore) << "a closed collection observes no list";
    // Asks the values themselves whether anyone is still subscribed. An element that merely
    // ignored late changes would pass the checks above but fail here.
    EXPECT_FALSE(items.PropertyChanged.HasHandlers());
    EXPECT_FALSE(newText.PropertyChanged.HasHandlers());
    EXPECT_FALSE(oldPicture.PropertyChanged.HasHandlers());
}

}  // namespace

namespace {

// The animator multiplies the scale the object started with, so (-1, 1, 1) scaled by 1.15 gives
// (-1.15, 1.15, 1.15); setting 1.15 on every axis would lose the mirroring. With nothing to
// animate it disables itself, and a new Scale or Fade has to enable it again, since a disabled
// component gets no updates.
TEST(JsonAnimator, ScalingKeepsTheTemplatesMirroringAndIdleAnimatorsSwitchOff) {
    Rig r;
    Zorvik::UIAnimator* a = nullptr;
    Engine::CanvasGroup* group = nullptr;
    r.h.Build([&] {
        auto* go = Engine::GameObject::Create("Mirrored");
        go->transform()->SetLocalScale(Engine::Vector3(-1, 1, 1));
        group = go->AddComponent<Engine::CanvasGroup>();
        a = go->AddComponent<Zorvik::UIAnimator>();
        // The group is assigned by hand while the object is being built, before the first frame
        // and before Fade needs it.
        a->m_canvasGroup = Engine::Ref<Engine::CanvasGroup>(group);
    });
    r.h.StepFrames(2);
    EXPECT_FALSE(a->enabled()) << "idle: switched off";
    a->Scale(1.15f, 0.25f);
    a->Fade(0, 1, 0.5f);
    // No frame has passed since the calls, so they must enable the animator directly.
    EXPECT_TRUE(a->enabled());
    r.h.StepSeconds(0.25);
    EXPECT_LT(group->alpha, 0.9f);
    // Together with the quarter second above this makes 0.65 seconds, past the end of both the
    // 0.25-second scaling and the 0.5-second fade.
    r.h.StepSeconds(0.4);
    const Engine::Vector3 s = a->transform()->localScale();
    EXPECT_NEAR(s.x, -1.15f, 1e-3);
    EXPECT_NEAR(s.y, 1.15f, 1e-3);
    EXPECT_NEAR(s.z, 1.15f, 1e-3);
    EXPECT_NEAR(group->alpha, 1.0f, 2e-3) << "the curve ends at 1.001, so the last blend is just short of 1";
    r.h.StepFrames(2);
    EXPECT_FALSE(a->enabled());
}

}  // namespace
