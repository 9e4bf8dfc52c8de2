/*
 * Runs one simulated user: starts the app in a runtime of its own, feeds its microphone, records
 * its output and turns what the app logs and holds into milestones. Begin comes first, since it
 * fills m_parts and m_ids, which the later calls on both users read. Listen names the other user
 * and starts the recording, Speak starts the voice, and then Frame and Observe alternate. Log
 * lines arrive through a listener under a mutex and are drained by Observe. Times are kept on the
 * runtime's clock, so that HeardFrom can lay the speaker's timeline over the listener's recording.
 */
#include "DemoUser.h"

#include <cstring>

#include "DemoFriends.h"
#include "DemoInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "backend/AccountSync.h"
#include "backend/ProfilePending.h"
#include "foundation/BackgroundTasks.h"
#include "filecache/FileCache.h"
#include "library/ContentLibrary.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "platform/math/Quaternion.h"
#include "platform/xr/InputTracking.h"
#include "xr/head/Head.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/SessionGUID.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "session/AudioMeasure.h"
#include "session/NotificationUser.h"
#include "voice/MicrophoneProperties.h"
#include "ui/panes/FlatKeyboard.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"

namespace ZorvikDemo {

namespace {
constexpr int kOutRate = 48000;
// Rounds a user looks for a choice before a line says what shows.
constexpr int kSayWhere_rounds = 600;

// Searching backwards from position 0 can match only at the start, so a long log line is not
// scanned to its end.
bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// The name goes into both the runtime's and the device's identifier, which keeps two users in one
// process apart.
ZorvikLoopback::SimulatedRuntimeOptions RuntimeOptions(const std::string& name, const std::filesystem::path& resources) {
    ZorvikLoopback::SimulatedRuntimeOptions o;
    o.name = "demo-" + name;
    o.resourcesPath = resources;
    o.deviceDescription = ZorvikLoopback::DeviceWithMicrophone("", 48000, "zorvik-demo-" + name);
    return o;
}
}  // namespace

DemoUser::DemoUser(std::string name, const std::filesystem::path& resources, std::unique_ptr<MicrophoneFeed> voice,
                   Milestones& milestones)
    : m_name(std::move(name)),
      m_milestones(milestones),
      m_rt(std::make_unique<ZorvikLoopback::SimulatedRuntime>(RuntimeOptions(m_name, resources))),
      m_voice(std::move(voice)) {
    // The whole voice is measured here, before any of it is played; HearingReport::Measure later
    // compares the recording with this envelope and tone.
    m_parts.name = m_name;
    m_spoken.rate = m_voice->rate();
    m_spoken.envelope = HearingReport::Envelope(m_voice->Samples(0, m_voice->frames()), m_spoken.rate);
    m_spoken.toneHz = m_voice->toneHz();
    // Threaded: the runtime's workers log too.
    m_listener = m_rt->runtime().Service<Engine::LogHub>().AddListener([this](const Engine::LogEntry& e) {
        std::lock_guard lock(m_linesMutex);
        m_lines.push_back(e.message);
    });
}

// Both registrations point at this object and have to go before it does. The menu handler was
// added inside the runtime's scope, so it is removed inside it too, and only if it was ever added.
DemoUser::~DemoUser() {
    m_rt->runtime().Service<Engine::LogHub>().RemoveListener(m_listener);
    if (m_menuWatched) {
        auto scope = m_rt->Enter();
        Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(this, &DemoUser::OnMenuOpenedClosed));
    }
}

// The detour through unsigned char matters: tolower is undefined for negative values, which a
// plain char can hold for non-ASCII letters.
std::string DemoUser::lowerName() const {
    std::string s = m_name;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Does not enter the runtime itself, so the caller must already be in this user's scope, as the
// build callback of Begin is. Each part is looked for first, so a second call adds no duplicates.
void DemoUser::PlaceUploadParts(bool withAccountSync) {
    auto place = [](const char* part) {
        Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(part)));
    };
    if (!Engine::Object::FindObjectOfType<Zorvik::BackgroundTasks>()) place("System/BackgroundTasks");
    if (!Engine::Object::FindObjectOfType<Zorvik::FileCache>()) place("System/FileCache");
    if (!Engine::Object::FindObjectOfType<Zorvik::ContentLibrary>()) place("System/ContentLibrary");
    if (withAccountSync) PlaceAccountSync();
}

// The sync is added to the objects that carry a ProfilePending; without one of those nothing is
// added.
void DemoUser::PlaceAccountSync() {
    if (Engine::Object::FindObjectsOfType<Zorvik::AccountSync>(true).empty())
        for (auto* pending : Engine::Object::FindObjectsOfType<Zorvik::ProfilePending>(true))
            pending->gameObject()->AddComponent<Zorvik::AccountSync>();
}

void DemoUser::Reach(const std::string& milestone, const std::string& detail) {
    m_milestones.Reach(milestone, m_rt->clock_s(), detail);
}

// Returns false when the app could not start; the reason is then in m_startFailure. The callbacks
// set here capture this, so the user must stay at its address while the app can still call them.
bool DemoUser::Begin(ZorvikTest::BackendStandIn& backend, const std::string& master) {
    ZorvikLoopback::LoopbackApp::Options o;
    o.returningUser = true;
    o.profile = m_profile;
    // Left unset when empty, so the app's default start experience applies.
    if (!m_startExperience.empty()) o.startExperience = m_startExperience;
    // The avatar catalogue, placed as the boot places it: avatars dress from the stock package.
    o.build = [this] {
        Engine::Object::DontDestroyOnLoad(
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase")));
        if (m_people) DemoFriends::AddPeopleParts();
        if (m_alsoBuild) m_alsoBuild();
    };
    o.voice = true;
    o.headset = m_headset;
    // Both hear through the rig's listener, as the boot places it: the ears at the own seat.
    o.cameraRig = true;
    // The start-up's reality menu, answered as its user does once it shows:
    // the phone's own view tapped by its label, the headset's virtual
    // reality by a gaze at it. The menu stands before the seat the user
    // already sits on; a choice drawn off the screen, the user turns to it
    // until it shows, then back ahead.
    {
        const std::string choice =
            m_headset ? Zorvik::DynamicRealityMenu::c_vr_icon_text : Zorvik::DynamicRealityMenu::c_mw_icon_text;
        const std::string chose = m_name + (m_headset ? " chose the headset's virtual reality on the reality menu"
                                                      : " chose the phone's view on the reality menu");
        // The milestone's text depends on the device and the name, so it is listed here, and only
        // if nobody has listed it before.
        if (!m_milestones.Listed(chose)) m_milestones.Add(chose);
        const bool headset = m_headset;
        // The round count lives inside the closure, which is why the lambda is mutable: it is
        // asked again each round until it returns true.
        o.chooseReality = [this, choice, chose, headset, rounds = 0]() mutable {
            const auto menus = Engine::Object::FindObjectsOfType<Zorvik::DynamicRealityMenu>(false);
            // Rounds before the menu exists are not counted towards the line below.
            if (menus.empty()) return false;
            if (UserInput::SelectOnScreen(choice, headset ? Zorvik::SupportedControls::Gaze
                                                          : Zorvik::SupportedControls::ScreenTouch)) {
                // Turning to the choice has left the head or phone turned; without this reset the
                // user would go on looking away from straight ahead.
                Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
                Reach(chose, "pressed \"" + choice + "\"");
                return true;
            }
            // While no label matches, there is nothing to aim at by text, so the menu's own node
            // gives the direction.
            const auto& node = headset ? menus.front()->m_vr_node : menus.front()->m_mw_node;
            if (!UserInput::Labelled(choice)) UserInput::TurnTo(node.get());
            if (++rounds == kSayWhere_rounds)
                std::printf("  %s's reality menu shows no \"%s\" to select: %s\n", m_name.c_str(), choice.c_str(),
                            UserInput::ShownLabels().c_str());
            return false;
        };
    }
    o.done = [this](const std::string& step) {
        if (step == "signed in")
            Reach(m_name + " signed in", "account " + m_parts.account + ", profile name \"" + m_name + "\"");
    };
    // An empty string means success.
    m_startFailure = ZorvikLoopback::LoopbackApp::Begin(*m_rt, backend, master, m_parts, o, m_ids);
    return m_startFailure.empty();
}

// Half a frame of slack absorbs rounding in the summed clock. If a frame were 0.02 s and the
// target 1.00 s, a clock at 0.98 would step once more, while one at 0.9999 would stop instead of
// running a whole frame past the target.
void DemoUser::CatchUp(double clock_s) {
    while (m_rt->clock_s() + ZorvikLoopback::SimulatedRuntime::kFrame / 2 < clock_s) m_rt->StepFrames(1);
}

// Keeps a plain pointer to the other user, who must therefore outlive the calls to Observe.
void DemoUser::Listen(DemoUser& other) {
    m_other = &other;
    // The sink is set on the mixer of the entered runtime, so each user records only their own
    // ears.
    auto scope = m_rt->Enter();
    // Room for the whole run; the buffer stops taking frames when full.
    m_sink = std::make_shared<HeardAudioSink>(std::size_t(kOutRate) * 3700);
    Engine::SoftwareMixer::Instance().SetSink(m_sink);
    // Ties the recording to the clock: frame 0 of the sink is this moment, and 48000 frames later
    // is one second on.
    m_sinkStart_s = m_rt->clock_s();
}

void DemoUser::Speak() {
    auto scope = m_rt->Enter();
    m_speaking = Engine::Microphone::SetInput(kMicrophone, m_voice->input());
    m_voice->Feed(0);
    // The first point of the timeline: at this clock time none of the voice has been consumed.
    m_spoken.timeline.push_back({m_rt->clock_s(), 0.0});
}

bool DemoUser::KeysReady() {
    auto scope = m_rt->Enter();
    const bool ready = m_parts.keyExchange && m_parts.keyExchange->P2PKeyExchangeReady();
    if (ready) Reach(m_name + "'s key exchange ready", "own public key signed by the backend's authority");
    return ready;
}

// Needs the host's ids, so the host's Begin has to come first.
void DemoUser::WatchFor(DemoUser& host) {
    auto scope = m_rt->Enter();
    Zorvik::NetClientWatcher::WatchClient(Zorvik::ClientGUID::FromBytes(host.m_ids.client));
    Zorvik::NetSessions::WatchSession(Zorvik::SessionGUID::FromBytes(host.m_ids.session));
}

// The two are reported separately, as they may arrive in different rounds; the result is true only
// when both are there in the same call.
bool DemoUser::SeesPresenceAndSession(DemoUser& host) {
    auto scope = m_rt->Enter();
    const bool presence =
        Zorvik::NetClientWatcher::GetLiveClientInfo(Zorvik::ClientGUID::FromBytes(host.m_ids.client)) != nullptr;
    const bool session = Zorvik::NetSessions::GetSessionInfo(Zorvik::SessionGUID::FromBytes(host.m_ids.session)) != nullptr;
    if (presence) Reach(m_name + " sees " + host.m_name + "'s presence", "a live client update from the relay");
    if (session) Reach(m_name + " sees " + host.m_name + "'s session", "its session info");
    return presence && session;
}

bool DemoUser::AnswerPrompt(const std::function<void()>& advance, int frameLimit) {
    auto scope = m_rt->Enter();
    Zorvik::Notification* prompt = ZorvikLoopback::NotificationUser::OpenPrompt();
    if (!prompt) return false;
    // Read before answering, since the prompt may be gone once a button is pressed.
    const std::string text = prompt->GetText();
    const auto labels = ZorvikLoopback::NotificationUser::Responses();
    // A prompt without buttons is left alone and false returned, so the caller can try again.
    if (labels.empty()) return false;
    if (!ZorvikLoopback::NotificationUser::Answer(labels.front(), advance, frameLimit)) return false;
    Reach(m_name + " answered the join prompt", "\"" + text + "\", pressed \"" + labels.front() + "\"");
    return true;
}

// To be called each round until it returns true. The pose is worked out afresh every time, so the
// look follows a ball that moves with the body. The menu's own event, not the pose, decides when
// the look is over.
bool DemoUser::LookAtMenuBall() {
    auto scope = m_rt->Enter();
    if (!m_menuWatched) {
        Zorvik::EventHandlers::Add(Zorvik::MakeHandler(this, &DemoUser::OnMenuOpenedClosed));
        m_menuWatched = true;
    }
    if (m_menuOpened) {
        // Back to looking ahead once the menu is open.
        Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::identity);
        // Taken once; later calls must not stretch the stretch of output that HeardFrom treats as
        // turned.
        if (m_lookEnd_s < 0) m_lookEnd_s = m_rt->clock_s();
        return true;
    }
    if (!Zorvik::SystemMenu::exists() || !Zorvik::Head::exists()) return false;
    // The headset turns the head: the pose in the body's own space that faces the ball.
    Engine::GameObject* ball = Zorvik::SystemMenu::instance()->ball.get();
    Zorvik::Head* head = Zorvik::Head::instance();
    Engine::Transform* eye = head->ActiveCameraTransform();
    Engine::Transform* body = head->Body();
    if (!ball || !ball->activeInHierarchy() || !eye || !body) return false;
    // The look counts from the first round in which there is a visible ball to face, not from the
    // first call.
    if (m_lookStart_s < 0) m_lookStart_s = m_rt->clock_s();
    const Engine::Vector3 toBall = body->InverseTransformDirection(ball->transform()->position() - eye->position());
    Engine::InputTracking::SetHeadPose(Engine::Vector3::zero, Engine::Quaternion::LookRotation(toBall));
    return false;
}

void DemoUser::OnMenuOpenedClosed(const void*, Zorvik::SystemMenu::OpenedClosed& e) {
    // Closings and later openings are ignored, so the reported time belongs to the first opening.
    if (!e.opened || m_menuOpened) return;
    m_menuOpened = true;
    char looked[32];
    std::snprintf(looked, sizeof looked, "%.2f s", m_rt->clock_s() - m_lookStart_s);
    Reach(m_name + " opened the menu", std::string("SystemMenu.OpenedClosed after a look at the menu ball of ") + looked);
}

// The frame runs first, and the voice is then fed up to what the microphone has taken in. Before
// Speak this only advances the runtime.
void DemoUser::Frame() {
    m_rt->StepFrames(1);
    if (!m_speaking) return;
    auto scope = m_rt->Enter();
    // The microphone takes its input in only while it records.
    if (Engine::Microphone::IsRecording(kMicrophone)) m_consumed_s += ZorvikLoopback::SimulatedRuntime::kFrame;
    // A point is added even while the microphone rests. The clock then moves and the consumed time
    // does not, for example (10.00, 4.0) followed by (10.02, 4.0), which marks the pause for the
    // later comparison.
    m_spoken.timeline.push_back({m_rt->clock_s(), m_consumed_s});
    m_voice->Feed(m_consumed_s);
}

namespace {
// The other user's voice: a remote voice that receives.
bool RemoteReceiving(const Zorvik::NetBehaviourVoiceComms* v) {
    // The receiver tells a listening voice from a transmitting one, and the owner tells the other
    // user's from one's own; a null voice counts as neither.
    return v && v->m_receiver && v->GetNetIdentity() && v->GetNetIdentity()->m_owner == Zorvik::NetOwner::Remote;
}
}  // namespace

Zorvik::NetVoiceReceive* DemoUser::Receiver() {
    // The voice found last time while it stays (its handle tests false once
    // its avatar is gone); else the first remote one that receives, among
    // the other users' avatars the object layer holds (the voice rides on
    // the avatar), or in the whole runtime when there is no layer.
    if (Zorvik::NetBehaviourVoiceComms* v = m_remoteVoice.get(); RemoteReceiving(v) && v->gameObject()->activeInHierarchy())
        return v->m_receiver.get();
    // Forgotten before the search, so a voice that has stopped qualifying is not returned again.
    m_remoteVoice = nullptr;
    if (m_parts.layer) {
        for (Zorvik::NetIdentity* ident : ZorvikLoopback::RemoteAvatars(*m_parts.layer))
            for (auto* v : ident->gameObject()->GetComponentsInChildren<Zorvik::NetBehaviourVoiceComms>())
                if (RemoteReceiving(v)) {
                    m_remoteVoice = v;
                    return v->m_receiver.get();
                }
        // With a layer its answer is final: no remote avatar that receives means no voice yet, and
        // the wider search below is not tried.
        return nullptr;
    }
    for (auto* v : Engine::Object::FindObjectsOfType<Zorvik::NetBehaviourVoiceComms>())
        if (RemoteReceiving(v)) {
            m_remoteVoice = v;
            return v->m_receiver.get();
        }
    return nullptr;
}

// Lost frames are the sequence numbers passed since a base, less the frames decoded since. With
// the base at sequence 100 and 98 decoded, a later 150 and 145 give 50 expected, 47 decoded and 3
// lost.
void DemoUser::CountLost(Zorvik::NetVoiceReceive* r) {
    if (!r) return;
    if (r != m_receiverSeen) {
        // A new receiver starts its own count. What the former one lost is moved to the total
        // first, since m_lostNow is overwritten rather than added to.
        m_lostBefore += m_lostNow;
        m_lostNow = 0;
        m_receiverSeen = r;
        m_firstSequence = 0;
    }
    // Zero stands for no base yet. A newest number below the base, such as 20 after 100, means
    // that numbering began again, so the loss so far is banked and a new base taken.
    if (m_firstSequence == 0 || r->m_newestSequence < m_firstSequence) {
        // A first number, or the sender started counting again.
        if (r->m_newestSequence > 0) {
            m_lostBefore += m_lostNow;
            m_lostNow = 0;
            m_firstSequence = r->m_newestSequence;
            m_decodedAtFirst = r->m_framesDecoded;
        }
        return;
    }
    const std::int64_t expected = std::int64_t(r->m_newestSequence) - m_firstSequence;
    const std::int64_t decoded = r->m_framesDecoded - m_decodedAtFirst;
    // Computed anew each time, so a frame decoded late lowers the count again; the floor of 0
    // covers more decoded frames than the numbers account for.
    m_lostNow = std::max<std::int64_t>(0, expected - decoded);
}

std::vector<std::string> DemoUser::TakeLines() {
    std::vector<std::string> lines;
    std::lock_guard lock(m_linesMutex);
    // Swapping keeps the lock short and hands each line over once. A line taken is gone, so
    // Observe must store whatever it needs in later rounds.
    lines.swap(m_lines);
    return lines;
}

// Two sources feed the milestones: log lines for events that leave no lasting state, and the app's
// objects for the rest. Does nothing until Listen has named the other user.
void DemoUser::Observe() {
    if (!m_other) return;
    const std::string& other = m_other->m_name;
    const std::vector<std::string> lines = TakeLines();
    auto scope = m_rt->Enter();
    for (const std::string& line : lines) {
        if (StartsWith(line, "Attempting to join "))
            Reach(m_name + " chose Join on " + other + "'s person menu", "\"" + line + "\"");
        if (line == "Join request succeeded") Reach(m_name + " requested to join", "\"" + line + "\"");
        if (StartsWith(line, "Receive JoinResponse.Accept")) {
            // Set while the lines are walked in order, so an experience switch logged before the
            // acceptance is not taken for the one caused by the join, not even within the same
            // batch.
            m_accepted = true;
            Reach(m_name + "'s join accepted", "\"" + line + "\"");
        }
        if (!m_other->m_parts.account.empty() && StartsWith(line, "Received tranmission key from " + m_other->m_parts.account))
            Reach(m_name + " has " + other + "'s key", "\"" + line + "\"");
        if (StartsWith(line, "OPUS SUPPORT IS ENABLED, DECODER CREATED :")) {
            m_decoderCreated = true;
            // Kept because the decoder's line usually has no decoded frame beside it yet; the
            // milestone below quotes it later.
            m_decoderLine = line;
        }
        if (m_accepted && StartsWith(line, "ExperienceLibrary.SetCurrentExperience ")) m_switchLine = line;
    }
    // The host's experience is loaded once the load that the join started has ended.
    Zorvik::ExperienceLibrary* library = m_parts.library;
    // Two steps are needed here: a load must first be seen running after the acceptance, and then
    // be seen ended. Testing only for "not loading" would accept the user's own experience from
    // before the join.
    if (m_accepted && library && library->IsLoading()) m_joinLoadStarted = true;
    if (m_joinLoadStarted && library && !library->IsLoading() && library->currentExperience &&
        library->currentExperienceID == m_other->m_parts.library->currentExperienceID && !m_switchLine.empty())
        Reach(m_name + " loaded " + other + "'s experience",
              "\"" + m_switchLine + "\", then the load ended in " + library->currentExperienceID);

    // State the apps' own objects hold.
    const Zorvik::NetSession* hosted = Zorvik::NetSessions::GetSessionInfo(Zorvik::SessionGUID::FromBytes(m_other->m_ids.session));
    const Zorvik::NetSession* own = Zorvik::NetSessions::GetSessionInfo(Zorvik::SessionGUID::FromBytes(m_ids.session));
    // Either session may be the one that holds both, so both are searched. Once found, the flag
    // stays set even if a member leaves later.
    for (const Zorvik::NetSession* s : {hosted, own})
        if (s && s->GetMember(Zorvik::ClientGUID::FromBytes(m_ids.client)) &&
            s->GetMember(Zorvik::ClientGUID::FromBytes(m_other->m_ids.client)))
            m_bothMembers = true;
    const std::vector<Zorvik::NetIdentity*> avatars =
        m_parts.layer ? ZorvikLoopback::RemoteAvatars(*m_parts.layer) : std::vector<Zorvik::NetIdentity*>{};
    if (!avatars.empty()) Reach(m_name + " sees " + other + "'s avatar", "a remote avatar spawned in the object layer");
    for (Zorvik::NetIdentity* ident : avatars) {
        Engine::GameObject* go = ident->gameObject();
        auto* avatar = go->GetComponent<Zorvik::NetBehaviourAvatar>();
        auto* clothes = go->GetComponentInChildren<Zorvik::ChangeClothes>(true);
        auto* rez = go->GetComponent<Zorvik::AvatarRezFx>();
        if (!clothes || !rez) continue;
        // Clothes merged, appearance effect finished and a seat taken: an avatar that still lacks
        // one of these is looked at again next round.
        if (!clothes->IsStitched() || !rez->isRezzedIn() || avatar->m_mySeatingIndex < 0) continue;
        // The separate renderers the stitch replaced: switched off with their groups.
        int merged = 0;
        // Counts renderers that are enabled themselves but sit under an inactive object; one that
        // was switched off directly is not counted.
        for (Engine::SkinnedMeshRenderer* smr : go->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
            if (smr->sharedMesh() && smr->enabled && !smr->gameObject()->activeInHierarchy()) ++merged;
        Reach(m_name + " sees " + other + "'s avatar dressed and seated",
              std::to_string(merged) + " meshes merged, seat " + std::to_string(avatar->m_mySeatingIndex));
    }
    Zorvik::NetVoiceReceive* r = Receiver();
    CountLost(r);
    if (r && m_decoderCreated && r->m_framesDecoded > 0 && m_decodedAt_s < 0) {
        // Taken once, at the first decoded frame seen. HeardFrom measures from here, so earlier
        // output is not held against the speaker.
        m_decodedAt_s = m_rt->clock_s();
        Reach(m_name + " decoded " + other + "'s voice", "\"" + m_decoderLine + "\", " + std::to_string(r->m_framesDecoded) +
                                                            " frame(s) decoded");
    }
    if (r && r->Loudness() > Zorvik::MicrophoneProperties::CurrentVoiceThreshold())
        Reach(m_name + " hears " + other + " above the voice threshold",
              "loudness " + std::to_string(r->Loudness()) + " > MicrophoneProperties.VoiceThreshold " +
                  std::to_string(Zorvik::MicrophoneProperties::CurrentVoiceThreshold()) + ", " + VoicePlace(r));
}

// Text for the milestone's detail only; a missing avatar, bone or source gives a phrase instead of
// a distance.
std::string DemoUser::VoicePlace(const Zorvik::NetVoiceReceive* r) {
    // Where the voice plays against where the speaker's avatar has its head.
    const auto* avatar = r->GetComponentInParent<Zorvik::NetBehaviourAvatar>();
    const auto* clothes = avatar ? avatar->gameObject()->GetComponentInChildren<Zorvik::ChangeClothes>(true) : nullptr;
    const Engine::Transform* head = clothes ? clothes->m_head_bone.get() : nullptr;
    if (!head || !r->m_audioSource) return "no head bone or voice source";
    char text[96];
    std::snprintf(text, sizeof text, "voice source %.4f m from the head bone",
                  static_cast<double>(Engine::Vector3::Distance(r->m_audioSource->transform()->position(), head->position())));
    return text;
}

// Predicts the speaker's tone at the louder ear. With tone amplitude 0.5, gains and volume 1,
// minimum distance 1 m, and the source 4 m straight ahead, the distance factor is 0.25 and the pan
// 1. The amplitude is then 0.125 and the level about -21.1 dBFS. No value is returned while there
// is no voice, source or listener.
std::optional<ExpectedLevel> DemoUser::ExpectedFrom(DemoUser& speaker, double toneAmplitude) {
    // The speaker's side: the transmitter's gain (the microphone slider's,
    // once faded in) and the device's input gain.
    double sent = 0;
    {
        // Both gains belong to the speaker's runtime and are read in its scope, which closes
        // before the listener's is entered.
        auto scope = speaker.m_rt->Enter();
        sent = double(Zorvik::NetVoiceTransmit::micGain()) * double(Zorvik::DetectedDevice::micGain());
    }
    auto scope = m_rt->Enter();
    Zorvik::NetVoiceReceive* r = Receiver();
    auto* ears = Engine::Object::FindObjectOfType<Engine::AudioListener>();
    if (!r || !r->voiceObj || !r->m_audioSource || !ears) return std::nullopt;
    // The engine mixer's laws for a 3D source: logarithmic distance
    // (min / d past the source's minimum distance, d clamped to its maximum)
    // and constant power across the listener's right, sqrt2 at the centre.
    const Engine::AudioSource& source = *r->m_audioSource;
    const Engine::Vector3 to = r->voiceObj->transform()->position() - ears->transform()->position();
    const double d = to.magnitude();
    // The lower bounds keep the division below away from zero and the maximum from falling under
    // the minimum.
    const double minD = std::max(double(source.minDistance), 1e-6), maxD = std::max(double(source.maxDistance), minD);
    const double distance = d <= minD ? 1.0 : minD / std::min(d, maxD);
    // p runs from -1 at the left to 1 at the right. A source at the ears has no direction and
    // counts as centred; the clamp catches rounding just past either end.
    const double p = d > 1e-6 ? std::clamp(double(Engine::Vector3::Dot(to, ears->transform()->right())) / d, -1.0, 1.0) : 0.0;
    // At p = 0 both ears get 1; at p = 1 the left gets 0 and the right about 1.41.
    const double left = std::sqrt(2.0) * std::cos((p + 1) * std::numbers::pi / 4);
    const double right = std::sqrt(2.0) * std::sin((p + 1) * std::numbers::pi / 4);
    const double pan = std::max(left, right);
    const double amplitude = toneAmplitude * sent * double(source.volume) * distance * pan;
    ExpectedLevel e;
    // Equal levels go to ear 0, the left one.
    e.ear = left >= right ? 0 : 1;
    // Dividing by the square root of 2 turns a sine's peak into its RMS value. The floor stops the
    // logarithm at -200 dBFS when a gain is 0.
    e.level_dBFS = 20 * std::log10(std::max(amplitude / std::sqrt(2.0), 1e-10));
    e.distance_m = d;
    return e;
}

namespace {
// Output buffered after the head came back still carries the turned pose.
constexpr double kTurnedTail_s = 0.25;
}  // namespace

// Gathers the time limits for the measurement; a limit that is not known yet becomes 1e9, later
// than any clock time in a run. Needs Listen to have made the sink.
Hearing DemoUser::HeardFrom(const DemoUser& speaker) const {
    // Nothing decoded: nothing can be the speaker's voice.
    const double from = m_decodedAt_s >= 0 ? m_decodedAt_s : 1e9;
    HeardOutput heard{m_sink.get(), m_sinkStart_s, from};
    if (m_lookStart_s >= 0) {
        // The look at the ball, and what the output still carries of it.
        heard.turnedFrom_s = m_lookStart_s;
        // A look that has not ended counts as turned to the end of the recording.
        heard.turnedTo_s = (m_lookEnd_s >= 0 ? m_lookEnd_s : 1e9) + kTurnedTail_s;
    }
    heard.levelFrom_s = m_levelFrom_s;
    return HearingReport::Measure(speaker.m_spoken, heard);
}

// One key a call, as a person types; the caller keeps the position in typed. "abc" takes three
// calls that return false and a fourth that confirms the entry and returns true. Without an open
// keyboard nothing is typed and the position stays put.
bool TypeNextKey(const char* text, std::size_t& typed) {
    Zorvik::FlatKeyboard* keyboard = Zorvik::FlatKeyboard::Current();
    if (!keyboard) return false;
    if (typed < std::strlen(text)) {
        const char key = text[typed++];
        // The text goes to the 2D keyboard where there is one, otherwise to the pane's own input
        // string; the confirmation below makes the same choice.
        if (keyboard->keyboard2D)
            keyboard->keyboard2D->Type(keyboard->keyboard2D->text() + key);
        else
            keyboard->InputString += key;
        return false;
    }
    if (keyboard->keyboard2D)
        keyboard->keyboard2D->Finish(Engine::TouchScreenKeyboard::Status::Done);
    else
        keyboard->OnKeyEnter();
    return true;
}

// Measures the tone in windows of 0.1 s (4800 frames) between two frame positions of the
// listener's recording, takes the median for each ear and returns the louder one. A last window
// that does not fit is left out. The result is -200 when no window is loud enough.
double HeardToneLevel(const DemoUser& speaker, const DemoUser& listener, std::size_t from, std::size_t to) {
    constexpr int kOutRate = 48000;
    constexpr double kWindow_s = 0.1;
    // Quieter windows do not carry the tone (the microphone's pauses).
    constexpr double kQuiet_dBFS = -70;
    const HeardAudioSink& out = listener.output();
    // A voice without a tone frequency is measured at 440 Hz.
    const double hz = speaker.spoken().toneHz > 0 ? speaker.spoken().toneHz : 440.0;
    const auto window = static_cast<std::size_t>(kWindow_s * kOutRate);
    double best = -200;
    for (int ear = 0; ear < 2; ++ear) {
        std::vector<double> levels;
        for (std::size_t at = from; at + window <= to && at + window <= out.frames(); at += window) {
            const std::vector<float> w = out.Channel(ear, at, window);
            const double level = ZorvikLoopback::ToneLevelDbfs(w, kOutRate, hz);
            if (level > kQuiet_dBFS) levels.push_back(level);
        }
        if (levels.empty()) continue;
        // Only the middle element has to be in place, so a full sort is not needed. For an even
        // count this is the upper of the two middle ones: index 2 of 4.
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        best = std::max(best, levels[levels.size() / 2]);
    }
    return best;
}

}  // namespace ZorvikDemo
