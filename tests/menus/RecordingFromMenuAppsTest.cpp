// A recording and a playback as the user starts and ends them: from the
// main menu's bubbles, found by the labels they show and selected as a gaze
// does, and the questions answered on the dialog's buttons. Ada hosts and
// Ben is in her session, on a relay on loopback with the backend stand-in;
// the menus from the app's own templates and global settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WheelGlobals.h"
#include "backend/Features.h"
#include "foundation/EventHandlers.h"
#include "foundation/LocalString.h"
#include "foundation/SupportedControls.h"
#include "fuzz/RecordingFileFuzzWorld.h"
#include "library/ContentLibraryUI.h"
#include "library/pages/CanPublish.h"
#include "library/pages/ContentLibraryBase.h"
#include "library/pages/ContentLibraryReplay.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MyClientID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "menus/RecordingScreen.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"
#include "support/DialogAnswers.h"
#include "support/LibraryScreen.h"
#include "support/PeopleServices.h"
#include "support/Recording.h"
#include "support/SelectByLabel.h"
#include "support/SessionApp.h"
#include "support/InView.h"
#include "standin/StandInFiles.h"
#include "platform/ui/UiReadBack.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/LabelledBubbles.h"
#include "ui/panes/DialogBox.h"
#include "xr/head/Head.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// The headset's eye, or null.
const Engine::Camera* Eye() {
    Engine::Transform* t = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr;
    return t ? t->gameObject()->GetComponent<Engine::Camera>() : nullptr;
}

// The bubble, with something to do, where its user selects it now: on a
// headset where the eye sees it at a pointer's aim (wholly in its view), on
// the phone where the screen draws it at a fingertip's size.
bool Selectable(const BubbleNode2* bubble, bool headset) {
    if (!bubble || !bubble->GetAction()) return false;
    if (!headset) return LabelledBubbles::Pressable(Engine::UiReadBack::OfScreen(), bubble);
    const Engine::Camera* eye = Eye();
    return eye && LabelledBubbles::Pointable(Engine::UiReadBack::OfCamera(eye), bubble, *eye);
}

// The bubble showing that label where its user selects it, or else any
// bubble showing it that draws on some canvas (for where it draws), or null.
BubbleNode2* Labelled(const std::string& label, bool headset) {
    const Engine::Camera* eye = Eye();
    const Engine::UiReadBack seen = headset && eye ? Engine::UiReadBack::OfCamera(eye) : Engine::UiReadBack::OfScreen();
    for (const auto& [text, bubble] : LabelledBubbles::Of({seen}))
        if (text == label && Selectable(bubble, headset)) return bubble;
    return ZorvikTest::LabelledBubble(label);
}

// Where the bubble draws to its user, for a failure's message.
std::string WhereSeen(const BubbleNode2* bubble, bool headset) {
    const Engine::Camera* eye = Eye();
    if (!headset) return ZorvikTest::WhereDrawn(bubble);
    const Engine::GameObject* round = bubble && bubble->bubble ? bubble->bubble->gameObject() : nullptr;
    if (!eye || !round) return "no bubble";
    const Engine::UiReadBack seen = Engine::UiReadBack::OfCamera(eye);
    for (const Engine::UiReadBackItem& item : seen.items()) {
        if (!item.graphic || item.graphic->gameObject() != round) continue;
        const Engine::Rect& r = item.screenRect;
        return "at " + std::to_string(r.x) + ", " + std::to_string(r.y) + " size " + std::to_string(r.width) + " x " +
               std::to_string(r.height) + (item.visible ? "" : ", hidden");
    }
    return "nowhere in the eye's view";
}

// The publish options' tick box beside "Not published", or null.
BubbleNode2* NotPublishedTick() {
    for (CanPublish* publish : Engine::Object::FindObjectsOfType<CanPublish>())
        if (publish->IsOpen() && publish->m_tickBox1Transform)
            return publish->m_tickBox1Transform->gameObject()->GetComponentInChildren<BubbleNode2>();
    return nullptr;
}

// The open publish options' OK, or null.
BubbleNode2* PublishOK() {
    for (CanPublish* publish : Engine::Object::FindObjectsOfType<CanPublish>())
        if (publish->IsOpen()) return publish->m_OK.get();
    return nullptr;
}

class RecordingFromMenuAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    static ZorvikTest::SessionAppOptions Menus() {
        ZorvikTest::SessionAppOptions o;
        o.build = [] {
            WheelTest::InstallShippedGlobals();
            ZorvikTest::AddDialogHost();
            ZorvikTest::AddPeopleServices();
        };
        return o;
    }
    // The menus with the content library and its file cache, as the boot places them.
    static ZorvikTest::SessionAppOptions Library() {
        ZorvikTest::SessionAppOptions o = Menus();
        o.build = [menus = o.build] {
            menus();
            for (const char* part : {"System/BackgroundTasks", "System/FileCache", "System/ContentLibrary"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
        };
        return o;
    }
    // The recorder's feature on for m, as the backend's features document gives it.
    void Recorder(SessionApp& m) {
        backend.SetDocument("/user/" + m.account + "/features", R"({"features":["Orbiq2"]})");
        m.Do([] {
            auto* go = Engine::GameObject::Create("Features");
            Engine::Object::DontDestroyOnLoad(go);
            go->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::Orbiq2};
            ZorvikTest::PlaceRecorder();
            return 0;
        });
    }
    bool RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
        return true;
    }
    // m's main menu opened afresh, as the menu ball opens it.
    void OpenMenu(SessionApp& m) {
        m.Do([] {
            SystemBubbleMenu::Close();
            return 0;
        });
        Run([&] { return m.Do([] { return !SystemBubbleMenu::Class().m_systemMenuObj; }); }, 120);
        m.Do([] {
            SystemMenu::Open();
            if (!SystemBubbleMenu::IsActive()) SystemBubbleMenu::ShowMainMenu();
            return 0;
        });
        Run([] { return false; }, 45);
    }
    // m selects the bubble showing that label; true once selected.
    bool Select(SessionApp& m, const std::string& label) {
        if (Run([&] { return m.Do([&] { return ZorvikTest::SelectLabelled(label); }); }, 120)) return true;
        std::string shown;
        m.Do([&] {
            for (const auto& [text, bubble] : ZorvikTest::ShownBubbleLabels())
                shown += " [" + text + (bubble->GetAction() ? "" : " (no action)") + "]";
            return 0;
        });
        ADD_FAILURE() << m.name << " finds no bubble labelled \"" << label << "\" to select; shown:" << shown;
        return false;
    }
    bool Shows(SessionApp& m, const std::string& label) {
        return m.Do([&] { return ZorvikTest::LabelledBubble(label) != nullptr; });
    }
    // m answers the open dialog that asks `text` with the button.
    bool Answer(SessionApp& m, const std::string& text, DialogButtons button) {
        if (Run([&] { return m.Do([&] { return ZorvikTest::PressDialog(ZorvikTest::DialogWithText(text), button); }); },
                300))
            return true;
        std::string open;
        m.Do([&] {
            for (DialogBox* d : ZorvikTest::OpenDialogs()) open += " [" + d->text() + "]";
            return 0;
        });
        ADD_FAILURE() << m.name << " is asked no \"" << text << "\"; open:" << open;
        return false;
    }
    // Ben is in Ada's session, which she hosts.
    void Meet(SessionApp& a, SessionApp& b) {
        ASSERT_TRUE(AllOnline());
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(b, a));
        ASSERT_TRUE(Run([&] {
            return MemberOf(a, a, b) && b.Idle() && b.Do([&] {
                       return !b.library->IsLoading() && NetObjects::ActiveSession() &&
                              NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(a);
                   });
        }));
    }
    // Ada starts a recording from her menu: Record, the tip (shown only the
    // first time), the recording screen's start; true once the file is
    // being written.
    bool RecordFromMenu(SessionApp& a, bool tipDue) {
        OpenMenu(a);
        if (!Select(a, Text(LocalizedStrings::Menu_Record))) return false;
        if (tipDue) Answer(a, Text(LocalizedStrings::Notifications_RecordPlaybackTutorial), DialogButtons::OK);
        if (!Run([&] { return a.Do([] { return RecordingScreen::OpenScreen() != nullptr; }); }, 300)) return false;
        if (!Select(a, "Start Recording")) return false;
        return Run([&] { return a.Do([] { return ZorvikTest::Recording(); }); });
    }
    // In the current runtime: the active session lists this client under its
    // own client id, as the member the object layer is, and as its host.
    static void ExpectHostOfOwnSession() {
        NetObjects* layer = NetObjects::instance();
        NetSession* session = NetObjects::ActiveSession();
        EXPECT_TRUE(ExperienceSession::GetIsHost());
        EXPECT_GE(layer->MyClientIndex(), 0);
        ASSERT_NE(session, nullptr);
        EXPECT_NE(MyClientID()->GetValues(), GuidData{});
        const NetSession::MemberInfo* me = session->GetMember(MyClientID());
        ASSERT_NE(me, nullptr) << "the session lists no member under this client's id";
        EXPECT_EQ(me->m_clientIndex, layer->MyClientIndex());
        EXPECT_EQ(session->info.m_hostClientIndex, me->m_clientIndex);
        for (const auto& member : session->info.m_members)
            EXPECT_NE(member.m_clientID ? member.m_clientID->GetValues() : GuidData{}, GuidData{})
                << "member " << member.m_clientIndex << " has no client id";
    }
    static GuidData ActiveSession(SessionApp& m) {
        return m.Do([] {
            NetSession* s = NetObjects::ActiveSession();
            return s && s->info.m_sessionID ? s->info.m_sessionID->GetValues() : GuidData{};
        });
    }
};

// On the phone the recording screen lies on the screen: after Record opens
// it, its "Start Recording" draws where the user presses it (wholly on the
// screen at a fingertip's size), and pressed there starts the recording.
TEST_F(RecordingFromMenuAppsTest, OnThePhoneStartRecordingIsPressedWhereTheScreenDrawsIt) {
    const ZorvikTest::InView& phone = ZorvikTest::kInViews[1];
    SessionApp& pia = AddApp(phone.app(), phone.Options(Menus()));
    ASSERT_TRUE(AllOnline());
    ASSERT_TRUE(Run([&] { return pia.Do([] { return ExperienceSession::GetIsHost(); }); }));
    pia.Do([&] { phone.Seat(); });
    Recorder(pia);
    OpenMenu(pia);
    ASSERT_TRUE(Select(pia, Text(LocalizedStrings::Menu_Record)));
    Answer(pia, Text(LocalizedStrings::Notifications_RecordPlaybackTutorial), DialogButtons::OK);
    ASSERT_TRUE(Run([&] { return pia.Do([] { return RecordingScreen::OpenScreen() != nullptr; }); }, 300));
    const auto pressable = [] () -> BubbleNode2* {
        const Engine::UiReadBack shown = Engine::UiReadBack::OfScreen();
        for (const auto& [text, bubble] : LabelledBubbles::Of({shown}))
            if (text == "Start Recording" && bubble->GetAction() && LabelledBubbles::Pressable(shown, bubble))
                return bubble;
        return nullptr;
    };
    ASSERT_TRUE(Run([&] { return pia.Do([&] { return pressable() != nullptr; }); }, 60 * 5))
        << "the recording screen's Start Recording is not where the phone's user presses it";
    pia.Do([&] { pressable()->OnSelect(SupportedControls::ScreenTouch); });
    EXPECT_TRUE(Run([&] { return pia.Do([] { return ZorvikTest::Recording(); }); }));
}

// On a headset, seated facing the world's forward, facing back or a quarter
// round, and on the phone, the host records, stops and publishes from the
// menu, each press made where his view shows the bubble (a headset's eye
// wholly in its view at a pointer's aim, the phone's screen at a
// fingertip's size): Record, the recording screen's "Start Recording", the
// menu's stop and its yes, the record dialog's Upload and the publish choice
// (the tick beside "Not published", then OK), which uploads the recording.
TEST_F(RecordingFromMenuAppsTest, OnAHeadsetAnyWayRoundAndOnThePhoneTheHostRecordsStopsAndPublishesWhereHisViewShowsIt) {
    const ZorvikTest::InView views[] = {ZorvikTest::kInViews[0], ZorvikTest::kTurnedInViews[0],
                                        ZorvikTest::kTurnedInViews[1], ZorvikTest::kInViews[1]};
    for (const ZorvikTest::InView& view : views) {
        SCOPED_TRACE(view.name);
        SessionApp& m = AddApp(view.app(), view.Options(Library()));
        ASSERT_TRUE(AllOnline());
        ASSERT_TRUE(Run([&] { return m.Do([] { return ExperienceSession::GetIsHost(); }); }));
        m.Do([&] { view.Seat(); });
        Recorder(m);
        const bool headset = view.headset;
        const std::string record = Text(LocalizedStrings::Menu_Record);
        const std::string stop = Text(LocalizedStrings::Menu_StopRecording);
        // The user selects the bubble `find` gives once it is where his view
        // shows it to select; false (with where it draws) when it never is.
        const auto select = [&](const char* what, const std::function<BubbleNode2*()>& find) {
            if (!Run([&] { return m.Do([&] { return Selectable(find(), headset); }); }, 60 * 5)) {
                ADD_FAILURE() << what << " is not where he selects it, drawn "
                              << m.Do([&] { return WhereSeen(find(), headset); });
                return false;
            }
            m.Do([&] { find()->OnSelect(headset ? SupportedControls::Gaze : SupportedControls::ScreenTouch); });
            return true;
        };
        const auto labelled = [headset](const std::string& label) {
            return [label, headset] { return Labelled(label, headset); };
        };

        OpenMenu(m);
        ASSERT_TRUE(select("Record", labelled(record)));
        Answer(m, Text(LocalizedStrings::Notifications_RecordPlaybackTutorial), DialogButtons::OK);
        ASSERT_TRUE(Run([&] { return m.Do([] { return RecordingScreen::OpenScreen() != nullptr; }); }, 300));
        ASSERT_TRUE(select("the recording screen's Start Recording", [] {
            Engine::GameObject* open = RecordingScreen::OpenScreen();
            RecordingScreen* screen = open ? open->GetComponentInChildren<RecordingScreen>(true) : nullptr;
            return screen ? screen->recbubble.get() : nullptr;
        }));
        ASSERT_TRUE(Run([&] { return m.Do([] { return ZorvikTest::Recording(); }); }))
            << "Start Recording started no recording";
        RunFor(2.0);

        OpenMenu(m);
        ASSERT_TRUE(select("the menu's stop", labelled(stop)));
        ASSERT_TRUE(Answer(m, stop, DialogButtons::yes));
        EXPECT_FALSE(m.Do([] { return RelayRecord::IsMakingRecording(); }));

        ASSERT_TRUE(select("the record dialog's Upload", labelled(Text(LocalizedStrings::Menu_Upload))));
        ASSERT_TRUE(select("the tick beside Not published", [] { return NotPublishedTick(); }));
        ASSERT_TRUE(select("the publish choice's OK", [] { return PublishOK(); }));
        EXPECT_TRUE(Run([&] { return backend.Area<ZorvikTest::StandInFiles>().FileList(m.account)["files"].size() == 1; },
                        60 * 60))
            << "the recording was not uploaded";
        StopLastApp();
    }
}

// Record, then stop from the menu: while recording the menu offers the stop
// (and no second record); the stop asks, and yes ends the recording with the
// record dialog open. A recording then ends when its user leaves the session.
TEST_F(RecordingFromMenuAppsTest, TheHostRecordsAndStopsFromTheMainMenuAndLeavingEndsARecording) {
    SessionApp& ada = AddApp("Ada", Menus());
    SessionApp& ben = AddApp("Ben", Menus());
    ASSERT_NO_FATAL_FAILURE(Meet(ada, ben));
    Recorder(ada);
    const std::string record = Text(LocalizedStrings::Menu_Record);
    const std::string stop = Text(LocalizedStrings::Menu_StopRecording);

    // The guest is not offered a recording.
    OpenMenu(ben);
    EXPECT_FALSE(Shows(ben, record));

    ASSERT_TRUE(RecordFromMenu(ada, true)) << "Ada reached no recording from her menu";
    RunFor(2.0);
    OpenMenu(ada);
    EXPECT_TRUE(Shows(ada, stop)) << "the menu offers the stop while recording";
    EXPECT_FALSE(Shows(ada, record));
    ASSERT_TRUE(Select(ada, stop));
    // No: the recording goes on.
    ASSERT_TRUE(Answer(ada, stop, DialogButtons::no));
    EXPECT_TRUE(ada.Do([] { return RelayRecord::IsMakingRecording(); }));
    ASSERT_TRUE(Select(ada, stop));
    ASSERT_TRUE(Answer(ada, stop, DialogButtons::yes));
    EXPECT_FALSE(ada.Do([] { return RelayRecord::IsMakingRecording(); }));
    EXPECT_TRUE(Run([&] { return ada.Do([] { return ContentLibraryUI::IsActive(); }); }, 120))
        << "the record dialog opened for the recording";
    ada.Do([] {
        SystemMenu::Close();
        return 0;
    });
    RunFor(1.0);
    OpenMenu(ada);
    EXPECT_TRUE(Shows(ada, record)) << "the next recording may start";
    EXPECT_FALSE(Shows(ada, stop));

    // Leaving the recorded session ends the recording.
    ASSERT_TRUE(RecordFromMenu(ada, false));
    const GuidData recorded = ActiveSession(ada);
    OpenMenu(ada);
    ASSERT_TRUE(Select(ada, Text(LocalizedStrings::Menu_LeaveBubble)));
    ASSERT_TRUE(Answer(ada, Text(LocalizedStrings::Menu_ConfirmLeave), DialogButtons::yes));
    ASSERT_TRUE(Run([&] { return ActiveSession(ada) != recorded; }));
    EXPECT_TRUE(Run([&] { return !ada.Do([] { return RelayRecord::IsMakingRecording(); }); }, 60));
    EXPECT_TRUE(ada.Do([&] { return ada.h.LogContains("Recording stops: the recorded session was left"); }));
}

// A recording that plays: the menu offers its stop, which leaves the
// recorded session; LEAVE ends a playback too, rather than leaving it
// running unseen with the menus grey.
TEST_F(RecordingFromMenuAppsTest, APlaybackStopsFromItsBubbleAndOnLeave) {
    SessionApp& ada = AddApp("Ada", Menus());
    SessionApp& ben = AddApp("Ben", Menus());
    ASSERT_NO_FATAL_FAILURE(Meet(ada, ben));
    Recorder(ada);
    ada.Do([] {
        RelayRecord::StartRecording();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return ada.Do([] { return ZorvikTest::Recording(); }); }));
    const std::string path = ada.Do([] { return RelayRecord::currentRecording()->m_fileName; });
    RunFor(20.0);
    ada.Do([] {
        RelayRecord::EndRecording();
        return 0;
    });
    const GuidData own = ActiveSession(ada);
    const std::string stopPlayback = Text(LocalizedStrings::Menu_StopPlayback);

    struct Row {
        const char* name;
        std::string bubble;
        std::string question;
    };
    for (const Row& row : {Row{"the stop bubble", stopPlayback, stopPlayback},
                           Row{"LEAVE", Text(LocalizedStrings::Menu_LeaveBubble),
                               Text(LocalizedStrings::Menu_ConfirmLeave)}}) {
        SCOPED_TRACE(row.name);
        ada.Do([&] {
            RelayRecord::PlayRecordingFile(path);
            return 0;
        });
        ASSERT_TRUE(Run([&] { return ActiveSession(ada) != own; }, 6000)) << "the playback never began";
        // The question is asked only once the recorded place has loaded.
        ASSERT_TRUE(Run([&] { return !ada.Do([&] { return ada.library->IsLoading(); }); }, 6000));
        RunFor(1.0);
        OpenMenu(ada);
        ASSERT_TRUE(Select(ada, row.bubble));
        ASSERT_TRUE(Answer(ada, row.question, DialogButtons::yes));
        EXPECT_TRUE(Run([&] { return !ada.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 120))
            << "the playback runs on";
        ASSERT_TRUE(Run([&] { return ActiveSession(ada) != GuidData{} && ada.Idle() &&
                                     !ada.Do([&] { return ada.library->IsLoading(); }); }));
        RunFor(1.0);
        OpenMenu(ada);
        EXPECT_FALSE(Shows(ada, stopPlayback));
        EXPECT_TRUE(Shows(ada, Text(LocalizedStrings::Menu_Record))) << "the menus are usable again";
    }
}

// A viewer alone in his own session plays a recording from his library's
// device tab, once to its end and once stopped with the stop bubble: after
// each he is home in the session he left, its host under his own client id,
// so the tile offers View again and the next playback starts from it.
TEST_F(RecordingFromMenuAppsTest, AViewerBackFromAPlaybackHostsHisOwnSessionAndViewsAgain) {
    SessionApp& cal = AddApp("Cal", Library());
    ASSERT_TRUE(AllOnline());
    Recorder(cal);
    const GuidData own = ActiveSession(cal);
    ASSERT_NE(own, GuidData{});
    // Someone else's recording of 20 s on his device.
    const std::string path = cal.Do([] {
        RecordingFileFuzz::Recording plan;
        plan.packets = 20;
        plan.tickStep = 10000000;  // 1 s
        const auto file = std::filesystem::path(ContentLibraryBase::LocalDirectory()) / "meeting.srs";
        RecordingFileFuzz::WriteRecording(file, RecordingFileFuzz::MakeIds(), plan);
        return file.string();
    });
    const std::string view = Text(LocalizedStrings::Content_View);
    const std::string stopPlayback = Text(LocalizedStrings::Menu_StopPlayback);
    const auto home = [&] {
        return ActiveSession(cal) == own && cal.Idle() &&
               cal.Do([&] { return !RelayRecord::IsPlayingRecording() && !cal.library->IsLoading(); });
    };
    // Cal at home as the host of his own session opens the device tab and
    // chooses View on the recording's tile; true once its playback began.
    const auto viewFromHome = [&] {
        if (!Run(home)) {
            ADD_FAILURE() << "Cal is not at home in his own session";
            return false;
        }
        RunFor(1.0);
        cal.Do([] {
            ExpectHostOfOwnSession();
            return 0;
        });
        const std::vector<std::string> choices = cal.Do([&] {
            std::vector<std::string> labels;
            if (!ZorvikTest::LibraryScreen::Open(ContentLibraryOpenAs::asContentLibrary)) return labels;
            ZorvikTest::LibraryScreen::Root()->ShowReplayGrid(false, "");
            cal.h.StepFrames(2);
            auto* page = dynamic_cast<ContentLibraryReplay*>(ZorvikTest::LibraryScreen::Root()->m_replayUI.get());
            if (!page) return labels;
            page->ShowLocalFiles();
            cal.h.StepFrames(30);
            if (page->replayFiles().size() != 1 || ZorvikTest::LibraryScreen::Tiles(page).size() != 1) return labels;
            std::function<void()> play;
            for (const auto& c :
                 page->PreviewOptionsFor(nullptr, page->replayFiles().front()).value_or(std::vector<MenuChoice>{})) {
                labels.push_back(c.label);
                if (c.label == view) play = c.action;
            }
            if (play) play();
            return labels;
        });
        if (std::find(choices.begin(), choices.end(), view) == choices.end()) {
            ADD_FAILURE() << "the tile of " << path << " offers no View; it offers " << ::testing::PrintToString(choices);
            return false;
        }
        if (!Run([&] { return ActiveSession(cal) != own; }, 6000)) {
            ADD_FAILURE() << "the playback never began";
            return false;
        }
        return cal.Do([] { return RelayRecord::IsPlayingRecording(); });
    };

    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped from the stop bubble" : "played to its end");
        ASSERT_TRUE(viewFromHome());
        ASSERT_TRUE(Run([&] { return !cal.Do([&] { return cal.library->IsLoading(); }); }, 6000));
        if (stop) {
            RunFor(1.0);
            OpenMenu(cal);
            ASSERT_TRUE(Select(cal, stopPlayback));
            ASSERT_TRUE(Answer(cal, stopPlayback, DialogButtons::yes));
            EXPECT_TRUE(Run([&] { return !cal.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 120))
                << "the playback runs on";
            EXPECT_EQ(cal.Do([&] { return cal.h.LogCount("Finished Session Playback"); }), 1)
                << "the stop ended it before its end";
            cal.Do([] {
                SystemMenu::Close();
                return 0;
            });
        } else {
            ASSERT_TRUE(Run([&] { return !cal.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
            EXPECT_EQ(cal.Do([&] { return cal.h.LogCount("Finished Session Playback"); }), 1);
        }
    }
    // And once more after the stop.
    EXPECT_TRUE(viewFromHome());
}

}  // namespace
