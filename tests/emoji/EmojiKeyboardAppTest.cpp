// Through the landed keyboard in an app started as the app starts
// (ZorvikLoopback::LoopbackApp): a typed short name shows as one picture of
// its sheet cell in the text line's read-back, counts as one character, and
// the converted text holds its code-point group.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emoji/TextEmoji.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "support/SessionApp.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "ui/panes/MonoKeyboard.h"

namespace {

class EmojiKeyboardAppTest : public ZorvikTest::SessionAppsTest {};

TEST_F(EmojiKeyboardAppTest, TypedSmileShowsCell336CountsFourAndConvertsToItsGroup) {
    ZorvikTest::SessionAppOptions options;
    options.build = [] {
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/UISFX"));
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
    };
    ZorvikTest::SessionApp& ada = AddApp("Ada", options);
    std::vector<std::string> entered;
    ada.Do([&] {
        Zorvik::FlatKeyboard* k = Zorvik::FlatKeyboard::ShowKeyboard(
            "", "", [&](const std::string& t) { entered.push_back(t); }, [] {},
            Engine::TouchScreenKeyboardType::Default, 0);
        ASSERT_NE(k, nullptr);
        // The app runs as a phone: the text line over the phone's own keyboard.
        ASSERT_TRUE(k->keyboard2D);
        Zorvik::KeyboardTextWindow* window = k->m_currentTextWindow.get();
        ASSERT_NE(window, nullptr);
        // As the message keyboard opens it: emoji allowed, the count shown, 140 at most.
        window->m_allowEmojis = true;
        window->m_showCount = true;
        window->m_maxCount = Zorvik::MonoKeyboard::kMessageMaxCount;
        k->keyboard2D->Type(":smile: hi");
        ada.h.StepFrames(2);

        const std::string shown = window->m_outputWindow->ReadBackText();
        const std::string picture = "[sprite emojione.sprites2048 336 cell 35,7]";
        EXPECT_EQ(shown.substr(0, picture.size() + 3), picture + " hi") << shown;
        EXPECT_EQ(shown.find("[sprite", 1), std::string::npos) << shown;
        EXPECT_EQ(window->textLength(), 4);
        EXPECT_EQ(window->m_countText->text, "4/140");

        k->keyboard2D->Finish(Engine::TouchScreenKeyboard::Status::Done);
        ada.h.StepFrames(2);
    });
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(Zorvik::TextEmoji::ParseEmojis(entered[0]), "[1f604] hi");
}

}  // namespace
