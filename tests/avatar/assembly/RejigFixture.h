/*
 * Places the avatar database in a test runtime, supplies its assets and builds the avatar, then
 * offers helpers to dress it and to read back meshes, blend weights, materials and log lines. A
 * missing database ends SetUp before the rig is built, and GoogleTest then skips the test body.
 * Tests usually call Dress first and inspect the rig through the other helpers afterwards.
 */
#pragma once
// The stock catalogue with its meshes and textures loaded, and a complete
// avatar built in code (support/AvatarRig.h), ready to be dressed.

#include <gtest/gtest.h>

#include <string>

#include "AvatarFixture.h"
#include "support/AvatarRig.h"
#include "support/RuntimeHarness.h"

namespace AvatarTest {

class RejigTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = PlaceDatabase(h);
        ASSERT_NE(db, nullptr);
        AvatarRig::SupplyAssets(*db);
        rig = AvatarRig::Build(true);
        clothes = rig.clothes;
    }

    void Dress(const std::string& definition = TestAvatarV4()) {
        clothes->setDefinition(definition, Zorvik::SetDefinitionType::WithRejig, false);
    }

    std::shared_ptr<Zorvik::AvatarPackageItem> Item(Zorvik::AvatarCustomizationDatabase::ItemType type, const std::string& id) {
        // The id is checked as well, so a lookup that answers with a different item fails here and
        // not in some later mesh check.
        auto item = db->getPackageItem(type, id);
        EXPECT_EQ(item->m_id, id);
        return item;
    }

    static std::string MeshName(const Engine::SkinnedMeshRenderer* r) {
        return r && r->sharedMesh() ? r->sharedMesh()->name() : std::string("<none>");
    }
    static float Weight(const Engine::SkinnedMeshRenderer* r, const std::string& blend) {
        // A renderer without a mesh and a mesh without the shape both give -1 and fail the
        // expectation. Unlike in MeshName, r must not be null.
        const int i = r->sharedMesh() ? r->sharedMesh()->GetBlendShapeIndex(blend) : -1;
        EXPECT_NE(i, -1) << blend << " on " << MeshName(r);
        return r->GetBlendShapeWeight(i);
    }
    Engine::Material* Mat(const std::string& rend, int i = 0) {
        const auto& list = rig[rend]->materials();
        // An index past the end gives null, and so does a negative one, because the cast turns it
        // into a huge number.
        return static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // Messages containing text.
    int Logged(const std::string& text) {
        int n = 0;
        for (const auto& m : h.Messages())
            if (m.find(text) != std::string::npos) ++n;
        return n;
    }

    // Declared first and so destroyed last: the rig goes while its runtime still exists.
    ZorvikTest::RuntimeHarness h;
    Zorvik::AvatarCustomizationDatabase* db = nullptr;
    AvatarRig::Rig rig;
    // Borrowed from rig and set in SetUp; it is valid as long as the rig's avatar is.
    Zorvik::ChangeClothes* clothes = nullptr;
};

}  // namespace AvatarTest
