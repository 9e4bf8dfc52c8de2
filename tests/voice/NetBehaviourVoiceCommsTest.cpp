// The avatar's voice behaviour on its own (no session): which side it builds,
// what its queries answer from each side, the stream of a previewed recorded
// avatar, and the comms icon's colours.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ar/drop/ARRecordingDebugMenu.h"
#include "../ar/drop/DropMenuRig.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/NetIdentity.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "recording/RelayRecord.h"
#include "support/RuntimeHarness.h"
#include "voice/CommsIcon.h"
#include "voice/MicrophoneProperties.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/head/Head.h"
#include "VoiceLoopRig.h"
#include "VoicePackets.h"

using namespace Zorvik;

namespace {

// Avatars are built in a bare harness, and the owner given to each decides whether its voice
// behaviour works through a receiver or a transmitter. The tests then write that side's fields
// directly, such as the microphone list or the loudness, and read the result through the
// behaviour's queries or the icon. Work that waits, such as a microphone switch or a colour
// change, moves on only when the harness steps frames. Owner and index therefore have to be set
// before NetworkInit, and fields before the frame that reads them.
struct Avatar {
    NetIdentity* identity = nullptr;
    NetBehaviourVoiceComms* voice = nullptr;
    ZorvikAvatar* root = nullptr;
};

// Adds the three components in one Build, then initialises the identity by hand, since no session
// is there to do it. The index matters later: it becomes the number at the end of the voice
// stream's name.
Avatar MakeAvatar(ZorvikTest::RuntimeHarness& h, NetOwner owner, int index) {
    Avatar a;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Avatar");
        a.identity = go->AddComponent<NetIdentity>();
        a.root = go->AddComponent<ZorvikAvatar>();
        a.voice = go->AddComponent<NetBehaviourVoiceComms>();
    });
    // Must precede NetworkInit, which picks the side from the owner: Remote yields a receiver,
    // Local a transmitter.
    a.identity->m_owner = owner;
    a.identity->m_ownerClientIndex = index;
    a.identity->NetworkInit();
    return a;
}

TEST(NetBehaviourVoiceComms, ARemoteAvatarGetsAReceiverAndAnswersMicrophoneQueriesWithNothing) {
    ZorvikTest::RuntimeHarness h;
    const Avatar a = MakeAvatar(h, NetOwner::Remote, 1);
    ASSERT_TRUE(a.voice->m_receiver);
    EXPECT_FALSE(a.voice->m_transmitter);
    EXPECT_FALSE(a.voice->GetAvailableMicrophones());
    EXPECT_EQ(a.voice->GetCurrentMicrophone(), nullptr);
    EXPECT_FALSE(a.voice->AllowMicSwitch());
    EXPECT_FALSE(a.voice->HasMicrophone());
    EXPECT_EQ(a.voice->GetLoudness(), 0.0f);
    ZorvikTest::VoiceSender sender(NetVoice::PacketFormat::opus16k);
    MemoryStream m(sender.Packet(1));
    // Hands the packet straight to the receiver, so the loudness can be read at once without
    // stepping a frame.
    a.voice->m_receiver->OnReceive(m);
    EXPECT_GT(a.voice->GetLoudness(), 10.0f) << "the received voice";
    EXPECT_EQ(a.voice->GetLoudness(), a.voice->m_receiver->Loudness());
    int calls = 0;
    a.voice->SetMicrophone(std::make_shared<ZorvikTest::ScriptedMicrophone>(), [&](auto) { ++calls; });
    // Gives a deferred callback time to show up; checking straight after the call would miss one
    // that came a few frames later.
    h.StepFrames(3);
    EXPECT_EQ(calls, 0) << "no transmitter, no switch and no callback";
    a.identity->NetworkShutdown();
    // Shutdown disables the receiver but leaves it in place, so the reference can still be read
    // here.
    EXPECT_FALSE(a.voice->m_receiver->enabled());
}

TEST(NetBehaviourVoiceComms, TheOwnersAvatarGetsTheTransmitterOnTheHeadAndItsMicrophonesByPriority) {
    ZorvikTest::RuntimeHarness h;
    Head* head = nullptr;
    // The head is created before the avatar because NetworkInit is expected to put the transmitter
    // on it.
    h.Build([&] { head = Engine::GameObject::Create("Head")->AddComponent<Head>(); });
    const Avatar a = MakeAvatar(h, NetOwner::Local, 0);
    ASSERT_TRUE(a.voice->m_transmitter);
    EXPECT_FALSE(a.voice->m_receiver);
    EXPECT_EQ(head->Transmitter(), a.voice->m_transmitter.get());
    // The owner's side returns an empty list, where a remote avatar returns no list at all;
    // callers have to tell the two apart.
    EXPECT_EQ(a.voice->GetAvailableMicrophones()->size(), 0u) << "no list built yet";
    EXPECT_FALSE(a.voice->AllowMicSwitch());
    auto builtIn = std::make_shared<ZorvikTest::ScriptedMicrophone>();
    // Priority 0 has to bring this microphone to the front although it is listed second, which
    // shows that the query sorts rather than returning the stored order.
    struct Usb : ZorvikTest::ScriptedMicrophone {
        int Priority() override { return 0; }
    };
    auto usb = std::make_shared<Usb>();
    a.voice->m_transmitter->AvailableMicrophones = std::vector<std::shared_ptr<IMicrophone>>{builtIn, usb};
    a.voice->m_transmitter->microphone = builtIn;
    const auto mics = *a.voice->GetAvailableMicrophones();
    ASSERT_EQ(mics.size(), 2u);
    EXPECT_EQ(mics[0], usb);
    EXPECT_EQ(mics[1], builtIn);
    EXPECT_TRUE(a.voice->AllowMicSwitch());
    // Being assigned is not enough: HasMicrophone turns true only after Start, while
    // GetCurrentMicrophone does not depend on this.
    EXPECT_FALSE(a.voice->HasMicrophone()) << "not recording";
    builtIn->Start(16000, 960);
    EXPECT_TRUE(a.voice->HasMicrophone());
    EXPECT_EQ(a.voice->GetCurrentMicrophone(), builtIn);
}

// A second microphone the device lists, told apart by its name.
struct WiredMicrophone : ZorvikTest::ScriptedMicrophone {
    std::string GetMicrophoneName() override { return "Wired"; }
};

// The owner's avatar with the built-in microphone running and a wired one listed.
struct LocalVoice {
    // The avatar is made first and both microphones get their initialisers before this body runs,
    // so they can be listed here. Only the built-in one is started, which leaves the wired one's
    // start count at 0 until a switch.
    explicit LocalVoice(ZorvikTest::RuntimeHarness& h) : a(MakeAvatar(h, NetOwner::Local, 0)) {
        transmitter = a.voice->m_transmitter.get();
        transmitter->AvailableMicrophones = std::vector<std::shared_ptr<IMicrophone>>{builtIn, wired};
        transmitter->microphone = builtIn;
        builtIn->Start(16000, 960);
    }
    Avatar a;
    NetVoiceTransmit* transmitter = nullptr;
    std::shared_ptr<ZorvikTest::ScriptedMicrophone> builtIn = std::make_shared<ZorvikTest::ScriptedMicrophone>();
    std::shared_ptr<WiredMicrophone> wired = std::make_shared<WiredMicrophone>();
    std::vector<std::shared_ptr<IMicrophone>> calledBack;
};

TEST(NetBehaviourVoiceComms, SetMicrophoneSwitchesInTheBehavioursTaskWhichOutlivesTheTransmittersOwnTasks) {
    ZorvikTest::RuntimeHarness h;
    LocalVoice v(h);
    v.a.voice->SetMicrophone(v.wired, [&](std::shared_ptr<IMicrophone> m) { v.calledBack.push_back(m); });
    EXPECT_FALSE(v.builtIn->started) << "the old microphone stops at once";
    EXPECT_EQ(v.a.voice->GetCurrentMicrophone(), v.wired) << "and the new one is adopted before the first wait";
    EXPECT_TRUE(v.transmitter->switchingMicrophone);
    // Would cancel the switch if it ran as one of the transmitter's own coroutines. It still
    // completes in the frames below, because the behaviour holds the task.
    v.transmitter->StopAllCoroutines();
    h.StepFrames(3);
    ASSERT_EQ(v.calledBack.size(), 1u);
    EXPECT_EQ(v.calledBack[0], v.wired);
    EXPECT_TRUE(v.wired->started) << "prepared and recording";
    EXPECT_FALSE(v.transmitter->switchingMicrophone);
    EXPECT_TRUE(v.transmitter->m_prepared);

    // The microphone already in use: called back at once, nothing restarted.
    v.a.voice->SetMicrophone(v.wired, [&](std::shared_ptr<IMicrophone> m) { v.calledBack.push_back(m); });
    // No frame is stepped after the second call, so the callback must have run inside
    // SetMicrophone itself.
    ASSERT_EQ(v.calledBack.size(), 2u);
    EXPECT_EQ(v.calledBack[1], v.wired);
    // The single start belongs to the first switch; a restart on the second call would make it 2.
    EXPECT_EQ(v.wired->starts, 1);
}

// The switch runs in the transmitter's frames: when the transmitter goes
// mid-switch the switch ends with it, and never calls back.
TEST(NetBehaviourVoiceComms, ASwitchEndsWithTheTransmitterThatGoesWhileItRuns) {
    ZorvikTest::RuntimeHarness h;
    LocalVoice v(h);
    v.a.voice->SetMicrophone(v.wired, [&](std::shared_ptr<IMicrophone> m) { v.calledBack.push_back(m); });
    // Comes after the switch has begun and before any frame is stepped, so the transmitter goes
    // while the switch is still waiting.
    Engine::Object::Destroy(v.transmitter);
    h.StepFrames(3);
    EXPECT_FALSE(v.a.voice->m_transmitter);
    EXPECT_TRUE(v.calledBack.empty());
    // The wired microphone was adopted at the start of the switch, but the step that starts it was
    // never reached.
    EXPECT_FALSE(v.wired->started);
    int calls = 0;
    // With the transmitter gone the owner's avatar acts like a remote one: the request is dropped
    // and the callback is not run.
    v.a.voice->SetMicrophone(v.wired, [&](auto) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// A previewed recorded avatar belongs to no object layer: its stream is
// named under the open drop menu previewer's session, and two sessions give
// the same name different streams; once the menu is gone nothing names it.
TEST(NetBehaviourVoiceComms, APreviewedAvatarsStreamIsNamedUnderThePreviewSessionAndRecordable) {
    ZorvikTest::RuntimeHarness h;
    const Avatar a = MakeAvatar(h, NetOwner::Remote, 2);
    EXPECT_EQ(a.voice->GetAudioStreamID(), nullptr) << "no layer, no menu";
    const DropMenuRig::Menu menu = DropMenuRig::Build();
    ASSERT_TRUE(ARRecordingDebugMenu::IsOpen());
    EXPECT_EQ(a.voice->GetAudioStreamID(), nullptr) << "an open menu with no preview session";
    // Only the first byte is set and the rest are zero, which is enough to make two different
    // sessions.
    std::array<std::uint8_t, 16> one{1}, two{2};
    menu.previewer->setPlaybackSessionInfo(SessionGUID::FromBytes(one));
    StreamGUID* first = a.voice->GetAudioStreamID();
    ASSERT_NE(first, nullptr);
    // The 2 in "VoiceEnc_2" is the owner index given to MakeAvatar, and "2.10" is the label used
    // when the previewer is given none.
    EXPECT_EQ(first->GetValues(), StreamGUID::Get(SessionGUID::FromBytes(one), "VoiceEnc_2", "2.10")->GetValues());
    EXPECT_TRUE(RelayRecord::IsRecordable(first->GetValues()));
    // Copied by value, so the later comparison does not depend on what the first pointer refers to
    // once the session has changed.
    const GuidData firstId = first->GetValues();
    menu.previewer->setPlaybackSessionInfo(SessionGUID::FromBytes(two), "2.9b");
    EXPECT_EQ(a.voice->GetAudioStreamID()->GetValues(),
              StreamGUID::Get(SessionGUID::FromBytes(two), "VoiceEnc_2", "2.9b")->GetValues())
        << "the recording's own stream label";
    EXPECT_NE(a.voice->GetAudioStreamID()->GetValues(), firstId);
    // The immediate form is needed because the next line expects the menu to be closed without a
    // frame in between.
    Engine::Object::DestroyImmediate(menu.object);
    EXPECT_FALSE(ARRecordingDebugMenu::IsOpen());
    EXPECT_EQ(a.voice->GetAudioStreamID(), nullptr) << "the menu is gone";
}

TEST(CommsIcon, ShowsOffWhenMutedOrWithoutAMicrophoneElseSpeakingOrSilentAtTheThreshold) {
    ZorvikTest::RuntimeHarness h;
    const Avatar a = MakeAvatar(h, NetOwner::Local, 0);
    // Makes this avatar the local instance. The icon is given no reference to an avatar, so this
    // has to be done before its first frame.
    a.root->_internal_init();
    ASSERT_EQ(ZorvikAvatar::LocalInstance(), a.root);
    CommsIcon* icon = nullptr;
    Engine::Image* image = nullptr;
    auto normal = std::shared_ptr<Engine::Sprite>();
    h.Build([&] {
        auto* go = Engine::GameObject::Create("CommsIcon");
        image = go->AddComponent<Engine::Image>();
        icon = go->AddComponent<CommsIcon>();
    });
    h.StepFrames(1);
    EXPECT_EQ(image->color, icon->OffColour) << "no microphone";
    auto mic = std::make_shared<ZorvikTest::ScriptedMicrophone>();
    // Started before it is assigned, since a microphone that is not recording counts as none and
    // the icon would stay on its off colour.
    mic->Start(16000, 960);
    a.voice->m_transmitter->microphone = mic;
    struct Case {
        bool muted;
        float loudness;
        Engine::Color colour;
    };
    // Loudness exactly at the threshold counts as speaking, so the comparison includes it. The
    // last case is as loud as the first, yet muting wins and shows the off colour.
    const Case cases[] = {{false, 50.0f, icon->OnColour},
                          {false, 1.0f, icon->SilentColour},
                          {false, MicrophoneProperties::kDefaultVoiceThreshold, icon->OnColour},
                          {true, 50.0f, icon->OffColour}};
    for (const Case& c : cases) {
        NetVoiceTransmit::SetMuteMicrophone(c.muted);
        a.voice->m_transmitter->m_loudness = c.loudness;
        h.StepFrames(1);
        EXPECT_EQ(image->color, c.colour) << c.muted << " " << c.loudness;
    }
    // The mute is static and would carry over into later tests. The loop uses only EXPECT checks,
    // so a failed colour does not skip this reset.
    NetVoiceTransmit::SetMuteMicrophone(false);
}

}  // namespace
