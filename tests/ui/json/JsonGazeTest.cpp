// In the app the system menu's gaze pointer is the running input module: it
// hands what it hits to the JSON UI facade, which focuses and dwells there.

#include <gtest/gtest.h>

#include "JsonUIFixture.h"
#include "ui/input/GazeFixture.h"
#include "ui/input/GazeInputModule.h"
#include "platform/ui/EventSystem.h"
#include "ui/json/UIRaycast.h"

namespace {

TEST(JsonUIGaze, TheGazePointerFocusesAndDwellsOnAJsonButton) {
    GazeTest::Rig r;
    r.h.Build([] { Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/JsonUI")); });
    r.h.StepFrames(1);
    auto* facade = Zorvik::UIInterface::instance();
    ASSERT_TRUE(facade);
    ASSERT_NE(Engine::EventSystem::current()->currentInputModule(),
              static_cast<Engine::BaseInputModule*>(facade->raycast()))
        << "the gaze module runs, not the facade's own";
    Engine::Transform* anchor = facade->m_avatarFacingParent.get();
    r.PlaceAhead(anchor->gameObject());
    int selects = 0, focuses = 0;
    auto* ui = facade->Create("Gazed", JsonUITest::WholeGrid(R"([{"Type":"Quad","Name":"B","Region":"All","Raycast":"Button"}])"),
                              [&](Zorvik::UIMessage& m) {
                                  if (m.elementID != "B") return;
                                  selects += m.message == Zorvik::Messages::Select;
                                  focuses += m.message == Zorvik::Messages::GainFocus;
                              });
    ASSERT_TRUE(ui);
    r.h.StepSeconds(2.3);
    EXPECT_EQ(focuses, 1);
    EXPECT_EQ(selects, 1);
}

}  // namespace
