/*
 * Puts an Engine::Animator on a game object and checks its two kinds of state: float parameters,
 * reached by name or by name hash, and layer weights, reached by index. Each test starts its own
 * RuntimeHarness before it creates objects, and the harness log is where refused writes show up.
 * Reads that miss return a neutral value, 0 for floats and weights and -1 for a layer name, while
 * a missed write leaves the state alone and logs a warning.
 */
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(Animator, DeclaredFloatsKeepTheirValuesAndUndeclaredNamesChangeNothing) {
    ZorvikTest::RuntimeHarness h;
    auto* animator = Engine::GameObject::Create("Body")->AddComponent<Engine::Animator>();
    animator->AddParameter("ThinFat", 0.5f);
    animator->AddParameter("ThinFat", 0.9f);  // a second declaration keeps the first default
    EXPECT_FLOAT_EQ(animator->GetFloat("ThinFat"), 0.5f);

    // A negative value comes back as given, so floats have no 0 to 1 limit of the kind layer
    // weights have.
    animator->SetFloat("ThinFat", -0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("ThinFat"), -0.25f);

    // Writing must not declare the name as a side effect: HasParameter stays false and the read
    // falls back to 0, not 2.
    animator->SetFloat("SittingType", 2.0f);
    EXPECT_FALSE(animator->HasParameter("SittingType"));
    EXPECT_FLOAT_EQ(animator->GetFloat("SittingType"), 0.0f);
    h.ExpectLogged("Parameter 'SittingType' does not exist.", Engine::LogType::Warning);
}

}  // namespace

namespace {

TEST(Animator, LayersAreFoundByNameAndKeepTheirWeightsWithinRange) {
    ZorvikTest::RuntimeHarness h;
    auto* animator = Engine::GameObject::Create("Body")->AddComponent<Engine::Animator>();
    animator->layers = {"Base Layer", "Talk", "Gestures"};
    animator->layerWeights = {1.0f, 0.0f, 0.75f};

    EXPECT_EQ(animator->GetLayerIndex("Talk"), 1);
    EXPECT_EQ(animator->GetLayerIndex("Gestures"), 2);
    EXPECT_EQ(animator->GetLayerIndex("talk"), -1);  // names are exact
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.75f);

    struct Case {
        float set;
        float expected;
    };
    // NaN compares false against both bounds, so a plain clamp would let it through; it has to end
    // up as 0. The streamed value tells which case failed.
    for (const Case c : {Case{0.4f, 0.4f}, Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{std::nanf(""), 0.0f}}) {
        animator->SetLayerWeight(1, c.set);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), c.expected) << c.set;
    }
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.75f);  // other layers untouched

    // Three layers make 2 the last valid index, so 3 is the first one past the end. The write is
    // dropped with a warning and reads on either side of the range give 0.
    animator->SetLayerWeight(3, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(3), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(-1), 0.0f);
    h.ExpectLogged("Invalid Layer Index '3'", Engine::LogType::Warning);
}

TEST(Animator, LayersWithoutGivenWeightsStartWithOnlyTheBaseLayerOn) {
    ZorvikTest::RuntimeHarness h;
    auto* animator = Engine::GameObject::Create("Body")->AddComponent<Engine::Animator>();
    // layerWeights stays empty here, so the values read next are defaults: 1 for index 0 and 0 for
    // the rest.
    animator->layers = {"Base Layer", "Talk"};
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.0f);
    // A layer declared later takes its own default without resetting the others.
    animator->SetLayerWeight(1, 0.5f);
    // The name is pushed straight into the public vector, so the animator gets no call telling it
    // that a layer was added. Reading index 2 must cope with there being more names than weights
    // set so far.
    animator->layers.push_back("Hands");
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
}

}  // namespace

#include "platform/engine/Instantiate.h"
#include "platform/engine/Template.h"

namespace {

// A scene's animator declares its floats; callers that hashed a name once
// read and write by the hash.
TEST(Animator, SceneFloatsAreReachedByTheirNameHash) {
    ZorvikTest::RuntimeHarness h;
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(R"({"name": "Avatar", "components": [
        {"type": "Engine.Animator", "fields": {"floatParameters": ["SittingType", "ThinFat"]}}]})"));
    auto* animator = Engine::Instantiate(tmpl)->GetComponent<Engine::Animator>();
    const int sitting = Engine::Animator::StringToHash("SittingType");
    EXPECT_TRUE(animator->HasParameter("ThinFat"));
    EXPECT_TRUE(animator->HasParameter(sitting));
    EXPECT_FLOAT_EQ(animator->GetFloat(sitting), 0.0f);
    animator->SetFloat(sitting, 3.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("SittingType"), 3.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("ThinFat"), 0.0f) << "only the hashed one changed";

    // The warning for a hashed write carries the hash as a decimal number, where a write by name
    // quotes the name.
    const int unknown = Engine::Animator::StringToHash("DynamicGestureSpeed");
    EXPECT_FALSE(animator->HasParameter(unknown));
    animator->SetFloat(unknown, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat(unknown), 0.0f);
    h.ExpectLogged("Parameter '" + std::to_string(unknown) + "' does not exist.", Engine::LogType::Warning);
}

}  // namespace
