// The phone view: the text box at the top of the screen with its back and
// confirm bubbles, and the phone's own keyboard doing the typing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "library/ContentLibraryUI.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingDirector.h"
#include "support/OnboardingSteps.h"
#include "people/ConnectionScreenUI.h"
#include "people/MessageHandler.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "platform/ui/Image.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/KeyboardFixture.h"
#include "ui/panes/MonoKeyboard.h"
#include "xr/reality/ViewModeChanged.h"

namespace {

using Engine::TouchScreenKeyboard;
using KeyboardTest::View;
using KeyboardTest::World;
using Setting = Zorvik::MonoKeyboard::Setting;

// A World in the phone view. Whether the phone has its own keyboard is set before any Show,
// because opening depends on it; pass false to test the text box alone.
struct Phone : World {
    explicit Phone(bool osk = true) : World(View::Phone) { TouchScreenKeyboard::SetSupported(osk); }
};

// The global holder's colours and tick icon as start-up lends them, with the templates.
const Engine::Color kSearch(0, 0, 1, 1), kSelfie(0, 1, 0, 1);
// Stands in for the global holder. The lambdas outlive this function, so they hold paths, home and
// tick by value.
void LendGlobals(const std::shared_ptr<Engine::Sprite>& tick) {
    auto paths = ZorvikTest::GlobalTemplatePaths();
    auto* pool = Engine::GameObject::Create("ObjectPool");
    Engine::Ref<Engine::GameObject> home(pool);
    Zorvik::NodeUI::GlobalsSource source;
    source.templateNamed = [paths](const std::string& name) -> std::shared_ptr<Engine::Template> {
        // A name that is not in the table gives null, so nothing is loaded under an empty path.
        auto it = paths.find(name);
        return it == paths.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
    };
    // The Ref lets the source answer null once the pool object is destroyed, where a captured raw
    // pointer would dangle.
    source.objectPool = [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; };
    source.spriteNamed = [tick](const std::string& name) { return name == "TickIcon" ? tick : nullptr; };
    source.colourNamed = [](const std::string& name) -> std::optional<Engine::Color> {
        if (name == "ColourSearch") return kSearch;
        if (name == "Selfie360Color") return kSelfie;
        return std::nullopt;
    };
    Zorvik::NodeUI::SetGlobalsSource(std::move(source));
}

// The placeholder depends on the limit and the pre-text. With 32 and no pre-text it begins with
// "Over"; with 140 and "Parlos" the pre-text leads and "over" turns lower case. A limit of 0 means
// no cropping, so the placeholder is empty even with a pre-text.
TEST(FlatKeyboardPhone, ThePhoneKeyboardOpensWithTheTextTypeAndPlaceholder) {
    struct Case {
        const char* what;
        int limit;
        std::optional<std::string> preText;
        const char* placeholder;
    };
    const Case cases[] = {
        {"a limit", 32, std::nullopt, "Over 32 characters will be cropped"},
        {"a limit and a pre-text", 140, std::string("Parlos"), "Parlos over 140 characters will be cropped"},
        {"no limit", 0, std::string("Parlos"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Phone w;
        auto* k = w.Show("Email: ", "me@", c.limit, c.preText, Engine::TouchScreenKeyboardType::EmailAddress);
        // Checked with an assert because the options are read through it next.
        ASSERT_TRUE(k->keyboard2D);
        const auto& o = k->keyboard2D->options();
        EXPECT_EQ(k->keyboard2D->text(), "me@");
        EXPECT_EQ(o.type, Engine::TouchScreenKeyboardType::EmailAddress);
        EXPECT_TRUE(o.autocorrection);
        EXPECT_TRUE(o.multiline);
        EXPECT_FALSE(o.secure);
        EXPECT_TRUE(o.alert);
        EXPECT_EQ(o.placeholder, c.placeholder);
        // The phone types: the panel is hidden, the text box shows.
        EXPECT_FALSE(k->m_flatKeyboard->activeSelf());
        EXPECT_EQ(k->m_currentTextWindow.get(), k->m_monoTextWindow.get());
        EXPECT_TRUE(k->m_monoTextWindow->m_baseObject->activeSelf());
    }
}

// The phone keyboard's final status decides the callback: Canceled runs back, Done runs enter with
// the cropped text. Each must run once and close the keyboard.
TEST(FlatKeyboardPhone, CancelIsBackAndDoneIsEnterWithTheTextCroppedToTheLimit) {
    struct Case {
        const char* what;
        TouchScreenKeyboard::Status status;
        std::string typed;
        int limit;
        std::optional<std::string> entered;
        std::string log;
    };
    const std::string forty(40, 'q');
    // The limit counts code points, not bytes. "ab" and two emoji of four bytes each, cropped to
    // 3, keep "ab" and one whole emoji: 6 of the 10 bytes, with no character cut in half. A limit
    // of 0 leaves all forty letters.
    const Case cases[] = {
        {"cancelled", TouchScreenKeyboard::Status::Canceled, "abc", 32, std::nullopt, "OSK: Canceled "},
        {"done within the limit", TouchScreenKeyboard::Status::Done, "abc", 32, std::string("abc"),
         "OSK: Done: input string is:abc"},
        {"done over the limit", TouchScreenKeyboard::Status::Done, forty, 32, forty.substr(0, 32),
         "OSK: Done: input string is:" + forty.substr(0, 32)},
        {"cropped between code points", TouchScreenKeyboard::Status::Done, "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3,
         std::string("ab\xF0\x9F\x98\x80"), "OSK: Done: input string is:ab\xF0\x9F\x98\x80"},
        {"no limit", TouchScreenKeyboard::Status::Done, forty, 0, forty, "OSK: Done: input string is:" + forty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Phone w;
        w.Show("Name:", "", c.limit);
        auto osk = TouchScreenKeyboard::Current();
        ASSERT_TRUE(osk);
        osk->Type(c.typed);
        // A frame between typing and finishing lets the keyboard take in the text before the
        // status changes.
        w.h.StepFrames(1);
        osk->Finish(c.status);
        w.h.StepFrames(1);
        w.h.ExpectLogged(c.log);
        if (c.entered) {
            ASSERT_EQ(w.entered.size(), 1u);
            EXPECT_EQ(w.entered[0], *c.entered);
            EXPECT_EQ(w.backs, 0);
        } else {
            EXPECT_TRUE(w.entered.empty());
            EXPECT_EQ(w.backs, 1);
        }
        EXPECT_FALSE(Zorvik::FlatKeyboard::IsActive());
        // The phone keyboard keeps its final status, so further frames must not run a callback
        // again. The sum of 1 covers both callbacks at once.
        w.h.StepFrames(3);
        EXPECT_EQ(w.entered.size() + static_cast<std::size_t>(w.backs), 1u);
    }
}

// With no phone keyboard to open, keyboard2D stays empty, yet the phone view still shows the text
// box and not the panel.
TEST(FlatKeyboardPhone, WithoutAPhoneKeyboardTheTextBoxStaysInUse) {
    Phone w(false);
    auto* k = w.Show("Name:", "");
    EXPECT_FALSE(k->keyboard2D);
    EXPECT_TRUE(k->m_monoTextWindow->m_baseObject->activeSelf());
    EXPECT_EQ(k->m_currentTextWindow.get(), k->m_monoTextWindow.get());
}

// Each row below adds a screen to the ones before it, so the expected setting shows the order:
// onboarding, then an open conversation, then connections, then the content library. The setting
// decides the confirm bubble's label, icon and colour, and whether emojis are allowed.
TEST(FlatKeyboardPhone, TheConfirmBubbleFollowsTheFirstMatchingScreen) {
    struct Case {
        const char* what;
        bool onboarding, conversation, connections, library;
        Setting setting;
        std::optional<Zorvik::LocalizedStrings> label;  // none: "Undefined"
        bool emoji;
        const char* icon;  // the keyboard's own icon field, "tick", or none
        std::optional<Engine::Color> colour;  // none: the controls' own close colour
    };
    using L = Zorvik::LocalizedStrings;
    const Case cases[] = {
        {"nothing", false, false, false, false, Setting::Undefined, std::nullopt, false, nullptr, std::nullopt},
        {"the content library", false, false, false, true, Setting::ContentLibrary, L::AvatarCustom_SaveChanges, false,
         "save", kSelfie},
        {"connections before the library", false, false, true, true, Setting::ConnectionScreen, L::Connections_Search,
         false, "search", kSearch},
        {"a conversation before connections", false, true, true, true, Setting::Messaging, L::Menu_Send, true, "send",
         kSelfie},
        {"onboarding first", true, true, true, true, Setting::Onboarding, L::Menu_Submit, false, "tick", kSelfie},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Phone w;
        // A sprite made for this row, so the later comparison by pointer cannot match another icon
        // by chance.
        auto tick = BubbleTest::MakeSprite();
        LendGlobals(tick);
        // An onboarding run under way: its step waits for the user.
        ZorvikTest::ScopedStep<ZorvikTest::WaitingStep> waiting(Zorvik::StageStep::WelcomeMessage);
        if (c.onboarding) {
            auto* director = Engine::GameObject::Create("Onboarding")->AddComponent<Zorvik::OnboardingDirector>();
            director->flow = ZorvikTest::Flow(
                {ZorvikTest::Stage("Welcome", {ZorvikTest::Entry("Hello", Zorvik::StageStep::WelcomeMessage)})});
            director->StartCoroutine(director->StartOnboarding(false));
            // Onboarding must really be running at this point, otherwise the row would fall
            // through to the conversation.
            ASSERT_TRUE(Zorvik::Onboarding::IsRunning());
        }
        // The app's one message handler (the system menu makes it), else one here.
        if (c.conversation) {
            if (!Zorvik::MessageHandler::exists()) Engine::GameObject::Create("Messages")->AddComponent<Zorvik::MessageHandler>();
            // The open conversation is what counts, not the handler being there, since the handler
            // may exist in the other rows as well.
            Zorvik::MessageHandler::instance()->ConversationOpen = true;
        }
        if (c.connections) Engine::GameObject::Create("Connections")->AddComponent<Zorvik::ConnectionScreenUI>();
        if (c.library) Engine::GameObject::Create("ContentLibrary")->AddComponent<Zorvik::ContentLibraryUI>();
        // Checked before the keyboard opens, which separates a wrong choice of screen from a
        // wrongly dressed bubble.
        EXPECT_EQ(Zorvik::MonoKeyboard::GetSetting(), c.setting);
        // Taken before Show, so the last check of the loop covers every state the keyboard pushed.
        const std::size_t before = w.controls().depth();
        auto* k = w.Show("To: ", "");
        ASSERT_TRUE(w.controls().closeBubble);
        const std::string label = c.label ? Zorvik::LocalString::Get(*c.label).value_or("") : "Undefined";
        EXPECT_EQ(w.controls().closeBubble->GetLabelText(), label);
        auto* mono = k->m_monoKeyboard.get();
        // The template gives each confirm icon.
        mono->MonoSearchIcon = BubbleTest::MakeSprite();
        mono->MonoSaveIcon = BubbleTest::MakeSprite();
        mono->MonoSendIcon = BubbleTest::MakeSprite();
        // Show has already made the bubbles with the earlier icons. Clearing and calling Init
        // again builds them with the new ones, and handing back the same two callbacks keeps
        // confirm wired to this World.
        mono->ClearBubbles();
        mono->Init(mono->m_onBack, mono->m_onEnter);
        // A null icon has to become an empty string first, because building a std::string from a
        // null pointer is undefined. Empty matches no name below and falls through to the
        // controls' own close icon.
        const std::string icon = c.icon ? c.icon : "";
        const auto expectedIcon = icon == "tick"     ? tick
                                  : icon == "save"   ? mono->MonoSaveIcon
                                  : icon == "search" ? mono->MonoSearchIcon
                                  : icon == "send"   ? mono->MonoSendIcon
                                                     : w.controls().closeIcon;
        EXPECT_EQ(w.controls().closeBubble->icon->sprite, expectedIcon);
        // Rows without a colour expect the controls' own close colour.
        EXPECT_EQ(w.controls().closeBubble->iconBG->color, c.colour.value_or(w.controls().closeColor));
        auto* window = k->m_monoTextWindow.get();
        // One flag stands for three things here: a conversation allows emojis, shows the count and
        // sets its maximum to 140; the other rows do neither of the first two.
        EXPECT_EQ(window->m_allowEmojis, c.emoji);
        EXPECT_EQ(window->m_showCount, c.emoji);
        if (c.emoji) {
            EXPECT_EQ(window->m_maxCount, 140);
        }
        // Confirm is enter; the controls' states go with the keyboard.
        w.controls().closeBubble->GetAction()(nullptr);
        EXPECT_EQ(w.entered.size(), 1u);
        // The states are compared two frames after confirm, once the closing has run its course.
        w.h.StepFrames(2);
        EXPECT_EQ(w.controls().depth(), before);
    }
}

// The placeholder is placed by the title's width, less a fixed inset, so it follows titles of any
// length. It goes as soon as one character is typed, although the window's text holds the title
// all along.
TEST(FlatKeyboardPhone, ThePlaceholderShowsWhileNothingIsTypedBesideTheTitle) {
    Phone w;
    auto* k = w.Show("Search for : ", "");
    auto* mono = k->m_monoKeyboard.get();
    ASSERT_NE(mono, nullptr);
    w.h.StepFrames(1);
    EXPECT_EQ(mono->Title->text, "Search for : ");
    EXPECT_TRUE(mono->DefaultText->activeSelf());
    EXPECT_FLOAT_EQ(mono->DefaultText->transform()->localPosition().x,
                    mono->Title->preferredWidth() - Zorvik::MonoKeyboard::kPlaceholderInset);
    // Types through the phone's keyboard, so the text reaches the window by the same path as a
    // user's typing.
    TouchScreenKeyboard::Current()->Type("x");
    w.h.StepFrames(2);
    EXPECT_FALSE(mono->DefaultText->activeSelf());
    EXPECT_EQ(k->m_monoTextWindow->text(), "Search for : x");
}

// The keyboard stays open through the change of view: the panel and the default text window
// replace the phone's text box.
TEST(FlatKeyboardPhone, TurningToStereoBringsThePanelBack) {
    Phone w(false);
    auto* k = w.Show("Name:", "");
    // Read after Show, so it includes the state pushed for the phone view's bubbles. Turning to
    // stereo pops that one state, hence the depth less 1 at the end.
    const std::size_t depth = w.controls().depth();
    // The view is changed before the event goes out, so a handler that asks for the current view
    // already finds stereo.
    BubbleTest::SetView(View::Stereo);
    Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Stereo));
    w.h.StepFrames(1);
    EXPECT_TRUE(k->m_flatKeyboard->activeSelf());
    EXPECT_FALSE(k->m_monoTextWindow->m_baseObject->activeSelf());
    EXPECT_EQ(k->m_currentTextWindow.get(), k->m_defaultTextWindow.get());
    // The phone view's bubbles went with it.
    EXPECT_EQ(w.controls().depth(), depth - 1);
}

}  // namespace

namespace {

// Sending the event is enough: the text box is hidden by the time Send returns, with no frame
// stepped in between.
TEST(FlatKeyboardPhone, AnExperienceAboutToLoadHidesTheTextBox) {
    Phone w;
    auto* k = w.Show("Name:", "");
    // The box must be showing first, or the check at the end would pass without the event doing
    // anything.
    ASSERT_TRUE(k->m_monoTextWindow->m_baseObject->activeSelf());
    Zorvik::PreLoadExperience load;
    load.experienceID = "Library";
    Zorvik::EventHandlers::Send(load);
    EXPECT_FALSE(k->m_monoTextWindow->m_baseObject->activeSelf());
}

}  // namespace
