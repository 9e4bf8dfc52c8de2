/*
 * Wakes Boot objects in a RuntimeHarness and checks what they leave behind: the switch list, the
 * persistent /__SYSTEM__ tree and the log. Switches come either from SetIntentArguments or from
 * the arguments extra in the device description, and must be set before AddBoot, since Boot has
 * done its work by the time AddBoot returns. The first boot places templates and platform objects,
 * while a later one only rereads the switches. The boot object itself lasts until the end of the
 * frame, so some tests step one frame to see it go.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/Server.h"
#include "media/MovieStreams.h"
#include "menus/MiniMenu.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "recording/OrbiqAutoLoader.h"
#include "startup/Boot.h"
#include "startup/Preboot.h"
#include "support/RuntimeHarness.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

namespace {

using Zorvik::Boot;
using Strings = std::vector<std::string>;

// The values reappear in the device lines expected of the first boot. The extras are empty, so a
// test has no switches from here until it calls SetArguments.
const char* kDevice = R"({
  "device": {"model": "Phone X"},
  "operatingSystem": "Android OS 13",
  "processor": {"type": "ARM64", "count": 8},
  "systemMemorySize": 4000,
  "graphics": {"deviceName": "GPU-1", "memorySize": 1024, "shaderLevel": 45},
  "sensors": {"accelerometer": true, "gyroscope": false},
  "screen": {"width": 2000, "height": 1000, "dpi": 400},
  "android": {"intent": {"extras": {}}}
})";

std::shared_ptr<Engine::Template> Tmpl(const std::string& name) {
    // No components, so a placed template shows only by its name, its parent and its log line.
    return std::make_shared<Engine::Template>(name,
                                              nlohmann::json{{"name", name}, {"components", nlohmann::json::array()}});
}

void SetArguments(const nlohmann::json& value) {
    // Writes into the current runtime, so a harness must exist first. Any JSON value is accepted,
    // which lets a test pass something that is not text.
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("/android/intent/extras/arguments", value);
}

// A boot object built as scene data is: fields set before it wakes.
Engine::Ref<Engine::GameObject> AddBoot(ZorvikTest::RuntimeHarness& h,
                                        std::vector<std::shared_ptr<Engine::Template>> templates = {}) {
    // A Ref tests false once its object is destroyed, which is how callers see the boot object
    // disappear.
    Engine::Ref<Engine::GameObject> go;
    h.Build([&] {
        go = Engine::GameObject::Create("Boot");
        go->AddComponent<Boot>()->m_templates = std::move(templates);
    });
    return go;
}

ZorvikTest::HarnessOptions Options() {
    ZorvikTest::HarnessOptions o;
    o.deviceDescription = kDevice;
    return o;
}

TEST(Boot, SwitchesFromTheArgumentsExtra) {
    struct Case {
        const char* extra;
        Strings switches;
    };
    // A space separates, and so does a bar directly before a plus; the plus stays with its switch.
    // In "+a|+b|+c +d" two bars and one space give four switches. Empty text gives one empty
    // switch, not an empty list.
    const std::vector<Case> cases = {
        {"+a|+b", {"+a", "+b"}},
        {"+a +b", {"+a", "+b"}},
        {"+a  +b", {"+a", "", "+b"}},  // an empty switch between two spaces
        {"+a|b", {"+a|b"}},            // only "|+" separates
        {"+a|+b|+c +d", {"+a", "+b", "+c", "+d"}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Boot::ParseArguments(c.extra), c.switches) << "'" << c.extra << "'";
}

TEST(Boot, CommandLineWordsReachTheSwitchList) {
    // As the launcher passes them: one word joined by "|+", or several words.
    const std::vector<Strings> commandLines = {{"+a|+b"}, {"+a", "+b"}, {"+a +b"}};
    // All three spellings must end in the same two switches, whichever way the words were split
    // beforehand.
    for (const Strings& words : commandLines) {
        ZorvikTest::RuntimeHarness h(Options());
        Boot::SetIntentArguments(words);
        AddBoot(h);
        // The list may be absent, so this has to hold before it is dereferenced below.
        ASSERT_TRUE(Boot::commandLineArgs());
        EXPECT_EQ(*Boot::commandLineArgs(), (Strings{"+a", "+b"})) << words.size() << " word(s)";
        EXPECT_TRUE(Boot::HasCommandLineArg("a"));
        EXPECT_TRUE(Boot::HasCommandLineArg("+b"));
    }
    ZorvikTest::RuntimeHarness h(Options());
    // Replaces the words left by the loop. With no extra either, the result is no list at all,
    // unlike the single empty switch that empty text gives.
    Boot::SetIntentArguments({});
    AddBoot(h);
    EXPECT_FALSE(Boot::commandLineArgs()) << "no words, no extra";
}

TEST(Boot, HasCommandLineArgMatchesExactlyWithOrWithoutThePlus) {
    ZorvikTest::RuntimeHarness h(Options());
    EXPECT_FALSE(Boot::HasCommandLineArg("run_benchmark")) << "no switches yet";
    // The double space adds an empty switch, so the list is "+run_benchmark", "+Other", "" and
    // "+x".
    SetArguments("+run_benchmark|+Other  +x");
    AddBoot(h);
    EXPECT_TRUE(Boot::HasCommandLineArg("run_benchmark"));
    EXPECT_TRUE(Boot::HasCommandLineArg("+run_benchmark"));
    EXPECT_FALSE(Boot::HasCommandLineArg("+Run_Benchmark")) << "case-sensitive";
    EXPECT_FALSE(Boot::HasCommandLineArg("run")) << "whole switches only";
    EXPECT_TRUE(Boot::HasCommandLineArg("Other"));
    EXPECT_FALSE(Boot::HasCommandLineArg("")) << "the empty switch is \"\", not \"+\"";
}

TEST(Boot, FirstBootBuildsTheSystemObjects) {
    ZorvikTest::RuntimeHarness h(Options());
    // The null entry sits in the middle to show that it is skipped with a warning and that Beta
    // after it is still placed.
    Engine::Ref<Engine::GameObject> boot = AddBoot(h, {Tmpl("Alpha"), nullptr, Tmpl("Beta")});
    EXPECT_TRUE(Boot::isBooted());
    // Size is pixels divided by dpi: 2000 / 400 = 5 and 1000 / 400 = 2.5.
    h.ExpectLoggedInOrder({"Boot",
                           "Model:Phone X, OS:Android OS 13, GPU:GPU-1, GMem:1024, SMem:4000, Type:ARM64, Cnt:8, "
                           "SLev: 45, Accel: True, Gyro: False",
                           "Screen:2000x1000@400, Size:5x2.5", "Boot: Alpha", "Boot: Beta"});
    h.ExpectLogged("Boot: entry 1 of the template list is empty", Engine::LogType::Warning);

    Engine::GameObject* system = Engine::GameObject::Find("/__SYSTEM__");
    ASSERT_TRUE(system);
    // Objects in this scene survive the loading of another, so the system tree outlives the scene
    // that booted it.
    EXPECT_EQ(system->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());
    Strings children;
    // Collected in sibling order, so the comparison below also fixes the order in which things are
    // placed.
    for (Engine::Transform* t : system->transform()->children()) children.push_back(t->gameObject()->name());
    EXPECT_EQ(children, (Strings{"Alpha", "Beta", "ZorvikGoogleVR(Clone)", "ZorvikGoogleAR(Clone)",
                                 "ZorvikDynamicReality(Clone)", "MovieStreams", "OrbiqAutoLoader(Clone)"}))
        << "templates renamed exactly, then the platform objects of this build, the movie feed and the cast loader";
    EXPECT_TRUE(system->transform()->Find("MovieStreams")->gameObject()->GetComponent<Zorvik::MovieStreams>());
    EXPECT_TRUE(Zorvik::OrbiqAutoLoader::exists());
    EXPECT_TRUE(Zorvik::MiniMenu::exists());
    EXPECT_TRUE(Zorvik::Preboot::preboot()) << "every boot makes sure the pre-boot exists";

    EXPECT_TRUE(boot) << "destroyed at the end of the frame, not at once";
    h.StepFrames(1);
    EXPECT_FALSE(boot);
    ASSERT_TRUE(Engine::GameObject::Find("/__SYSTEM__/Alpha")) << "what it placed stays";

    // The head of the placed platform runs its rig: before any reality is
    // chosen the view is the magic window's, through the mono camera.
    ASSERT_TRUE(Zorvik::Head::exists());
    Zorvik::Head* head = Zorvik::Head::instance();
    EXPECT_TRUE(head->Initialised());
    ASSERT_TRUE(head->CameraRig);
    EXPECT_EQ(head->CameraRig->ActiveCamera(), head->MonoCamera());
    EXPECT_EQ(Engine::Camera::main(), head->MonoCamera());
    // Being the main camera is not enough: it must have rendered in the very frame just stepped.
    EXPECT_EQ(head->MonoCamera()->lastRenderedFrame(), Engine::Time::frameCount());
}

TEST(Boot, ALaterBootOnlyRereadsTheSwitches) {
    ZorvikTest::RuntimeHarness h(Options());
    SetArguments("+first");
    AddBoot(h, {Tmpl("Alpha")});
    h.StepFrames(1);
    // From here on the log holds only what later boots write, so the emptiness check below speaks
    // of the second boot alone.
    h.ClearLog();

    SetArguments("+second|+third");
    Engine::Ref<Engine::GameObject> second = AddBoot(h, {Tmpl("Gamma")});
    EXPECT_EQ(*Boot::commandLineArgs(), (Strings{"+second", "+third"}));
    EXPECT_TRUE(h.Messages().empty()) << "logs nothing of the device and places nothing";
    // Gamma was in the second boot's list, yet templates are placed by the first boot only.
    EXPECT_FALSE(Engine::GameObject::Find("/__SYSTEM__/Gamma"));
    h.StepFrames(1);
    EXPECT_FALSE(second);

    // Null takes the place of the text set for the second boot, so the next boot finds no switches
    // to read and must leave the list alone.
    Engine::Runtime::Get().Service<Engine::DeviceDescription>().Merge(
        {{"android", {{"intent", {{"extras", {{"arguments", nullptr}}}}}}}});
    AddBoot(h);
    EXPECT_EQ(*Boot::commandLineArgs(), (Strings{"+second", "+third"})) << "an intent without the extra keeps them";

    // A number instead of text: the boot logs one exception and the previous list stays in force.
    SetArguments(42);
    AddBoot(h);
    EXPECT_EQ(*Boot::commandLineArgs(), (Strings{"+second", "+third"})) << "an extra that is not text is refused";
    // Counts everything since ClearLog, so the two boots before this one must not have logged an
    // exception either.
    EXPECT_EQ(h.Messages(Engine::LogType::Exception).size(), 1u);
}

TEST(Boot, ATemplateWhoseRootExistsIsNotPlacedAgain) {
    ZorvikTest::RuntimeHarness h(Options());
    // Made before the boot and outside /__SYSTEM__, so the template's name is already taken by a
    // root object.
    Engine::Ref<Engine::GameObject> existing = Engine::GameObject::Create("Alpha");
    AddBoot(h, {Tmpl("Alpha")});
    h.ExpectLogged("Alpha is already instantiated, its template is not used", Engine::LogType::Warning);
    h.ExpectNotLogged("Boot: Alpha");
    EXPECT_FALSE(Engine::GameObject::Find("/__SYSTEM__/Alpha"));
    ASSERT_TRUE(existing);
    // The existing object is moved to the persistent scene but not under /__SYSTEM__, where the
    // search above finds nothing.
    EXPECT_EQ(existing->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene()) << "kept across scene loads";
}

TEST(Boot, BackendManagersArePlacedOnlyWithABackendURL) {
    ::unsetenv("ZORVIK_BACKEND_URL");
    // The offline pass runs first, before this test sets any URL, and the environment variable is
    // cleared above so that it cannot supply one.
    for (bool withURL : {false, true}) {
        ZorvikTest::RuntimeHarness h(Options());
        // No server is started at this address; having a URL is enough for the backend templates
        // to be placed.
        if (withURL) Zorvik::Server::SetURL("http://127.0.0.1:9");
        Engine::Ref<Engine::GameObject> go;
        // AddBoot fills only m_templates, so the object is built by hand to set both lists before
        // Boot wakes.
        h.Build([&] {
            go = Engine::GameObject::Create("Boot");
            auto* boot = go->AddComponent<Boot>();
            boot->m_templates = {Tmpl("Alpha")};
            boot->m_backendTemplates = {Tmpl("Backend"), Tmpl("ProductInit")};
        });
        EXPECT_EQ(h.LogContains("Boot: no backend URL, running offline"), !withURL);
        EXPECT_EQ(Engine::GameObject::Find("/__SYSTEM__/Backend") != nullptr, withURL);
        EXPECT_EQ(Engine::GameObject::Find("/__SYSTEM__/ProductInit") != nullptr, withURL);
        EXPECT_TRUE(Engine::GameObject::Find("/__SYSTEM__/Alpha"));
        // The ordinary templates come first, then the backend ones in list order.
        if (withURL) h.ExpectLoggedInOrder({"Boot: Alpha", "Boot: Backend", "Boot: ProductInit"});
    }
}

TEST(Boot, ScreenLineWithoutDpi) {
    ZorvikTest::HarnessOptions o;
    // With a dpi of 0 there is nothing to divide by, so the line ends after the pixels, with
    // neither "@" nor Size. The other device fields are absent, and the stats must still be
    // produced without them.
    o.deviceDescription = R"({"screen": {"width": 800, "height": 600, "dpi": 0}})";
    ZorvikTest::RuntimeHarness h(o);
    // Called with no Boot object present. Index 1 is the screen line, after the one about model
    // and hardware.
    EXPECT_EQ(Boot::DeviceStats().at(1), "Screen:800x600");
}

}  // namespace
