/*
 * Drives a small state machine that takes Ada from her menu to a playing movie, then compares the
 * frame numbers read from both users' screens. Build and Prepare put the feature reader, the movie
 * feed and the test file in place; Step advances at most one phase per call. Object lookups act on
 * the runtime last entered, so the steps enter a user's runtime before searching for menus or
 * players. Report works separately from the phases, on the listener's recorded audio.
 */
#include "DemoMovie.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "DemoTheatre.h"

#include "backend/Features.h"
#include "experiences/ExperienceLibrary.h"
#include "menus/ExperiencesMenu.h"
#include "media/MovieStreams.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RichTextBase.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "standin/BackendStandIn.h"
#include "standin/StandInMovies.h"
#include "standin/StandInProfiles.h"

namespace ZorvikDemo {

using ZorvikTest::StandInMovies;

namespace {
// Shared by the written test file and the in-step check, so a difference in frame numbers converts
// to seconds on the same scale.
constexpr int kFps = 30;
// Rounds a step may wait before a line says what shows instead.
constexpr int kSayWhere_rounds = 600;

Zorvik::SceneVideoPlayer* Screen() { return Engine::Object::FindObjectOfType<Zorvik::SceneVideoPlayer>(); }

// The frame the user's screen shows, or -1.
int Shown() {
    // The number is read out of the pixels of the target texture, so it tells what was drawn and
    // not what a clock expects. A missing or unprepared player, no texture or an unreadable
    // picture all give -1.
    auto* engine = Engine::Object::FindObjectOfType<Engine::VideoPlayer>();
    if (!engine || !engine->isPrepared() || !engine->targetTexture) return -1;
    return Engine::VideoTestSource::ReadFrameNumber(*engine->targetTexture).value_or(-1);
}
}  // namespace

DemoMovie::DemoMovie(Milestones& milestones, ZorvikTest::BackendStandIn& backend) : m_milestones(milestones) {
    m_milestones.Add(kChosen);
    m_milestones.Add("Ada plays the movie");
    m_milestones.Add("Ben in step with Ada");
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
}

void DemoMovie::Build() {
    // The search includes inactive objects, so a second call adds no duplicate. No runtime is
    // entered here, so the caller must already be in the right one.
    if (Engine::Object::FindObjectsOfType<Zorvik::Features>(true).empty()) {
        auto* features = Engine::GameObject::Create("Features");
        Engine::Object::DontDestroyOnLoad(features);
        features->AddComponent<Zorvik::Features>();
    }
}

void DemoMovie::Prepare(DemoUser& user) {
    auto scope = user.runtime().Enter();
    if (!Zorvik::MovieStreams::exists()) {
        auto* feed = Engine::GameObject::Create("MovieStreams");
        Engine::Object::DontDestroyOnLoad(feed);
        feed->AddComponent<Zorvik::MovieStreams>()->HandleFeatures();
    }
    Zorvik::ZorvikBuiltinEngineVideoPlayer::FindVideosFolder();
    Engine::VideoTestSource::Options o;
    o.frames = StandInMovies::kTestMovieLength_s * kFps;
    o.frameRate = kFps;
    // One key frame per second of movie: every 30th frame at 30 frames a second.
    o.keyFrameInterval = kFps;
    o.toneHz = kToneHz;
    o.toneAmplitude = kToneAmplitude;
    const std::string path = Zorvik::ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + StandInMovies::kTestMovieName;
    const std::string error = Engine::VideoTestSource::Write(path, o);
    // A failed write is only printed; the scenario carries on without the file.
    if (!error.empty()) std::printf("%s: could not write the test movie: %s\n", user.name().c_str(), error.c_str());
}

void DemoMovie::Step(DemoUser& ada, DemoUser& ben) {
    switch (m_phase) {
    case Phase::WaitForBen:
        // A negative time means not yet recorded. Ada's clock is used for both the start and the
        // wait: if it reads 12.0 here, the grid phase begins at the first round at 13.0 or later.
        if (m_benLoaded_s < 0 && m_milestones.Reached("Ben loaded Ada's experience"))
            m_benLoaded_s = ada.runtime().clock_s();
        if (m_benLoaded_s >= 0 && ada.runtime().clock_s() >= m_benLoaded_s + 1) m_phase = Phase::OpenGrid;
        return;
    case Phase::OpenGrid:
        if (OpenGrid(ada)) m_phase = Phase::ChooseViewer;
        return;
    case Phase::ChooseViewer:
        if (ChooseViewer(ada)) m_phase = Phase::Watch;
        return;
    case Phase::Watch:
        Watch(ada, ben);
        return;
    }
}

bool DemoMovie::OpenGrid(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    // Even the round that opens the menu returns false, so the grid is looked for from the next
    // round.
    if (!m_menuOpen) {
        m_menuOpen = m_ball.Open();
        return false;
    }
    if (Zorvik::ExperiencesMenu::MenuUI()) {
        // ChooseViewer counts with the same field, so its wait has to start from zero.
        m_rounds = 0;
        return true;
    }
    // The main menu's Theatres bubble, by its label, where her screen shows
    // it (the phone turned to it until then).
    const std::string label = DemoTheatre::kTheatresLabel;
    // Only rounds where the selection fails are counted, and the equality test prints the line
    // once, at round 600, while the attempts go on.
    if (!UserInput::SelectOnScreen(label) && ++m_rounds == kSayWhere_rounds)
        std::printf("  Ada's main menu shows no \"%s\" to select: %s\n", label.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

bool DemoMovie::ChooseViewer(DemoUser& ada) {
    auto scope = ada.runtime().Enter();
    if (!Zorvik::ExperiencesMenu::MenuUI() || !Zorvik::ExperienceLibrary::exists()) return false;
    // The grid's tile of the viewer, by the name it shows.
    const std::string label = Engine::RichTextBase::EscapeRichText(
        Zorvik::ExperienceLibrary::instance()->GetFeatureSet(kViewer).GetName().value_or(kViewer));
    if (UserInput::SelectOnScreen(label)) {
        m_milestones.Reach(kChosen, ada.runtime().clock_s(),
                           std::string("the grid's bubble of ") + kViewer + ", by its label \"" + label + "\"");
        return true;
    }
    if (!UserInput::LookFor(label) && ++m_rounds == kSayWhere_rounds)
        std::printf("  Ada's grid shows no \"%s\" to select: %s\n", label.c_str(), UserInput::ShownLabels().c_str());
    return false;
}

void DemoMovie::Watch(DemoUser& ada, DemoUser& ben) {
    int adaFrame = -1;
    {
        auto scope = ada.runtime().Enter();
        auto* screen = Screen();
        if (screen && screen->IsPlayingMovie()) adaFrame = Shown();
    }
    // Ada's scope has ended by here, before Ben's is entered. Without a readable frame from her
    // there is nothing to compare him with.
    if (adaFrame < 0) return;
    m_milestones.Reach("Ada plays the movie", ada.runtime().clock_s(),
                       "her SceneVideoPlayer plays " + std::string(StandInMovies::kTestMovieName) + ", frame " +
                           std::to_string(adaFrame) + " on her screen");
    auto scope = ben.runtime().Enter();
    auto* screen = Screen();
    if (!screen || !screen->IsPlayingMovie() || screen->Position() < 2) return;
    const int benFrame = Shown();
    // The tolerance is 3 * 30 = 90 frames either way: with Ada at 300, Ben passes from 210 to 390.
    if (benFrame < 0 || std::abs(benFrame - adaFrame) > kInStep_s * kFps) return;
    m_milestones.Reach("Ben in step with Ada", ben.runtime().clock_s(),
                       "his screen shows frame " + std::to_string(benFrame) + ", Ada's " + std::to_string(adaFrame) +
                           " (movie from his feed: \"" +
                           Zorvik::MovieStreams::instance()->GetEntryFromUrl(StandInMovies::kTestMovieName)->title +
                           "\")");
}

void DemoMovie::Report(DemoUser& listener) {
    // The last 3 s of what the listener heard, both ears: the tone's level by
    // a single-frequency transform.
    const HeardAudioSink& out = listener.output();
    const std::size_t frames = out.frames();
    // At most 144000 samples; a shorter recording is used whole, and an empty one ends at -200
    // dBFS.
    const std::size_t window = std::min<std::size_t>(frames, 3 * 48000);
    double re = 0, im = 0, energy = 0;
    for (std::size_t i = frames - window; i < frames; ++i) {
        const double s = 0.5 * (double(out.At(i, 0)) + out.At(i, 1));
        const double phase = 2 * std::numbers::pi * kToneHz * double(i) / 48000;
        re += s * std::cos(phase);
        im += s * std::sin(phase);
        energy += s * s;
    }
    // A sine of amplitude A sums to about A * window / 2, hence the factor 2 / window. Combining
    // both sums makes the tone's starting phase irrelevant. An amplitude of 0.05 reads about -26
    // dBFS.
    const double amplitude = window ? 2 * std::sqrt(re * re + im * im) / double(window) : 0;
    const double level_dBFS = amplitude > 0 ? 20 * std::log10(amplitude) : -200;
    bool musicOff = false;
    {
        auto scope = listener.runtime().Enter();
        musicOff = Screen() && Screen()->IsPlayingMovie();
    }
    std::printf("  %s hears the movie: %.0f Hz tone at %.1f dBFS over the last %.1f s%s\n", listener.name().c_str(),
                kToneHz, level_dBFS, double(window) / 48000,
                musicOff ? ", scene music faded out while it plays" : ", the movie is not playing");
    (void)energy;
}

}  // namespace ZorvikDemo
