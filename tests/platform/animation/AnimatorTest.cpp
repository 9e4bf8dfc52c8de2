#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(Animator, DeclaredFloatsKeepTheirValuesAndUndeclaredNamesChangeNothing) {
    ZorvikTest::RuntimeHarness h;
    auto* animator = Engine::GameObject::Create("Body")->AddComponent<Engine::Animator>();
    animator->AddParameter("ThinFat", 0.5f);
    animator->AddParameter("ThinFat", 0.9f);  // a second declaration keeps the first default
    EXPECT_FLOAT_EQ(animator->GetFloat("ThinFat"), 0.5f);

    animator->SetFloat("ThinFat", -0.25f);
    EXPECT_FLOAT_EQ(animator->GetFloat("ThinFat"), -0.25f);

    animator->SetFloat("SittingType", 2.0f);
    EXPECT_FALSE(animator->HasParameter("SittingType"));
    EXPECT_FLOAT_EQ(animator->GetFloat("SittingType"), 0.0f);
    h.ExpectLogged("Parameter 'SittingType' does not exist.", Engine::LogType::Warning);
}

}  // namespace
