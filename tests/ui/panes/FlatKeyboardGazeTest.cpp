// Typing with the head: the keyboard's ray from the scripted head pose hits
// the keys' colliders; dwelling on the pop-up or tapping types.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Time.h"
#include "ui/input/Reticule.h"
#include "xr/input/OrientationController.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/panes/KeyboardFixture.h"

namespace {

using KeyboardTest::World;

// The dwell takes about two seconds and starts over after each typed character, so holding the
// gaze gives "g" near 2 s and "gg" near 4 s.
TEST(FlatKeyboardGaze, LookingAtAKeyShowsItsCharacterAndDwellingTypesItEveryTwoSeconds) {
    World w;
    w.Show();
    w.LookAt("gGG");
    w.h.StepFrames(1);
    auto* k = World::K();
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->Highlight_On);
    EXPECT_EQ(k->KeyString, "g");
    EXPECT_EQ(k->HighlightText->text, "g");
    EXPECT_EQ(w.Played("keyhighlight"), 1);
    // The pop-up box is checked a few frames after the highlight, not on the same frame.
    w.h.StepFrames(5);
    EXPECT_TRUE(k->HighlightBox->activeSelf());
    // Still the same key: no second highlight sound.
    EXPECT_EQ(w.Played("keyhighlight"), 1);

    const double start = Engine::Time::time();
    w.h.StepSeconds(1);
    // Half way: the reticule's ring shows the dwell.
    EXPECT_NEAR(Zorvik::Reticule::instance()->progressValue, 0.5f, 0.05f);
    EXPECT_EQ(k->InputString, "");
    // Polls for up to 200 steps, so a dwell that never types ends the test instead of hanging it.
    ASSERT_TRUE(w.h.RunUntil([&] { return k->InputString == "g"; }, 200));
    const double first = Engine::Time::time() - start;
    EXPECT_NEAR(first, 2.0, 0.1);
    // The ring must fall back to the start once the character is typed, or the second one would
    // come too early.
    EXPECT_LT(Zorvik::Reticule::instance()->progressValue, 0.05f);
    ASSERT_TRUE(w.h.RunUntil([&] { return k->InputString == "gg"; }, 200));
    // Measured from the same start as the first character, so the tolerance is wider to take the
    // timing error of two dwells.
    EXPECT_NEAR(Engine::Time::time() - start, 4.0, 0.15);
    EXPECT_EQ(w.Played("keypositive"), 2);
}

TEST(FlatKeyboardGaze, LookingAwayOrAtTheBackdropStopsTheDwell) {
    World w;
    w.Show();
    auto* k = World::K();
    w.LookAt("gGG");
    w.h.StepFrames(60);
    // The backdrop can be hit by the ray but is no key, so it must clear the highlight just as
    // empty space does.
    w.LookAt("ReticuleFix");
    w.h.StepFrames(1);
    EXPECT_FALSE(k->Highlight_On);
    EXPECT_EQ(k->KeyString, "");
    w.LookAway();
    // Three seconds is longer than a whole dwell, so a timer left running would have typed by now.
    w.h.StepSeconds(3);
    EXPECT_EQ(k->InputString, "");
    EXPECT_FALSE(k->HighlightBox->activeSelf());
}

TEST(FlatKeyboardGaze, ATapTypesTheHighlightedKeyAtOnce) {
    World w;
    w.Show();
    auto* k = World::K();
    const double start = Engine::Time::time();
    w.Type("hHH");
    EXPECT_EQ(k->InputString, "h");
    // Well before a dwell would have typed it.
    EXPECT_LT(Engine::Time::time() - start, 1.0);
    // The tap must not leave a nearly full dwell behind, which would soon type the same key again.
    EXPECT_LT(k->progressValue, 0.5f);
    w.Type("iII");
    EXPECT_EQ(k->InputString, "hi");
}

// ShiftIndex goes from 0 to 1 to 2 and back to 0 with each press of Shift. At 1 the next character
// uses it up, so "aAA" then "bBB" give "Ab". At 2 it stays until Shift is pressed again.
TEST(FlatKeyboardGaze, OneShiftGivesOneCapitalTwoLockUntilAThird) {
    World w;
    w.Show();
    auto* k = World::K();
    w.Type("Shift");
    EXPECT_EQ(k->ShiftIndex, 1);
    EXPECT_EQ(k->m_keyboardRenderer->sprite, k->Shifted);
    w.Type("aAA");
    w.Type("bBB");
    EXPECT_EQ(k->InputString, "Ab");
    EXPECT_EQ(k->m_keyboardRenderer->sprite, k->Unshifted);

    w.Type("Shift");
    w.Type("Shift");
    EXPECT_EQ(k->ShiftIndex, 2);
    EXPECT_EQ(k->m_keyboardRenderer->sprite, k->ShiftLocked);
    w.Type("cCC");
    // A key's name holds its character for each ShiftIndex in turn. Under the lock the third one
    // counts, so this key types "1" and not "!".
    w.Type("1!1");
    EXPECT_EQ(k->InputString, "AbC1");
    w.Type("Shift");
    EXPECT_EQ(k->ShiftIndex, 0);
    w.Type("dDD");
    EXPECT_EQ(k->InputString, "AbC1d");
}

TEST(FlatKeyboardGaze, SpecialKeysTypeASpaceDeleteAndSizeThePopUp) {
    World w;
    w.Show("Name:", "ab");
    auto* k = World::K();
    w.Type("Space");
    EXPECT_EQ(k->InputString, "ab ");
    w.LookAt("Delete");
    w.h.StepFrames(1);
    EXPECT_EQ(k->KeyString, "Delete");
    // Delete has no character to show, so the pop-up's text is empty and a picture takes its
    // place, with the box set to 2 by 0.5.
    EXPECT_EQ(k->HighlightText->text, "");
    const auto* box = k->HighlightBox->GetComponent<Engine::BoxCollider>();
    EXPECT_FLOAT_EQ(box->size.x, 2);
    EXPECT_FLOAT_EQ(box->size.y, 0.5f);
    EXPECT_EQ(k->HighlightObject->GetComponent<Engine::SpriteRenderer>()->sprite, k->DeleteKeyImage);
    w.h.StepFrames(2);
    w.Tap();
    // Delete takes off one character, here the space typed above, and plays the negative sound in
    // place of the positive one.
    EXPECT_EQ(k->InputString, "ab");
    EXPECT_EQ(w.Played("keynegative"), 1);
}

TEST(FlatKeyboardGaze, AtTheLimitNothingIsAppendedButTheKeySoundPlays) {
    World w;
    const std::string full(32, 'x');
    // Starts one short of the limit: the first key makes 32 characters and is accepted, the second
    // would make 33 and is dropped.
    w.Show("Name:", full.substr(0, 31), 32);
    auto* k = World::K();
    w.Type("aAA");
    EXPECT_EQ(k->InputString, full.substr(0, 31) + "a");
    // Counted after the accepted key, so the difference of one belongs to the refused key alone.
    const int sounds = w.Played("keypositive");
    w.Type("bBB");
    EXPECT_EQ(k->InputString, full.substr(0, 31) + "a");
    EXPECT_EQ(w.Played("keypositive"), sounds + 1);
}

TEST(FlatKeyboardGaze, TheWindowShowsTheTitleAndCountsOnlyTheTypedText) {
    World w;
    w.Show("Name:", "abc");
    auto* window = World::K()->m_currentTextWindow.get();
    w.h.StepFrames(1);
    EXPECT_EQ(window->text(), "Name:abc");
    // The shown text has 8 characters, but the 5 of the title are left out of the length.
    EXPECT_EQ(window->textLength(), 3);
    EXPECT_EQ(window->outputText, "Name:abc");
    // The output window may hold more than the text itself, so the check looks for it inside.
    EXPECT_NE(window->m_outputWindow->text.find("Name:abc"), std::string::npos);
}

}  // namespace

namespace {

// A controller with a pivot takes over from the head as the source of the ray. Its keys are typed
// by pressing, and the keyboard's face leans by 25 degrees while it points.
TEST(FlatKeyboardGaze, APointingControllersRayChoosesKeysWithoutDwellAndTiltsTheFace) {
    World w;
    w.Show();
    auto* k = World::K();
    auto* controller = Engine::GameObject::Create("Controller")->AddComponent<Zorvik::OrientationController>();
    auto* pivot = Engine::GameObject::Create("Pivot");
    controller->pivot = Engine::Ref<Engine::GameObject>(pivot);
    w.h.StepFrames(1);
    // The head looks away; the controller points at the key from below the eye.
    w.LookAway();
    const Engine::Vector3 from(0.1f, 0.8f, 0);
    // The tilt moves the keys, so the second pass aims again at where the key stands after the
    // first frame.
    for (int i = 0; i < 2; ++i) {
        pivot->transform()->SetPosition(from);
        pivot->transform()->SetRotation(
            Engine::Quaternion::LookRotation(World::Key("kKK")->transform()->position() - from));
        w.h.StepFrames(1);
    }
    EXPECT_EQ(k->KeyString, "k");
    // Compares the rotations by the angle between them, since an Euler reading of -25 could come
    // back as 335.
    EXPECT_NEAR(Engine::Quaternion::Angle(k->m_keyboardRenderer->transform()->localRotation(),
                                          Engine::Quaternion::Euler(-25, 0, 0)),
                0, 1e-3);
    // Longer than the two seconds after which a head's gaze would have typed.
    w.h.StepSeconds(3);
    EXPECT_EQ(k->InputString, "") << "a controller's ray never types by dwell";
    // Re-aim at the tilted key and press.
    pivot->transform()->SetRotation(Engine::Quaternion::LookRotation(World::Key("kKK")->transform()->position() - from));
    w.h.StepFrames(2);
    w.Tap();
    EXPECT_EQ(k->InputString, "k");
}

}  // namespace
