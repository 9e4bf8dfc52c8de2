// The headless picture a camera with a target texture renders: sky colours
// by direction, renderer boxes as flat rectangles drawn far to near, the
// viewport projection, and pictures written as PNG and JPEG files.

#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/render/Camera.h"
#include "platform/render/BoneWeight.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture2D.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Color32;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kGrey{128, 128, 128, 255};

std::shared_ptr<Engine::Material> Sky() {
    auto sky = std::make_shared<Engine::Material>("Sky");
    sky->SetColor("_RightColor", Engine::Color(1, 0, 0, 1));
    sky->SetColor("_LeftColor", Engine::Color(0, 1, 0, 1));
    sky->SetColor("_UpColor", Engine::Color(0, 0, 1, 1));
    sky->SetColor("_DownColor", Engine::Color(1, 1, 0, 1));
    sky->SetColor("_FrontColor", Engine::Color(1, 1, 1, 1));
    // No back colour: the tint.
    sky->SetColor("_Tint", Engine::Color(0, 0, 0, 1));
    return sky;
}

// A camera at the origin looking along +z, 90 degrees, square, rendering
// into its own size x size target with the sky above.
Engine::Camera* SkyCamera(int size) {
    auto* go = Engine::GameObject::Create("Cam");
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->fieldOfView = 90;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 100;
    cam->targetTexture = std::make_shared<Engine::RenderTexture>(size, size, 24);
    go->AddComponent<Engine::Skybox>()->material = Sky();
    return cam;
}

// A unit cube at a place, scaled, in one colour.
Engine::GameObject* Box(const char* name, Engine::Vector3 at, Engine::Vector3 scale, Color32 colour) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(Engine::Color(colour));
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

Color32 Pixel(const Engine::Camera& cam, int x, int y) { return cam.targetTexture->Face().Get(x, y); }

// Every pixel of the target against a rule.
void ExpectPicture(const Engine::Camera& cam, const std::function<Color32(int, int)>& expected) {
    const auto& face = cam.targetTexture->Face();
    int wrong = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            if (face.Get(x, y) != expected(x, y) && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << ", " << y;
    EXPECT_EQ(wrong, 0);
}

TEST(SceneRasteriser, TheSkyTakesTheColourOfTheAxisEachPixelLooksAlong) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = SkyCamera(16);
    struct Case {
        const char* facing;
        Engine::Vector3 euler;
        Color32 colour;
    };
    const Case cases[] = {
        {"+z", {0, 0, 0}, kWhite},      {"+x", {0, 90, 0}, kRed},   {"-x", {0, -90, 0}, kGreen},
        {"+y", {-90, 0, 0}, kBlue},     {"-y", {90, 0, 0}, Color32(255, 255, 0, 255)},
        {"-z, the tint", {0, 180, 0}, Color32(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        cam->transform()->SetRotation(Engine::Quaternion::Euler(c.euler));
        cam->Render();
        // At 90 degrees every pixel centre lies nearer the view axis than a face's edge.
        ExpectPicture(*cam, [&](int, int) { return c.colour; });
    }
    // Wider than 90 degrees the corners look past the front face.
    cam->transform()->SetRotation(Engine::Quaternion::identity);
    cam->fieldOfView = 120;
    cam->Render();
    EXPECT_EQ(Pixel(*cam, 8, 8), kWhite);
    EXPECT_EQ(Pixel(*cam, 0, 8), kGreen);
    EXPECT_EQ(Pixel(*cam, 15, 8), kRed);
    EXPECT_EQ(Pixel(*cam, 8, 15), kBlue);
}

TEST(SceneRasteriser, BoxesAreTheirProjectedRectanglesDrawnFarToNear) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = SkyCamera(16);
    // x and y from -0.5 to 0.5 at 4.5 m: its near corners at +-0.111 of the
    // half-width, pixels 7.11 to 8.89: centres 7.5 and 8.5.
    Box("Near", {0, 0, 5}, {1, 1, 1}, kRed);
    // Far and big (x from -4 to 4 at 19 m: 5.89 to 10.11, centres 6.5 .. 9.5),
    // listed after the near one: drawn first all the same.
    Box("Far", {0, 0, 20}, {8, 8, 2}, kGreen);
    Box("Behind", {0, 0, -5}, {1, 1, 1}, kBlue);
    Box("AcrossTheNearPlane", {0, -6, 0}, {1, 1, 1}, kBlue);
    auto* hidden = Box("OtherLayer", {0, 0, 3}, {1, 1, 1}, kBlue);
    hidden->SetLayer(5);
    cam->cullingMask = ~(1 << 5);
    cam->Render();
    ExpectPicture(*cam, [](int x, int y) {
        if (x >= 7 && x <= 8 && y >= 7 && y <= 8) return kRed;
        if (x >= 6 && x <= 9 && y >= 6 && y <= 9) return kGreen;
        return kWhite;
    });

    // A solid-colour camera clears to its background; a disabled renderer draws nothing.
    cam->clearFlags = Engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = Engine::Color(kGrey);
    Engine::GameObject::Find("Far")->GetComponent<Engine::MeshRenderer>()->enabled = false;
    cam->Render();
    ExpectPicture(*cam, [](int x, int y) { return x >= 7 && x <= 8 && y >= 7 && y <= 8 ? kRed : kGrey; });
}

// A box that reaches past the camera (a body seen from a camera held before
// its chest) is drawn as its part beyond the near plane: here x from 0.5 to
// 1.5 and z from -1 to 3, whose far end (x 0.5 at 3 m: 9.33 px) bounds it on
// the left and whose near-plane cut runs off the picture on the other sides.
TEST(SceneRasteriser, ABoxAcrossTheNearPlaneIsDrawnAsItsPartBeyondIt) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = SkyCamera(16);
    Box("Beside", {1, 0, 1}, {1, 1, 4}, kRed);
    cam->Render();
    ExpectPicture(*cam, [](int x, int) { return x >= 9 ? kRed : kWhite; });
    // Around the camera: the whole view.
    Box("Around", {0, 0, 0}, {4, 4, 4}, kGreen);
    cam->Render();
    ExpectPicture(*cam, [](int, int) { return kGreen; });
}

// A skinned renderer at the origin whose mesh is the box from lo to hi, its
// vertices bound to the given bone (none: unskinned), with culling bounds
// 3 m wide around the camera, as an avatar's garments hold.
Engine::SkinnedMeshRenderer* SkinnedBox(const char* name, Engine::Vector3 lo, Engine::Vector3 hi, Color32 colour,
                                        Engine::Transform* bone) {
    auto* go = Engine::GameObject::Create(name);
    auto* skin = go->AddComponent<Engine::SkinnedMeshRenderer>();
    auto mesh = std::make_shared<Engine::Mesh>(name);
    std::vector<Engine::Vector3> corners;
    for (int i = 0; i < 8; ++i) corners.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    mesh->SetVertices(corners);
    if (bone) {
        Engine::BoneWeight whole;
        whole.weight0 = 1;
        mesh->SetBoneWeights(std::vector<Engine::BoneWeight>(corners.size(), whole));
        mesh->SetBindposes({bone->worldToLocalMatrix()});
        skin->bones = {Engine::Ref<Engine::Transform>(bone)};
    }
    mesh->RecalculateBounds();
    skin->SetSharedMesh(mesh);
    skin->localBounds = Engine::Bounds(Engine::Vector3(0, 0, 0), Engine::Vector3(3, 3, 3));
    auto material = std::make_shared<Engine::Material>(name);
    material->SetColor(Engine::Color(colour));
    skin->SetSharedMaterials({material});
    return skin;
}

// A skinned renderer is drawn as its shape where its bones hold it, not as
// its culling bounds: with those a camera inside an avatar's garment boxes
// saw one colour. One without a mesh draws nothing.
TEST(SceneRasteriser, ASkinnedRendererIsDrawnAsItsPosedShapeNotItsCullingBounds) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = SkyCamera(16);
    // Bound at the origin and moved by its bone to 5 m: the near box of the
    // first picture (pixels 7 and 8).
    auto* bone = Engine::GameObject::Create("Bone")->transform();
    SkinnedBox("Posed", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kRed, bone);
    bone->SetPosition({0, 0, 5});
    // Unskinned, where its mesh has it: the far box (pixels 6 to 9).
    SkinnedBox("Unskinned", {-4, -4, 19}, {4, 4, 21}, kGreen, nullptr);
    // No mesh: nothing, whatever its bounds.
    auto* empty = Engine::GameObject::Create("NoMesh")->AddComponent<Engine::SkinnedMeshRenderer>();
    empty->localBounds = Engine::Bounds(Engine::Vector3(0, 0, 0), Engine::Vector3(3, 3, 3));
    auto blue = std::make_shared<Engine::Material>("NoMesh");
    blue->SetColor(Engine::Color(kBlue));
    empty->SetSharedMaterials({blue});
    cam->Render();
    ExpectPicture(*cam, [](int x, int y) {
        if (x >= 7 && x <= 8 && y >= 7 && y <= 8) return kRed;
        if (x >= 6 && x <= 9 && y >= 6 && y <= 9) return kGreen;
        return kWhite;
    });
}

// Reads what is current while the camera's own callbacks run.
class Reader : public Engine::Behaviour, public Engine::CameraCallbacks {
public:
    void OnPostRender() override {
        active = Engine::RenderTexture::active();
        picture = std::make_shared<Engine::Texture2D>(4, 4, Engine::TextureFormat::RGBA32, false);
        Engine::RenderCapture::ReadPixels(*picture, Engine::Rect(0, 0, 4, 4), 0, 0);
    }
    std::shared_ptr<Engine::RenderTexture> active;
    std::shared_ptr<Engine::Texture2D> picture;
};

TEST(SceneRasteriser, AFrameRendersACameraIntoItsTargetWhichIsCurrentForItsCallbacksOnly) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = SkyCamera(4);
    auto* reader = cam->gameObject()->AddComponent<Reader>();
    h.StepFrames(1);
    EXPECT_EQ(reader->active, cam->targetTexture);
    EXPECT_EQ(reader->picture->GetPixel32(0, 0), kWhite);
    EXPECT_EQ(Engine::RenderTexture::active(), nullptr);
    // Disabled, it renders only when asked.
    cam->SetEnabled(false);
    reader->active.reset();
    h.StepFrames(1);
    EXPECT_EQ(reader->active, nullptr);
    cam->Render();
    EXPECT_EQ(reader->active, cam->targetTexture);
}

TEST(CameraViewport, PointsInViewAreWithinZeroToOneAndBehindTheCameraMirrored) {
    ZorvikTest::RuntimeHarness h;
    auto* cam = SkyCamera(8);  // 90 degrees, square
    struct Case {
        Engine::Vector3 world;
        Engine::Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 2}, {0.5f, 0.5f, 2}},
        {{2, 0, 2}, {1, 0.5f, 2}},       // on the right edge
        {{0, -1, 2}, {0.5f, 0.25f, 2}},  // halfway down
        {{3, 0, -1}, {-1, 0.5f, -1}},    // behind and to the right: mirrored to the far left
    };
    for (const Case& c : cases) {
        const Engine::Vector3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f);
    }
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top-down
};

struct JpegFail {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
[[noreturn]] void Fail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFail*>(c->err)->jump, 1); }

// Everything the decoder touches after a longjmp lives behind one pointer.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegFail err;
    const std::vector<std::uint8_t>* bytes;
    Decoded* out;
};

bool RunDecode(JpegJob* job) {
    job->cinfo.err = jpeg_std_error(&job->err.mgr);
    job->err.mgr.error_exit = Fail;
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    jpeg_create_decompress(&job->cinfo);
    jpeg_mem_src(&job->cinfo, job->bytes->data(), static_cast<unsigned long>(job->bytes->size()));
    jpeg_read_header(&job->cinfo, TRUE);
    job->cinfo.out_color_space = JCS_RGB;
    job->cinfo.do_fancy_upsampling = FALSE;  // no smoothing across the blocks
    jpeg_start_decompress(&job->cinfo);
    Decoded* out = job->out;
    out->width = static_cast<int>(job->cinfo.output_width);
    out->height = static_cast<int>(job->cinfo.output_height);
    out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
    while (job->cinfo.output_scanline < job->cinfo.output_height) {
        JSAMPROW row = out->rgb.data() + static_cast<std::size_t>(job->cinfo.output_scanline) * out->width * 3;
        jpeg_read_scanlines(&job->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&job->cinfo);
    jpeg_destroy_decompress(&job->cinfo);
    return true;
}

bool DecodeJpeg(const std::vector<std::uint8_t>& bytes, Decoded* out) {
    auto job = std::make_unique<JpegJob>();
    job->bytes = &bytes;
    job->out = out;
    return RunDecode(job.get());
}

TEST(ImageFiles, APictureWrittenAsPngOrJpegDecodesToItsPixels) {
    ZorvikTest::RuntimeHarness h;
    // Four flat quadrants of one 16 x 16 block each (the subsampled colour's
    // block), so that each block holds one colour.
    Engine::Texture2D tex(32, 32, Engine::TextureFormat::ARGB32, false);
    std::vector<Color32> pixels(32 * 32);
    const auto colourAt = [](int x, int y) { return y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite); };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels[static_cast<std::size_t>(y) * 32 + x] = colourAt(x, y);
    pixels[0].a = 7;  // PNG keeps alpha
    tex.SetPixels32(pixels);

    const auto png = Engine::ImageConversion::EncodeToPNG(tex);
    const auto decoded = Engine::ImageConversion::DecodePNG(std::string(png.begin(), png.end()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetPixels32(), pixels);

    const auto jpeg = Engine::ImageConversion::EncodeToJPG(tex);
    Decoded d;
    ASSERT_TRUE(DecodeJpeg(jpeg, &d));
    ASSERT_EQ(d.width, 32);
    ASSERT_EQ(d.height, 32);
    int worst = 0;
    for (int row = 0; row < 32; ++row)
        for (int x = 0; x < 32; ++x) {
            const Color32 want = colourAt(x, 31 - row);  // files are top-down
            const std::uint8_t* got = d.rgb.data() + (static_cast<std::size_t>(row) * 32 + x) * 3;
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(int{got[k]} - int{want[k]}));
        }
    EXPECT_LE(worst, 24) << "quality 75 keeps flat blocks close";
    // A higher quality is a bigger file.
    EXPECT_GT(Engine::ImageConversion::EncodeToJPG(tex, 100).size(), Engine::ImageConversion::EncodeToJPG(tex, 10).size());
}

TEST(RenderTextureResource, ReadsItsSizeAndSettingsAndRefusesBadOnes) {
    ZorvikTest::RuntimeHarness h;
    Engine::ResourceFile file;
    file.name = "Target";
    file.extension = ".rendertexture";
    file.contents = R"({"width": 64, "height": 32, "depth": 16, "antiAliasing": 4, "sRGB": true})";
    auto rt = std::dynamic_pointer_cast<Engine::RenderTexture>(Engine::RenderTexture::FromFile(file));
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->width(), 64);
    EXPECT_EQ(rt->height(), 32);
    EXPECT_EQ(rt->depth(), 16);
    EXPECT_EQ(rt->antiAliasing, 4);
    EXPECT_TRUE(rt->sRGB);
    EXPECT_EQ(rt->format, Engine::RenderTextureFormat::ARGB32);
    for (const char* bad : {R"({"width": 64})", R"({"width": 64, "height": 32, "antiAliasing": 3})",
                            R"({"width": 64, "height": 32, "format": "RGB565"})", R"({"width": 0, "height": 32})"}) {
        file.contents = bad;
        EXPECT_ANY_THROW(Engine::RenderTexture::FromFile(file)) << bad;
    }
}

}  // namespace
