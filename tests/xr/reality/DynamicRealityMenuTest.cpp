// The reality menu as the switch opens it: its nodes, its choices, its
// background fades and its end, over the real switch, system menu, bubble
// pools and UI stack.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RealitySwitchFixture.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/LocalString.h"
#include "menus/SystemMenu.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/Text.h"
#include "recording/OrbiqAutoLoader.h"
#include "storage/Database.h"
#include "support/DialogAnswers.h"
#include "support/MenuBall.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/UIStack.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::DynamicRealityMenu;
using Zorvik::ZorvikDynamicReality;
using Reality = ZorvikDynamicReality::Reality;
using ViewMode = Zorvik::ViewModeChanged::ViewMode;

// The disabled colour the global settings lend for the node in use.
const Engine::Color kInUse{0.5f, 0.5f, 0.5f, 1.0f};
// Pool bubbles are 112 x 112.
constexpr float kPoolRadius = 56.0f;

// The switch with what the menu stands on: the databases, the system menu
// from its template (bubble pools, modal dialogs), the UI stack, and the
// global bubble templates lent as the start-up's settings object lends them.
struct MenuScene {
    RealityTest::Switch s;
    Zorvik::Database* database = nullptr;
    Engine::Ref<Engine::GameObject> pool;

    // The databases open first, as at boot (their opening hides and shows
    // the ball); the fade-in test opens the menu before.
    explicit MenuScene(bool databaseFirst = true) {
        std::map<std::string, std::string> templates;
        const auto data = Engine::Resources::LoadJson("System/SystemGlobals").value_or(nlohmann::json::object());
        for (const auto& [key, value] : data["components"][0]["fields"].items())
            if (value.is_object() && value.contains("resource")) templates[key] = value["resource"].get<std::string>();
        s.h.Build([&] {
            pool = Engine::GameObject::Create("ObjectPool");
            database = Engine::GameObject::Create("Database")->AddComponent<Zorvik::Database>();
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemMenu"));
            Engine::GameObject::Create("UIStack")->AddComponent<Zorvik::UIStack>();
        });
        Engine::Ref<Engine::GameObject> home = pool;
        Zorvik::NodeUI::SetGlobalsSource(
            {[templates](const std::string& name) -> std::shared_ptr<Engine::Template> {
                 auto it = templates.find(name);
                 return it == templates.end() ? nullptr : Engine::Resources::Load<Engine::Template>(it->second);
             },
             [home]() -> Engine::Transform* { return home ? home->transform() : nullptr; },
             nullptr,
             [](const std::string& name) -> std::optional<Engine::Color> {
                 if (name == "Avatar2IconBG") return kInUse;
                 return std::nullopt;
             }});
        s.dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>("DynamicRealityMenu");
        if (databaseFirst) s.h.RunUntil([&] { return database->HasOpened(); });
    }
    ~MenuScene() { Zorvik::NodeUI::SetGlobalsSource({}); }

    DynamicRealityMenu* Open() {
        auto* obj = Engine::Instantiate(*s.dr->realityMenuTemplate);
        return obj ? obj->GetComponent<DynamicRealityMenu>() : nullptr;
    }
    // Until the menu shows its nodes.
    bool Shown(DynamicRealityMenu* menu) {
        return s.h.RunUntil([&] { return static_cast<bool>(menu->m_vr_node); }, 300);
    }
    bool Settle() { return s.h.RunUntil([&] { return s.Settled(); }); }
    static std::vector<std::string> NodeNames(DynamicRealityMenu* menu) {
        std::vector<std::string> names;
        for (BubbleNode2* n : {menu->m_vr_node.get(), menu->m_mw_node.get(), menu->m_ar_node.get()})
            if (n) names.push_back(n->gameObject()->name());
        return names;
    }
    static Engine::Color IconBG(BubbleNode2* node) {
        return node && node->iconBG ? node->iconBG->color : Engine::Color::clear;
    }
};

TEST(DynamicRealityMenuTest, TheRowFollowsTheArtworkAndWhetherARIsThere) {
    struct Case {
        const char* name;
        bool startupArt;
        bool arActive;
        DynamicRealityMenu::Layout layout;
        std::vector<std::string> nodes;
        std::vector<float> xs;
    };
    const std::vector<Case> cases = {
        {"first menu", true, true, {-200, 380, 3.5f}, {"VR_STEREO_NODE", "VR_MW_NODE", "AR_NODE"}, {-380, 0, 380}},
        {"on demand", false, true, {-107.5f, 150, 2.0f}, {"VR_STEREO_NODE", "VR_MW_NODE", "AR_NODE"}, {-150, 0, 150}},
        {"without AR", false, false, {-107.5f, 150, 2.0f}, {"VR_STEREO_NODE", "VR_MW_NODE"}, {-150, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene m;
        ZorvikDynamicReality::SetAllowStartupArt(c.startupArt);
        if (!c.arActive) m.s.dr->gameObject()->SetActive(false);
        DynamicRealityMenu* menu = m.Open();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->m_use_startup_art, c.startupArt);
        ASSERT_TRUE(m.Shown(menu));
        EXPECT_EQ(MenuScene::NodeNames(menu), c.nodes);
        std::size_t i = 0;
        for (BubbleNode2* n : {menu->m_vr_node.get(), menu->m_mw_node.get(), menu->m_ar_node.get()}) {
            if (!n) continue;
            EXPECT_EQ(n->GetIsolatedPos(), Engine::Vector2(c.xs[i++], c.layout.y)) << n->gameObject()->name();
            EXPECT_FLOAT_EQ(n->isolatedSize.x, c.layout.k * kPoolRadius);
            EXPECT_FLOAT_EQ(n->isolatedSize.y, c.layout.k * kPoolRadius);
            EXPECT_EQ(MenuScene::IconBG(n), menu->m_icon_bg) << "the first menu marks no node as in use";
        }
        EXPECT_EQ(menu->m_vr_node->label() ? menu->m_vr_node->label()->text : std::string(), "Virtual Reality");
        EXPECT_TRUE(menu->m_vr_node->GetLabelAlwaysVisible());
        EXPECT_TRUE(Zorvik::SystemMenu::IsHidden());
        EXPECT_EQ(menu->bigMenuText->text,
                  Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_AR_PleaseSelectReality).value_or(""));
    }
}

TEST(DynamicRealityMenuTest, ARComingAndGoingWhileShownAddsAndRemovesItsNode) {
    MenuScene m;
    ZorvikDynamicReality::SetAllowStartupArt(false);
    m.s.dr->gameObject()->SetActive(false);
    DynamicRealityMenu* menu = m.Open();
    ASSERT_TRUE(m.Shown(menu));
    EXPECT_FALSE(menu->m_ar_node);
    m.s.dr->gameObject()->SetActive(true);
    Zorvik::Features::Enabled on(Zorvik::Feature::AugmentedReality);
    Zorvik::EventHandlers::Send(on);
    ASSERT_TRUE(menu->m_ar_node);
    EXPECT_EQ(menu->m_mw_node->GetIsolatedPos().x, 0.0f) << "the magic window moves to the middle";
    m.s.dr->gameObject()->SetActive(false);
    Zorvik::Features::Disabled off(Zorvik::Feature::AugmentedReality);
    Zorvik::EventHandlers::Send(off);
    EXPECT_FALSE(menu->m_ar_node);
    EXPECT_EQ(menu->m_mw_node->GetIsolatedPos().x, 150.0f);
}

TEST(DynamicRealityMenuTest, TheBackgroundFadesInOverASecondOnceTheDatabasesOpenAndOutAfterAChoice) {
    MenuScene m(false);
    ZorvikDynamicReality::SetAllowStartupArt(false);
    DynamicRealityMenu* menu = m.Open();
    ASSERT_EQ(menu->m_normal_background_bits.size(), 1u);
    Engine::Graphic* bg = menu->m_normal_background_bits[0].get();
    Engine::Graphic* startupBg = menu->m_startup_background_bits[0].get();
    EXPECT_TRUE(bg->gameObject()->activeSelf());
    EXPECT_FALSE(startupBg->gameObject()->activeSelf()) << "only the artwork in use shows";
    EXPECT_EQ(bg->color, Engine::Color::clear);

    ASSERT_TRUE(m.s.h.RunUntil([&] { return m.database->HasOpened(); }));
    const double opened = Engine::Time::time();
    ASSERT_TRUE(m.s.h.RunUntil([&] { return bg->color.a > 0; }, 10));
    ASSERT_TRUE(m.s.h.RunUntil([&] { return bg->color == Engine::Color::white; }, 120));
    EXPECT_NEAR(Engine::Time::time() - opened, 1.0, 0.05);
    EXPECT_FALSE(menu->m_vr_node) << "the nodes come after the fade";
    ASSERT_TRUE(m.Shown(menu));

    menu->m_mw_node->OnSelect(Zorvik::SupportedControls{});
    EXPECT_FALSE(menu->m_vr_node) << "a choice takes the nodes down";
    m.s.h.StepFrames(1);
    const double chosen = Engine::Time::time();
    ASSERT_TRUE(m.s.h.RunUntil([&] { return bg->color == Engine::Color::clear; }, 120));
    EXPECT_NEAR(Engine::Time::time() - chosen, 0.66, 0.05);
}

TEST(DynamicRealityMenuTest, OnDemandTheRealityInUseIsMarkedAndChoosingItAgainFinishesOnceReached) {
    MenuScene m;
    m.s.dr->switchToVR(true, ViewMode::Stereo);
    ASSERT_TRUE(m.Settle());
    m.s.dr->StartFallbackRoutine();
    m.s.h.StepFrames(1);
    ASSERT_TRUE(m.s.dr->dRMenuObj);
    Engine::Ref<Engine::GameObject> obj = m.s.dr->dRMenuObj;
    Engine::Ref<DynamicRealityMenu> menu(obj->GetComponent<DynamicRealityMenu>());
    ASSERT_TRUE(m.s.h.RunUntil([&] { return !menu || menu->m_vr_node; }, 300));
    ASSERT_TRUE(menu) << "the menu went before it showed";
    EXPECT_EQ(MenuScene::IconBG(menu->m_vr_node.get()), kInUse);
    EXPECT_EQ(MenuScene::IconBG(menu->m_mw_node.get()), menu->m_icon_bg);
    EXPECT_EQ(MenuScene::IconBG(menu->m_ar_node.get()), menu->m_icon_bg);
    ASSERT_TRUE(Zorvik::UIStack::instance()->IsActive()) << "the menu's entry is on the stack";

    const auto reloads = m.s.registry->loads.size();
    menu->m_vr_node->OnSelect(Zorvik::SupportedControls{});
    m.s.h.StepFrames(1);
    EXPECT_FALSE(Zorvik::UIStack::instance()->IsActive()) << "the choice popped the entry";
    EXPECT_FALSE(menu->Finished());
    ASSERT_TRUE(m.s.h.RunUntil([&] { return !menu || menu->Finished(); }));
    EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Virtual);
    EXPECT_EQ(ZorvikDynamicReality::TargetReality(), Reality::Virtual);
    EXPECT_EQ(m.s.registry->loads.size(), reloads) << "stereo again needs no reload";
    EXPECT_TRUE(m.s.h.RunUntil([&] { return !obj; }, 90)) << "the switch lets the finished menu go";
}

TEST(DynamicRealityMenuTest, AMenuTakenAwayBeforeAChoiceLeavesNoOpenPaneBehind) {
    MenuScene m;
    DynamicRealityMenu* menu = m.Open();
    ASSERT_TRUE(m.Shown(menu));
    ASSERT_TRUE(Zorvik::UIStack::instance()->IsActive());
    Engine::Ref<Engine::GameObject> obj(menu->gameObject());
    Engine::Object::Destroy(obj.get());
    m.s.h.StepFrames(1);
    ASSERT_FALSE(obj);
    EXPECT_FALSE(Zorvik::UIStack::instance()->IsActive());
}

TEST(DynamicRealityMenuTest, WithoutItsBubbleFactoryTheMenuLogsAndFinishes) {
    MenuScene m;
    DynamicRealityMenu* menu = m.Open();
    menu->m_ui = nullptr;
    ASSERT_TRUE(m.s.h.RunUntil([&] { return menu->Finished(); }, 200));
    m.s.h.ExpectLogged("UI is null, can't spawn Menu!", Engine::LogType::Error);
    EXPECT_FALSE(menu->m_vr_node);
    EXPECT_FALSE(Zorvik::UIStack::instance()->IsActive());
}

TEST(DynamicRealityMenuTest, WithTheWelcomeCastDueTheMenuIsFinishedAtWakeAndShowsNothing) {
    MenuScene m;
    m.s.Start(true);
    m.s.h.StepFrames(1);
    ASSERT_TRUE(Zorvik::OrbiqAutoLoader::shouldPlay());
    // A user past onboarding in virtual reality, whose ball may come back.
    ZorvikTest::AllowMenuBall();
    Zorvik::SystemMenu::SetMenuBallHidden(true);
    const int before = DynamicRealityMenu::menuDisplayCount();
    DynamicRealityMenu* menu = m.Open();
    EXPECT_TRUE(menu->Finished());
    EXPECT_EQ(DynamicRealityMenu::menuDisplayCount(), before + 1) << "counted all the same";
    EXPECT_FALSE(Zorvik::SystemMenu::IsHidden()) << "the ball comes back";
    EXPECT_FALSE(menu->m_startup_background_bits[0]->gameObject()->activeSelf());
    EXPECT_FALSE(menu->m_normal_background_bits[0]->gameObject()->activeSelf());
    m.s.h.StepSeconds(3);
    EXPECT_FALSE(menu->m_vr_node);
}

TEST(DynamicRealityMenuTest, TheARNodeChecksTheDeviceFirstAndIgnoresChoicesMeanwhile) {
    // A destination not made for AR: the dialog, and no check.
    {
        MenuScene m;
        auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
        auto table = std::make_shared<Zorvik::ExperienceTable>();
        Zorvik::ExperienceFeatures flat;
        flat.notAR = true;
        table->Add("Flat", flat);
        library->availableExperiences = table;
        library->currentExperienceID = "Flat";
        DynamicRealityMenu* menu = m.Open();
        ASSERT_TRUE(m.Shown(menu));
        menu->m_ar_node->OnSelect(Zorvik::SupportedControls{});
        m.s.h.StepFrames(3);
        auto dialogs = Zorvik::DialogBox::ui()->gameObject()->GetComponentsInChildren<Zorvik::DialogBox>(true);
        ASSERT_EQ(dialogs.size(), 1u);
        ASSERT_TRUE(dialogs[0]->m_text);
        EXPECT_EQ(dialogs[0]->m_text->text,
                  Zorvik::LocalString::Get(Zorvik::LocalizedStrings::Menu_AR_DestinationNotSupported).value_or("?"));
        EXPECT_TRUE(ZorvikTest::PressDialog(dialogs[0], Zorvik::DialogButtons::OK));
        EXPECT_FALSE(menu->m_checking_ar_compatible);
        EXPECT_TRUE(menu->m_ar_node) << "the menu stays";
        EXPECT_EQ(m.s.ar.enables, 0);
    }
    // An incompatible device: the nodes stay for another choice, which works.
    {
        MenuScene m;
        m.s.ar.supported = false;
        DynamicRealityMenu* menu = m.Open();
        ASSERT_TRUE(m.Shown(menu));
        menu->m_ar_node->OnSelect(Zorvik::SupportedControls{});
        EXPECT_TRUE(menu->m_checking_ar_compatible);
        ASSERT_TRUE(m.s.h.RunUntil([&] { return !menu->m_checking_ar_compatible; }, 10));
        EXPECT_TRUE(menu->m_ar_node && menu->m_vr_node) << "the nodes stay";
        EXPECT_EQ(ZorvikDynamicReality::TargetReality(), Reality::Invalid);
        menu->m_mw_node->OnSelect(Zorvik::SupportedControls{});
        ASSERT_TRUE(m.s.h.RunUntil([&] { return menu->Finished(); }));
        EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::MagicWindow);
    }
    // A compatible one: a VR choice during the check is ignored and AR is reached.
    {
        MenuScene m;
        DynamicRealityMenu* menu = m.Open();
        ASSERT_TRUE(m.Shown(menu));
        menu->m_ar_node->OnSelect(Zorvik::SupportedControls{});
        ASSERT_TRUE(menu->m_checking_ar_compatible);
        menu->m_vr_node->OnSelect(Zorvik::SupportedControls{});
        menu->m_ar_node->OnSelect(Zorvik::SupportedControls{});
        ASSERT_TRUE(m.s.h.RunUntil([&] { return ZorvikDynamicReality::TargetReality() != Reality::Invalid; }, 30));
        EXPECT_EQ(ZorvikDynamicReality::TargetReality(), Reality::Augmented);
        ASSERT_TRUE(m.s.h.RunUntil([&] { return menu->Finished(); }));
        EXPECT_EQ(ZorvikDynamicReality::CurrentReality(), Reality::Augmented);
        EXPECT_EQ(m.s.ar.enables, 1);
        EXPECT_FALSE(m.s.ar.setup) << "AR is set up by the user, not skipped";
    }
}

}  // namespace
