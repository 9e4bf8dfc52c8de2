// How far the keyboard panel stands: zoom keys, the stored depth and the
// scenes that fix it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "platform/engine/Transform.h"
#include "storage/DBPrefs.h"
#include "ui/panes/KeyboardFixture.h"

namespace {

using KeyboardTest::World;

// The z is local to the panel's parent, so where the keyboard as a whole stands does not change
// it.
float PanelDepth() { return World::K()->m_flatKeyboard->transform()->localPosition().z; }

// Makes the given id the library's current experience without loading a scene.
void EnterExperience(const std::string& id) {
    auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    auto* experience = Engine::GameObject::Create(id)->AddComponent<Zorvik::Experience>();
    experience->experienceID = id;
    library->currentExperience = Engine::Ref<Zorvik::Experience>(experience);
}

// Each row opens a keyboard and checks its depth, then may press one key and check again. Where
// key is null the after value is not read.
TEST(FlatKeyboardDepth, ZoomKeysStoredDepthAndScenes) {
    struct Case {
        const char* what;
        const char* experience;  // none: an ordinary scene
        std::optional<std::string> stored;
        const char* key;  // pressed after opening, or none
        float opened;
        float after;
        bool zoomKeysShown;
    };
    // One press moves the panel by 0.125: 0.5 becomes 0.625, and in Library 0.75 becomes 0.625. An
    // ordinary scene keeps within 0.5 and 0.875 and opens at 0.5 when nothing usable is stored.
    // Library opens at 0.75 even though 0.5 is stored.
    const Case cases[] = {
        {"zoom in at the nearest stays", nullptr, std::nullopt, "ZoomIn", 0.5f, 0.5f, true},
        {"zoom out", nullptr, std::nullopt, "ZoomOut", 0.5f, 0.625f, true},
        {"zoom out at the farthest stays", nullptr, std::string("0.875"), "ZoomOut", 0.875f, 0.875f, true},
        {"a stored depth is restored", nullptr, std::string("0.75"), nullptr, 0.75f, 0.75f, true},
        {"a stored text that is no number", nullptr, std::string("far"), nullptr, 0.5f, 0.5f, true},
        {"Chinatown whatever is stored", "Chinatown", std::string("0.75"), nullptr, 0.43f, 0.43f, false},
        {"Library opens at 0.75", "Library", std::string("0.5"), nullptr, 0.75f, 0.75f, true},
        {"Library zooms in to 0.625 at most", "Library", std::nullopt, "ZoomIn", 0.75f, 0.625f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        // The experience and the stored depth must be in place before Show, because the opening
        // depth is worked out from them.
        if (c.experience) EnterExperience(c.experience);
        if (c.stored) Zorvik::DBPrefs::SetString(Zorvik::FlatKeyboard::kDepthPref, *c.stored);
        w.Show();
        EXPECT_FLOAT_EQ(PanelDepth(), c.opened);
        w.h.ExpectLogged(" keyboard z =" + Zorvik::DBPrefs::FloatToText(c.opened));
        EXPECT_EQ(World::Key("ZoomIn")->activeSelf(), c.zoomKeysShown);
        EXPECT_EQ(World::Key("ZoomOut")->activeSelf(), c.zoomKeysShown);
        if (c.key) {
            w.Type(c.key);
            EXPECT_FLOAT_EQ(PanelDepth(), c.after);
            // The stored text must match the depth after the press, also when a limit kept the
            // panel where it was. Zooming in at 0.5 with nothing stored beforehand leaves the text
            // for 0.5.
            EXPECT_EQ(Zorvik::DBPrefs::GetString(Zorvik::FlatKeyboard::kDepthPref),
                      Zorvik::DBPrefs::FloatToText(c.after));
            // The key sound plays even if the panel could not move.
            EXPECT_EQ(w.Played("keypositive"), 1);
        }
    }
}

// Two presses take the panel from 0.5 through 0.625 to 0.75. The default is 0.5, so a second
// keyboard at 0.75 must have read the stored depth.
TEST(FlatKeyboardDepth, TheZoomedDepthOpensTheNextKeyboard) {
    World w;
    w.Show();
    w.Type("ZoomOut");
    w.Type("ZoomOut");
    EXPECT_FLOAT_EQ(PanelDepth(), 0.75f);
    World::K()->OnKeyBack();
    w.h.StepFrames(2);
    // The first keyboard has to be gone, or the last check could read its panel instead of the new
    // one.
    ASSERT_EQ(World::K(), nullptr);
    w.Show();
    EXPECT_FLOAT_EQ(PanelDepth(), 0.75f);
}

TEST(FlatKeyboardDepth, TheKeyboardStandsBelowAndAheadOfTheBody) {
    World w;
    w.Show();
    auto* k = World::K();
    k->setOffset({0, 0.1f, 0});
    // The new offset shows in the position after a frame has run.
    w.h.StepFrames(1);
    const Engine::Vector3 p = k->transform()->position();
    // The rig's root is the body: 0.25 ahead of it, plus the offset.
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 0.1f, 1e-4);
    EXPECT_NEAR(p.z, 0.25f, 1e-4);
    // The keyboard is also pitched by 30 degrees about x.
    EXPECT_NEAR(k->transform()->eulerAngles().x, 30, 1e-3);
}

}  // namespace
