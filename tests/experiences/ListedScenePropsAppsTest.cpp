// The props of the listed experiences as shipped, entered in the app: every
// component the scene file puts on its "Props" objects is alive on that
// object once the place has loaded (nothing failed to build or removed
// itself), and the scene scripts found the partners they look up by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/SFX_Reference.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "backend/Features.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/lighting/DynamicLightProbeLayers.h"
#include "experiences/scene/CESHoldingPatternAudio.h"
#include "experiences/scene/FallingRocksAudio.h"
#include "experiences/scene/waterdrip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "standin/StandInProfiles.h"
#include "support/ListedExperiences.h"
#include "support/TheatresOn.h"
#include "ResourcesDir.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

struct Expected {
    std::string path;  // from the scene's root objects, "Props/..." or "<experience>/Show/..."
    std::string type;
    bool active = true;  // the object is active in the scene file (and all its parents)
};

// The components the shipped scene file puts on the objects under "Props",
// but for the model camera (a template the scene camera copies, inactive by
// design) and the HD variant (which removes itself on this build's SD devices).
nlohmann::json ShippedScene(const std::string& id) {
    std::ifstream in(std::filesystem::path(ZORVIK_RESOURCES_DIR) / "scenes" / (id + ".json"));
    return nlohmann::json::parse(in);
}

std::vector<Expected> PropsComponents(const std::string& id) {
    const nlohmann::json scene = ShippedScene(id);
    std::vector<Expected> out;
    auto walk = [&](auto& self, const nlohmann::json& o, const std::string& path, bool active) -> void {
        const bool here = active && o.value("active", true);
        for (const auto& c : o.value("components", nlohmann::json::array()))
            out.push_back({path, c.at("type").get<std::string>(), here});
        for (const auto& child : o.value("children", nlohmann::json::array()))
            self(self, child, path + "/" + child.at("name").get<std::string>(), here);
    };
    for (const auto& root : scene.at("objects")) {
        if (root.at("name") == "Props")
            for (const auto& child : root.value("children", nlohmann::json::array()))
                if (child.at("name") != "SceneCamera" && child.at("name") != "Quality")
                    walk(walk, child, "Props/" + child.at("name").get<std::string>(), true);
        // The props whose fields the host shares stand under the experience's object.
        if (root.at("name") == id)
            for (const auto& child : root.value("children", nlohmann::json::array()))
                if (child.at("name") == "Show")
                    walk(walk, child, id + "/" + child.at("name").get<std::string>(), true);
    }
    return out;
}

Engine::GameObject* PropsRoot() {
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i)
        for (Engine::GameObject* go : Engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
            if (go->name() == "Props" && go->scene().name() == ExperienceLibrary::instance()->currentExperience->experienceID)
                return go;
    return nullptr;
}

class ListedScenePropsAppsTest : public ZorvikTest::SessionAppsTest {};

TEST_F(ListedScenePropsAppsTest, EveryPropComponentOfEveryListedExperienceIsAliveOnItsObject) {
    // The theatres are on, so the feed's theatre is among the places.
    backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
    SessionApp& ada = AddApp("Ada");
    ASSERT_TRUE(AllOnline());
    ada.Do([&] {
        ZorvikTest::ListEveryExperienceWithTheatres(*ada.library);
        return 0;
    });
    // The start place without its boot object: the app here has booted already.
    nlohmann::json library = ShippedScene("Library");
    auto& objects = library.at("objects");
    for (auto it = objects.begin(); it != objects.end();) it = it->value("name", "") == "Boot" ? objects.erase(it) : it + 1;
    ada.Resources().Write("scenes/Library.json", library.dump());
    std::set<std::string> seen;
    // The start place last: the app stands in it when it starts, so it is entered from the others.
    std::vector<std::string> places = ZorvikTest::ListedExperiences();
    std::rotate(places.begin(), places.begin() + 1, places.end());
    for (const std::string& id : places) {
        SCOPED_TRACE(id);
        const std::vector<Expected> expected = PropsComponents(id);
        ASSERT_FALSE(expected.empty()) << "the scene has its props";
        ASSERT_TRUE(ada.Do([&] { return ada.library->Load(id); }));
        ASSERT_TRUE(Run([&] {
            return ada.Do([&] {
                return !ada.library->IsLoading() && ada.library->currentExperience &&
                       ada.library->currentExperience->experienceID == id;
            });
        }, 6000));
        Run([] { return false; }, 180);  // three seconds: the scripts held until the load completes start
        ada.Do([&] {
            Engine::GameObject* props = PropsRoot();
            ASSERT_NE(props, nullptr);
            for (const Expected& e : expected) {
                SCOPED_TRACE(e.path + " " + e.type);
                Engine::Transform* at = e.path == "Props"             ? props->transform()
                                        : e.path.starts_with("Props/") ? props->transform()->Find(e.path.substr(6))
                                                                       : nullptr;
                if (!e.path.starts_with("Props"))  // below the experience's object, inactive ones too
                    if (Engine::GameObject* root = Engine::GameObject::Find("/" + id))
                        at = root->transform()->Find(e.path.substr(id.size() + 1));
                ASSERT_NE(at, nullptr) << "the object is there";
                const Engine::Component* live = nullptr;
                for (Engine::Component* c : at->gameObject()->GetComponents<Engine::Component>()) {
                    const Engine::ComponentType* type = Engine::ComponentRegistry::FindFor(*c);
                    if (type && type->name == e.type) live = c;
                }
                ASSERT_NE(live, nullptr) << "the component is on it";
                seen.insert(e.type);
                // The app's own components run where the file puts them; the
                // engine's (a light, a renderer, a particle system) and their
                // objects follow what the place's scripts make of them.
                if (!e.active || !e.type.starts_with("Zorvik.")) continue;
                EXPECT_TRUE(at->gameObject()->activeInHierarchy());
                if (auto* b = dynamic_cast<const Engine::Behaviour*>(live)) {
                    EXPECT_TRUE(b->enabled());
                }
            }
            // The scripts that find their partners by name found them.
            if (id == "Arctic") {
                auto* rocks = Engine::GameObject::Find("RockCrack")->GetComponent<FallingRocksAudio>();
                EXPECT_TRUE(rocks->m_rockFallingAudioGO);
                EXPECT_TRUE(rocks->m_rockCrackAudioSingleShot);
                EXPECT_TRUE(Engine::GameObject::Find("CaveDrip")->GetComponent<waterdrip>()->sfx);
                auto* talk = Engine::GameObject::Find("Talk0")->GetComponent<SFX_Reference>();
                ASSERT_NE(talk, nullptr);
                Engine::GameObject* shout = Engine::GameObject::Find(talk->SFX_Ref);
                ASSERT_NE(shout, nullptr) << "each seat's talk effect has its shout";
                EXPECT_NE(shout->GetComponent<ZorvikAudioSequenceContainer>(), nullptr);
            }
            if (id == "VideoBowl") {
                EXPECT_TRUE(Engine::GameObject::Find("Holding")->GetComponent<CESHoldingPatternAudio>()->HasAudioTimeline());
            }
        });
    }
    for (const char* type : {"Zorvik.HiddenGem", "Zorvik.GrandfatherClock", "Zorvik.StartShow", "Zorvik.FallingRocksAudio",
                             "Zorvik.waterdrip", "Zorvik.SpaceJunk", "Zorvik.DynamicLightProbeLayers",
                             "Zorvik.ZorvikAudioSequenceContainer"})
        EXPECT_TRUE(seen.count(type)) << type << " is among the props of a listed experience";

}

}  // namespace
