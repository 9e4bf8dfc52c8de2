/*
 * Runs a theatre visit from two load events. After a load, OnPostLoadExperience subscribes the
 * feed to host changes and starts RunMoviePlayerScene, a coroutine that suspends until each
 * screen, pause or answer is ready. Before the next load, OnPreLoadExperience stops that task,
 * lets the feed prepare to leave and drops the subscription. The scene can change during any
 * suspension, so the task watches the player through a Ref and looks it up again late in the flow.
 */
#include "media/MovieFlow.h"

#include <string>

#include "backend/Profile.h"
#include "facts/ExperienceLoadEvents.h"
#include "facts/ExperienceView.h"
#include "facts/MediaSources.h"
#include "facts/OnboardingState.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_Menu.h"
#include "media/SceneVideoPlayer.h"
#include "media/TheatreControl.h"
#include "media/VideoCarousel.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::MovieFlow, "Zorvik.MovieFlow");

namespace Zorvik {

namespace {

void Log(const std::string& s) { Engine::Debug::Log(s); }

MovieStreams* Feed() { return MovieStreams::exists() ? MovieStreams::instance() : nullptr; }

// The current experience is a loaded theatre (not a stub).
bool CurrentIsTheatre() {
    if (!ExperienceView::Exists()) return false;
    return !ExperienceView::Stub() && MovieStreams::isInTheatre(ExperienceView::ExperienceID());
}

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Null both without a TheatreControl and when the control has no carousel, so callers test the
// result.
VideoCarousel* Carousel() {
    TheatreControl* control = TheatreControl::exists() ? TheatreControl::instance() : nullptr;
    return control ? control->videoCarousel.get() : nullptr;
}

}  // namespace

void MovieFlow::Start() {
    EventHandlers::Add(MakeHandler(this, &MovieFlow::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &MovieFlow::OnPreLoadExperience));
    m_subscribed = true;
}

void MovieFlow::OnDestroy() {
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &MovieFlow::OnPostLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &MovieFlow::OnPreLoadExperience));
        m_subscribed = false;
    }
    // Covers destruction while a theatre is still loaded, when no pre-load event has dropped the
    // handler yet.
    SubscribeHostChange(false);
}

void MovieFlow::SubscribeHostChange(bool on) {
    // Asking for the state already held does nothing, so loading one theatre after another cannot
    // add the handler twice.
    if (on == m_hostChangeSubscribed) return;
    MovieStreams* feed = Feed();
    if (!feed) return;
    auto& events = NetSession::AllSessions();
    if (on)
        events.OnHostChanged.Add(MakeHandler(feed, &MovieStreams::HandleOnHostChanged));
    else
        events.OnHostChanged.Remove(MakeHandler(feed, &MovieStreams::HandleOnHostChanged));
    // Reached only when a feed was found, so a call made without one leaves the flag as it was and
    // a later call can still do the work.
    m_hostChangeSubscribed = on;
}

void MovieFlow::OnPostLoadExperience(const void*, PostLoadExperience&) {
    if (!ExperienceView::Exists() || ExperienceView::Stub()) return;
    const std::string id = ExperienceView::ExperienceID();
    Log("MovieFlow.OnPostLoadExperience " + id);
    MovieStreams* feed = Feed();
    // Cleared for every loaded experience that is not a stub, theatre or not, which is why it
    // comes before the check that returns for the others.
    if (feed) feed->leavingScene = false;
    if (!feed || !OnboardingFacts::Completed() || !MovieStreams::isInTheatre(id)) return;
    SubscribeHostChange(true);
    m_task = StartCoroutine(RunMoviePlayerScene());
}

void MovieFlow::OnPreLoadExperience(const void*, PreLoadExperience&) {
    // Asks about the experience being left, not the one about to load; leaving anything but a
    // theatre needs no tear-down.
    if (!CurrentIsTheatre()) return;
    // Stopped before the feed prepares to leave, so the task cannot resume and add screens or
    // start a movie in a scene that is going away.
    if (m_task) StopCoroutine(m_task);
    if (MovieStreams* feed = Feed()) feed->PrepareToLeaveScene();
    SubscribeHostChange(false);
}

// Ends early in three ordinary cases: there is no feed, the device is not supported, or a movie is
// already playing. The order of the steps matters, since each uses what earlier ones built or
// waited for.
Engine::Coroutine MovieFlow::RunMoviePlayerScene() {
    auto reality = Engine::WaitUntil([] { return ZorvikDynamicReality::userHasSelectedReality(); });
    co_await reality;
    auto profile = Engine::WaitUntil([] { return Profile::exists() && Profile::instance()->IsReady(); });
    co_await profile;
    MovieStreams* feed = Feed();
    if (!feed) co_return;
    Log("MovieFlow.RunMoviePlayerScene");
    // Built before the device check, which may have to show its message at once.
    auto errorScreen = StartCoroutine(feed->AddErrorScreen());
    co_await errorScreen;
    if (!DetectedDevice::supportsVimeo) {
        feed->ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_NotSupported), false, kErrorShown_s);
        co_return;
    }
    auto content = StartCoroutine(feed->LoadMovieContentTemplate());
    co_await content;
    auto loading = StartCoroutine(feed->AddLoadingScreen());
    co_await loading;
    auto controls = StartCoroutine(feed->AddVideoControls());
    co_await controls;
    auto frame = Engine::NextFrame();
    co_await frame;

    MovieUI_Menu* menu = MovieUI_Menu::exists() ? MovieUI_Menu::instance() : nullptr;
    if (!menu) Engine::Debug::LogError("MovieFlow.RunMoviePlayerScene - no MovieUI_Menu in the theatre");
    // A menu's own answer wins even when it is null; the feed's player is used only when there is
    // no menu.
    SceneVideoPlayer* player = menu ? menu->FindPlayer() : feed->videoPlayer.get();
    Engine::Ref<SceneVideoPlayer> held(player);
    if (player && player->IsPlayingMovie()) {
        // A guest arriving mid-screening: the host's movie reached the player
        // before the panel above was built, so the player could not show it.
        if (!ExperienceSession::GetIsHost())
            if (MovieUI_2DControls* controls = feed->ShowVideoControls(true))
                if (auto title = player->GetMovieTitle()) controls->setTitle(*title);
        Log("MovieFlow.RunMoviePlayerScene - a movie is already playing; done");
        co_return;
    }

    const std::string current = ExperienceView::ExperienceID();
    const bool seen = Profile::exists() && Profile::instance()->HasCompleted(MovieStreams::Prefkey_VideoTutorialSeen);
    const std::string tutorial = MovieStreams::tutorialMovie();
    // All of these must hold for the tutorial. A host who is alone but has seen it before has seen
    // == true, so unless AlwaysDoWelcomes is set the flow takes the else branch and only pauses
    // 0.25 s.
    if (current == MovieStreams::PlayerSceneID && ExperienceSession::GetIsHost() && ExperienceSession::GetIsAlone() &&
        player && !tutorial.empty() && (!seen || MovieStreams::AlwaysDoWelcomes)) {
        player->PlayMovie(tutorial, SceneVideoPlayer::ControlStyle::None);
        feed->ShowVideoControls(true);
        // An emptied Ref also ends the wait; otherwise a player destroyed before it starts would
        // hold the task here for good.
        auto started = Engine::WaitUntil([held] { return !held || held->IsPlayingMovie(); });
        co_await started;
        // Recorded at the start of playback rather than the end, so a visitor who leaves halfway
        // is not shown the tutorial again.
        if (Profile::exists()) Profile::instance()->SetCompleted(MovieStreams::Prefkey_VideoTutorialSeen);
        Log("MovieFlow.RunMoviePlayerScene - tutorial movie started");
        // Stays set through the rest of the tutorial and the disclaimer, and is cleared once both
        // are over.
        MovieStreams::MenuButtonDisabled = true;
        auto ended = Engine::WaitUntil([held] { return !held || !held->IsPlayingMovie(); });
        co_await ended;
        auto settle = Engine::WaitForSecondsRealtime(kTutorialSettle_s);
        co_await settle;
        // Kept off through the disclaimer; the last step of the flow turns it on.
        if (VideoCarousel* carousel = Carousel()) carousel->EnableCarousel(false);
        Log("MovieFlow.RunMoviePlayerScene - tutorial movie ended");
        auto after = Engine::WaitForSecondsRealtime(kTutorialSettle_s);
        co_await after;
    } else {
        auto settle = Engine::WaitForSecondsRealtime(kTutorialSettle_s);
        co_await settle;
    }

    if (MovieStreams::AlwaysDoWelcomes || !feed->HasWatchedDisclaimer) {
        // A disclaimer left unanswered on an earlier visit is still up (it
        // outlives the scene): wait for that one rather than stack another.
        if (!MediaSources::DisclaimerUp()) {
            auto disclaimer = MediaSources::RunDisclaimer();
            co_await disclaimer;
        }
        // Passes at once when the flag is already true, as it can be when AlwaysDoWelcomes alone
        // led here.
        auto watched = Engine::WaitUntil([] { return !MovieStreams::exists() || MovieStreams::instance()->HasWatchedDisclaimer; });
        co_await watched;
    }

    MovieStreams::MenuButtonDisabled = false;
    // The tutorial and the disclaimer can take long, so the menu is asked again for its player and
    // the Ref is renewed.
    if (menu && MovieUI_Menu::exists()) player = MovieUI_Menu::instance()->FindPlayer();
    held = Engine::Ref<SceneVideoPlayer>(player);
    auto settle = Engine::WaitForSecondsRealtime(kMenuSettle_s);
    co_await settle;

    // A movie may have started during the waits above; the button and the carousel are then left
    // out.
    if (held && held->IsPlayingMovie()) {
        Log("MovieFlow.RunMoviePlayerScene - a movie is playing; done");
        co_return;
    }
    const std::string theatre = feed->SelectedTheatre();
    // The error needs both an empty list and a real theatre. No titles with a selection that is
    // not a theatre still gives the button, as does a theatre with one title.
    if (!feed->GetVideoTitlesForTheatre(theatre).empty() || !MovieStreams::isInTheatre(theatre))
        feed->ShowMovieMenuButton();
    else
        feed->ShowErrorMessage(Text(LocalizedStrings::Notifications_Error_NoVideos), true, kErrorShown_s);
    if (VideoCarousel* carousel = Carousel())
        carousel->EnableCarousel(true);
    else
        Engine::Debug::LogWarning("MovieFlow.RunMoviePlayerScene - no TheatreControl or no carousel in the theatre");
    Log("MovieFlow.RunMoviePlayerScene End");
}

}  // namespace Zorvik
