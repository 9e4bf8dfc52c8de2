/*
 * Checks a surface that is painted where the head looks while the pointer button is held. Paper
 * sets up the board and the head, and a frame carries the gaze through a ray hit and a texture
 * coordinate to one painted texel and its upload. The last test calls Plot and Apply directly, to
 * check the limits of the picture and the flag that links painting to uploading.
 */
#include <gtest/gtest.h>

#include "devtools/PlotOnMe.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputDevice.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"
#include "xr/head/Head.h"

namespace {

// A 2 x 2 quad on layer 9 facing the head, which looks at it from 2 units away.
struct Paper {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* board = nullptr;
    Zorvik::PlotOnMe* plot = nullptr;
    Engine::GameObject* head = nullptr;

    explicit Paper(int layer = 9) {
        board = Engine::GameObject::Create("Board");
        board->SetLayer(layer);
        board->transform()->SetLocalScale({2, 2, 1});
        board->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Quad");
        board->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(std::make_shared<Engine::Material>("Paper"));
        // The ray needs a collider to hit, and this one is built on the mesh, whose texture
        // coordinates tell where on the paper the hit lies.
        board->AddComponent<Engine::MeshCollider>();
        plot = board->AddComponent<Zorvik::PlotOnMe>();
        head = Engine::GameObject::Create("Head");
        head->AddComponent<Zorvik::Head>();
        head->transform()->SetPosition({0.5f, 0.5f, -2});
        h.StepFrames(1);
    }
    int Painted() const {
        int n = 0;
        // A fresh paper has no texel with full alpha, so this counts the texels painted so far.
        // Painting the same one twice adds nothing.
        for (const auto& p : plot->texture()->GetPixels32()) n += p.a == 255;
        return n;
    }
};

TEST(PlotOnMe, StartsWithABlankSquarePaperAsTheMaterialsMainTexture) {
    Paper p;
    ASSERT_TRUE(p.plot->texture());
    EXPECT_EQ(p.plot->texture()->MipWidth(0), 256);
    EXPECT_EQ(p.plot->texture()->MipHeight(0), 256);
    EXPECT_EQ(p.plot->texture()->format(), Engine::TextureFormat::ARGB32);
    EXPECT_EQ(p.Painted(), 0);
    EXPECT_EQ(p.board->GetComponent<Engine::MeshRenderer>()->material().mainTexture(), p.plot->texture());
}

TEST(PlotOnMe, TheHeadsGazePaintsTheTexelAtTheHitWhileThePointerIsHeld) {
    Paper p;
    p.h.StepFrames(2);
    EXPECT_EQ(p.Painted(), 0);  // not held: nothing
    Engine::InputDevice::Instance().SetMouseButton(0, true);
    // Two frames with a still head hit the same texel, so the count is 1 and not 2.
    p.h.StepFrames(2);
    EXPECT_EQ(p.Painted(), 1);
    // (0.5, 0.5) on a 2 x 2 quad: texture coordinate (0.75, 0.75).
    EXPECT_EQ(p.plot->lastPlot, Engine::Vector2(192, 192));
    // Texels are stored row by row, 256 to a row, so (192, 192) is number 192 * 256 + 192 = 49344.
    EXPECT_EQ(p.plot->texture()->UploadedPixels32()[192 * 256 + 192].a, 255);  // uploaded the same frame
    EXPECT_FALSE(p.plot->DoApply);
}

TEST(PlotOnMe, OnlyLayerNineAndThisObjectTakeTheRay) {
    {
        // All is as in the test before except the layer. The block ends this harness before the
        // next one is built.
        Paper p(8);
        Engine::InputDevice::Instance().SetMouseButton(0, true);
        p.h.StepFrames(2);
        EXPECT_EQ(p.Painted(), 0);
    }
    {
        // Another object on layer 9 in front takes the hit: its name is not this one's.
        Paper p;
        auto* cover = Engine::GameObject::Create("Cover");
        cover->SetLayer(9);
        // Halfway between the head at z = -2 and the board at z = 0, and at 4 x 4 large enough to
        // hide it.
        cover->transform()->SetPosition({0, 0, -1});
        cover->transform()->SetLocalScale({4, 4, 1});
        cover->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Quad");
        cover->AddComponent<Engine::MeshCollider>();
        Engine::InputDevice::Instance().SetMouseButton(0, true);
        p.h.StepFrames(2);
        EXPECT_EQ(p.Painted(), 0);
        // The object hit is told by its name alone. The cover spans -2 to 2, so the gaze at 0.5
        // gives (0.5 + 2) / 4 = 0.625, or texel 160, in place of the board's 192.
        cover->SetName("Board");  // same name: painted, at the cover's coordinate
        p.h.StepFrames(1);
        EXPECT_EQ(p.Painted(), 1);
    }
}

TEST(PlotOnMe, PlotIgnoresPointsOffThePaper) {
    Paper p;
    p.plot->Plot(7, 9, 1, 0, 0, 1);
    struct Case {
        int x, y;
    };
    // Valid coordinates run from 0 to 255, so these are the first ones past each edge, with one
    // below zero on either axis. Each must leave lastPlot at the earlier (7, 9).
    for (const Case& c : {Case{256, 0}, Case{0, 256}, Case{-1, 3}, Case{3, -1}}) {
        p.plot->Plot(c.x, c.y, 0, 1, 0, 1);
        EXPECT_EQ(p.plot->lastPlot, Engine::Vector2(7, 9)) << c.x << "," << c.y;
    }
    EXPECT_EQ(p.Painted(), 1);
    p.plot->Plot(0, 0, 0, 0, 1, 1);
    EXPECT_EQ(p.plot->lastPlot, Engine::Vector2(0, 0));
    EXPECT_EQ(p.plot->texture()->GetPixel32(0, 0), Engine::Color32(0, 0, 255, 255));
    // Plot changes only the picture in memory and raises the flag. Apply uploads it and lowers the
    // flag again.
    EXPECT_TRUE(p.plot->DoApply);
    p.plot->Apply();
    EXPECT_FALSE(p.plot->DoApply);
    EXPECT_EQ(p.plot->texture()->UploadedPixels32()[0], Engine::Color32(0, 0, 255, 255));

    // A paper made larger after the picture was made: points off the picture stay ignored.
    p.plot->paperSize = Engine::Vector2(512, 512);
    p.plot->Plot(300, 300, 1, 1, 1, 1);
    EXPECT_EQ(p.plot->lastPlot, Engine::Vector2(0, 0));

    // Without a picture (before Start) nothing is plotted.
    auto* fresh = Engine::GameObject::Create("Fresh")->AddComponent<Zorvik::PlotOnMe>();
    fresh->Plot(1, 1, 1, 1, 1, 1);
    EXPECT_FALSE(fresh->texture());
    EXPECT_EQ(fresh->lastPlot, Engine::Vector2(0, 0));
}

}  // namespace
