// Timelines with screen-fader clips: their data reads by name, a timeline
// naming them loads and plays to its end, and playing it fades nothing (the
// screen fade stays clear, the track's image keeps its colour).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/sessions/SessionCoreComponents.h"
#include "platform/animation/PlayableBehaviourRegistry.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "support/RuntimeHarness.h"
#include "xr/fade/ScreenFade.h"
#include "xr/fade/ScreenFaderBehaviour.h"
#include "xr/fade/ScreenFaderClip.h"
#include "xr/fade/ScreenFaderMixerBehaviour.h"
#include "xr/fade/ScreenFaderTrack.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Zorvik::ScreenFaderBehaviour;
using Zorvik::ScreenFaderClip;
using Zorvik::ScreenFaderMixerBehaviour;
using Zorvik::ScreenFaderTrack;

// Compares channel by channel, so a failure names the channel that differs, with the small
// rounding margin of EXPECT_FLOAT_EQ.
void ExpectColour(const Color& c, const Color& want) {
    EXPECT_FLOAT_EQ(c.r, want.r);
    EXPECT_FLOAT_EQ(c.g, want.g);
    EXPECT_FLOAT_EQ(c.b, want.b);
    EXPECT_FLOAT_EQ(c.a, want.a);
}

TEST(ScreenFaderTimeline, ClipAndMixerDataReadByNameWithTheirDefaults) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::RegisterSessionCoreComponents();
    // Fatal checks, because the Create calls below take these same names and their results are
    // dereferenced.
    ASSERT_TRUE(Engine::PlayableBehaviourRegistry::Find(ScreenFaderTrack::kClipBehaviour));
    ASSERT_TRUE(Engine::PlayableBehaviourRegistry::Find(ScreenFaderTrack::kMixerBehaviour));
    EXPECT_EQ(ScreenFaderTrack().kind, Engine::TrackKind::Playable);

    // One context serves the reads in this test. A reference to a scene object is not resolved
    // while reading but queues up here until TakeDeferred hands it out.
    Engine::FieldReadContext ctx;
    // No fields are given, so the colour checked is the behaviour's own default, opaque black.
    auto plain = Engine::PlayableBehaviourRegistry::Create(ScreenFaderTrack::kClipBehaviour, nlohmann::json::object(), ctx);
    // Proves that the registry built this type, which the static_cast on the next line relies on.
    ASSERT_TRUE(dynamic_cast<ScreenFaderBehaviour*>(plain.get()));
    ExpectColour(static_cast<ScreenFaderBehaviour&>(*plain).color, Color(0, 0, 0, 1));
    auto red = Engine::PlayableBehaviourRegistry::Create(ScreenFaderTrack::kClipBehaviour,
                                                         nlohmann::json{{"color", {1, 0, 0, 0.5}}}, ctx);
    ExpectColour(static_cast<ScreenFaderBehaviour&>(*red).color, Color(1, 0, 0, 0.5f));

    Engine::Image* cover = nullptr;
    h.Build([&] { cover = GameObject::Create("Cover")->AddComponent<Engine::Image>(); });
    // These values all differ from a fresh mixer's (clear colour, no binding, false), so a field
    // skipped by the read would show.
    auto mixer = Engine::PlayableBehaviourRegistry::Create(
        ScreenFaderTrack::kMixerBehaviour,
        nlohmann::json{{"m_DefaultColor", {0, 0, 1, 1}}, {"m_TrackBinding", {{"ref", "/Cover"}}}, {"m_FirstFrameHappened", true}},
        ctx);
    auto* m = dynamic_cast<ScreenFaderMixerBehaviour*>(mixer.get());
    ASSERT_TRUE(m);
    ExpectColour(m->m_DefaultColor, Color(0, 0, 1, 1));
    EXPECT_TRUE(m->m_FirstFrameHappened);
    auto deferred = ctx.TakeDeferred();
    // Only the binding is a reference, so one entry waits; the colour and the flag were read at
    // once. The two clip reads through the same context queued nothing, or the count would be
    // higher.
    ASSERT_EQ(deferred.size(), 1u);
    EXPECT_EQ(deferred[0].path, "/Cover");
    // Resolves the entry by hand. It is given the game object, yet the binding then yields the
    // Image on it, so the assignment looks the component up.
    deferred[0].assign(cover->gameObject(), nullptr);
    EXPECT_EQ(m->m_TrackBinding.get(), cover);

    ScreenFaderMixerBehaviour fresh;
    // A mixer starts fully transparent, with alpha 0, unlike the opaque black of a clip.
    ExpectColour(fresh.m_DefaultColor, Color(0, 0, 0, 0));
    EXPECT_FALSE(fresh.m_TrackBinding);
    EXPECT_FALSE(fresh.m_FirstFrameHappened);

    ScreenFaderClip clip;
    ExpectColour(clip.template_.color, Color(0, 0, 0, 1));
    // The data key is "template"; the member has a trailing underscore, template alone being a C++
    // keyword.
    Engine::FieldCodec<ScreenFaderClip>::Read(nlohmann::json{{"template", {{"color", {0, 1, 0, 1}}}}}, clip, ctx);
    ExpectColour(clip.template_.color, Color(0, 1, 0, 1));
    h.ExpectNoErrors();
}

TEST(ScreenFaderTimeline, ATimelineOfScreenFaderClipsLoadsAndPlaysWithoutFading) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::RegisterSessionCoreComponents();
    // The middle clip spans the whole second and overlaps both colour clips, which meet at 0.5.
    // The latest clip end, 1, gives the duration checked below.
    auto asset = Engine::TimelineAsset::FromJson("Fades", R"({"tracks": [
        {"name": "Fader", "kind": "Playable", "clips": [
            {"start": 0, "end": 0.5, "behaviour": {"type": "Zorvik.ScreenFaderBehaviour",
                                                   "fields": {"color": [1, 0, 0, 1]}}},
            {"start": 0, "end": 1, "behaviour": {"type": "Zorvik.ScreenFaderMixerBehaviour",
                                                 "fields": {"m_TrackBinding": {"ref": "/Cover"}}}},
            {"start": 0.5, "end": 1, "behaviour": {"type": "Zorvik.ScreenFaderBehaviour"}}]}]})");
    ASSERT_TRUE(asset);
    EXPECT_DOUBLE_EQ(asset->duration, 1.0);
    Zorvik::ScreenFade* fade = nullptr;
    Engine::Image* cover = nullptr;
    Engine::PlayableDirector* director = nullptr;
    h.Build([&] {
        fade = GameObject::Create("Head")->AddComponent<Zorvik::ScreenFade>();
        cover = GameObject::Create("Cover")->AddComponent<Engine::Image>();
        // A colour found in none of the clips, so a write from one of them would show at the end.
        cover->color = Color(0.2f, 0.4f, 0.6f, 0.8f);
        director = GameObject::Create("Director")->AddComponent<Engine::PlayableDirector>();
        // Keeps the timeline still until Play() below, after a first frame has run.
        director->playOnAwake = false;
        director->playableAsset = asset;
        // The binding is keyed by the track's name in the JSON.
        director->SetGenericBinding("Fader", cover->gameObject());
    });
    h.StepFrames(1);
    director->Play();
    ASSERT_TRUE(director->graphValid());
    // Forty frames have to end inside the second colour clip. With frames of 1/60 s, for example,
    // they come to about 0.67 s, and the forty further down to 1.33 s, past the end.
    for (int i = 0; i < 40; ++i) {
        h.StepFrames(1);
        EXPECT_FALSE(fade->isFading()) << "frame " << i;
    }
    EXPECT_GT(director->time(), 0.5) << "played into the second clip";
    ExpectColour(cover->color, Color(0.2f, 0.4f, 0.6f, 0.8f));
    ExpectColour(fade->GetCurrentColor(), Color(0, 0, 0, 0));
    h.StepFrames(40);
    EXPECT_FALSE(director->graphValid()) << "played to its end and stopped";
    h.ExpectNoErrors();
    h.ExpectNotLogged("not found");
}

}  // namespace
