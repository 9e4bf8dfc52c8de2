// Which set of timelines a show takes: the first non-default configuration
// that passes, else the first default one with requirements that passes,
// else the first default one without requirements, else none (the
// synchroniser then keeps its own names).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "experiences/timeline/TSConfig.h"
#include "experiences/timeline/TimelineSyncConfiguration.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;
using Component = AppComponents::AppComponent;

namespace {

TSConfig Config(std::string name, bool isDefault, std::vector<Component> components,
                std::vector<Feature> features = {}) {
    TSConfig c;
    c.Name = std::move(name);
    c.IsDefaultConfiguration = isDefault;
    c.RequiredComponents = std::move(components);
    c.RequiredFeatures = std::move(features);
    return c;
}

TEST(TimelineSyncConfiguration, TheChoiceFollowsItsOrder) {
    ZorvikTest::RuntimeHarness h;
    auto scope = h.Enter();
    // This build has DLC, DTS, AR and the production server, not Divev; no
    // feature document: no feature is enabled.
    struct Case {
        const char* what;
        std::vector<TSConfig> configs;
        const char* chosen;  // null: none
    };
    const std::vector<Case> cases = {
        {"a passing non-default wins over an earlier default",
         {Config("plain", true, {}), Config("divev", false, {Component::Divev}), Config("ar", false, {Component::AR})},
         "ar"},
        {"a default with passing requirements before one without",
         {Config("plain", true, {}), Config("dts", true, {Component::DTS}), Config("divev", false, {Component::Divev})},
         "dts"},
        {"a default whose requirements fail is passed over",
         {Config("divev", true, {Component::Divev}), Config("plain", true, {})},
         "plain"},
        {"a feature the user lacks fails its configuration",
         {Config("feature", false, {}, {Feature::Events}), Config("plain", true, {})},
         "plain"},
        {"nothing applicable and no default", {Config("divev", false, {Component::Divev})}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* config = Engine::GameObject::Create("Show")->AddComponent<TimelineSyncConfiguration>();
        config->Configurations = c.configs;
        const TSConfig* chosen = config->GetApplicableConfiguration();
        if (!c.chosen) {
            EXPECT_EQ(chosen, nullptr);
            continue;
        }
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->Name, c.chosen);
    }
    EXPECT_FALSE(TSConfig().HasRequirements());
    EXPECT_TRUE(TSConfig().Evaluate()) << "empty lists pass";
}

}  // namespace
