// The drop-recording menu in the running app: Ada, talking at 440 Hz, brings
// in the shipped developer set-up, holds the record button for 20 s of
// simulated time and plays her drop back through the session recorder and
// player, hearing her recorded voice from the avatar copy at her mixer's
// output (AU1's read-back). Recordings that do not scan, made with the
// recording writer, end in their log line with nothing left running.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "DropMenuRig.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/BackgroundTasks.h"
#include "menus/SystemMenu.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ByteCursor.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/RelayPackets.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Transform.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/Object.h"
#include "recording/RelayRecord.h"
#include "support/AudioMeasure.h"
#include "support/Recording.h"
#include "support/SessionApp.h"
#include "foundation/DialogBoxParams.h"
#include "ui/json/UIMessage.h"
#include "ui/panes/FlatKeyboard.h"
#include "ui/panes/KeyboardTextWindow.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceReceive.h"
#include "../../recording/CraftedRecording.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SessionApp;
using State = ARRecordingDebugMenu::RecordingState;
using Bytes = std::vector<std::uint8_t>;

constexpr int kRate = 48000;

std::shared_ptr<Engine::AudioClip> ToneClip(const char* name, double hz, double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / kRate));
    return Engine::AudioClip::FromWav(name, Engine::WavCodec::Encode(s, 1, kRate, Engine::WavSampleFormat::Pcm16));
}

UIMessage Message(Messages code, const char* element) { return UIMessage(nullptr, code, element, nullptr); }

class DropRecordingAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    SessionApp& Talker(const char* name) { return AddTalker(name, kRate, std::string("drop-recording-") + name); }
    static DropMenuRig::Menu Open(SessionApp& m) {
        return m.Do([] {
            ZorvikTest::PlaceRecorder();
            // The worker pool, as the pre-boot places it.
            if (!BackgroundTasks::exists()) {
                auto* tasks = Engine::GameObject::Create("BackgroundTasks");
                Engine::Object::DontDestroyOnLoad(tasks);
                tasks->AddComponent<BackgroundTasks>();
            }
            return DropMenuRig::Shipped();
        });
    }
    static State StateOf(SessionApp& m, const DropMenuRig::Menu& menu) {
        return m.Do([&] { return menu.menu->CurrentState(); });
    }
    static void Send(SessionApp& m, const DropMenuRig::Menu& menu, Messages code, const char* element) {
        m.Do([&] {
            UIMessage message = Message(code, element);
            if (element == std::string(ARDropRecordUI::c_recConfirmButtonID) ||
                element == std::string(ARDropRecordUI::c_playbackButtonID))
                menu.ui->OnRecordMessage(message);
            return 0;
        });
    }
};

TEST_F(DropRecordingAppsTest, AHeldRecordStopsAt15001MsAndItsPlaybackSpeaksThroughTheBoundCopy) {
    SessionApp& a = Talker("Ada");
    ASSERT_TRUE(AllOnline());
    EnableSpectating(a);
    ASSERT_TRUE(a.Do([] { return Engine::Microphone::SetInput("Built-in Microphone", ToneClip("Ada", 440, 60)); }));
    auto sink = std::make_shared<Engine::BufferAudioSink>();
    a.Do([&] {
        Engine::SoftwareMixer::Instance().SetSink(sink);
        return 0;
    });
    RunFor(1.0);
    const DropMenuRig::Menu menu = Open(a);
    ASSERT_TRUE(menu.menu && menu.recorder && menu.previewer && menu.ui);
    ASSERT_TRUE(a.Do([] { return ARRecordingDebugMenu::IsOpen(); }));
    ASSERT_TRUE(Run([&] { return StateOf(a, menu) == State::WaitingForRecording; })) << "the preparation never ended";

    // Held for 20 s: the recorder stops by itself at the first frame past 15 s.
    Send(a, menu, Messages::GainFocus, ARDropRecordUI::c_recConfirmButtonID);
    ASSERT_EQ(StateOf(a, menu), State::IsRecording);
    std::int64_t lastElapsed = 0;
    int n = 0;
    const int frames = static_cast<int>(20.0 / ZorvikTest::RuntimeHarness::kFrame);
    Run([&] {
        if (a.Do([&] { return menu.recorder->isRecording(); })) lastElapsed = a.Do([&] { return menu.recorder->ElapsedMilliseconds(); });
        return ++n > frames;
    }, frames + 2);
    Send(a, menu, Messages::LoseFocus, ARDropRecordUI::c_recConfirmButtonID);
    EXPECT_GE(lastElapsed, 15001 - 17) << "recording went on up to the frame before the limit";
    EXPECT_LT(lastElapsed, 15001);
    EXPECT_TRUE(a.LoggedStarting("ARDrop path: "));
    ASSERT_TRUE(Run([&] { return StateOf(a, menu) == State::HasRecording; })) << "the file was never read";
    a.Do([&] {
        const auto entries = a.h.Captured();
        const auto read = std::find_if(entries.begin(), entries.end(),
                                       [](const Engine::LogEntry& e) { return e.message == "Can Read? True"; });
        ASSERT_NE(read, entries.end());
        EXPECT_NE(read->thread, std::this_thread::get_id()) << "the file is read on a worker";
        EXPECT_TRUE(menu.recorder->Recording() && !menu.recorder->Recording()->empty());
        EXPECT_EQ(menu.menu->RecordingName,
                  std::filesystem::path(menu.recorder->recordingFileName()).stem().string());
    });

    // Ada now talks at another pitch: the 440 Hz heard next is the recording.
    ASSERT_TRUE(a.Do([] { return Engine::Microphone::SetInput("Built-in Microphone", ToneClip("Ada2", 660, 60)); }));
    // Played back: the copy is bound to the one recorded avatar and speaks.
    a.Do([&] {
        a.h.ClearLog();
        UIMessage play = Message(Messages::ButtonSelect, ARDropRecordUI::c_playbackButtonID);
        menu.ui->OnRecordMessage(play);
    });
    EXPECT_EQ(StateOf(a, menu), State::PlayingBackRecording);
    const auto decoded = [&] {
        return a.Do([&]() -> std::int64_t {
            ZorvikAvatar* copy = menu.menu->PreviewAvatar();
            auto* voice = copy ? copy->gameObject()->GetComponentInChildren<NetBehaviourVoiceComms>(true) : nullptr;
            return voice && voice->m_receiver ? voice->m_receiver->m_framesDecoded : 0;
        });
    };
    ASSERT_TRUE(Run([&] {
        return a.Do([&] { return menu.previewer->BoundRecord().has_value() && ARRecordingDebugMenu::AvatarReady(); });
    }, 600)) << "the copy was never bound and rebuilt";
    const std::int64_t boundAt = decoded();
    const std::size_t before = a.Do([&] { return sink->frames(); });
    ASSERT_TRUE(Run([&] { return decoded() > boundAt + 100; }, 600)) << "the bound copy never spoke";
    a.Do([&] {
        ASSERT_TRUE(menu.previewer->BoundRecord().has_value());
        NetIdentity* id = menu.menu->PreviewAvatar()->gameObject()->GetComponent<NetIdentity>();
        ASSERT_TRUE(id);
        EXPECT_EQ(id->m_objectID, menu.previewer->BoundRecord()->objectID);
        EXPECT_EQ(id->m_owner, NetOwner::Remote);
        EXPECT_FALSE(id->m_netObjects) << "bound to the recording, not to a live object layer";
        EXPECT_EQ(a.h.LogCount("Unexpected number of NetObjs", Engine::LogType::Error), 0);
        a.h.ExpectLoggedInOrder({"ARDrop - initial seeking", "ARDrop - Got Session NetInfo", "ARDrop - Got avatar spec"});
        const std::size_t end = sink->frames();
        ASSERT_GT(end, before + std::size_t(kRate));
        const auto heard = ZorvikTest::Channel(sink->samples(), 2, 0, end - kRate, kRate);
        ZorvikAvatar* copy = menu.menu->PreviewAvatar();
        auto* voice = copy->gameObject()->GetComponentInChildren<NetBehaviourVoiceComms>(true);
        const Engine::AudioSource* src = voice->m_receiver->m_audioSource.get();
        EXPECT_GT(ZorvikTest::ToneLevelDbfs(heard, kRate, 440), -40)
            << "the recorded voice is heard; peak " << ZorvikTest::PeakDbfs(heard) << " source " << (src != nullptr)
            << " vol " << (src ? src->volume : -1) << " playing " << (src ? src->isPlaying() : false) << " active "
            << (src ? src->gameObject()->activeInHierarchy() : false) << " scale " << voice->m_receiver->audioSourceVolume()
            << " at " << (src ? src->transform()->position().magnitude() : -1);
    });
    ASSERT_TRUE(Run([&] { return StateOf(a, menu) == State::HasRecording; }, 3000)) << "the preview never ended";
    EXPECT_FALSE(a.Do([] { return RelayRecord::IsPlayingRecording(); }));
}


// A drop recording made with the recording writer: the recorded session's
// object list (its records as given), then its avatar definition.
Bytes ObjectList(const std::vector<Wire::NetObjects::NetObjectInfo>& records) {
    MemoryStream s;
    NetSerialize::Serialize(s, records);
    return s.ToArray();
}

Wire::NetObjects::NetObjectInfo Record(std::int32_t objectID) {
    Wire::NetObjects::NetObjectInfo r;
    r.exists = true;
    r.objectID = objectID;
    r.ownerClientIndex = 1;
    return r;
}

Bytes WriteDrop(const std::filesystem::path& path, const std::vector<Wire::NetObjects::NetObjectInfo>& records,
                bool withAvatar) {
    using namespace CraftedRecording;
    const Crafted c = MakeCrafted();
    StreamGUID* list = StreamGUID::Get(c.session, ARDropPreviewer::kObjectListName, c.label);
    StreamGUID* avatar = StreamGUID::Get(c.session, ARDropPreviewer::kRecordedAvatarName, c.label);
    std::vector<Bytes> packets{
        RelayPackets::BuildData(ObjectList(records), list->GetValues().Bytes(), c.x->GetValues().Bytes())};
    if (withAvatar) packets.push_back(Data(*avatar, *c.x, 0x41, 40));
    WriteCrafted(path, c, packets, {{c.x->GetValues(), 7}});
    return RecordingFileFuzz::ReadFile(path);
}

void PutLittle(Bytes& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Each hostile drop ends in its log line with the busy reason cleared, the
// packets played from the start of the data and nothing bound; once the menu
// is gone a list injected on the old stream reaches nothing.
TEST_F(DropRecordingAppsTest, HostileDropsEndInTheirLogLineAndTheClosedMenuHearsNothing) {
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    const std::filesystem::path folder = v.Do([] { return Engine::Application::persistentDataPath(); });
    const Bytes good = v.Do([&] { return WriteDrop(folder / "good.srs", {Record(5)}, true); });
    const Bytes noAvatar = v.Do([&] { return WriteDrop(folder / "noavatar.srs", {Record(5)}, false); });
    const Bytes twoRecords = v.Do([&] { return WriteDrop(folder / "two.srs", {Record(5), Record(6)}, true); });
    const std::size_t d = 524 + static_cast<std::size_t>(ByteCursor(std::span(good).subspan(512, 8)).Int64());
    const std::size_t firstN = d + 8;
    const auto withN = [&](std::uint64_t n) {
        Bytes f = good;
        PutLittle(f, firstN, n);
        return f;
    };
    const auto e = static_cast<std::uint64_t>(v.Do([&] {
        GUID::Tentative scope;
        return RelayRecord::ReadHeader(good).m_networkDataEndPosition;
    }));
    const std::uint64_t pastEnd = e - (firstN + 8) + 1;
    struct Row {
        const char* name;
        Bytes file;
        std::string logged;
        Engine::LogType type;
        bool playsOn;     // the scan failed and the player went on from the start of the data
        bool avatarSpec;  // the avatar definition was found and injected
    };
    const Row rows[] = {
        {"length 0", withN(0), "ARDrop - packet length 0 at " + std::to_string(d) + " is outside [35, ",
         Engine::LogType::Warning, true, false},
        {"length 1", withN(1), "ARDrop - packet length 1 at ", Engine::LogType::Warning, true, false},
        {"length 34", withN(34), "ARDrop - packet length 34 at ", Engine::LogType::Warning, true, false},
        {"past the end", withN(pastEnd), "ARDrop - packet length " + std::to_string(pastEnd) + " at ",
         Engine::LogType::Warning, true, false},
        {"INT64_MAX", withN(0x7FFFFFFFFFFFFFFFull), "ARDrop - packet length 9223372036854775807 at ",
         Engine::LogType::Warning, true, false},
        {"a truncated header", Bytes(good.begin(), good.begin() + 40), "Playback failed: ", Engine::LogType::Warning,
         false, false},
        // The copy, bound to the recorded object, waits for a definition that
        // never comes: the player waits with it until the menu closes.
        {"no avatar definition", noAvatar, "ARDrop - Got Session NetInfo", Engine::LogType::Log, false, false},
        // The avatar search goes on with the one counter: after a list in
        // the first of two packets it reads only the list again.
        {"two records", twoRecords, "Unexpected number of NetObjs in an ARDrop (expected 1, got 2)!",
         Engine::LogType::Error, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DropMenuRig::Menu menu = Open(v);
        ASSERT_TRUE(menu.menu);
        ASSERT_TRUE(Run([&] { return StateOf(v, menu) == State::WaitingForRecording; }));
        v.Do([&] {
            v.h.ClearLog();
            menu.previewer->setRecordingStream(std::make_shared<const Bytes>(row.file));
            menu.menu->StartPlayback();
        });
        ASSERT_TRUE(Run([&] { return v.LoggedStarting(row.logged); }, 600)) << "never logged " << row.logged;
        RunFor(0.5);
        // Closed: the preview's subscription ends with the menu, and so does
        // the player's wait for the avatar copy.
        const GuidData oldStream = v.Do([&] {
            StreamGUID* list = StreamGUID::Get(CraftedRecording::MakeCrafted().session, ARDropPreviewer::kObjectListName,
                                               CraftedRecording::MakeCrafted().label);
            Engine::Object::Destroy(menu.object);
            return list->GetValues();
        });
        ASSERT_TRUE(Run([&] { return !v.Do([] { return ARRecordingDebugMenu::IsOpen(); }); }));
        ASSERT_TRUE(Run([&] { return !v.Do([] { return RelayRecord::IsPlayingRecording(); }); }, 6000));
        v.Do([&] {
            const auto lines = v.h.Messages(row.type);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(row.logged, 0) == 0; }));
            EXPECT_FALSE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::PlayingRecording));
            EXPECT_EQ(v.h.LogContains("ARDrop - Got avatar spec"), row.avatarSpec);
            if (row.playsOn) {
                EXPECT_TRUE(v.h.LogContains("ARDrop - initial seeking"));
                EXPECT_TRUE(v.LoggedStarting("Packets Processed = ")) << "the player went on from the start of the data";
            }
            EXPECT_EQ(Engine::Time::timeScale(), 1.0);
        });
        v.Do([&] {
            v.h.ClearLog();
            const CraftedRecording::Crafted c = CraftedRecording::MakeCrafted();
            MemoryStream late(RelayPackets::BuildData(ObjectList({Record(9), Record(10)}), oldStream.Bytes(),
                                                      c.x->GetValues().Bytes()));
            RelayNode::InjectPlaybackDataPacket(late);
        });
        RunFor(0.5);
        EXPECT_FALSE(v.Do([&] { return v.h.LogContains("Unexpected number of NetObjs"); })) << "a closed menu heard a list";
    }
}


// The screens through one message: a hold released before the session
// recorder named its file starts the message again; the rename keyboard
// takes 200 characters and refuses enter at 201; a discard waits 1 s of game
// time before the flow returns to Default.
TEST_F(DropRecordingAppsTest, TheScreensRestartAShortHoldCapTheNameAndPauseADiscard) {
    SessionApp& v = AddApp("Vic");
    ASSERT_TRUE(AllOnline());
    const DropMenuRig::Menu menu = Open(v);
    ASSERT_TRUE(Run([&] { return StateOf(v, menu) == State::WaitingForRecording; }));
    v.Do([&] {
        EXPECT_EQ(menu.ui->currentTip(), ARDropRecordUI::SideTip::Record);
        EXPECT_EQ(menu.ui->m_infoBoxString.value(), std::string(ARDropRecordUI::c_recordInfoMsg));
        EXPECT_EQ(menu.ui->m_tip1Color.value(), Engine::Color(0, 1, 1, 1));
        v.h.ClearLog();
        menu.menu->CurrentState(State::WaitingForRecording);
        EXPECT_EQ(v.h.LogCount("ARRec - Switching to 'WaitingForRecording'"), 0) << "the same state logs nothing";
    });

    // Pressed and released while the session recorder still waits for relay
    // traffic: it has named no file yet.
    v.Do([] { RelayNode::DisableRelayTraffic(); });
    Send(v, menu, Messages::GainFocus, ARDropRecordUI::c_recConfirmButtonID);
    RunFor(0.2);
    v.Do([&] { EXPECT_EQ(menu.ui->m_recordButtonLabel.value(), std::string("Recording...")); });
    Send(v, menu, Messages::LoseFocus, ARDropRecordUI::c_recConfirmButtonID);
    v.Do([&] {
        EXPECT_EQ(menu.menu->CurrentState(), State::WaitingForRecording);
        EXPECT_TRUE(v.h.LogContains("ARDrop - recording stopped before its file was made; waiting for a new recording"));
        EXPECT_FALSE(v.LoggedStarting("ARDrop path: "));
        EXPECT_EQ(menu.ui->m_recordButtonLabel.value(), std::string("Record"));
        EXPECT_FALSE(RelayRecord::IsMakingRecording());
        RelayNode::EnableRelayTraffic();
    });
    // Released in any other state: nothing.
    Send(v, menu, Messages::LoseFocus, ARDropRecordUI::c_recConfirmButtonID);
    EXPECT_EQ(StateOf(v, menu), State::WaitingForRecording);

    // A message of a second, then on through the position stage to review.
    Send(v, menu, Messages::GainFocus, ARDropRecordUI::c_recConfirmButtonID);
    ASSERT_TRUE(Run([&] { return v.Do([] { return ZorvikTest::Recording(); }); }));
    RunFor(1.0);
    Send(v, menu, Messages::LoseFocus, ARDropRecordUI::c_recConfirmButtonID);
    ASSERT_TRUE(Run([&] { return StateOf(v, menu) == State::HasRecording; }));
    Send(v, menu, Messages::GainFocus, ARDropRecordUI::c_recConfirmButtonID);
    EXPECT_EQ(StateOf(v, menu), State::FinishedRecording) << "a hold with a recording confirms it";
    ASSERT_TRUE(Run([&] { return StateOf(v, menu) == State::LookingForARPlane; }));
    v.Do([&] {
        UIMessage early = Message(Messages::ButtonSelect, ARDropRecordUI::c_confirmPosButtonID);
        menu.ui->OnPositionMessage(early);
        EXPECT_EQ(menu.menu->CurrentState(), State::LookingForARPlane) << "no plane yet";
        menu.menu->moveAvatarToARPlaneCallback(nullptr);
        EXPECT_EQ(menu.menu->CurrentState(), State::AdjustingARPosition);
        EXPECT_TRUE(menu.ui->m_ConfirmPositionEnabled.value());
        UIMessage confirm = Message(Messages::ButtonSelect, ARDropRecordUI::c_confirmPosButtonID);
        menu.ui->OnPositionMessage(confirm);
    });
    ASSERT_TRUE(Run([&] { return StateOf(v, menu) == State::Review; }));

    // The rename keyboard the review opened.
    v.Do([&] {
        FlatKeyboard* keyboard = FlatKeyboard::Current();
        ASSERT_TRUE(keyboard) << "the review opens the rename keyboard";
        KeyboardTextWindow* window = keyboard->m_currentTextWindow.get();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->m_showCount);
        EXPECT_EQ(window->m_maxCount, 200);
        const std::string before = menu.menu->RecordingName;
        keyboard->InputString = std::string(201, 'n');
        keyboard->OnKeyEnter();
        EXPECT_EQ(FlatKeyboard::Current(), keyboard) << "201 characters: enter refused";
        EXPECT_EQ(menu.menu->RecordingName, before);
        keyboard->InputString = std::string(200, 'n');
        keyboard->OnKeyEnter();
        EXPECT_EQ(menu.menu->RecordingName, std::string(200, 'n'));
        EXPECT_EQ(menu.menu->CurrentState(), State::Review);
        EXPECT_EQ(menu.ui->m_infoBoxString.value(), std::string(ARDropRecordUI::c_reviewMsg) + std::string(200, 'n'))
            << "the forced Review tip shows the new name";
    });

    // Discard: Default only after a second of game time.
    v.Do([&] { menu.ui->onDiscardAnswer(DialogButtons::yes); });
    EXPECT_EQ(StateOf(v, menu), State::Discarding);
    const double discardedAt = v.Do([] { return Engine::Time::time(); });
    double leftAt = -1;
    ASSERT_TRUE(Run([&] {
        if (StateOf(v, menu) == State::Discarding) return false;
        leftAt = v.Do([] { return Engine::Time::time(); });
        return true;
    }));
    EXPECT_EQ(StateOf(v, menu), State::Default);
    EXPECT_GE(leftAt - discardedAt, ARDropRecordUI::kDiscardPause_s);
    EXPECT_LT(leftAt - discardedAt, ARDropRecordUI::kDiscardPause_s + 2 * ZorvikTest::RuntimeHarness::kFrame);
    ASSERT_TRUE(Run([&] { return StateOf(v, menu) == State::WaitingForRecording; })) << "the next message starts";
    v.Do([&] { EXPECT_FALSE(menu.recorder->Recording()) << "the discard cleared the recording"; });

    // Exit: the clean-up destroys the menu and hands the app back.
    v.Do([&] { menu.ui->onExitAnswer(DialogButtons::yes); });
    ASSERT_TRUE(Run([&] { return !v.Do([] { return ARRecordingDebugMenu::IsOpen(); }); }));
    v.Do([] {
        EXPECT_FALSE(SystemMenu::IsBusyBecause(SystemMenu::BusyReason::ARRecroding));
        EXPECT_EQ(Engine::Object::FindObjectOfType<ARRecordingDebugMenu>(), nullptr);
    });
}


// Ada's live avatar at Ben, with how much of her voice he has decoded.
struct AdaAtBen {
    int avatars = 0;      // remote avatars at Ben
    int previews = 0;     // objects named as the preview copy
    std::int64_t decoded = 0;
    bool seesRecordedSession = false;
};

// Ada and Ben in one session through the real relay: while Ada previews her
// drop Ben gets no preview object, no voice and no stream of the recorded
// session; once she closes the menu her live avatar and voice reach him.
TEST_F(DropRecordingAppsTest, WhileAPreviewPlaysTheOtherMemberGetsNothingOfItAndTheLiveAvatarAfter) {
    SessionApp& a = Talker("Ada");
    SessionApp& b = Talker("Ben");
    ASSERT_TRUE(AllOnline());
    EnableSpectating(a);
    EnableSpectating(b);
    JoinAccepted(b, a);
    ASSERT_TRUE(Run([&] {
        return MemberOf(a, a, b) && b.Idle() && b.Do([&] {
                   return !b.library->IsLoading() && NetObjects::ActiveSession() &&
                          NetObjects::ActiveSession()->info.m_sessionID == SessionApp::Session(a);
               });
    }));
    ASSERT_TRUE(a.Do([] { return Engine::Microphone::SetInput("Built-in Microphone", ToneClip("Ada", 440, 60)); }));
    GuidData recorded{};
    const auto atBen = [&] {
        return b.Do([&] {
            AdaAtBen out;
            for (auto* v : Engine::Object::FindObjectsOfType<NetBehaviourVoiceComms>()) {
                NetIdentity* ident = v->GetNetIdentity();
                if (!ident || ident->m_owner != NetOwner::Remote) continue;
                ++out.avatars;
                if (v->m_receiver) out.decoded += v->m_receiver->m_framesDecoded;
            }
            for (auto* avatar : Engine::Object::FindObjectsOfType<ZorvikAvatar>())
                if (avatar->gameObject()->name() == "PreviewAvatar") ++out.previews;
            GUID::Tentative scope;
            out.seesRecordedSession = recorded.v1 != 0 && NetSessions::GetSessionInfo(
                                                             GUIDS<SessionGUID>::Get(recorded.v1, recorded.v2)) != nullptr;
            return out;
        });
    };
    ASSERT_TRUE(Run([&] { return atBen().decoded > 50; })) << "Ben never heard Ada live";

    const DropMenuRig::Menu menu = Open(a);
    ASSERT_TRUE(Run([&] { return StateOf(a, menu) == State::WaitingForRecording; }));
    Send(a, menu, Messages::GainFocus, ARDropRecordUI::c_recConfirmButtonID);
    RunFor(2.0);
    Send(a, menu, Messages::LoseFocus, ARDropRecordUI::c_recConfirmButtonID);
    ASSERT_TRUE(Run([&] { return StateOf(a, menu) == State::HasRecording; }));
    a.Do([&] {
        UIMessage play = Message(Messages::ButtonSelect, ARDropRecordUI::c_playbackButtonID);
        menu.ui->OnRecordMessage(play);
    });
    // Two members recorded: the object list holds both avatars, so the copy
    // stays as it was (a drop is one person's message).
    ASSERT_TRUE(Run([&] { return a.LoggedStarting("Unexpected number of NetObjs in an ARDrop (expected 1, got 2)!"); },
                    600));
    EXPECT_TRUE(a.LoggedStarting("ARDrop - Got Session NetInfo"));
    recorded = a.Do([&] { return menu.previewer->PreviewSessionGUID()->GetValues(); });
    for (int i = 0; i < 6 && a.Do([] { return RelayRecord::IsPlayingRecording(); }); ++i) {
        RunFor(0.25);
        const AdaAtBen now = atBen();
        EXPECT_EQ(now.avatars, 1) << "only Ada's live avatar";
        EXPECT_EQ(now.previews, 0);
        EXPECT_FALSE(now.seesRecordedSession) << "the recorded session stays at Ada";
    }

    // Closed: Ada's live avatar speaks to Ben again.
    a.Do([&] { menu.ui->onExitAnswer(DialogButtons::yes); });
    ASSERT_TRUE(Run([&] { return !a.Do([] { return ARRecordingDebugMenu::IsOpen(); }); }));
    const std::int64_t heard = atBen().decoded;
    ASSERT_TRUE(Run([&] { return atBen().decoded > heard + 50; }, 600)) << "Ada's live voice never came back";
    const AdaAtBen after = atBen();
    EXPECT_EQ(after.avatars, 1);
    EXPECT_EQ(after.previews, 0);
    EXPECT_FALSE(a.Do([] { return RelayRecord::IsPlayingRecording(); }));
}

}  // namespace
