/*
 * Prepares the avatar for stitching and supplies the helpers that start, finish and compare
 * stitches. SetUpWith adds the loader and, if asked, the worker pool, waits for the skin corners
 * and textures the head; a test then calls Dress, Start and Finish, with Remote for a second
 * avatar. StitchBytes copies a result out of the live objects, so it can still be compared after
 * another stitch has replaced them.
 */
#pragma once
// The code-built avatar ready to stitch: the app's skin corners loaded (the
// database prefetches them when it starts), head materials 0, 1, 2 and 4
// with textures, and the worker pool and texture loader the staggered
// stitch uses.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RejigFixture.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/ComponentExt.h"
#include "foundation/TextureLoader.h"
#include "foundation/WaitManual.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

namespace AvatarTest {

// One stitched set as bytes: each merged mesh's arrays, then the atlas.
struct StitchBytes {
    // Runs parallel to meshes: names[i] belongs to meshes[i], body before head, and a renderer
    // that is skipped adds to neither.
    std::vector<std::string> names;
    std::vector<std::vector<unsigned char>> meshes;
    // Stays empty without a body or when its main texture is not a 2D texture, so check the size
    // before comparing.
    std::vector<Engine::Color32> atlas;

    // Appends the raw bytes of the elements without a length: 3 elements of 12 bytes add 36. T
    // must be trivially copyable, and padding inside it would be compared too.
    template <class T>
    static void Append(std::vector<unsigned char>& out, const std::vector<T>& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(v.data());
        out.insert(out.end(), p, p + v.size() * sizeof(T));
    }
    static StitchBytes Of(const Zorvik::ChangeClothes& cc) {
        StitchBytes b;
        for (Engine::SkinnedMeshRenderer* r : {cc.m_stitching.Body(), cc.m_stitching.Head()}) {
            // An avatar merged into one renderer has no head here, and that entry is passed over.
            if (!r || !r->sharedMesh()) continue;
            const Engine::Mesh& m = *r->sharedMesh();
            std::vector<unsigned char> bytes;
            Append(bytes, m.vertices());
            Append(bytes, m.normals());
            Append(bytes, m.tangents());
            Append(bytes, m.uv());
            Append(bytes, m.boneWeights());
            Append(bytes, m.bindposes());
            Append(bytes, m.GetTriangles(0));
            b.names.push_back(r->gameObject()->name());
            b.meshes.push_back(std::move(bytes));
        }
        if (Engine::SkinnedMeshRenderer* body = cc.m_stitching.Body())
            if (auto atlas = std::dynamic_pointer_cast<Engine::Texture2D>(body->sharedMaterials().front()->mainTexture()))
                b.atlas = atlas->UploadedPixels32(0);
        return b;
    }
};

class StitchTest : public RejigTest {
protected:
    void SetUp() override { SetUpWith(true); }

    // The base set-up comes first because the corner wait needs db and the texturing needs rig.
    void SetUpWith(bool workers) {
        RejigTest::SetUp();
        if (workers) Engine::GameObject::Create("Pool")->AddComponent<Zorvik::BackgroundTasks>();
        Engine::GameObject::Create("Loader")->AddComponent<Zorvik::TextureLoader>();
        h.StepFrames(1);
        // The stitch would otherwise spend its first frames waiting for corners, and tests that
        // count live objects would see the corners arrive.
        ASSERT_TRUE(h.RunUntil([&] {
            for (auto& corner : db->StitchingBodyCorners())
                if (!corner.loaded()) return false;
            return true;
        }));
        Textured(rig);
    }

    // Head textures: 0 brows, 1 scalp, 2 face, 4 extra.
    static void Textured(AvatarRig::Rig& r) {
        // Works on a copy of the list, filled up to five with copies of the first material so that
        // index 4 exists; a head with four materials gains one. The list must not be empty.
        auto mats = r["headRend"]->sharedMaterials();
        while (mats.size() < 5) mats.push_back(std::make_shared<Engine::Material>(*mats.front()));
        // Index 3 is left out and keeps whatever texture it has.
        for (int i : {0, 1, 2, 4}) {
            auto tex = std::make_shared<Engine::Texture2D>(16, 16, Engine::TextureFormat::RGBA32, false);
            std::vector<Engine::Color32> px(256);
            // The values wrap at 256, and red also depends on the slot, so the four textures
            // differ. For k = 40 in slot 2, red is 282 - 256 = 26, green 120, blue 215 and alpha
            // 440 - 256 = 184.
            for (std::size_t k = 0; k < px.size(); ++k)
                px[k] = Engine::Color32(static_cast<std::uint8_t>(k * 7 + static_cast<std::size_t>(i)),
                                        static_cast<std::uint8_t>(k * 3), static_cast<std::uint8_t>(255 - k),
                                        static_cast<std::uint8_t>(k * 11));
            tex->SetPixels32(px);
            mats[static_cast<std::size_t>(i)]->SetMainTexture(tex);
        }
        r["headRend"]->SetSharedMaterials(mats);
    }

    // A second avatar, not the local user's, dressed alike.
    AvatarRig::Rig Remote(const std::string& name = "Remote") {
        AvatarRig::Rig r = AvatarRig::Build(false, name);
        Textured(r);
        r.clothes->setDefinition(TestAvatarV4(), Zorvik::SetDefinitionType::WithRejig, false);
        return r;
    }

    // Starts the staggered stitch as the app does, through the slow-task starter.
    static std::shared_ptr<Zorvik::WaitManual> Start(AvatarRig::Rig& r, Engine::Behaviour* owner = nullptr) {
        // The owner runs the coroutine, so destroying the owner stops the stitch. Without one the
        // avatar runs its own.
        return Zorvik::ComponentExt::StartSlowTask(owner ? owner : r.avatar, Zorvik::AvatarStitcher::StitchStaggered(*r.avatar));
    }
    // Returns false when the frames run out first, so callers wrap it in an assertion.
    bool Finish(const std::shared_ptr<Zorvik::WaitManual>& wait, int frames = 3000, double dt = ZorvikTest::RuntimeHarness::kFrame) {
        return h.RunUntil([&] { return wait->done; }, frames, dt);
    }

    // The child of the customisation component's object with that name, or null.
    static Engine::GameObject* Child(const Zorvik::ChangeClothes& cc, const std::string& name) {
        // Looks at direct children and returns the first match.
        for (int i = 0; i < cc.transform()->childCount(); ++i)
            if (Engine::GameObject* go = cc.transform()->GetChild(i)->gameObject(); go->name() == name) return go;
        return nullptr;
    }
};

}  // namespace AvatarTest
