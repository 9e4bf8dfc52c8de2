// Renderers as the rez effect and name badges use them: every kind found
// below an object (inactive ones on request), material slots with per
// renderer copies, shader keywords and the render queue (also from a
// material file), a sprite's tint, and a count of what was set.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Material;

TEST(Renderers, EveryKindIsFoundBelowAnObjectInactiveOnesOnRequest) {
    ZorvikTest::RuntimeHarness h;
    auto* root = Engine::GameObject::Create("Avatar");
    root->AddComponent<Engine::MeshRenderer>();
    auto* hidden = Engine::GameObject::Create("Hidden", root->transform());
    hidden->AddComponent<Engine::SkinnedMeshRenderer>();
    hidden->SetActive(false);
    Engine::GameObject::Create("Badge", root->transform())->AddComponent<Engine::SpriteRenderer>();
    // A search for the base type finds mesh, skinned and sprite renderers, and counts the one on
    // the root itself. Without inactive objects the skinned one drops out, leaving two.
    EXPECT_EQ(root->GetComponentsInChildren<Engine::Renderer>(true).size(), 3u);
    EXPECT_EQ(root->GetComponentsInChildren<Engine::Renderer>(false).size(), 2u);
}

TEST(Renderers, EachRendererDrawsWithItsOwnCopiesOfItsSlots) {
    ZorvikTest::RuntimeHarness h;
    auto shared = std::make_shared<Material>("Cloth");
    shared->SetFloat("RezVal", 1);
    auto* a = Engine::GameObject::Create("A")->AddComponent<Engine::MeshRenderer>();
    auto* b = Engine::GameObject::Create("B")->AddComponent<Engine::SkinnedMeshRenderer>();
    // The same material given twice still fills two slots, each with a copy.
    a->SetSharedMaterials({shared, shared});
    b->SetSharedMaterials({shared});
    ASSERT_EQ(a->materials().size(), 2u);
    // A write through materials() reaches this renderer's copy of slot 1 only; the checks below
    // look for 0.25 leaking into the given material or the other renderer.
    a->materials()[1]->SetFloat("RezVal", 0.25f);
    EXPECT_EQ(&a->material(), a->materials()[0].get()) << "the first slot's copy";
    EXPECT_EQ(a->sharedMaterial(), shared) << "the given material stays as it was";
    EXPECT_EQ(*shared->GetFloat("RezVal"), 1.0f);
    EXPECT_EQ(*b->materials()[0]->GetFloat("RezVal"), 1.0f) << "another renderer's copy is its own";
    // An empty list removes the slots along with their copies, and the first shared material is
    // then null.
    a->SetSharedMaterials({});
    EXPECT_TRUE(a->materials().empty());
    EXPECT_EQ(a->sharedMaterial(), nullptr);
}

TEST(Renderers, KeywordsAndQueueComeFromTheFileAndTravelWithCopies) {
    Engine::ResourceFile file{{}, "RezQuad", ".mat", R"({"keywords": ["AVATAR_NOCLIP"], "renderQueue": 3500})"};
    auto m = std::dynamic_pointer_cast<Material>(Material::FromFile(file));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsKeywordEnabled("AVATAR_NOCLIP"));
    EXPECT_EQ(m->renderQueue, 3500);
    // Counted from here, since loading the file may have counted changes of its own.
    const auto before = m->changeCount();
    m->EnableKeyword("AVATAR_HI_DEF");
    m->DisableKeyword("AVATAR_NOCLIP");
    // This keyword was never on, so nothing changes, yet it is one of the four counted calls.
    m->DisableKeyword("NEVER_SET");
    m->SetRenderQueue(3000);
    EXPECT_EQ(m->changeCount(), before + 4) << "every set counts, changed or not";
    EXPECT_EQ(m->shaderKeywords(), std::vector<std::string>{"AVATAR_HI_DEF"});
    // The copy is taken after the changes and must carry the keywords as they are now, not as the
    // file gave them.
    const Material copy(*m);
    EXPECT_TRUE(copy.IsKeywordEnabled("AVATAR_HI_DEF"));
    // Keywords that are no list, a keyword that is no string and a queue that is no number: each
    // throws instead of falling back to a default.
    for (const char* bad : {R"({"keywords": "A"})", R"({"keywords": [1]})", R"({"renderQueue": "x"})"}) {
        Engine::ResourceFile f{{}, "Bad", ".mat", bad};
        EXPECT_THROW(Material::FromFile(f), std::invalid_argument) << bad;
    }
}

TEST(Renderers, ASpritesTintAndSlotsReadFromData) {
    ZorvikTest::RuntimeHarness h;
    auto tmpl = Engine::Template::FromJson(nlohmann::json::parse(
        R"({"name": "Badge", "components": [{"type": "Engine.SpriteRenderer", "fields": {"color": [1, 0.5, 0, 0.25]}},
                                             {"type": "Engine.SkinnedMeshRenderer", "fields": {"updateWhenOffscreen": true}}]})"));
    // Both components come from the template alone: types are looked up by their names in the
    // data, and fields are set from it.
    auto* go = Engine::Instantiate(tmpl);
    auto* sprite = go->GetComponent<Engine::SpriteRenderer>();
    ASSERT_TRUE(sprite);
    // The four numbers are red, green, blue and alpha in that order. All of them are exact in
    // binary, so no rounding blurs the comparison.
    EXPECT_EQ(sprite->color, Engine::Color(1, 0.5f, 0, 0.25f));
    EXPECT_TRUE(go->GetComponent<Engine::SkinnedMeshRenderer>()->updateWhenOffscreen);
}

}  // namespace
