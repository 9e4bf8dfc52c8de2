#include "DemoTheatre.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "DemoEditor.h"
#include "DemoInput.h"
#include "backend/Features.h"
#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/LocalizedStrings.h"
#include "media/MovieButton.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_2DControls.h"
#include "media/MovieUI_ContentInfo.h"
#include "media/MovieUI_Menu.h"
#include "media/SceneVideoPlayer.h"
#include "menus/ExperiencesMenu.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/ui/RichTextBase.h"
#include "platform/video/VideoTestSource.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInMovies.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInVideoService.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/panes/DialogBox.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace ZorvikDemo {

using Zorvik::MovieStreams;
using ZorvikTest::StandInMovies;

namespace {

constexpr const char* kTheatre = MovieStreams::PlayerSceneID;

// A movie of numbered frames without a sound track (the voices' tones stay
// the only ones the hearing report finds), as the service's file.
std::vector<std::uint8_t> Movie(int seconds) {
    // The process id and the length are both in the name, so two demos running at once, or the
    // tutorial and the movie of one demo, do not write over each other's file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zorvik-demo-theatre-" + std::to_string(::getpid()) + "-" + std::to_string(seconds) + ".mkv"))
                                 .string();
    Engine::VideoTestSource::Options o;
    o.frameRate = DemoTheatre::kFps;
    o.frames = seconds * DemoTheatre::kFps;
    // An interval equal to the frame rate puts a key frame at each second: with kFps 10, a movie
    // of 90 s has 900 frames and a key frame every 10.
    o.keyFrameInterval = DemoTheatre::kFps;
    o.toneHz = 0;
    const std::string error = Engine::VideoTestSource::Write(path, o);
    if (!error.empty()) std::printf("the theatre's movie could not be written: %s\n", error.c_str());
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With an error code the removal reports a failure instead of throwing; the bytes are already
    // in memory by then.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return bytes;
}

// Null while the runtime has no feed yet, so callers test the pointer before use.
MovieStreams* Feed() { return MovieStreams::exists() ? MovieStreams::instance() : nullptr; }

// While a load is running the answer is false, even if the current experience already carries the
// theatre's ID.
bool InTheatre() {
    auto* library = Zorvik::ExperienceLibrary::exists() ? Zorvik::ExperienceLibrary::instance() : nullptr;
    return library && !library->IsLoading() && library->currentExperience &&
           library->currentExperience->experienceID == kTheatre;
}

Zorvik::SceneVideoPlayer* ScenePlayer() {
    MovieStreams* feed = Feed();
    return feed ? feed->videoPlayer.get() : nullptr;
}

// The streaming player's position in seconds, or -1 while it does not play.
double Position() {
    // The seek position is in milliseconds: 1500 gives 1.5. The -1 for a missing or stopped player
    // fails the callers' "> 0" and "> 1" tests, so they need no check of their own.
    auto* player = Engine::Object::FindObjectOfType<Zorvik::ZorvikVimeoVideoPlayer>();
    if (!player || !player->IsPlaying()) return -1;
    return player->GetSeekPosition() / 1000.0;
}

// The movie name is optional, so it is tested before it is compared; a screen that plays without a
// name counts as playing something else.
bool Plays(const std::string& link) {
    Zorvik::SceneVideoPlayer* screen = ScenePlayer();
    return screen && screen->IsPlayingMovie() && screen->MovieName() && *screen->MovieName() == link;
}

Zorvik::DialogBox* Disclaimer() {
    return EditorTaps::DialogWithText(EditorTaps::Text(Zorvik::LocalizedStrings::Notifications_Video_Disclaimer));
}

bool Active(Zorvik::BubbleNode2* bubble) { return bubble && bubble->gameObject()->activeInHierarchy(); }

// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

}  // namespace

// With onScreen each failed round counts towards the line. Without it, a round in which LookFor
// finds the label does not count, since the phone is still turning to it. m_rounds is shared by
// the phases and goes back to 0 on a successful selection.
bool DemoTheatre::SelectByLabel(const std::string& label, const char* where, bool onScreen) {
    if (onScreen ? UserInput::SelectOnScreen(label) : UserInput::Select(label)) {
        m_rounds = 0;
        return true;
    }
    if ((onScreen || !UserInput::LookFor(label)) && ++m_rounds == kSayWhere_rounds)
        std::printf("  Ada's %s shows no \"%s\" to select: %s\n", where, label.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

void DemoTheatre::AddMilestones(Milestones& milestones) {
    for (const char* name : {"Ada entered the theatre", "Ada's tutorial movie plays", "Ada answered the disclaimer",
                             "Ada pressed Browse Videos", "Ada picked a movie", "Ada pressed Play",
                             "Ada plays the theatre's movie", "Ben plays the movie", "Ben's panel shows no Play"})
        milestones.Add(name);
}

// The feed is parsed and extended rather than replaced, which keeps the entries it came with. The
// entry's url is the same string as m_movie, and Plays relies on that match to recognise the movie
// in both runtimes.
DemoTheatre::DemoTheatre(Milestones& milestones, ZorvikTest::BackendStandIn& backend)
    : m_milestones(milestones), m_service(std::make_unique<ZorvikTest::StandInVideoService>()) {
    m_service->Start();
    m_tutorial = m_service->AddVideo(1357, "Welcome to the theatre", Movie(kTutorial_s), 360, kTutorial_s);
    m_movie = m_service->AddVideo(2468, kMovieTitle, Movie(kMovie_s), 360, kMovie_s);
    nlohmann::json feed = nlohmann::json::parse(StandInMovies::FeedDocument());
    feed["movies"].push_back({{"title", kMovieTitle},
                              {"url", m_movie},
                              {"theatre", kTheatre},
                              {"layoutType", "2D"},
                              {"duration", kMovie_s},
                              {"comfort", 1},
                              {"category", "Test"}});
    backend.SetDocument(StandInMovies::kFeedPath, feed.dump());
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    std::printf("Video service stand-in on %s\n", m_service->URL().c_str());
}

DemoTheatre::~DemoTheatre() { m_service->Stop(); }

// Adds the reader only where the search finds none, so a start that has already placed one keeps
// it.
void DemoTheatre::Build() {
    // The boot's features reader: the account's features document turns the
    // theatres on, and its update lists the theatre among the experiences.
    if (Engine::Object::FindObjectsOfType<Zorvik::Features>(true).empty()) {
        auto* features = Engine::GameObject::Create("Features");
        Engine::Object::DontDestroyOnLoad(features);
        features->AddComponent<Zorvik::Features>();
    }
}

void DemoTheatre::Prepare(DemoUser& user) {
    auto scope = user.runtime().Enter();
    auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
    device.Set("/settings/vimeoURL", m_service->URL());
    device.Set("/settings/vimeoToken", m_service->token());
    device.Set("/settings/tutorialMovie", m_tutorial);
    if (!MovieStreams::exists()) {
        auto* feed = Engine::GameObject::Create("MovieStreams");
        Engine::Object::DontDestroyOnLoad(feed);
        feed->AddComponent<MovieStreams>()->HandleFeatures();
    }
    Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/MediaModule")));
    // The user has chosen a reality (the phone's view, or the headset's
    // virtual one), as the boot's reality switch records it.
    Engine::Runtime::Get().Service<Zorvik::ZorvikDynamicReality::Statics>().m_reality_setup = true;
}

// Called once a round with the time left in the run. False means the visit goes on; true means Ben
// may ask to join, whether the movie plays or the visit was skipped or given up. The milestones
// tell these cases apart, not the return value.
bool DemoTheatre::Alone(DemoUser& ada, double left_s) {
    if (m_phase == Phase::Done) return true;
    auto scope = ada.runtime().Enter();
    const double now = ada.runtime().clock_s();
    // The limit runs from the moment Enter is left, not from the first call: a visit started at
    // 12.0 s is given up once the clock passes 32.0 s. Waiting for the library in Enter is
    // therefore not timed here.
    if (m_phase != Phase::Enter && now - m_started_s > kLimit_s) {
        std::printf("[%7.2f s] Ada's visit to the theatre did not finish in %.0f s\n", now, kLimit_s);
        m_phase = Phase::Done;
        return true;
    }
    MovieStreams* feed = Feed();
    switch (m_phase) {
        case Phase::Enter: {
            // Checked on each round spent in Enter, so a slow library load can still use up the
            // time: with 19.9 s left the visit is skipped and none of its milestones is reached.
            if (left_s < kLimit_s) {
                m_phase = Phase::Done;
                return true;
            }
            auto* library = Zorvik::ExperienceLibrary::exists() ? Zorvik::ExperienceLibrary::instance() : nullptr;
            if (!library || library->IsLoading() || !library->currentExperience) return false;
            m_started_s = now;
            m_phase = Phase::Menu;
            return false;
        }
        case Phase::Menu:
            // Her menu by its ball, then its Theatres bubble by its label
            // where her screen shows it.
            if (!m_ball.Open()) return false;
            // Looked at before selecting, so the bubble is not tapped again once the grid is open.
            if (Zorvik::ExperiencesMenu::MenuUI()) {
                m_rounds = 0;
                m_phase = Phase::Grid;
                return false;
            }
            SelectByLabel(kTheatresLabel, "main menu", true);
            return false;
        case Phase::Grid: {
            // The theatre's tile, by the name it shows.
            const std::string name = Engine::RichTextBase::EscapeRichText(
                Zorvik::ExperienceLibrary::instance()->GetFeatureSet(kTheatre).GetName().value_or(kTheatre));
            // The tap alone does not prove arrival; Entering waits until the library reports the
            // theatre loaded.
            if (SelectByLabel(name, "theatres grid", true)) {
                m_rounds = 0;
                m_phase = Phase::Entering;
            }
            return false;
        }
        case Phase::Entering:
            if (InTheatre())
                m_milestones.Reach("Ada entered the theatre", now, std::string("her experience is \"") + kTheatre + "\"");
            // A position above 0 shows that the tutorial is really moving; a player that is open
            // but still at its first frame, or not playing at all, keeps the phase waiting.
            if (InTheatre() && Plays(m_tutorial) && Position() > 0) {
                m_milestones.Reach("Ada's tutorial movie plays", now,
                                   "her SceneVideoPlayer streams " + m_tutorial + ", at " + std::to_string(Position()) +
                                       " s; profile flag " + MovieStreams::Prefkey_VideoTutorialSeen + " set: " +
                                       (Zorvik::Profile::instance()->HasCompleted(MovieStreams::Prefkey_VideoTutorialSeen)
                                            ? "yes"
                                            : "no"));
                m_phase = Phase::Disclaimer;
            }
            return false;
        case Phase::Disclaimer:
            // Its OK where it shows on her screen.
            if (Disclaimer())
                UserInput::AnswerOnScreen(EditorTaps::Text(Zorvik::LocalizedStrings::Notifications_Video_Disclaimer),
                                          Zorvik::DialogButtons::OK);
            // The phase ends on the feed's own flag and not on the tap, so the answer is tried
            // again each round while the dialog is still up.
            if (feed && feed->HasWatchedDisclaimer) {
                m_milestones.Reach("Ada answered the disclaimer", now, "she pressed its OK; the feed has it watched");
                m_phase = Phase::Browse;
            }
            return false;
        case Phase::Browse: {
            // The grid is tested twice. The first test holds back the tap once the movie's tile
            // exists; the second, after the tap, lets the phase move on in the same round if the
            // grid opened at once.
            if (!(feed && Zorvik::MovieUI_Menu::exists() && Zorvik::MovieUI_Menu::instance()->GetNodeFromTitle(kMovieTitle)))
                SelectByLabel(Zorvik::MovieButton::kLabel, "theatre", true);
            if (feed && Zorvik::MovieUI_Menu::exists() && Zorvik::MovieUI_Menu::instance()->GetNodeFromTitle(kMovieTitle)) {
                m_milestones.Reach("Ada pressed Browse Videos", now,
                                   std::string("her \"") + Zorvik::MovieButton::kLabel + "\" bubble opened the movie grid");
                m_phase = Phase::Pick;
            }
            return false;
        }
        case Phase::Pick: {
            // The movie's tile, by the title it shows.
            if (feed && !feed->IsContentInfoShowing()) {
                ++m_rounds;
                // The three conditions run in order: press the tile if it shows, else turn towards
                // it, and only when neither works compare the count. The line can thus appear in
                // round 600 alone, and only if the title was nowhere to be found in that round.
                if (!UserInput::PressOnScreen(UserInput::Showing(kMovieTitle)) &&
                    !UserInput::LookForItem([](const std::string&, const std::string& text) { return text == kMovieTitle; }) &&
                    m_rounds == kSayWhere_rounds)
                    std::printf("  Ada's movie grid shows no \"%s\": %s\n", kMovieTitle, UserInput::ShownTexts().c_str());
            }
            // An open info panel is not enough: its Play bubble must be active, because the next
            // phase selects that bubble by its label.
            if (feed && feed->IsContentInfoShowing() && feed->contentInfo && Active(feed->contentInfo->OptionPlay.get())) {
                m_milestones.Reach("Ada picked a movie", now,
                                   std::string("\"") + kMovieTitle + "\" in her grid; its info panel offers Play");
                m_phase = Phase::Play;
            }
            return false;
        }
        case Phase::Play:
            if (SelectByLabel(Zorvik::MovieUI_ContentInfo::kPlayLabel, "info panel", true)) {
                m_milestones.Reach("Ada pressed Play", now, "on the info panel of \"" + std::string(kMovieTitle) + "\"");
                m_phase = Phase::Playing;
            }
            return false;
        case Phase::Playing:
            // Plays compares the link, so a tutorial still on the screen does not count, and more
            // than a second must have been played.
            if (Plays(m_movie) && Position() > 1) {
                m_milestones.Reach("Ada plays the theatre's movie", now,
                                   "her SceneVideoPlayer streams " + m_movie + ", at " + std::to_string(Position()) + " s");
                m_phase = Phase::Done;
                return true;
            }
            return false;
        case Phase::Done: return true;
    }
    return false;
}

// Ada's position is read in a scope of its own that closes before Ben's runtime is entered. The
// two readings come from the same round, which lets the milestone's detail set them side by side.
void DemoTheatre::Step(DemoUser& ada, DemoUser& ben) {
    if (!m_milestones.Reached("Ada plays the theatre's movie")) return;
    double adaAt = -1;
    {
        auto scope = ada.runtime().Enter();
        adaAt = Position();
    }
    auto scope = ben.runtime().Enter();
    if (!InTheatre() || !Plays(m_movie)) return;
    const double benAt = Position();
    if (benAt > 1)
        m_milestones.Reach("Ben plays the movie", ben.runtime().clock_s(),
                           "his SceneVideoPlayer streams " + m_movie + ", at " + std::to_string(benAt) + " s, Ada's at " +
                               std::to_string(adaAt) + " s");
    MovieStreams* feed = Feed();
    Zorvik::MovieUI_2DControls* panel = feed ? feed->playerControls.get() : nullptr;
    // The panel is judged only after Ben's movie has been seen playing and while his controls are
    // up. A hidden panel shows no Play either, and would otherwise pass the check without proving
    // anything.
    if (!m_milestones.Reached("Ben plays the movie") || !panel || !panel->gameObject()->activeInHierarchy()) return;
    const bool buttons = panel->controlsGroup && panel->controlsGroup->activeInHierarchy();
    // Play can be offered in two places, on the playback controls and on the info panel; both must
    // be without it.
    const bool play = Active(panel->Button_Play.get()) ||
                      (feed->contentInfo && Active(feed->contentInfo->OptionPlay.get()));
    if (!buttons && !play)
        m_milestones.Reach("Ben's panel shows no Play", ben.runtime().clock_s(),
                           std::string("his playback controls are up with the guest's look") +
                               (panel->BGforGuest && panel->BGforGuest->activeSelf() ? " (BGforGuest)" : "") +
                               " and no Play or host buttons");
}

}  // namespace ZorvikDemo
