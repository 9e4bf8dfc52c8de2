// Every listed experience in AR, reached as a user reaches it: a signed-in
// app on a headset whose phone can run AR is in the experience, opens the
// reality menu with the switch's own button and picks AR. Where the
// experience offers AR, the switch reloads it with its AR sub-scene, the
// start-up shows, a tap on the floor surface aligns the experience to it and
// the scene stands unscaled on that surface; where it does not, the pick is
// refused with the not-supported notice and the reality stays. An
// experience that is offered must bring an AR environment of its own, and one
// whose scene carries AR content must be offered.

#include <gtest/gtest.h>
#include "ResourcesDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ar/AREnvironment.h"
#include "ar/ARPlane.h"
#include "ar/ARPlaneHandler.h"
#include "ar/ARPlaneManager.h"
#include "ar/ARSceneController.h"
#include "ar/ARStartup.h"
#include "ar/ARSupport.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/LocalString.h"
#include "foundation/SupportedControls.h"
#include "menus/reality/DynamicRealityMenu.h"
#include "platform/ar/ARScript.h"
#include "platform/ar/DetectedPlane.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputDevice.h"
#include "platform/render/Camera.h"
#include "support/DialogAnswers.h"
#include "support/ListedExperiences.h"
#include "support/SessionApp.h"
#include "standin/StandInProfiles.h"
#include "ui/bubbles/BubbleNode2.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::SessionAppOptions;
using Reality = ZorvikDynamicReality::Reality;

namespace {

nlohmann::json ShippedJson(const std::string& relative) {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / relative);
    return nlohmann::json::parse(in, nullptr, false);
}

// Whether the experience's scene, or a sub-scene it loads under the AR tag,
// places an AR environment.
bool ShipsAREnvironment(const std::string& id) {
    const nlohmann::json scene = ShippedJson("scenes/" + id + ".json");
    std::string text = scene.dump();
    for (const auto& o : scene.value("objects", nlohmann::json::array()))
        for (const auto& c : o.value("components", nlohmann::json::array())) {
            if (c.value("type", "") != "Zorvik.MultiSceneLite" || !c.contains("fields")) continue;
            const auto& f = c["fields"];
            const auto tags = f.value("subScenesTags", std::vector<std::string>{});
            const auto names = f.value("subSceneNames", std::vector<std::string>{});
            for (std::size_t i = 0; i < tags.size() && i < names.size(); ++i)
                if (tags[i].find("AR") != std::string::npos) text += ShippedJson("scenes/" + names[i] + ".json").dump();
        }
    return text.find("\"Zorvik.AREnvironment\"") != std::string::npos;
}

// The shipped start experience without its boot object (the test app was
// started by the loopback start-up already).
std::string LibraryWithoutBoot() {
    nlohmann::json scene = ShippedJson("scenes/Library.json");
    auto& objects = scene.at("objects");
    for (auto it = objects.begin(); it != objects.end();)
        it = it->value("name", "") == "Boot" ? objects.erase(it) : it + 1;
    return scene.dump();
}

bool ShippedNotAR(const std::string& id) {
    const nlohmann::json record = ShippedJson(id + ".json");
    return record.value("capabilities", nlohmann::json::object()).value("notAR", false);
}

DynamicRealityMenu* RealityMenu() {
    for (auto* m : Engine::Object::FindObjectsOfType<DynamicRealityMenu>(true))
        if (m->m_ar_node && m->m_ar_node->gameObject()->activeInHierarchy()) return m;
    return nullptr;
}

class ARListedExperiences : public ZorvikTest::SessionAppsTest, public ::testing::WithParamInterface<std::string> {
protected:
    // A returning user on a headset whose phone runs AR: the AR platform
    // object and the reality menu as the boot places them on such a phone.
    static SessionAppOptions PhoneWithAR() {
        SessionAppOptions o;
        o.talk = true;
        o.headset = true;
        o.profile = {{"completed", {{"onboarding", true}, {"onboard_avatar", true}, {"avatar_2", true}}}};
        o.build = [] {
            auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
            device.Set("/ar", nlohmann::json{{"availability", "SupportedInstalled"},
                                             {"installation", "Success"},
                                             {"status", "Tracking"},
                                             {"pixelIntensity", 0.18}});
            nlohmann::json granted = device.Find("/android/permissionsGranted").value_or(nlohmann::json::array());
            granted.push_back("android.permission.CAMERA");
            device.Set("/android/permissionsGranted", granted);
            for (const char* t : {"Platforms/GoogleAR/ZorvikGoogleAR", "System/Features"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
            const nlohmann::json shipped = ShippedJson("ZorvikDynamicReality.json");
            const std::string menu =
                shipped["components"][0]["fields"]["realityMenuTemplate"].value("resource", "DynamicRealityMenu");
            for (auto* dr : Engine::Object::FindObjectsOfType<ZorvikDynamicReality>(true))
                dr->realityMenuTemplate = Engine::Resources::Load<Engine::Template>(menu);
        };
        return o;
    }
};

TEST_P(ARListedExperiences, OfferedOnlyWhereItPlacesTheExperienceOnTheTappedSurface) {
    const std::string id = GetParam();
    const bool offered = !ShippedNotAR(id);
    EXPECT_EQ(offered, ShipsAREnvironment(id))
        << id << (offered ? " offers AR without an AR environment" : " carries AR content but refuses AR");

    // The video theatres are a feature the backend turns on for the account.
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    SessionApp& a = AddApp("Ada", PhoneWithAR());
    ASSERT_TRUE(AllOnline());
    a.Resources().Write("scenes/Library.json", LibraryWithoutBoot());
    ASSERT_TRUE(Run([&] {
        return a.Do([&] { return a.library->GetFeatureSet(id).name.has_value(); });
    }, 600)) << id << " is not in the app's list";
    a.Do([&] { return a.library->Load(id); });
    ASSERT_TRUE(Run([&] {
        return a.Do([&] { return !a.library->IsLoading() && a.library->currentExperienceID == id; });
    })) << id << " did not load";

    // The switch's own button, then the menu's AR choice.
    a.Do([] {
        ZorvikDynamicReality::instance()->NativeVRButtonBehaviour();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return RealityMenu() != nullptr; }); }, 600)) << "no reality menu";
    a.Do([] {
        RealityMenu()->m_ar_node->OnSelect(SupportedControls::ScreenTouch);
        return 0;
    });

    if (!offered) {
        const std::string notice = a.Do(
            [] { return LocalString::Get(LocalizedStrings::Menu_AR_DestinationNotSupported).value_or("?"); });
        EXPECT_TRUE(Run([&] { return a.Do([&] { return ZorvikTest::DialogWithText(notice) != nullptr; }); }, 300))
            << id << ": AR refused without the notice";
        RunFor(2);
        EXPECT_NE(a.Do([] { return ZorvikDynamicReality::TargetReality(); }), Reality::Augmented);
        return;
    }

    ASSERT_TRUE(Run([&] {
        return a.Do([] { return ZorvikDynamicReality::CurrentReality() == Reality::Augmented && ARStartup::Open(); });
    })) << id << ": the AR start-up never opened";
    // The floor a metre below and three ahead, shown and faded in.
    a.Do([] {
        Engine::DetectedPlane floor;
        floor.CenterPose.position = Engine::Vector3(0, -1, 3);
        floor.ExtentX = 2;
        floor.ExtentZ = 2;
        floor.NativeHandle = 1;
        Engine::ARScript::Current().AddPlane(floor);
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return a.Do([] {
            ARPlaneHandler* s = ARSupport::instance()->PlaneManager()->HandlerOf("1");
            return s && s->ARPlane;
        });
    }, 300));
    RunFor(1);
    a.Do([] {
        ARPlaneHandler* s = ARSupport::instance()->PlaneManager()->HandlerOf("1");
        const Engine::Vector3 p = Head::instance()->MonoCamera()->WorldToScreenPoint(s->ARPlane->position());
        Engine::InputDevice::Instance().SetMousePosition(Engine::Vector3(p.x, p.y, 0));
        Engine::InputDevice::Instance().TouchDown(0, Engine::Vector2(p.x, p.y));
        return 0;
    });
    RunFor(0.05);
    a.Do([] {
        Engine::InputDevice::Instance().TouchUp(0);
        return 0;
    });
    ASSERT_TRUE(Run([&] {
        return a.Do([] {
            ARSceneController* c = ARSupport::instance()->SceneController();
            return c->AlignPlane && c->isSynced();
        });
    })) << id << ": the tap placed nothing";

    a.Do([&] {
        ARSceneController* c = ARSupport::instance()->SceneController();
        AREnvironment* env = c->CurrentAREnvironment.get();
        EXPECT_TRUE(env) << id;
        if (!env) return 0;
        EXPECT_EQ(env->gameObject()->scene().name(), id + "AR") << "the experience's own AR sub-scene";
        const Engine::Vector3 anchor = c->AlignPlane->m_anchor_transform->position();
        EXPECT_LT(Engine::Vector3::Distance(anchor, c->AREnvCenterTransformPos()), 0.01f)
            << id << ": the floor centre is not on the tapped surface";
        EXPECT_GT(c->CurrentScale, 0.01f) << id << ": still parked";
        EXPECT_NEAR(c->CurrentScale, c->TargetScale, 0.001f);
        const float bodyScale = Head::instance()->Body()->localScale().x;
        EXPECT_NEAR(bodyScale * c->CurrentScale, 1.0f, 1e-3f) << "the body, not the scene, carries the scale";
        // The experience's own objects keep their unit scale.
        for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i) {
            const Engine::Scene s = Engine::SceneManager::GetSceneAt(i);
            if (s.name() != id && s.name() != id + "AR") continue;
            for (Engine::GameObject* root : s.GetRootGameObjects())
                EXPECT_NEAR(root->transform()->lossyScale().x, 1.0f, 1e-5f) << id << "/" << root->name();
        }
        return 0;
    });
}

INSTANTIATE_TEST_SUITE_P(Shipped, ARListedExperiences, ::testing::ValuesIn(ZorvikTest::ListedExperiences()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
