// The layout model: the sizing pass, content needs, the description's
// values and every logged problem, and descriptions that cannot be built.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "JsonUIFixture.h"
#include "foundation/zString.h"
#include "platform/ui/Image.h"
#include "ui/json/GridRuler.h"
#include "ui/json/UIDescriptionError.h"
#include "ui/json/UIQuadContainer.h"
#include "ui/json/UITextContainer.h"

using JsonUITest::Rig;
using Zorvik::GridRuler;
using Zorvik::UIGridLayout;

namespace {

// Builds rulers straight from a JSON array, so the sizing can be tested without a UI. They are
// shared pointers because SetAxisSize takes them that way and writes its results into them.
std::vector<std::shared_ptr<GridRuler>> Rulers(const char* json) {
    std::vector<std::shared_ptr<GridRuler>> out;
    for (const auto& r : nlohmann::json::parse(json)) out.push_back(std::make_shared<GridRuler>(r));
    return out;
}

TEST(JsonLayoutSizing, OneAxisAcrossTheRulerKinds) {
    // One axis to lay out: size is its length, margin the gap between neighbouring rulers, and
    // starts and sizes the results expected in ruler order.
    struct Case {
        const char* name;
        const char* rulers;
        float size, margin;
        float autoNeed;  // registered on an Auto ruler before the pass
        std::vector<float> starts, sizes;
        // What SetAxisSize returns: the length from the first ruler's start to the last one's end,
        // which may exceed size.
        float extent;
    };
    // First row: 400 less 100 fixed and two margins of 10 leaves 280, so each 50 percent share is
    // 140, with starts at 0, 100 + 10 = 110 and 110 + 140 + 10 = 260. Second: 25 percent of 400 is
    // 100, raised to 120. Fourth: 300 + 200 exceeds 400, so the free share is nothing and MinSize
    // gives 30, for 530 in total. With no rulers the extent is minus one margin. Last: Auto takes
    // 70, which leaves 400 - 100 - 70 = 230.
    const Case cases[] = {
        {"free space shared after fixed and margins",
         R"([{"Name":"a","Type":"Pixel","Size":100},{"Name":"b","Type":"PercentFreeSpace","Size":50},
             {"Name":"c","Type":"PercentFreeSpace","Size":50}])",
         400, 10, 0, {0, 110, 260}, {100, 140, 140}, 400},
        {"percentage raised to MinSize", R"([{"Name":"a","Type":"Percentage","Size":25,"MinSize":120}])", 400, 0, 0,
         {0}, {120}, 120},
        {"pixel ignores MinSize", R"([{"Name":"a","Type":"Pixel","Size":100,"MinSize":200}])", 400, 0, 0, {0}, {100},
         100},
        {"fixed rulers wider than the axis leave no free space",
         R"([{"Name":"a","Type":"Pixel","Size":300},{"Name":"b","Type":"PercentFreeSpace","Size":50,"MinSize":30},
             {"Name":"c","Type":"Pixel","Size":200}])",
         400, 0, 0, {0, 300, 330}, {300, 30, 200}, 530},
        {"no rulers", "[]", 400, 4, 0, {}, {}, -4},
        {"auto takes its content", R"([{"Name":"a","Type":"Pixel","Size":100},{"Name":"b","Type":"Auto","Size":0},
             {"Name":"c","Type":"PercentFreeSpace","Size":100}])",
         400, 0, 70, {0, 100, 170}, {100, 70, 230}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rulers = Rulers(c.rulers);
        // Stands in for the content of a real layout, which would register its need here before
        // the pass. Rulers of other kinds are left as parsed.
        for (auto& r : rulers)
            if (r->m_type == GridRuler::SizeType::Auto) r->m_minRequiredSize = c.autoNeed;
        // The pass needs no layout object: it fills in start, size and index on the rulers and
        // returns the extent.
        EXPECT_FLOAT_EQ(UIGridLayout::SetAxisSize(rulers, c.size, c.margin), c.extent);
        // Asserted before the loop, which indexes the expected values by ruler.
        ASSERT_EQ(rulers.size(), c.sizes.size());
        for (std::size_t i = 0; i < rulers.size(); ++i) {
            EXPECT_FLOAT_EQ(rulers[i]->m_startPos, c.starts[i]) << "ruler " << i;
            EXPECT_FLOAT_EQ(rulers[i]->m_size, c.sizes[i]) << "ruler " << i;
            EXPECT_EQ(rulers[i]->m_index, static_cast<int>(i));
        }
    }
}

// Two columns of 300 make 600 in a layout 400 wide, so the grid sticks out by 100 on either side.
TEST(JsonLayoutSizing, AnOverflowingGridStaysCentredOnTheLayout) {
    Rig r;
    auto* ui = r.Make("Grid", JsonUITest::Describe(
                                  R"([{"Name":"A","Type":"Pixel","Size":300},{"Name":"B","Type":"Pixel","Size":300}])",
                                  R"([{"Name":"R","Type":"Pixel","Size":100}])",
                                  R"([{"Name":"Left","ColumnSpan":"A,A","RowSpan":"R,R"},
                                      {"Name":"Both","ColumnSpan":"A,B","RowSpan":"R,R"}])",
                                  "[]", 400, 100));
    ASSERT_TRUE(ui);
    UIGridLayout* main = ui->GridLayout("Main");
    EXPECT_FLOAT_EQ(main->m_actualWidth, 600);
    // Positions are those of region centres, measured from the middle of the layout. The grid runs
    // from -300 to 300, column A from -300 to 0, and so Left sits at -150.
    EXPECT_FLOAT_EQ(main->FindRegion("Left")->m_position.x, -150);
    EXPECT_FLOAT_EQ(main->FindRegion("Both")->m_position.x, 0);
    EXPECT_FLOAT_EQ(main->FindRegion("Both")->width, 600);
}

// The row fills the layout's 200 and may grow to 260, past the height of the layout itself. Growth
// lags the text by a frame, which is why the frames are stepped one at a time after the change.
TEST(JsonLayoutSizing, AnAutosizeRowGrowsAFrameAfterItsTextChangesUpToMaxSize) {
    Rig r;
    auto* ui = r.Make("Auto", JsonUITest::Describe(
                                  R"([{"Name":"C","Type":"PercentFreeSpace","Size":100}])",
                                  R"([{"Name":"Body","Type":"PercentFreeSpace","Size":100,"MaxSize":260}])",
                                  R"([{"Name":"Text","ColumnSpan":"C,C","RowSpan":"Body,Body","AutosizeRow":"Body"}])",
                                  R"([{"Type":"Text","Name":"T","Region":"Text","TextOverflow":true,"Text":"short"}])",
                                  300, 200));
    ASSERT_TRUE(ui);
    auto body = ui->GridLayout("Main")->GetHorizontalMarker("Body");
    r.h.StepFrames(2);
    EXPECT_FLOAT_EQ(body->m_size, 200) << "a short text fits the free space";

    std::string longText;
    // 60 times 16 characters gives 960, far more than fits 300 by 200, so the need goes beyond
    // MaxSize and the cap is what gets tested.
    for (int i = 0; i < 60; ++i) longText += "many words wrap ";
    Zorvik::zString text;
    // The element follows the bound string from here on, so setting its value is enough to change
    // the text.
    ASSERT_TRUE(ui->Bind("T", &text));
    text.value(longText);
    r.h.StepFrames(1);
    EXPECT_FLOAT_EQ(body->m_size, 200) << "the new need shapes the next pass";
    r.h.StepFrames(1);
    EXPECT_FLOAT_EQ(body->m_size, 260) << "grown, capped at MaxSize";

    text.value("short again");
    // Two frames again: one in which the smaller need is registered and one whose pass uses it.
    r.h.StepFrames(2);
    EXPECT_FLOAT_EQ(body->m_size, 200) << "and back once the need is small again";
}

// A text is read as one hexadecimal number and split into four bytes, red highest. Text that does
// not parse is logged and leaves the quad white.
TEST(JsonLayoutValues, ColourTextsAreRRGGBBAA) {
    struct Case {
        const char* text;
        Engine::Color colour;
        bool logged;
    };
    // FF0000 is the number 00FF0000, so red is 00, green FF, and blue and alpha 00: a fully
    // transparent green. In 00ff0080 the lower case is accepted and alpha is 80, or 128 of 255. A
    // ninth digit, a leading space and a 0x prefix are rejected.
    const Case cases[] = {
        {"FF0000FF", {1, 0, 0, 1}, false},
        {"FF0000", {0, 1, 0, 0}, false},  // six digits are 00RRGGBB
        {"00ff0080", {0, 1, 0, 128.0f / 255}, false},
        {"red", {1, 1, 1, 1}, true},
        {"FF0000FF0", {1, 1, 1, 1}, true},
        {" FF0000FF", {1, 1, 1, 1}, true},
        {"0xFF0000", {1, 1, 1, 1}, true},
    };
    Rig r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a message from an earlier row could still be in the log when a row expects
        // none.
        r.h.ClearLog();
        auto* ui = r.Make("Colour", JsonUITest::WholeGrid(std::string(R"([{"Type":"Quad","Name":"Q","Region":"All","Colour":")") +
                                                          c.text + "\"}]"));
        ASSERT_TRUE(ui);
        auto* quad = dynamic_cast<Zorvik::UIQuadContainer*>(ui->GridLayout("Main")->FindUIElement("Q"));
        ASSERT_TRUE(quad);
        const Engine::Color got = quad->image()->color;
        // Compared with a small tolerance because the channels are bytes divided by 255 in
        // floating point.
        EXPECT_NEAR(got.r, c.colour.r, 1e-6);
        EXPECT_NEAR(got.g, c.colour.g, 1e-6);
        EXPECT_NEAR(got.b, c.colour.b, 1e-6);
        EXPECT_NEAR(got.a, c.colour.a, 1e-6);
        EXPECT_EQ(r.h.LogContains(std::string("Bad colour format: ") + c.text, Engine::LogType::Error), c.logged);
        r.facade->Close(ui);
    }
}

// Giving false has the same effect as giving true, since the key's presence is what turns facing
// on. To switch it off, the key must be left out.
TEST(JsonLayoutValues, FaceCameraCountsByPresenceAlone) {
    Rig r;
    auto* anchor = Engine::GameObject::Create("Anchor");
    // Off to the side and turned, so that facing the camera and following the anchor give clearly
    // different rotations.
    anchor->transform()->SetPosition(Engine::Vector3(1, 0, 3));
    // These 30 degrees plus a half turn of 180 make the 210 expected of Plain at the end.
    anchor->transform()->SetLocalRotation(Engine::Quaternion::Euler(0, 30, 0));
    // The face argument is spliced in after a complete member, so it is either empty or starts
    // with a comma.
    auto make = [&](const std::string& id, const std::string& face) {
        return r.Make(id, R"({"ParentObject": "Anchor")" + face + R"(, "Layout": [{"Name": "Main"}]})");
    };
    auto* facing = make("True", R"(, "FaceCamera": true)");
    auto* falseFlag = make("False", R"(, "FaceCamera": false)");
    auto* plain = make("Plain", "");
    r.h.StepFrames(1);
    auto same = [](const Engine::Quaternion& a, const Engine::Quaternion& b) {
        // The absolute value is needed because q and -q are the same rotation. A dot product above
        // 0.9999 means the two differ by less than about 1.6 degrees.
        return std::fabs(Engine::Quaternion::Dot(a, b)) > 0.9999f;
    };
    EXPECT_EQ(facing->transform()->position(), anchor->transform()->position());
    EXPECT_TRUE(same(falseFlag->transform()->rotation(), facing->transform()->rotation()));
    EXPECT_FALSE(same(plain->transform()->rotation(), facing->transform()->rotation()));
    // Without facing: the anchor's rotation, turned about the up axis.
    EXPECT_TRUE(same(plain->transform()->localRotation(), Engine::Quaternion::Euler(0, 210, 0)));
}

// Every problem that leaves the UI usable is logged with its value.
TEST(JsonLayoutBadInput, EachProblemIsLoggedWithItsValue) {
    struct Case {
        const char* elements;
        const char* message;
        Engine::LogType type;
    };
    // The problems differ in level: an undefined parent and a duplicate name are plain logs, the
    // rest errors. A parent must come earlier in the array, so naming Later before it is declared
    // counts as undefined. Font styles are split at the plus sign, so Bold+Shiny reports Shiny
    // alone.
    const Case cases[] = {
        {R"([{"Type":"Blob","Name":"x"}])", "Unknown UIType: Blob", Engine::LogType::Error},
        {R"([{"Type":"Quad","Name":"x","Parent":"Later"},{"Type":"Quad","Name":"Later"}])",
         "Parent (Later) undefined.\nNote parent must be defined before it is used.", Engine::LogType::Log},
        {R"([{"Type":"Quad","Name":"x","Region":"Nowhere"}])", "Undefined region: Nowhere", Engine::LogType::Error},
        {R"([{"Type":"Quad","Name":"x","Style":"Nope"}])", "Undefined style: Nope", Engine::LogType::Error},
        {R"([{"Type":"Quad","Name":"x","Raycast":"Hover"}])", "Unknown RaycastBehaviour: Hover", Engine::LogType::Error},
        {R"([{"Type":"Quad","Name":"x","Colour":"blue"}])", "Bad colour format: blue", Engine::LogType::Error},
        {R"([{"Type":"Quad","Name":"x","ImageType":"Odd"}])", "Unknown Image.Type: Odd", Engine::LogType::Error},
        {R"([{"Type":"Quad","Name":"x","Flip":"Z"}])", "Unknown flip: Z", Engine::LogType::Error},
        {R"([{"Type":"Text","Name":"x","TextAlignment":"Middle"}])", "Unknown TextAlignment: Middle", Engine::LogType::Error},
        {R"([{"Type":"Text","Name":"x","FontStyle":"Bold+Shiny"}])", "Unknown FontStyle: Shiny", Engine::LogType::Error},
        {R"([{"Type":"Text","Name":"x","Scroll":"Sideways"}])", "Unknown Scroll Direction: Sideways", Engine::LogType::Error},
        {R"([{"Type":"Text","Name":"x","LocalisedText":"NoSuchId"}])", "Unknown localisation string: NoSuchId",
         Engine::LogType::Error},
        {R"([{"Type":"Layout","Name":"x","Layout":"Nope"}])", "Missing GridLayout: Nope", Engine::LogType::Error},
        {R"([{"Type":"Collection","Name":"x","Scrolls":"diagonal"}])", "Unknown scroll direction: diagonal",
         Engine::LogType::Error},
        {R"([{"Type":"Quad","Name":"Dup"},{"Type":"Text","Name":"Dup"}])", "Duplicate element name: Dup",
         Engine::LogType::Log},
    };
    Rig r;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared so that the message has to come from this row.
        r.h.ClearLog();
        // Taken before the UI is made and compared a frame after its close, so a problem met
        // halfway through building may not leave anything checked out of the pool.
        const auto before = r.InUse();
        auto* ui = r.Make("Bad", JsonUITest::WholeGrid(c.elements));
        ASSERT_TRUE(ui) << "the UI is still made";
        r.h.ExpectLogged(c.message, c.type);
        r.facade->Close(ui);
        r.h.StepFrames(1);
        EXPECT_EQ(r.InUse(), before) << "everything it took went back";
    }
}

TEST(JsonLayoutBadInput, RulerRegionAndTopLevelProblemsAreLogged) {
    Rig r;
    // Several problems share one description, to show that building carries on past each of them
    // and still finishes Main.
    auto* ui = r.Make("Bad", R"({"Include": "Other", "Layout": [{"Name": "Main",
        "Columns": [{"Name":"A","Type":"Huge","Size":10},{"Name":"B","Type":"pixel","Size":20}],
        "Rows": [{"Name":"R","Type":"Pixel","Size":10}],
        "Regions": [{"Name":"One","ColumnSpan":"A","RowSpan":"R,R"},
                    {"Name":"Blank","ColumnSpan":"A, B","RowSpan":"R,R"},
                    {"Name":"Same","ColumnSpan":"B,B","RowSpan":"R,R","AutosizeColumn":"Q"}],
        "Style": [{"Colour": "FF0000FF"}],
        "UIElement": [{"Name": "NoType"}, {"Type": "Empty", "Name": "Nothing"}]}]})");
    ASSERT_TRUE(ui);
    r.h.ExpectLogged("Unsupported", Engine::LogType::Error);
    r.h.ExpectLogged("Bad type: Huge", Engine::LogType::Error);
    r.h.ExpectLogged("Span requires two elements (start,end): A", Engine::LogType::Error);
    // Two spaces are right here: the span "A, B" is split at the comma without trimming, so the
    // name looked up is a B with a space in front.
    r.h.ExpectLogged("Missing layout:  B", Engine::LogType::Warning);
    // The unknown autosize column costs a warning, but the region keeps its span and is placed
    // below with B's width of 20.
    r.h.ExpectLogged("Missing layout: Q", Engine::LogType::Warning);
    UIGridLayout* main = ui->GridLayout("Main");
    // An unknown ruler type falls back to Pixel, so the layout stays usable.
    EXPECT_EQ(main->GetVerticalMarker("A")->m_type, GridRuler::SizeType::Pixel);
    EXPECT_EQ(main->GetVerticalMarker("B")->m_type, GridRuler::SizeType::Pixel) << "names ignore case";
    EXPECT_FLOAT_EQ(main->FindRegion("One")->width, 0) << "a span with one name is not placed";
    EXPECT_FLOAT_EQ(main->FindRegion("Blank")->width, 0);
    EXPECT_FLOAT_EQ(main->FindRegion("Same")->width, 20);
    EXPECT_TRUE(main->m_styles.empty()) << "a style without a name is ignored";
    EXPECT_TRUE(main->elements().empty()) << "no Type: skipped; Empty: nothing made";
    // Elements without a usable type must not take anything from the pool, not even for a moment
    // that outlasts the build.
    EXPECT_EQ(r.pool->m_elementCount, 0);
}

TEST(JsonLayoutBadInput, DescriptionsThatCannotBeBuiltFailAndGiveEverythingBack) {
    // In order: no layout called Main, a ruler without Size, one without Name, one without Type, a
    // region without Name, two styles of one name, two layouts of one name, and a layout without
    // Name. Unlike the logged problems above, these stop the build with an exception.
    const char* fatal[] = {
        R"({"Layout": [{"Name": "Other"}]})",
        R"({"Layout": [{"Name": "Main", "Columns": [{"Name": "A", "Type": "Pixel"}]}]})",
        R"({"Layout": [{"Name": "Main", "Rows": [{"Type": "Pixel", "Size": 1}]}]})",
        R"({"Layout": [{"Name": "Main", "Columns": [{"Name": "A", "Size": 1}]}]})",
        R"({"Layout": [{"Name": "Main", "Regions": [{"ColumnSpan": "A,A"}]}]})",
        R"({"Layout": [{"Name": "Main", "Style": [{"Name": "S"}, {"Name": "S"}],
            "UIElement": [{"Type": "Quad", "Name": "q"}]}]})",
        R"({"Layout": [{"Name": "Main", "UIElement": [{"Type": "Text", "Name": "t"}]}, {"Name": "Main"}]})",
        R"({"Layout": [{"Width": 10}]})",
    };
    Rig r;
    // A UI that is already stacked shows that a failed build leaves others alone. It also means
    // the pool counts are not zero, so they are compared with before.
    auto* kept = r.Make("Kept", JsonUITest::WholeGrid(R"([{"Type":"Quad","Name":"q","Region":"All"}])"));
    ASSERT_TRUE(kept);
    for (const char* text : fatal) {
        SCOPED_TRACE(text);
        const auto before = r.InUse();
        EXPECT_THROW(r.Make("Fatal", text), Zorvik::UIDescriptionError);
        EXPECT_EQ(r.InUse(), before) << "nothing kept from the pool";
        ASSERT_EQ(r.facade->uiList().size(), 1u);
        EXPECT_EQ(r.facade->uiList()[0].get(), kept) << "the stack is as it was";
    }
    // Text that is not JSON: an empty UI, stacked.
    auto* empty = r.Make("Empty", "this is not json");
    // Unparsable text does not throw, unlike a parsed description with a required part missing.
    // The UI is real and stacked but has no layouts, so nobody may count on finding Main in it.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->m_layouts.empty());
    EXPECT_EQ(r.facade->uiList().size(), 2u);
}

}  // namespace

namespace {

// Cells are layouts from the pool: templates that hold collections of each
// other must not multiply without end.
TEST(JsonLayoutBadInput, TemplatesNamingEachOtherBuildABoundedNumberOfCells) {
    Rig r;
    // Makes a layout whose one element is a collection of 16 by 16 cells, 256 in all, each built
    // from the layout named templ.
    auto collection = [](const char* name, const char* templ) {
        return std::string(R"({"Name": ")") + name + R"(", "Width": 10, "Height": 10,
            "Columns": [{"Name":"C","Type":"Pixel","Size":10}], "Rows": [{"Name":"R","Type":"Pixel","Size":10}],
            "Regions": [{"Name":"All","ColumnSpan":"C,C","RowSpan":"R,R"}],
            "UIElement": [{"Type":"Collection","Name":"L","Region":"All","NumXCells":16,"NumYCells":16,"Template":")" +
               templ + R"("}]})";
    };
    // Main holds cells of A, A holds cells of B and B holds cells of A again. Unbounded, that is
    // 256 cells at the first level, 65536 at the second, and so on.
    auto* ui = r.Make("Loop", "{\"Layout\": [" + collection("A", "B") + "," + collection("B", "A") + "," +
                                  collection("Main", "A") + "]}");
    ASSERT_TRUE(ui);
    // Several frames, so that cells added after the UI was made are counted too.
    r.h.StepFrames(3);
    // No cell once the UI holds the cap; a declared layout is built regardless.
    EXPECT_LE(static_cast<std::size_t>(r.pool->m_layoutCount), Zorvik::UIBase::kMaxLayouts + 1);
    // Three layouts are declared, so a higher count proves that the cap did not simply stop cells
    // from being built.
    EXPECT_GT(r.pool->m_layoutCount, 3) << "cells were built up to the cap";
    r.facade->Close(ui);
    r.h.StepFrames(1);
    // Nested cells have to go back with the UI that holds them, however deep they sit.
    EXPECT_EQ(r.InUse(), (Rig::Counts{0, 0, 0}));
}

}  // namespace
