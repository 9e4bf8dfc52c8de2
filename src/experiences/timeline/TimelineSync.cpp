/*
 * Start launches a coroutine that waits for the sub-scenes and for any configuration hold, turns
 * the timeline names into directors, and starts or prerolls the show by mode. After that, Update
 * calls Synchronise every frame, which compares the session age with the replicated start and
 * stops, seeks or plays each director. Play only sets the two replicated fields and synchronises,
 * so the host's directors follow the same path as those of the other clients.
 */
#include "experiences/timeline/TimelineSync.h"

#include <cmath>
#include <map>
#include <sstream>

#include "experiences/MultiSceneLite.h"
#include "foundation/DelayStartExt.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetSyncTable.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::TimelineSync, "Zorvik.TimelineSync",
                          Engine::Field("mode", &Zorvik::TimelineSync::mode),
                          Engine::Field("prerollTime", &Zorvik::TimelineSync::prerollTime),
                          Engine::Field("timelineNames", &Zorvik::TimelineSync::timelineNames));
// The show's start and playing flag reach every client through the scene
// object's NetAutoObject, from the session host.
ZORVIK_NET_SYNC_FIELDS(Zorvik::TimelineSync, "TimelineSync",
                       Zorvik::NetSync("sessionAgeAtStart", &Zorvik::TimelineSync::sessionAgeAtStart),
                       Zorvik::NetSync("hostIsPlaying", &Zorvik::TimelineSync::hostIsPlaying));

namespace Zorvik {

namespace {

// Default stream formatting drops trailing zeros: 2.5 gives "2.5" and 3 gives "3".
std::string Shortest(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

void TimelineSync::Awake() {
    DelayStartExt::DelayStartForSceneLoad(this);
    multiSceneLite = Engine::Ref<MultiSceneLite>(MultiSceneLite::instance());
}

void TimelineSync::Start() { StartCoroutine(StartUp()); }

bool TimelineSync::Ready() const {
    // A scene without a sub-scene loader counts as loaded, as its mixer takes it.
    return !multiSceneLite ? MultiSceneLite::instance() == nullptr : multiSceneLite->LoadHasFinished;
}

Engine::Coroutine TimelineSync::StartUp() {
    while (!Ready()) {
        Engine::Debug::LogError("Not Ready - multiSceneLite.LoadHasFinished val = False");
        co_await Engine::NextFrame();
    }
    while (heldForConfiguration) co_await Engine::NextFrame();
    Engine::Debug::Log("Resolving...");
    // With duplicate names the coroutine ends here and multiSceneFinished stays false, so Update
    // never synchronises.
    if (!Resolve()) co_return;
    if (mode == Mode::PlayOnAwake && ExperienceSession::GetIsHost()) Play(kStartDelay_s);
    if (mode == Mode::ManualHostTrigger && prerollTime > 0) {
        HoldAtPreroll();
        StartCoroutine(Preroll());
    }
    // If the host's flag has already arrived, this joins the running show at once, overriding the
    // preroll position.
    Synchronise();
    multiSceneFinished = true;
}

bool TimelineSync::Resolve() {
    std::map<std::string, Engine::PlayableDirector*, std::less<>> byName;
    for (Engine::PlayableDirector* director : Engine::Object::FindObjectsOfType<Engine::PlayableDirector>(true)) {
        const std::string& name = director->gameObject()->name();
        // Two directors sharing a name fail the whole resolve, even when timelineNames lists
        // neither of them.
        if (!byName.emplace(name, director).second) {
            Engine::Debug::LogError("TimelineSync: two timeline directors are called '" + name +
                                    "'; the show is not synchronised");
            return false;
        }
    }
    timelineDirectors.clear();
    for (const std::string& name : timelineNames) {
        const auto it = byName.find(name);
        if (it == byName.end()) {
            Engine::Debug::LogError("TimelineSync: no timeline director called '" + name + "'");
            continue;
        }
        timelineDirectors.emplace_back(it->second);
    }
    return true;
}

void TimelineSync::HoldAtPreroll() {
    for (auto& director : timelineDirectors) {
        if (!director) continue;
        // A playing director is stopped first, so that it rests at prerollTime instead of running
        // on from it.
        if (director->state() == Engine::PlayState::Playing) director->Stop();
        director->SetTime(prerollTime);
    }
}

Engine::Coroutine TimelineSync::Preroll() {
    co_await Engine::WaitForSeconds(kPrerollFirstWait_s);
    // The flag is tested after each wait and before each hold, so a show that has started is not
    // pulled back to the preroll.
    while (!hostIsPlaying) {
        Engine::Debug::Log("Sync preroll timelines " + Shortest(prerollTime));
        HoldAtPreroll();
        co_await Engine::WaitForSeconds(kPrerollInterval_s);
    }
}

void TimelineSync::Play(float delay_s) {
    if (!ExperienceSession::GetIsHost()) Engine::Debug::LogError("Can't directly play a timeline if you're not the host");
    NetSession* active = NetObjects::exists() ? NetObjects::ActiveSession() : nullptr;
    if (!active) return;
    hostIsPlaying = true;
    // At session age 120 with a delay of 0.5 the start is 120.5: show time is -0.5 now and reaches
    // 0 half a second later.
    sessionAgeAtStart = static_cast<float>(active->SessionAgeSeconds() + delay_s);
    Synchronise();
}

// False during the start delay too, unless a director already runs, because the flag is set before
// the directors play.
bool TimelineSync::AnyPlaying() const {
    if (!hostIsPlaying) return false;
    for (const auto& director : timelineDirectors)
        if (director && director->state() == Engine::PlayState::Playing) return true;
    return false;
}

void TimelineSync::Synchronise() {
    // Until the host starts the show, a director that began playing by itself is stopped here.
    if (!hostIsPlaying) {
        for (auto& director : timelineDirectors)
            if (director && director->state() == Engine::PlayState::Playing) director->Stop();
        return;
    }
    NetSession* active = NetObjects::exists() ? NetObjects::ActiveSession() : nullptr;
    if (!active) return;
    const double d = active->SessionAgeSeconds() - static_cast<double>(sessionAgeAtStart);
    // The start comes from a peer: a non-finite one starts nothing.
    if (!std::isfinite(d)) return;
    for (auto& director : timelineDirectors) {
        if (!director) continue;
        const bool playing = director->state() == Engine::PlayState::Playing;
        const float off = static_cast<float>(std::fabs(d - director->time()));
        // The start still lies ahead, so the director is left as it is.
        if (d < 0) continue;
        // A playing director at 10.0 s is left alone when the show is at 10.3, but is moved to
        // 10.6 when the show is there.
        if (off < resyncThresholdSeconds && playing) continue;
        // Past its own length a director is neither sought nor replayed, while longer ones carry
        // on.
        if (d >= director->duration()) continue;
        if (off >= resyncThresholdSeconds) director->SetTime(d);
        if (!playing) director->Play();
    }
}

void TimelineSync::Update() {
    // The flag is set last in StartUp, so no frame synchronises before the directors are resolved
    // and prerolled.
    if (multiSceneFinished) Synchronise();
}

}  // namespace Zorvik
