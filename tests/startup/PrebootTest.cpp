/*
 * Runs the pre-boot against a small resources folder that each test writes for itself. The folder
 * is filled first and then handed to the harness, and after that Preboot::Init loads "Preboot"
 * from it and places the listed templates under one root. Results are read from the object paths,
 * the scene kept across loads and the log. The folder is declared before the harness in each test,
 * so it is destroyed after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StartupTestSupport.h"
#include "audio/AudioSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "startup/Preboot.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::Preboot;

// A resources folder whose "Preboot" lists the templates given.
void WritePreboot(const StartupTest::TempResources& res, const std::string& templates) {
    // The templates text is spliced in as raw JSON, so a caller can also put a null entry into the
    // list. The audio system has a field of its own and is not part of that list.
    res.Write("Preboot.json", R"({"name": "Preboot", "components": [{"type": "Zorvik.Preboot", "fields": {
        "m_templates": )" + templates +
                                  R"(, "m_audioSystemTemplate": {"resource": "Audio"}}}]})");
    res.Write("Audio.json", R"({"name": "Audio", "components": [{"type": "Zorvik.AudioSystem"}]})");
    res.Write("One.json", R"({"name": "One", "components": []})");
    res.Write("Two.json", R"({"name": "Two", "components": []})");
    // The missing-resource test writes this file too, so that "Preboot" is what it lacks.
    res.Write("device.json", "{}");
}

ZorvikTest::HarnessOptions With(const StartupTest::TempResources& res) {
    ZorvikTest::HarnessOptions o;
    o.resourcesPath = res.path();
    return o;
}

// The null in the middle of the list must cost a warning with its index, 1, and nothing more: the
// entry after it is still placed.
TEST(Preboot, InitMakesThePrebootOnceAndPlacesItsTemplates) {
    StartupTest::TempResources res;
    WritePreboot(res, R"([{"resource": "One"}, null, {"resource": "Two"}])");
    ZorvikTest::RuntimeHarness h(With(res));

    Preboot::Init();
    // The object is found under this name although the resource calls itself "Preboot". The
    // leading slash makes the search start at the scene roots.
    Engine::GameObject* root = Engine::GameObject::Find("/__PREBOOT__");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(Preboot::preboot(), root->GetComponent<Preboot>());
    EXPECT_TRUE(Engine::GameObject::Find("/__PREBOOT__/One"));
    EXPECT_TRUE(Engine::GameObject::Find("/__PREBOOT__/Two"));
    EXPECT_TRUE(Zorvik::AudioSystem::exists());
    EXPECT_EQ(Zorvik::AudioSystem::instance()->transform()->parent(), root->transform())
        << "the audio system lives as long as the pre-boot";
    h.ExpectLoggedInOrder({"PreBoot: One", "PreBoot: Two"});
    h.ExpectLogged("PreBoot: entry 1 of the template list is empty", Engine::LogType::Warning);
    h.ExpectLogged("Temporary file path: " + Engine::Application::temporaryCachePath());

    Preboot::Init();
    // A second pre-boot would be a second root in this scene; the placed templates do not count,
    // as they hang under the first.
    EXPECT_EQ(Engine::SceneManager::GetDontDestroyOnLoadScene().rootCount(), 1) << "the second call does nothing";
    EXPECT_EQ(h.LogCount("PreBoot: One"), 1);
}

TEST(Preboot, ACopyPlacedLaterSkipsAndDestroysItself) {
    StartupTest::TempResources res;
    WritePreboot(res, R"([{"resource": "One"}])");
    ZorvikTest::RuntimeHarness h(With(res));
    Preboot::Init();
    Preboot* first = Preboot::preboot();

    // The reference turns false once the object is destroyed, which the check after the frame step
    // relies on.
    Engine::Ref<Engine::GameObject> copy;
    // The template list is filled inside Build, so it is there when the copy wakes, and a template
    // "Three" would show up if the copy did not skip.
    h.Build([&] {
        copy = Engine::GameObject::Create("Preboot");
        copy->AddComponent<Preboot>()->m_templates = {
            std::make_shared<Engine::Template>("Three", nlohmann::json{{"components", nlohmann::json::array()}})};
    });
    h.ExpectLogged("Preboot already there, skipping");
    // The copy is switched off at once and is gone a frame later.
    EXPECT_FALSE(copy->activeSelf());
    // Inactive objects are searched as well, because a child placed under the switched-off copy
    // would be inactive too.
    EXPECT_FALSE(Engine::GameObject::FindIncludingInactive("Three"));
    h.StepFrames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Preboot::preboot(), first);
}

TEST(Preboot, ATemplateWhoseRootExistsIsKeptInsteadOfPlaced) {
    StartupTest::TempResources res;
    WritePreboot(res, R"([{"resource": "One"}, {"resource": "Two"}])");
    ZorvikTest::RuntimeHarness h(With(res));
    // This object takes the name of the first template's root before Init runs. It is kept and
    // moved to the scene that survives loads, but not put under the pre-boot.
    Engine::Ref<Engine::GameObject> one = Engine::GameObject::Create("One");

    Preboot::Init();
    h.ExpectLogged("One is already instantiated, its template is not used", Engine::LogType::Warning);
    h.ExpectNotLogged("PreBoot: One");
    h.ExpectLogged("PreBoot: Two");
    EXPECT_FALSE(Engine::GameObject::Find("/__PREBOOT__/One"));
    EXPECT_EQ(one->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());
}

// Init logs the failure as an exception and returns; an exception that escaped it would fail the
// test.
TEST(Preboot, AMissingResourceIsLoggedAndSurvived) {
    StartupTest::TempResources res;
    res.Write("device.json", "{}");
    ZorvikTest::RuntimeHarness h(With(res));
    Preboot::Init();
    EXPECT_FALSE(Preboot::preboot());
    h.ExpectLogged("The resource \"Preboot\" is missing", Engine::LogType::Exception);
}

}  // namespace
