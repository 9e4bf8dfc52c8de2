// The media module as the boot ships it ("System/MediaModule"): after an
// experience load it collects the scene's surfaces, turns the kinds found
// into providers with their surface tables and projector slots, hands the
// entered experience's "PlayMovie" to the player template's scene video
// player, and drops the providers before the next load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioDipper.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "media/ImageProvider.h"
#include "media/MediaModule.h"
#include "media/MediaSurface.h"
#include "media/MediaTypeExtensions.h"
#include "media/ProjectorRuntime.h"
#include "media/SceneVideoPlayer.h"
#include "media/VideoProvider.h"
#include "menus/SystemMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;

namespace {

// One row per surface for Load, which copies the fields onto a new MediaSurface. Row order is kept
// in the returned vector, so s[0] in a test is the surface of the first row.
struct SurfaceSpec {
    const char* name;
    MediaType type;
    SurfacePriority priority;
    bool keepActive;
};

// Each test gets its own harness with the shipped module template in it. Tests act on the module
// through events and then read its public provider references, surface list and projector slots.
class MediaModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Log().SetCapture(true);
        h.Build([&] {
            auto* go = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/MediaModule"));
            Engine::Object::DontDestroyOnLoad(go);
        });
        // A fatal failure in SetUp keeps the test body from running, so the tests can use module
        // without checking it for null.
        ASSERT_TRUE(MediaModule::exists());
        module = MediaModule::instance();
    }

    // A scene of surfaces, then the end of its load.
    std::vector<MediaSurface*> Load(const std::vector<SurfaceSpec>& specs) {
        std::vector<MediaSurface*> out;
        for (const SurfaceSpec& s : specs) {
            auto* go = Engine::GameObject::Create(s.name);
            auto* surface = go->AddComponent<MediaSurface>();
            // The three fields have to be set before PostLoad below, because the providers, their
            // lists and the projector slots are already built from them when Load returns.
            surface->MediaType = s.type;
            surface->Priority = s.priority;
            surface->KeepActive = s.keepActive;
            out.push_back(surface);
        }
        PostLoad();
        return out;
    }
    // The module does its work inside Send: tests look at the providers straight after this call,
    // with no frame stepped in between.
    void PostLoad() {
        PostLoadExperience post;
        EventHandlers::Send(this, post);
    }
    void Parms(ExperienceLibrary::ParamList list) {
        ExperienceLibrary::ExperienceParms parms;
        parms.m_experienceParams = std::move(list);
        EventHandlers::Send(this, parms);
    }
    // An empty or destroyed reference gives null, so a wrong slot shows up as a failed comparison
    // and not as a crash.
    static Engine::GameObject* Obj(const Engine::Ref<MediaSurface>& s) { return s ? s->gameObject() : nullptr; }
    // Keeps the order of the list, so comparing the result checks order as well as content.
    static std::vector<Engine::GameObject*> Objs(const MediaModule::SurfaceList& list) {
        std::vector<Engine::GameObject*> out;
        for (const auto& s : list) out.push_back(Obj(s));
        return out;
    }

    ZorvikTest::RuntimeHarness h;
    MediaModule* module = nullptr;
};

TEST(MediaTypeExtensionsTest, IsSetNeedsEveryFlagAndMaskToListKeepsKindsWithinTheMask) {
    using M = MediaType;
    EXPECT_TRUE(MediaTypeExtensions::IsSet(M::Video | M::Image, M::Video));
    EXPECT_FALSE(MediaTypeExtensions::IsSet(M::Video, M::Video | M::Image));
    // None asks for no flag, so any value satisfies it.
    EXPECT_TRUE(MediaTypeExtensions::IsSet(M::Video, M::None));
    EXPECT_EQ(MediaTypeExtensions::MaskToList(kVideoMediaTypes), (std::vector<M>{M::Video, M::Video360}));
    EXPECT_EQ(MediaTypeExtensions::MaskToList(kImageMediaTypes),
              (std::vector<M>{M::Image, M::ImageStereoLeft, M::ImageStereoRight, M::Image360, M::Panorama}));
    // 0x80 | 1 has two bits set: 1 comes back as Video, while 0x80 belongs to no kind and adds no
    // entry.
    EXPECT_EQ(MediaTypeExtensions::MaskToList(static_cast<M>(0x80 | 1)), (std::vector<M>{M::Video}))
        << "bits of no defined kind are left out";
}

TEST_F(MediaModuleTest, AScreenOnlySphereGetsAVideoProviderWhose360ScreenIsTheSphere) {
    auto s = Load({{"Sphere", MediaType::Video360, SurfacePriority::Primary, true}});
    VideoProvider* v = module->VideoProviderInstance.get();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(module->ImageProviderInstance.get(), nullptr);
    // A Video360 surface fills the 360 slot and the projector's sphere, and both flat slots stay
    // empty. It still counts as a primary, so PrimaryScreens holds it too.
    EXPECT_EQ(Obj(v->Primary360Screen), s[0]->gameObject());
    EXPECT_FALSE(v->PrimaryScreen);
    EXPECT_EQ(module->Projector()->videoSphere.get(), s[0]->gameObject());
    EXPECT_FALSE(module->Projector()->videoScreen);
    EXPECT_EQ(Objs(v->PrimaryScreens), std::vector<Engine::GameObject*>{s[0]->gameObject()});

    // The shipped player template is in place, its dipper ducking while the sphere shows.
    ASSERT_NE(v->PlayerInstance(), nullptr);
    ASSERT_NE(v->Player(), nullptr);
    auto* dipper = v->PlayerInstance()->GetComponentInChildren<AudioDipper>(true);
    ASSERT_NE(dipper, nullptr);
    // The size has to be asserted first, since the next line indexes the list.
    ASSERT_EQ(dipper->DuckIfActive.size(), 1u);
    EXPECT_EQ(dipper->DuckIfActive[0].get(), s[0]->gameObject());
    EXPECT_FALSE(MediaModule::BlockingSystemMenu());
}

TEST_F(MediaModuleTest, APanoramaWinsTheImagePrimaryScreenAndTheListsFollowPriority) {
    // Two Image primaries compete here, and no row has KeepActive. The surfaces are therefore
    // switched off by the load, yet they still fill the lists and slots checked below.
    auto s = Load({{"Flat", MediaType::Image, SurfacePriority::Primary, false},
                   {"Pano", MediaType::Panorama, SurfacePriority::Primary, false},
                   {"Right", MediaType::ImageStereoRight, SurfacePriority::Dynamic, false},
                   {"Side", MediaType::Image, SurfacePriority::Secondary, false},
                   {"Flat2", MediaType::Image, SurfacePriority::Primary, false}});
    EXPECT_EQ(module->VideoProviderInstance.get(), nullptr);
    ImageProvider* i = module->ImageProviderInstance.get();
    ASSERT_NE(i, nullptr);
    // Pano takes PrimaryScreen although Flat comes earlier in the scene, and being a Panorama it
    // does not fill the 360 slot.
    EXPECT_EQ(Obj(i->PrimaryScreen), s[1]->gameObject());
    EXPECT_EQ(Obj(i->Primary360Screen), nullptr);
    // Flat comes before Pano because Image precedes Panorama in the order of kinds. Flat2 is the
    // second Image primary, so it is in none of the three lists.
    EXPECT_EQ(Objs(i->PrimaryScreens), (std::vector<Engine::GameObject*>{s[0]->gameObject(), s[1]->gameObject()}))
        << "the first primary of each kind, kinds ascending";
    EXPECT_EQ(Objs(i->SecondaryScreens), std::vector<Engine::GameObject*>{s[3]->gameObject()});
    EXPECT_EQ(Objs(i->DynamicScreens), std::vector<Engine::GameObject*>{s[2]->gameObject()});
    // The projector has a slot per kind, so Flat keeps the image slot even though Pano won the
    // provider's PrimaryScreen.
    EXPECT_EQ(module->Projector()->imagescreen.get(), s[0]->gameObject());
    EXPECT_EQ(module->Projector()->panoramaStill.get(), s[1]->gameObject());
    // With no ImageStereoLeft surface the left target is the primary screen, Pano. The right
    // target is the ImageStereoRight surface, even though its priority is only Dynamic.
    EXPECT_EQ(i->LeftTarget(), s[1]->gameObject());
    EXPECT_EQ(i->RightTarget(), s[2]->gameObject());
}

TEST_F(MediaModuleTest, AVideoAndImageSurfaceLiesInNeitherKindAndMakesNoProvider) {
    auto s = Load({{"Both", MediaType::Video | MediaType::Image, SurfacePriority::Primary, true}});
    EXPECT_EQ(module->VideoProviderInstance.get(), nullptr);
    EXPECT_EQ(module->ImageProviderInstance.get(), nullptr);
    // A surface matches when its whole type lies inside the mask. Video | Image has a bit outside
    // the video mask, so the lookup returns nothing.
    EXPECT_EQ(module->GetSurfacesByType(kVideoMediaTypes).size(), 0u);
    // 0x7f covers both bits of the type, so the same surface is found here: it was collected, and
    // only the provider masks pass it by.
    EXPECT_EQ(module->GetSurfacesByType(static_cast<MediaType>(0x7f)).size(), 1u);
    EXPECT_EQ(module->MediaSurfaces.size(), 1u);
}

TEST_F(MediaModuleTest, SurfacesWithoutKeepActiveGoOffAtTheLoadAndDestroyedOnesLeaveTheList) {
    auto s = Load({{"Off", MediaType::Video, SurfacePriority::Primary, false},
                   {"On", MediaType::Video, SurfacePriority::Secondary, true}});
    EXPECT_FALSE(s[0]->gameObject()->activeSelf());
    EXPECT_TRUE(s[1]->gameObject()->activeSelf());
    // Switching a surface off does not take it out of the list; only destruction does, as the next
    // steps show.
    EXPECT_EQ(module->MediaSurfaces.size(), 2u);
    Engine::Object::Destroy(s[1]->gameObject());
    // The list is checked after a frame has run, since Destroy does not have to take effect within
    // the call.
    h.StepFrames(1);
    ASSERT_EQ(module->MediaSurfaces.size(), 1u);
    EXPECT_EQ(Obj(module->MediaSurfaces[0]), s[0]->gameObject());
}

TEST_F(MediaModuleTest, PlayMovieGoesToTheTemplatesPlayerAndTheNextLoadDropsTheProviders) {
    Load({{"Screen", MediaType::Video, SurfacePriority::Primary, false}});
    VideoProvider* v = module->VideoProviderInstance.get();
    ASSERT_NE(v, nullptr);
    SceneVideoPlayer* player = v->Player();
    ASSERT_NE(player, nullptr);
    // Parameters without the PlayMovie key leave the player's movie name unset.
    Parms({{"Other", "x"}});
    EXPECT_FALSE(player->Host_movieName);
    Parms({{ExperienceLibrary::PlayMovieInExperience, "m.mkv"}});
    EXPECT_EQ(player->Host_movieName, "m.mkv");
    h.ExpectLogged("SceneVideoPlayer.PlayMovie : m.mkv");

    // A Ref turns false once its object is destroyed, so it can be tested after the provider is
    // gone, which a raw pointer could not.
    Engine::Ref<Engine::GameObject> instance(v->PlayerInstance());
    PreLoadExperience pre;
    EventHandlers::Send(this, pre);
    // The provider reference is empty as soon as the event has been sent, while the player object
    // is checked a frame later.
    EXPECT_FALSE(module->VideoProviderInstance);
    h.StepFrames(1);
    EXPECT_FALSE(instance) << "the player goes with its provider";
    h.ClearLog();
    // The player pointer must not be used any more, so the log has to show that no player took the
    // second movie.
    Parms({{ExperienceLibrary::PlayMovieInExperience, "n.mkv"}});
    h.ExpectNotLogged("SceneVideoPlayer.PlayMovie : n.mkv");
}

TEST_F(MediaModuleTest, ParametersForAProviderWithoutItsPlayerAreReportedAsErrors) {
    // The template has to be cleared before Load, because the provider gets its player during the
    // load. The provider itself is still made, with a null Player().
    module->VideoPlayerTemplate.reset();
    Load({{"Screen", MediaType::Video, SurfacePriority::Primary, false},
          {"Still", MediaType::Image, SurfacePriority::Primary, false}});
    ASSERT_NE(module->VideoProviderInstance.get(), nullptr);
    ASSERT_NE(module->ImageProviderInstance.get(), nullptr);
    EXPECT_EQ(module->VideoProviderInstance->Player(), nullptr);
    // One message carries both keys, and each provider reports its own: "m.mkv" from the video
    // side, "f" from the image side.
    Parms({{ExperienceLibrary::PlayMovieInExperience, "m.mkv"}, {ExperienceLibrary::ShowImageInExperience, "f"}});
    h.ExpectLogged("VideoProvider: no video player to play \"m.mkv\"", Engine::LogType::Error);
    h.ExpectLogged("ImageProvider: no gallery to show the image \"f\"", Engine::LogType::Error);
}

}  // namespace
