// The per-frame sizing pass of a JSON-declared UI, also reported as
// "frame_%": its share of a 16.7 ms frame (60 frames a second).
//
// BM_SizingPass100ElementsAnd4x4Collection: one UIGridLayout::UpdateForSize
// of a main layout of 10 x 10 regions holding 100 elements (quads and texts
// with margins and content needs) and a 4 x 4 collection of template cells
// (each a layout of its own with two elements), filled from a list of 16
// objects, built by the facade from the app's pool templates.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "devtools/ToolsComponents.h"
#include "foundation/zList.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "ui/json/UIBase.h"
#include "ui/json/UIGridLayout.h"
#include "ui/json/UIInterface.h"

namespace {

constexpr double kFrame_s = 1.0 / 60.0;

// Builds the JSON text from four lists that are spliced into one document at the end. Main gets 11
// columns, 11 rows, 101 regions and 101 elements: the 10 x 10 grid plus one extra of each for the
// collection.
std::string Description() {
    std::string columns, rows, regions, elements;
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        // The comma goes before each entry except the first. Ten shares of 10 per cent add up to
        // 100.
        columns += std::string(i ? "," : "") + R"({"Name":"C)" + n + R"(","Type":"PercentFreeSpace","Size":10})";
        rows += std::string(i ? "," : "") + R"({"Name":"R)" + n + R"(","Type":"PercentFreeSpace","Size":10})";
    }
    columns += R"(,{"Name":"CL","Type":"Pixel","Size":300})";
    rows += R"(,{"Name":"RL","Type":"Auto","Size":0})";
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // Runs from 0 to 99 without repeats: y = 2, x = 3 gives 23, so region G23 spans column
            // C3 and row R2 and holds element E23.
            const std::string id = std::to_string(y * 10 + x);
            // Each region ends in a comma, unlike the other lists, so the List region must be
            // appended after the loop to keep the JSON valid.
            regions += R"({"Name":"G)" + id + R"(","ColumnSpan":"C)" + std::to_string(x) + ",C" + std::to_string(x) +
                       R"(","RowSpan":"R)" + std::to_string(y) + ",R" + std::to_string(y) + R"(","AutosizeRow":"R)" +
                       std::to_string(y) + R"("},)";
            // Types alternate like a chessboard, 50 of each: x + y = 5 gives a Text, x + y = 4 a
            // Quad.
            elements += std::string(y * 10 + x ? "," : "") + R"({"Type":")" + ((x + y) % 2 ? "Text" : "Quad") +
                        R"(","Name":"E)" + id + R"(","Region":"G)" + id + R"(","Margin":2,"Text":"item )" + id +
                        R"(","Raycast":"Button"})";
        }
    regions += R"({"Name":"List","ColumnSpan":"CL,CL","RowSpan":"RL,RL","AutosizeRow":"RL"})";
    // The template name must match the layout called Row below, and the 4 x 4 cells match the 16
    // objects bound later.
    elements += R"(,{"Type":"Collection","Name":"Friends","Region":"List","NumXCells":4,"NumYCells":4,"Template":"Row"})";
    return R"({"Layout": [
        {"Name": "Row", "Width": 70, "Height": 20,
         "Columns": [{"Name":"A","Type":"Pixel","Size":20},{"Name":"B","Type":"PercentFreeSpace","Size":100}],
         "Rows": [{"Name":"R","Type":"PercentFreeSpace","Size":100}],
         "Regions": [{"Name":"Pic","ColumnSpan":"A,A","RowSpan":"R,R"},{"Name":"Txt","ColumnSpan":"B,B","RowSpan":"R,R"}],
         "UIElement": [{"Type":"Quad","Name":"Pic","Region":"Pic"},{"Type":"Text","Name":"Label","Region":"Txt"}]},
        {"Name": "Main", "Width": 1200, "Height": 800, "HorizontalMargin": 4, "VerticalMargin": 4,
         "Columns": [)" + columns + R"(], "Rows": [)" + rows + R"(], "Regions": [)" + regions + R"(],
         "UIElement": [)" + elements + "]}]}";
}

void BM_SizingPass100ElementsAnd4x4Collection(benchmark::State& state) {
    Zorvik::RegisterToolsComponents();
    Engine::RuntimeOptions options;
    options.name = "bench";
    options.simulatedClock = true;
    Engine::Runtime rt(std::move(options));
    Engine::RuntimeScope scope(rt);
    rt.Service<Engine::LogHub>().SetEcho(false);
    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/JsonUI"));
    // The template is instantiated and given a frame before UIInterface::instance() is used on the
    // next line.
    rt.Service<Engine::FrameLoop>().Tick(kFrame_s);
    auto* ui = dynamic_cast<Zorvik::UIBase*>(Zorvik::UIInterface::instance()->Create("Bench", Description()));
    Zorvik::zList<int> friends;
    for (int i = 0; i < 16; ++i) friends.Add(i);
    // Label is the Text element of the Row layout, so the value 7 puts "friend 7" in its cell.
    ui->BindCollectionCallback<int>("Friends", friends, [](Zorvik::iUIGridLayout* cell, const int& v) {
        cell->Set("Label", "friend " + std::to_string(v));
    });
    // These frames run before the clock starts, keeping any work that creation and binding leave
    // for them out of the result.
    for (int i = 0; i < 3; ++i) rt.Service<Engine::FrameLoop>().Tick(kFrame_s);
    Zorvik::UIGridLayout* main = ui->GridLayout("Main");
    const auto start = std::chrono::steady_clock::now();
    // The pass is called directly, without ticking the frame loop, and always with the size Main
    // declares. The figure is therefore the cost of repeating the sizing at an unchanged size, not
    // of a resize.
    for (auto _ : state) main->UpdateForSize(1200, 800);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Zero iterations give 0 instead of a division by zero. As an example, 0.5 s over 1,000
    // iterations is 0.5 ms each, which is 3 per cent of a frame.
    const double perIteration_s = state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
    state.counters["frame_%"] = perIteration_s / kFrame_s * 100.0;
    // Reports how many elements Main really holds, so a layout that was only partly built shows in
    // the output.
    state.counters["elements"] = static_cast<double>(main->elements().size());
}
BENCHMARK(BM_SizingPass100ElementsAnd4x4Collection)->Unit(benchmark::kMicrosecond);

}  // namespace
