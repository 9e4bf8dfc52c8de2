#include "DemoNewcomer.h"

#include "DemoEditor.h"
#include "DemoInput.h"
#include "DemoMainMenu.h"
#include "DemoUser.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/editor/AvatarCustomizationScreen.h"
#include "avatar/editor/AvatarCustomizationScreenArchetypes.h"
#include "avatar/editor/AvatarCustomizationScreenNewUserGate.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/LocalString.h"
#include "foundation/SupportedControls.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "people/ConnectionScreenUI.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/TouchScreenKeyboard.h"
#include "standin/StandInOnboarding.h"
#include "standin/StandInProfiles.h"
#include "startup/Boot.h"
#include "onboarding/WelcomeMessageStep.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/Grid.h"

namespace ZorvikDemo {

namespace {

bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// The stages of the shipped flow a new user passes, each a milestone when
// the director logs "Executing <stage>".
constexpr const char* kStages[] = {"StartUp", "Welcome", "Account", "Avatar", "Profile"};

std::string StageMilestone(const std::string& stage) { return "Ben's first start executes " + stage; }

constexpr const char* kPermissionsScreen = "Ben sees the permissions screen";
constexpr const char* kPermissionsGranted = "Ben granted the permissions";
constexpr const char* kRealityChosen = "Ben chose the phone's view on the reality menu";
constexpr const char* kWelcomePressed = "Ben pressed the welcome button";
constexpr const char* kTyped = "Ben typed his address";
constexpr const char* kSaidYes = "Ben said yes to the sign-in mail";
constexpr const char* kMailSent = "Ben's sign-in mail sent";
constexpr const char* kPending = "Ben's sign-in pending";
constexpr const char* kFollowed = "Ben followed the mail's link";
constexpr const char* kEditorOpened = "Ben's avatar step opened the avatar editor";
constexpr const char* kChoseArchetype = "Ben chose an archetype";
constexpr const char* kOpensConnections = "Ben opens the connections screen on his first start";
constexpr const char* kDeclinedTour = "Ben declined the guided tour";

// Rounds Ben looks for a dialog's button before a line says what shows.
constexpr int kSayWhere_rounds = 600;

// The flow's monitoring stage, listening once the sequential stages ran.
constexpr const char* kMenusStage = "Menus";

using namespace EditorTaps;

// The editor's screen once it has settled on one.
Zorvik::AvatarCustomizationScreen* Screen(const char* name) {
    Zorvik::AvatarCustomizationMenu2* editor = Editor();
    Zorvik::AvatarCustomizationScreen* screen = editor ? editor->m_current_screen.get() : nullptr;
    return screen && !editor->ChangingScreens && screen->gameObject()->name() == name ? screen : nullptr;
}

bool CompletedAtStandIn(const std::optional<nlohmann::json>& profile, const char* flag) {
    return profile && profile->contains("completed") && (*profile)["completed"].is_object() &&
           (*profile)["completed"].value(flag, false);
}

// A phone whose owner grants every permission the app asks for, and none
// granted before: the permissions screen shows and its button asks.
std::string GrantingPhone(const std::filesystem::path& resources, const std::string& backendURL) {
    std::ifstream stock(resources / "device.json");
    nlohmann::json device = nlohmann::json::parse(stock, nullptr, /*allow_exceptions=*/false);
    if (!device.is_object()) device = nlohmann::json::object();
    device["device"]["uniqueIdentifier"] = "zorvik-demo-ben-newcomer";
    device["settings"]["backendURL"] = backendURL;
    device["android"]["permissionsGranted"] = nlohmann::json::array();
    nlohmann::json prompts = nlohmann::json::object();
    for (const char* p : {"android.permission.RECORD_AUDIO", "android.permission.WRITE_EXTERNAL_STORAGE",
                          "android.permission.READ_EXTERNAL_STORAGE", "android.permission.ACCESS_NETWORK_STATE",
                          "android.permission.GET_ACCOUNTS"})
        prompts[p] = "grant";
    device["android"]["permissionPrompts"] = prompts;
    return device.dump();
}

std::string OneLine(std::string text) {
    for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n')) text.replace(at, 1, " / ");
    return text;
}

}  // namespace

void DemoNewcomer::AddMilestones(Milestones& milestones) {
    const std::string first = "Ada signed in";
    for (const std::string& m :
         {StageMilestone("StartUp"), std::string(kRealityChosen), std::string(kPermissionsScreen),
          std::string(kPermissionsGranted), StageMilestone("Welcome"), std::string(kWelcomePressed),
          StageMilestone("Account"), std::string(kTyped), std::string(kSaidYes), std::string(kMailSent),
          std::string(kPending), std::string(kFollowed), StageMilestone("Avatar"), std::string(kEditorOpened),
          std::string(kChoseArchetype), StageMilestone("Profile"), std::string(kDeclinedTour), std::string(kFirstAvatar), std::string(kFinished), std::string(kOpensConnections),
          std::string(kConnectionsTutorial)})
        milestones.Insert(m, first);
}

DemoNewcomer::DemoNewcomer(const std::filesystem::path& resources, Milestones& milestones,
                           ZorvikTest::BackendStandIn& backend)
    : m_milestones(milestones), m_backend(backend) {
    ZorvikLoopback::SimulatedRuntimeOptions o;
    o.name = "demo-Ben-first-start";
    // The app's own resources, as the binary ships them (the demo's copy
    // adds scenes for the meeting in place of the boot's).
    o.deviceDescription = GrantingPhone(resources, backend.URL());
    // A fresh data folder of its own: nothing saved from an earlier start.
    m_rt = std::make_unique<ZorvikLoopback::SimulatedRuntime>(o);
}

DemoNewcomer::~DemoNewcomer() = default;

void DemoNewcomer::Reach(const std::string& milestone, const std::string& detail) {
    m_milestones.Reach(milestone, m_rt->clock_s(), detail);
}

void DemoNewcomer::Boot() {
    auto scope = m_rt->Enter();
    // As the zorvik binary starts: the intent's words, then the first scene
    // the device names, whose boot places the rest and runs the flow.
    Zorvik::Boot::SetIntentArguments({});
    auto& description = m_rt->runtime().Service<Engine::DeviceDescription>();
    const std::string firstScene = description.GetString("settings.firstScene", "Main");
    if (!m_rt->runtime().Service<Engine::SceneLoader>().CanLoad(firstScene)) {
        std::printf("Ben's first start: no first scene '%s'\n", firstScene.c_str());
        return;
    }
    Engine::SceneManager::LoadScene(firstScene);
}

bool DemoNewcomer::Run(double seconds) {
    Boot();
    const double until_s = m_rt->clock_s() + seconds;
    const auto done = [this] { return m_milestones.Reached(kFinished) && m_milestones.Reached(kConnectionsTutorial); };
    while (m_rt->clock_s() < until_s && !done()) {
        m_rt->Settle();
        Observe();
        MakeTheAvatar();
        Answer();
        FollowTheMail();
        OpenConnections();
        m_rt->StepFrames(1);
    }
    Observe();
    if (done()) return true;
    // Where the first start stands: its last log lines.
    const std::vector<std::string> lines = m_rt->Messages();
    for (std::size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
        std::printf("           Ben's first start logged: %s\n", lines[i].c_str());
    return false;
}

void DemoNewcomer::Observe() {
    const std::vector<std::string> lines = m_rt->Messages();
    for (; m_linesRead < lines.size(); ++m_linesRead) {
        const std::string& line = lines[m_linesRead];
        for (const char* stage : kStages)
            if (line == std::string("Executing ") + stage) Reach(StageMilestone(stage), "\"" + line + "\"");
        if (StartsWith(line, "<color=yellow>Initialising stage step ")) {
            std::string step = line.substr(std::strlen("<color=yellow>"));
            if (const auto end = step.find("</color>"); end != std::string::npos) step.erase(end);
            std::printf("           Ben's first start: %s\n", step.c_str());
        }
        if (StartsWith(line, "########  WaitForAndroidPermissions.RunScreen")) {
            m_permissionsScreen = true;
            Reach(kPermissionsScreen, "\"" + line + "\"");
        }
        if (StartsWith(line, "#########   WaitForAndroidPermission .  DoScreen  END"))
            Reach(kPermissionsGranted, "\"" + line + "\"");
        if (StartsWith(line, "Onboarding: welcome button ")) m_welcomeShown = true;
        if (StartsWith(line, "Tour stop ") && line.find(" - User opted out of Experience ID: ") != std::string::npos)
            Reach(kDeclinedTour, "\"" + line + "\"");
        if (line == std::string("Executing ") + kMenusStage) m_menusListening = true;
    }

    const std::vector<ZorvikTest::StandInOnboarding::MailRequest> mails =
        m_backend.Area<ZorvikTest::StandInOnboarding>().Mails();
    if (mails.empty()) return;
    const auto& mail = mails.front();
    m_account = mail.accountId;
    Reach(kMailSent, "POST /user/" + mail.accountId + "/onboard/email for " + mail.email + ", " +
                         std::to_string(mails.size()) + " mail(s)");
    if (mail.statusQueries > 0 && !m_followed)
        Reach(kPending, "GET .../onboard/email/status answered \"pending\" " + std::to_string(mail.statusQueries) +
                            " time(s)");
    const auto profile = m_backend.Area<ZorvikTest::StandInProfiles>().Profile(m_account);
    if (CompletedAtStandIn(profile, "onboard_avatar") && CompletedAtStandIn(profile, "avatar_2"))
        Reach(kFirstAvatar, "profile " + m_account + " has \"onboard_avatar\" and \"avatar_2\" completed at the stand-in");
    if (CompletedAtStandIn(profile, "onboarding"))
        Reach(kFinished, "profile " + m_account + " has \"onboarding\" completed at the stand-in");
    if (CompletedAtStandIn(profile, "connection_tutorial"))
        Reach(kConnectionsTutorial,
              "profile " + m_account + " has \"connection_tutorial\" completed at the stand-in");
}

void DemoNewcomer::Answer() {
    auto scope = m_rt->Enter();
    // With no welcome cast due, the start offers the reality menu: Ben taps
    // the phone's view by its label where it shows.
    if (!m_realityChosen && !Engine::Object::FindObjectsOfType<Zorvik::DynamicRealityMenu>(false).empty()) {
        const std::string phone = Zorvik::DynamicRealityMenu::c_mw_icon_text;
        if (UserInput::SelectOnScreen(phone)) {
            m_realityChosen = true;
            Reach(kRealityChosen, "pressed \"" + phone + "\"");
        } else {
            UserInput::LookFor(phone);
        }
    }
    // The welcome splash's button, tapped by the label it shows (the phone
    // turned towards it while it draws off the screen).
    if (m_welcomeShown && !m_welcomePressed)
        if (auto* step = Engine::Object::FindObjectOfType<Zorvik::WelcomeMessageStep>())
            if (Zorvik::BubbleNode2* b = step->button.get(); b && b->gameObject()->activeInHierarchy()) {
                const std::string label = b->GetLabelText();
                if (UserInput::SelectOnScreen(label)) {
                    m_welcomePressed = true;
                    Reach(kWelcomePressed, "pressed \"" + label + "\"");
                } else {
                    UserInput::LookFor(label);
                }
            }

    // The keyboard the address step opens: one key a frame, then done.
    if (Zorvik::FlatKeyboard::Current() && !m_typedAll) {
        TypeNextKey();
        return;
    }

    // The editor's own messages are pressed with its bubbles (MakeTheAvatar).
    if (Editor()) return;
    // Each dialog the flow shows is answered once by its forward button,
    // pressed where it shows on the screen (the phone turned towards it
    // until then); after the mail Ben says no to what else asks (the guided
    // tour). One dialog at a time.
    const auto yesOrNo = m_saidYes ? std::pair{Zorvik::DialogButtons::no, "no"} : std::pair{Zorvik::DialogButtons::yes, "yes"};
    for (Zorvik::DialogBox* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true)) {
        if (!d->isOpen()) continue;
        const std::string text = OneLine(d->text());
        const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(d)) + "|" + text;
        if (m_answered.count(key)) continue;
        for (const auto& [button, name] : {yesOrNo,
                                          std::pair{Zorvik::DialogButtons::next, "next"},
                                          std::pair{Zorvik::DialogButtons::OK, "OK"}}) {
            Zorvik::BubbleNode2* b = d->ButtonBubble(button);
            if (!b || !b->gameObject()->activeInHierarchy()) continue;
            if (key != m_waitingOn) {
                m_waitingOn = key;
                m_waitedRounds = 0;
            }
            if (!UserInput::AnswerOnScreen(d->text(), button)) {
                if (++m_waitedRounds == kSayWhere_rounds)
                    std::printf("           Ben looks for %s on \"%s\": %s\n", name, text.c_str(),
                                UserInput::ShownTexts().c_str());
                return;
            }
            m_answered.insert(key);
            if (button == Zorvik::DialogButtons::yes && m_typedAll && !m_saidYes) {
                m_saidYes = true;
                Reach(kSaidYes, "dialog \"" + text + "\", pressed yes");
            } else {
                std::printf("           Ben pressed %s on \"%s\"\n", name, text.c_str());
            }
            return;
        }
    }
}

void DemoNewcomer::MakeTheAvatar() {
    if (m_avatar == Avatar::Done) return;
    auto scope = m_rt->Enter();
    Zorvik::AvatarCustomizationMenu2* editor = Editor();
    // A step that waits long for its bubble says what shows instead (leaving
    // waits for the selfie and the load, pressing nothing).
    if (m_avatar != m_avatarSaid) {
        m_avatarSaid = m_avatar;
        m_avatarRounds = 0;
    } else if (editor && m_avatar != Avatar::Leaving && ++m_avatarRounds == kSayWhere_rounds) {
        std::printf("           Ben's editor, step %d, waits: %s\n", static_cast<int>(m_avatar), UserInput::ShownTexts().c_str());
    }
    switch (m_avatar) {
        case Avatar::Waiting:
            if (Screen("SelectArchetype")) {
                Reach(kEditorOpened, "the editor shows \"SelectArchetype\" in \"" +
                                         Zorvik::ExperienceLibrary::instance()->currentExperienceID + "\"");
                m_avatar = Avatar::Choosing;
            }
            break;
        case Avatar::Choosing: {
            // The help's OK where it shows, the tile drawing the first
            // archetype's picture, then Continue by its tick.
            auto* screen = dynamic_cast<Zorvik::AvatarCustomizationScreenArchetypes*>(Screen("SelectArchetype"));
            std::string icon;
            if (ChooseFirstArchetypeOnScreen(screen, icon)) {
                std::printf("           Ben pressed the archetype showing \"%s\" and Continue\n", icon.c_str());
                m_avatar = Avatar::Gate;
            }
            break;
        }
        case Avatar::Gate: {
            // The gate's row by the title it shows, once the gate has settled.
            const std::string use = Text(Zorvik::LocalizedStrings::Onboarding_Avatar_UseThisAvatar);
            if (Screen("NewUserArchetypeGate") && PressDrawn({Drawn::By::Text, use})) {
                Reach(kChoseArchetype, "pressed \"" + use + "\" on the gate \"NewUserArchetypeGate\"");
                m_avatar = Avatar::Message;
            }
            break;
        }
        case Avatar::Message: {
            // The selfie's note: its OK where it shows.
            const std::string selfie = Text(Zorvik::LocalizedStrings::Onboarding_AvatarSelfie);
            if (UserInput::AnswerOnScreen(selfie, Zorvik::DialogButtons::OK)) m_avatar = Avatar::Ready;
            break;
        }
        case Avatar::Ready:
            // "READY" draws a tick.
            if (!UserInput::Dialog(Text(Zorvik::LocalizedStrings::Onboarding_AvatarSelfie)) &&
                PressDrawn({Drawn::By::Icon, kTick}))
                m_avatar = Avatar::Picture;
            break;
        case Avatar::Picture:
            // The picture's OK, by the title it shows, once the picture shows
            // with its Retry beside it (till then an "OK" on the screen is
            // the selfie note's, fading out).
            if (UserInput::Showing("Retry") && PressDrawn({Drawn::By::Text, "OK"})) {
                std::printf("           Ben pressed READY and OK on his profile picture\n");
                m_avatar = Avatar::Leaving;
            }
            break;
        case Avatar::Leaving:
            if (!editor) m_avatar = Avatar::Done;
            break;
        case Avatar::Done: break;
    }
}

void DemoNewcomer::OpenConnections() {
    // Once onboarding is over, the menus' stage listens and he has answered
    // the guided tour's question (it comes once the flow's end has closed the
    // menu, and a menu opened before it takes it off the screen unanswered),
    // Ben opens the connections screen from his main menu, as a gaze selects it.
    if (m_connectionsOpened || !m_menusListening || !m_milestones.Reached(kFinished) ||
        !m_milestones.Reached(kDeclinedTour))
        return;
    auto scope = m_rt->Enter();
    if (Editor() || (Zorvik::ExperienceLibrary::exists() && Zorvik::ExperienceLibrary::instance()->IsLoading())) return;
    for (auto* d : Engine::Object::FindObjectsOfType<Zorvik::DialogBox>(true))
        if (d->isOpen()) return;
    if (!DemoMainMenu::OpenConnections(m_ball)) return;
    m_connectionsOpened = true;
    Reach(kOpensConnections, "ConnectionScreenUI.IsActive after selecting CONNECTIONS on his main menu");
}

void DemoNewcomer::TypeNextKey() {
    if (!ZorvikDemo::TypeNextKey(kAddress, m_typed)) return;
    m_typedAll = true;
    Reach(kTyped, std::string("\"") + kAddress + "\", one key a frame, then done");
}

void DemoNewcomer::FollowTheMail() {
    // Once the app has heard "pending", Ben opens the mail and follows its link.
    if (m_followed || !m_milestones.Reached(kPending)) return;
    const auto mails = m_backend.Area<ZorvikTest::StandInOnboarding>().Mails();
    if (mails.empty()) return;
    m_backend.Area<ZorvikTest::StandInOnboarding>().Follow(mails.front().request, {{"status", "verified"}});
    m_followed = true;
    Reach(kFollowed, "/onboard/email/follow?request=" + mails.front().request + ": the next status is \"verified\"");
}

}  // namespace ZorvikDemo
