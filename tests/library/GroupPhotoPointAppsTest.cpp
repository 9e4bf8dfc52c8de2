// The group photo in every listed experience as shipped: each scene names
// where the camera stands, so the picture is taken from out in front of the
// group, not from the taker's own eyes; the prop every member sees is there
// too, and the three-sixty photo takes the scene's own point.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourcesDir.h"
#include "backend/Features.h"

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "library/capture/Groupie.h"
#include "library/capture/SelfieCam.h"
#include "library/capture/SelfieHandleRemoteCameras.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "standin/StandInProfiles.h"
#include "support/ListedExperiences.h"
#include "support/TheatresOn.h"
#include "support/SessionApp.h"
#include "xr/head/Head.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

class GroupPhotoPointAppsTest : public ZorvikTest::SessionAppsTest {};

TEST_F(GroupPhotoPointAppsTest, TheCameraStandsOutInFrontOfTheTakerInEveryListedExperience) {
    // The theatres are on, so the feed's theatre is among the places.
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    SessionApp& ada = AddApp("Ada", {.build = [] {
        Engine::Object::DontDestroyOnLoad(
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR")));
    }});
    ASSERT_TRUE(AllOnline());
    ada.Do([&] {
        ZorvikTest::ListEveryExperienceWithTheatres(*ada.library);
        return 0;
    });
    // The start place as shipped, without its boot object: the app here has booted already.
    nlohmann::json library;
    {
        std::ifstream shipped(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "scenes" / "Library.json");
        library = nlohmann::json::parse(shipped);
    }
    auto& objects = library.at("objects");
    for (auto it = objects.begin(); it != objects.end();) it = it->value("name", "") == "Boot" ? objects.erase(it) : it + 1;
    ada.Resources().Write("scenes/Library.json", library.dump());
    // The start place last: the app stands in it when it starts, so it is entered from the others.
    std::vector<std::string> places = ZorvikTest::ListedExperiences();
    std::rotate(places.begin(), places.begin() + 1, places.end());
    for (const std::string& id : places) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ada.Do([&] { return ada.library->Load(id); }));
        ASSERT_TRUE(Run([&] {
            return ada.Do([&] {
                return !ada.library->IsLoading() && ada.library->currentExperience &&
                       ada.library->currentExperience->experienceID == id && NetBehaviourAvatar::localInstance();
            });
        }, 6000));
        ada.Do([] {
            Groupie::Create(nullptr, false);
            return 0;
        });
        ASSERT_TRUE(Run([&] {
            return ada.Do([] { return Engine::Object::FindObjectOfType<SelfieHandleRemoteCameras>() != nullptr; });
        }));
        ada.Do([&] {
            ASSERT_TRUE(Head::exists());
            auto* selfie = dynamic_cast<SelfieCam*>(Head::instance()->SelfieCam());
            ASSERT_NE(selfie, nullptr);
            const Engine::Vector3 eyes = Head::instance()->transform()->position();
            const Engine::Vector3 camera = selfie->transform()->position();
            EXPECT_GT(Engine::Vector3::Distance(camera, eyes), 2.0f) << "the camera stands away from the taker";
            // It looks back at the group, the taker among them.
            Engine::Vector3 toTaker = eyes - camera;
            toTaker.y = 0;
            Engine::Vector3 facing = selfie->transform()->forward();
            facing.y = 0;
            EXPECT_GT(Engine::Vector3::Dot(toTaker.normalized(), facing.normalized()), 0.5f);
            // The prop every member sees stands where the camera is.
            auto* prop = Engine::Object::FindObjectOfType<SelfieHandleRemoteCameras>();
            EXPECT_LT(Engine::Vector3::Distance(prop->endPos, camera), 0.01f);
            const auto [at360, rot360] = Groupie::Get360CameraPosition();
            Engine::GameObject* point360 = Engine::GameObject::Find("SelfieCamera360Position");
            ASSERT_NE(point360, nullptr);
            EXPECT_LT(Engine::Vector3::Distance(at360, point360->transform()->position()), 0.01f);
            if (Groupie* ui = Groupie::State().m_GroupieUI.get()) ui->Close();
        });
        Run([] { return false; }, 600);
    }
}

}  // namespace
