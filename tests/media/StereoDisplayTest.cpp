// Stereo pictures, videos and skies: which half of a both-eyes texture each
// eye sees through the real camera rig and cameras in stereo view, the
// stereo cube-map sky from a cube strip, the tuning maths, and the copy of a
// screen that shows the same picture.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "media/SecondaryScreen.h"
#include "media/StereoCubemapUtils.h"
#include "media/StereoCubemaps.h"
#include "media/StereoImages.h"
#include "media/TextureStereoCubemaps.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "platform/xr/XRDisplay.h"
#include "support/RealityScript.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using Engine::Vector2;
using Reality = Zorvik::ZorvikDynamicReality::Reality;

// A quad's corners: (0,0), (1,0), (0,1), (1,1).
std::shared_ptr<Engine::Mesh> Quad() {
    // The texture coordinates equal the corner positions and cover 0 to 1 both ways, so a
    // component's rewrite shows directly as a changed range. The vertex order matters too: a test
    // reads index 1 as the corner (1, 0).
    auto mesh = std::make_shared<Engine::Mesh>("Quad");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    return mesh;
}

// Every call builds a new mesh, so two pictures never share coordinates unless a test assigns them
// the same mesh itself.
Engine::GameObject* Picture(const std::string& name) {
    auto* go = Engine::GameObject::Create(name);
    go->AddComponent<Engine::MeshFilter>()->sharedMesh = Quad();
    go->AddComponent<Engine::MeshRenderer>();
    return go;
}

// Reads mesh(), the filter's own instance, which is where the components' rewrites are seen. A
// mesh assigned as sharedMesh keeps its coordinates, as the test with the built-in quad checks.
Engine::Mesh* MeshOf(Engine::GameObject* go) { return go->GetComponent<Engine::MeshFilter>()->mesh(); }

// The lowest and highest u and v of the mesh's coordinates.
struct Span {
    // The order is used by the brace lists in the tests: {0, 0.5, 0, 1} is the left half at full
    // height, {0, 1, 0.5, 1} the upper half at full width.
    float u0, u1, v0, v1;
};
Span SpanOf(const std::vector<Vector2>& uvs) {
    // The limits start inside out, so the first coordinate replaces all four. For an empty list
    // they stay at plus and minus 1e9, and ExpectSpan fails instead of passing on a mesh without
    // coordinates. A span says nothing about direction: a mirrored quad has the same one.
    Span s{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Vector2& uv : uvs) {
        s.u0 = std::min(s.u0, uv.x);
        s.u1 = std::max(s.u1, uv.x);
        s.v0 = std::min(s.v0, uv.y);
        s.v1 = std::max(s.v1, uv.y);
    }
    return s;
}
void ExpectSpan(const std::vector<Vector2>& uvs, Span want) {
    const Span got = SpanOf(uvs);
    EXPECT_FLOAT_EQ(got.u0, want.u0);
    EXPECT_FLOAT_EQ(got.u1, want.u1);
    EXPECT_FLOAT_EQ(got.v0, want.v0);
    EXPECT_FLOAT_EQ(got.v1, want.v1);
}

// The user's head and camera rig as the boot places them; stereo view on demand.
struct Viewer {
    // Declared first, so the harness is running before the constructor body creates the head, and
    // is destroyed last.
    ZorvikTest::RuntimeHarness h;
    Zorvik::CameraRig* rig = nullptr;
    Viewer() {
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("ZorvikGoogleVR"));
        // Head::instance() is read only after the template has been instantiated, because the
        // template brings the head and its rig. The viewer then starts in the flat view, so a test
        // can check the state before stereo.
        rig = Zorvik::Head::instance()->CameraRig.get();
        ZorvikTest::SetCurrentReality(Reality::MagicWindow);
        ZorvikTest::SetTargetReality(Reality::MagicWindow);
        ZorvikTest::SetStereo(false);
        h.StepFrames(1);
    }
    // The realities, the stereo flag and the display are all set before the event goes out, so a
    // listener that reads them on hearing of the change finds stereo view already in place.
    void Stereo() {
        ZorvikTest::SetCurrentReality(Reality::Virtual);
        ZorvikTest::SetTargetReality(Reality::Virtual);
        ZorvikTest::SetStereo(true);
        Engine::XRDisplay::SetRunning(true);
        Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Stereo));
    }
};

// What a mesh's coordinates are at each eye's render, read after the other
// listeners of the rig's stereo pre-render list.
struct EyeJournal {
    Engine::Mesh* mesh = nullptr;
    std::vector<std::pair<bool, std::vector<Vector2>>> seen;
    // Stores a copy of the coordinates. The same mesh is rewritten for the next eye, so a
    // reference would show the last eye's half in every entry.
    void OnEye(bool left) { seen.emplace_back(left, mesh->uv()); }
};

TEST(StereoDisplay, EachEyeSeesItsOwnHalfOfASideBySideAndATopBottomPicture) {
    Viewer v;
    Engine::GameObject* leftPic = Picture("Left");
    leftPic->AddComponent<Zorvik::MakeStereoImageLeftRight>()->left = true;
    Engine::GameObject* rightPic = Picture("Right");
    rightPic->AddComponent<Zorvik::MakeStereoImageLeftRight>()->left = false;
    Engine::GameObject* both = Picture("Both");
    auto* topBottom = both->AddComponent<Zorvik::MakeStereoImageTopBottom>();
    EyeJournal journal{MeshOf(both)};
    // The journal joins the list after the top-bottom component has been added. If it were called
    // ahead of that component, the left eye's entry would hold the coordinates from before the
    // cut.
    v.rig->AddOnStereoPreRender(Zorvik::MakeHandler(&journal, &EyeJournal::OnEye));
    v.h.StepFrames(2);
    // The side-by-side pictures are cut once and for all, even outside stereo view, because each
    // eye has a mesh of its own. The top-bottom picture has one mesh for both eyes and can only be
    // cut while an eye is being rendered.
    ExpectSpan(MeshOf(leftPic)->uv(), {0, 0.5f, 0, 1});
    ExpectSpan(MeshOf(rightPic)->uv(), {0.5f, 1, 0, 1});
    ExpectSpan(MeshOf(both)->uv(), {0, 1, 0, 1});
    EXPECT_TRUE(journal.seen.empty()) << "no stereo render yet: the top-bottom mesh keeps its own coordinates";

    v.Stereo();
    v.h.StepFrames(1);
    ASSERT_EQ(journal.seen.size(), 2u);
    EXPECT_TRUE(journal.seen[0].first);
    ExpectSpan(journal.seen[0].second, {0, 1, 0.5f, 1});  // the left eye: the upper half
    EXPECT_FALSE(journal.seen[1].first);
    ExpectSpan(journal.seen[1].second, {0, 1, 0, 0.5f});  // the right eye: the lower half

    // Disabled, it leaves the list: the mesh stays as the last eye left it.
    topBottom->SetEnabled(false);
    // Whole coordinates are put back by hand so that a component still listening would give itself
    // away: the left eye's entry would again run from 0.5 to 1 in v.
    MeshOf(both)->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    journal.seen.clear();
    v.h.StepFrames(1);
    ASSERT_EQ(journal.seen.size(), 2u);
    ExpectSpan(journal.seen[0].second, {0, 1, 0, 1});
    // The journal is a local that goes before the viewer does, so its handler is taken off the
    // list first. Removal works with a newly made handler for the same object and method.
    v.rig->RemoveOnStereoPreRender(Zorvik::MakeHandler(&journal, &EyeJournal::OnEye));
}

// Scenes give both eyes' meshes the one built-in quad: each eye's rewrite must
// land on a copy of its own, and the quad every other object draws stays whole.
TEST(StereoDisplay, EyeMeshesMadeFromTheSharedBuiltInQuadEachRewriteTheirOwnCopy) {
    Viewer v;
    const std::shared_ptr<Engine::Mesh> shared = Engine::Mesh::Builtin("Quad");
    // A copy taken before any component runs, to compare with the shared quad at the end.
    const std::vector<Vector2> before = shared->uv();
    Engine::GameObject* eyes[2];
    for (int i = 0; i < 2; ++i) {
        eyes[i] = Engine::GameObject::Create(i == 0 ? "Left" : "Right");
        eyes[i]->AddComponent<Engine::MeshFilter>()->sharedMesh = shared;
        eyes[i]->AddComponent<Engine::MeshRenderer>();
        eyes[i]->AddComponent<Zorvik::MakeStereoImageLeftRight>()->left = i == 0;
    }
    // A third user of the same quad, with a different component: its mirrored u range of -1 to 0
    // must not reach the two eyes' copies, nor their halves reach it.
    Engine::GameObject* sphere = Engine::GameObject::Create("Sphere");
    sphere->AddComponent<Engine::MeshFilter>()->sharedMesh = shared;
    auto* video = sphere->AddComponent<Zorvik::StereoVideoUVs>();
    video->mode = Zorvik::StereoVideoUVs::Mode::TarnwellHQ;
    v.h.StepFrames(2);
    ExpectSpan(MeshOf(eyes[0])->uv(), {0, 0.5f, 0, 1});
    ExpectSpan(MeshOf(eyes[1])->uv(), {0.5f, 1, 0, 1});
    ExpectSpan(MeshOf(sphere)->uv(), {-1, 0, 0, 1});
    // The copy must keep the triangles as well as the coordinates, or the eye's quad would have
    // nothing to draw.
    EXPECT_EQ(MeshOf(eyes[0])->GetIndices(0), shared->GetIndices(0));
    EXPECT_EQ(shared->uv(), before);
}

// In FrenchTrainRectangular the left eye gets the lower half and the right eye the upper, the
// reverse of MakeStereoImageTopBottom.
TEST(StereoDisplay, StereoVideoUVsMirrorAndMapEachHalfByMode) {
    ZorvikTest::RuntimeHarness h;
    using Mode = Zorvik::StereoVideoUVs::Mode;
    struct Case {
        Mode mode;
        Span started, left, right;
    };
    // FrenchTrainRectangular keeps a mirrored stock copy and leaves the mesh;
    // TarnwellHQ mirrors the mesh at once and keeps none, so the maps do nothing.
    const Case cases[] = {
        {Mode::FrenchTrainRectangular, {0, 1, 0, 1}, {0, 1, 0, 0.5f}, {0, 1, 0.5f, 1}},
        {Mode::TarnwellHQ, {-1, 0, 0, 1}, {-1, 0, 0, 1}, {-1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine::GameObject* sphere = Picture("Sphere");
        auto* uvs = sphere->AddComponent<Zorvik::StereoVideoUVs>();
        // The mode is chosen before the first frame is stepped, since the coordinates checked
        // after that frame already depend on it.
        uvs->mode = c.mode;
        h.StepFrames(1);
        Engine::Mesh* mesh = MeshOf(sphere);
        ExpectSpan(mesh->uv(), c.started);
        uvs->mapLeft();
        ExpectSpan(mesh->uv(), c.left);
        // Mapping right straight after left shows that each map starts from the stock copy.
        // Halving the mesh as mapLeft left it, with v from 0 to 0.5, would give 0.5 to 0.75 and
        // not 0.5 to 1.
        uvs->mapRight();
        ExpectSpan(mesh->uv(), c.right);
        // The spans cannot show mirroring, so one corner is followed: (1, 0) gets u = 1 - 1 = 0,
        // and its v of 0 moves to 0.5, the bottom of the right eye's half.
        if (c.mode == Mode::FrenchTrainRectangular) {
            EXPECT_FLOAT_EQ(mesh->uv()[1].x, 0.0f) << "the corner (1, 0) is mirrored to u 0";
            EXPECT_FLOAT_EQ(mesh->uv()[1].y, 0.5f);
        }
    }
}

// What a camera's render sees, after the components before it on its object.
class RenderJournal : public Engine::Behaviour, public Engine::CameraCallbacks {
public:
    std::function<void()> onRender;
    void OnPreRender() override {
        // Calling an empty std::function throws, so a journal that has not been given a callback
        // yet does nothing.
        if (onRender) onRender();
    }
};

TEST(StereoDisplay, TheStereoSkyFlipsEyesPerRenderAndSwitchesItsFlickObjectsHalves) {
    Viewer v;
    v.Stereo();
    Engine::GameObject* sphere = Picture("Sphere");
    sphere->AddComponent<Zorvik::StereoVideoUVs>();
    auto* cam = Engine::GameObject::Create("ModelCamera");
    cam->AddComponent<Engine::Camera>();
    cam->AddComponent<Engine::Skybox>();
    auto* sky = cam->AddComponent<Zorvik::StereoCubemaps>();
    std::vector<std::pair<bool, Span>> seen;
    // The journal is added after the sky component on the same camera object, so at each render it
    // sees the eye and the coordinates that the sky has just set.
    cam->AddComponent<RenderJournal>()->onRender = [&] { seen.emplace_back(sky->getLeft(), SpanOf(MeshOf(sphere)->uv())); };

    // Without a flick object the renders are only counted.
    v.h.StepFrames(1);
    // The timer counts renders, not frames or seconds: one stereo frame is two renders, and the
    // two further frames below bring it to 2 + 4 = 6.
    EXPECT_FLOAT_EQ(sky->timer, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].first);
    EXPECT_FALSE(seen[1].first);
    EXPECT_FLOAT_EQ(seen[1].second.v1, 1) << "the flick object untouched";
    EXPECT_TRUE(sky->skybox);

    sky->setFlickMe(sphere);
    seen.clear();
    v.h.StepFrames(2);
    EXPECT_FLOAT_EQ(sky->timer, 6);
    ASSERT_EQ(seen.size(), 4u);
    // The entries come in pairs: frame 0 is at 0 and 1, frame 1 at 2 and 3, left eye first.
    // Checking a second frame shows that the flip returns to the left eye each time.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(seen[std::size_t(2 * frame)].first) << "each frame starts with the left eye";
        EXPECT_FLOAT_EQ(seen[std::size_t(2 * frame)].second.v1, 0.5f) << "the left eye: the lower half";
        EXPECT_FALSE(seen[std::size_t(2 * frame + 1)].first);
        EXPECT_FLOAT_EQ(seen[std::size_t(2 * frame + 1)].second.v0, 0.5f) << "the right eye: the upper half";
    }

    // Both materials are filled in first, so that finding them empty afterwards is the work of
    // Clear.
    sky->left = std::make_shared<Engine::Material>("L");
    sky->right = std::make_shared<Engine::Material>("R");
    sky->Clear();
    EXPECT_FALSE(sky->left);
    EXPECT_FALSE(sky->right);
    EXPECT_EQ(Zorvik::StereoCubemaps::StringToInt("2048"), 2048);
    EXPECT_EQ(Zorvik::StereoCubemaps::StringToInt(""), 0);
}

// A cube strip: pixel (x, y) tells the eye (red 0 or 10, plus the face
// 0..5), the column within the face divided by `columnStep` (green) and the row (blue).
std::shared_ptr<Engine::Texture2D> Strip(int width, int height, int columnStep) {
    auto t = std::make_shared<Engine::Texture2D>(width, height, Engine::TextureFormat::RGBA32, false);
    // The strip holds the left eye's six faces, then the right eye's. A width of 24 gives halves
    // of 12 and faces of 2; a width of 11 gives a half of 5 and, in whole numbers, a face of 0.
    const int half = width / 2, face = half / 6;
    std::vector<Engine::Color32> px(std::size_t(width) * std::size_t(height));
    // The check on face keeps a strip that is too narrow from dividing by zero below; its pixels
    // stay as they were created.
    for (int y = 0; y < height && face > 0; ++y)
        for (int x = 0; x < width; ++x) {
            // With a width of 24, x = 15 is eye 1, and 15 % 12 = 3 is face 1, column 1. In row 1
            // that pixel becomes red 11, green 1, blue 1.
            const int eye = x / half, f = (x % half) / face, col = (x % half) % face;
            // Green is one byte, so columns up to 1023 would wrap round. Dividing by a columnStep
            // of 128 leaves 0 to 7.
            px[std::size_t(y * width + x)] = Engine::Color32(std::uint8_t(10 * eye + f), std::uint8_t(col / columnStep),
                                                             std::uint8_t(y), 255);
        }
    t->SetPixels32(px);
    t->Apply(false);
    return t;
}

struct Sky {
    Engine::GameObject* cam = nullptr;
    Engine::Skybox* skybox = nullptr;
    Zorvik::TextureStereoCubemaps* strip = nullptr;
    // A material of the test's own, put on the skybox before the strip component exists, so a test
    // can tell whether the sky was replaced or left alone.
    std::shared_ptr<Engine::Material> before = std::make_shared<Engine::Material>("Before");
    explicit Sky(std::shared_ptr<Engine::Texture2D> texture) {
        cam = Engine::GameObject::Create("ModelCamera");
        cam->AddComponent<Engine::Camera>();
        skybox = cam->AddComponent<Engine::Skybox>();
        skybox->material = before;
        strip = cam->AddComponent<Zorvik::TextureStereoCubemaps>();
        // The texture may be null, which is how the refusal test asks for a sky without one. It is
        // in place before the test steps its first frame.
        strip->texture = std::move(texture);
    }
};

struct FaceSize {
    int size;
    // The face size is a static shared by all tests, so the old value is saved before the body
    // overwrites it. The destructor restores it even when a failed ASSERT leaves the test early.
    explicit FaceSize(int s) : size(Zorvik::TextureStereoCubemaps::cubemapSize) {
        Zorvik::TextureStereoCubemaps::cubemapSize = s;
    }
    ~FaceSize() { Zorvik::TextureStereoCubemaps::cubemapSize = size; }
};

TEST(StereoDisplay, ACubeStripFillsBothEyesCubeMapsAndTheirMaterialsAlternatePerRender) {
    Viewer v;
    v.Stereo();
    FaceSize faces(4);
    // The strip's faces are 2 by 2 pixels and the cube's 4 by 4, so every source pixel must appear
    // as a 2 by 2 block: x 0 and 1 show column 0, x 2 and 3 show column 1.
    Sky s(Strip(24, 2, 1));
    std::vector<std::shared_ptr<Engine::Material>> seen;
    s.cam->AddComponent<RenderJournal>()->onRender = [&] { seen.push_back(s.skybox->material); };
    v.h.StepFrames(1);
    v.h.ExpectLogged("texture.width24 width:12 faceWidth:2 height:2");
    ASSERT_TRUE(s.strip->leftCubemap && s.strip->rightCubemap);
    EXPECT_EQ(s.strip->leftCubemap->width(), 4);
    for (int eye = 0; eye < 2; ++eye)
        for (int f = 0; f < 6; ++f) {
            SCOPED_TRACE(::testing::Message() << "eye " << eye << " face " << f);
            const auto& cube = eye == 0 ? s.strip->leftCubemap : s.strip->rightCubemap;
            // The faces lie in the strip in the order of the enum's values 0 to 5, so the face
            // number in the red channel can be compared with f directly.
            const auto face = static_cast<Engine::CubemapFace>(f);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const Engine::Color32 c = cube->UploadedPixels32(face)[std::size_t(y * 4 + x)];
                    ASSERT_EQ(c.r, 10 * eye + f);
                    ASSERT_EQ(c.g, x / 2) << "nearest pixel: each source column twice";
                    ASSERT_EQ(c.b, y / 2);
                }
        }
    EXPECT_EQ(s.strip->leftMaterial->GetTexture("_Tex"), s.strip->leftCubemap);
    EXPECT_EQ(s.strip->rightMaterial->GetTexture("_Tex"), s.strip->rightCubemap);
    v.h.StepFrames(1);
    ASSERT_EQ(seen.size(), 4u);
    // Two frames give four renders, so even entries are the left eye's and odd ones the right
    // eye's. The second frame shows that the materials go on alternating after the first.
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], i % 2 == 0 ? s.strip->leftMaterial : s.strip->rightMaterial) << i;
}

TEST(StereoDisplay, AStripTwelveThousandPixelsWideHasFacesOf1024ScaledToTheFaceSize) {
    ZorvikTest::RuntimeHarness h;
    FaceSize faces(8);
    // Half of 12288 is 6144, and a sixth of that is 1024. Scaled to 8 pixels, each cube pixel
    // stands for 128 columns: x = 3 comes from column 384, whose green is 384 / 128 = 3. No stereo
    // view is needed to fill the cube maps.
    Sky s(Strip(12288, 1, 128));
    h.StepFrames(1);
    h.ExpectLogged("texture.width12288 width:6144 faceWidth:1024 height:1");
    ASSERT_TRUE(s.strip->leftCubemap);
    for (int f = 0; f < 6; ++f)
        for (int x = 0; x < 8; ++x) {
            const Engine::Color32 c = s.strip->leftCubemap->UploadedPixels32(static_cast<Engine::CubemapFace>(f))[std::size_t(x)];
            EXPECT_EQ(c.r, f);
            EXPECT_EQ(c.g, x) << "every 128th column of the 1024";
        }
}

TEST(StereoDisplay, ATextureTooNarrowForSixFacesOrNoneIsRefusedAndTheSkyStays) {
    ZorvikTest::RuntimeHarness h;
    FaceSize faces(4);
    // Width 0 stands for no texture at all, not for an empty one. Eleven is the widest that fails:
    // six faces for each of two eyes need at least 12 pixels.
    for (int width : {0, 11}) {
        SCOPED_TRACE(width);
        Sky s(width ? Strip(width, 2, 1) : nullptr);
        h.StepFrames(2);
        // A refusal must leave no half-made result: no material is created, and the skybox still
        // has the one it started with after two frames.
        EXPECT_FALSE(s.strip->leftMaterial);
        EXPECT_EQ(s.skybox->material, s.before);
    }
    h.ExpectLogged("TextureStereoCubemaps: no texture, the sky stays as it was");
    h.ExpectLogged("TextureStereoCubemaps: the texture is 11 pixels wide, too narrow for six faces per eye; the sky "
                   "stays as it was");
}

TEST(StereoDisplay, ThePixelErrorOfAHeadTurn) {
    using U = Zorvik::StereoCubemapUtils;
    struct Case {
        double step, distance, pixels;
    };
    // A step of 1536 is a quarter of the 6144 pixels round the circle. The angle atan(0.035 / 0.8)
    // is about 0.0437 rad, and at 6144 pixels for 2 pi that comes to about 42.75 pixels.
    const double quarter = std::atan(0.035 / 0.8) * 6144 / (2 * std::numbers::pi);
    // No step means no error at either distance. Half a circle, 3072, doubles the offset to 0.07,
    // but because of the arctangent the error is slightly less than double, about 85.3 pixels.
    for (const Case& c : {Case{0, 0.8, 0}, Case{0, 5, 0}, Case{1536, 0.8, quarter}, Case{3072, 0.8,
                                                                                          std::atan(0.07 / 0.8) * 6144 /
                                                                                              (2 * std::numbers::pi)}}) {
        SCOPED_TRACE(c.step);
        EXPECT_NEAR(U::PixelErrorForPixelStep(c.step, c.distance), c.pixels, 1e-9);
    }
    // The table repeats the formula, so this line ties it to a plain number as well.
    EXPECT_NEAR(quarter, 42.75, 0.05);
    EXPECT_NEAR(U::HeadRotAngleFromSkyboxPixelStep(1536), std::numbers::pi / 2, 1e-12);
}

TEST(StereoDisplay, ASecondaryScreenMirrorsThePlayingVideoElseTheMaterialsAndLogsAMissingChildOnce) {
    ZorvikTest::RuntimeHarness h;
    Engine::VideoTestSource::Options o;
    o.width = o.height = 16;
    o.frames = 300;
    o.toneHz = 0;
    // The folder is looked up explicitly because the video is written before this test has created
    // any player.
    Zorvik::ZorvikBuiltinEngineVideoPlayer::FindVideosFolder();
    ASSERT_EQ(Engine::VideoTestSource::Write(Zorvik::ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + "tv.mkv", o), "");
    auto* tv = Engine::GameObject::Create("TV");
    auto* panel = Picture("Panel");
    panel->transform()->SetParent(tv->transform(), false);
    auto* engine = panel->AddComponent<Engine::VideoPlayer>();
    engine->targetTexture = std::make_shared<Engine::Texture2D>(16, 16);
    auto* local = panel->AddComponent<Zorvik::ZorvikBuiltinEngineVideoPlayer>();
    local->videoPlayer = engine;
    auto poster = std::make_shared<Engine::Material>("Poster");
    panel->GetComponent<Engine::MeshRenderer>()->SetSharedMaterials({poster});
    // The source has a second child with no namesake in the copy, which is what brings about the
    // missing-object message checked at the end.
    Picture("Sticker")->transform()->SetParent(tv->transform(), false);

    auto* copy = Engine::GameObject::Create("TV copy");
    auto* copyPanel = Picture("Panel");
    copyPanel->transform()->SetParent(copy->transform(), false);
    // The copy's panel starts with a material and a mesh different from the source's, so finding
    // the poster and the source's mesh on it later proves that both were taken over.
    copyPanel->GetComponent<Engine::MeshRenderer>()->SetSharedMaterials({std::make_shared<Engine::Material>("Own")});
    copy->AddComponent<Zorvik::SecondaryScreen>()->sourceScreenObject = Engine::Ref<Engine::GameObject>(tv);
    h.StepFrames(3);
    auto* screen = copy->GetComponent<Zorvik::SecondaryScreen>();
    // Only Panel exists on both sides, so one pair is set up although the source has two children.
    EXPECT_EQ(screen->srcSetup.size(), 1u);
    EXPECT_EQ(copyPanel->GetComponent<Engine::MeshRenderer>()->sharedMaterials(),
              std::vector<std::shared_ptr<Engine::Material>>{poster});
    EXPECT_EQ(copyPanel->GetComponent<Engine::MeshFilter>()->sharedMesh, panel->GetComponent<Engine::MeshFilter>()->sharedMesh);
    EXPECT_EQ(h.LogCount("Secondary screen mesh substitution"), 1);

    local->SetOnReady([] {});
    local->Load("tv.mkv");
    ASSERT_TRUE(h.RunUntil([&] { return engine->isPlaying(); }, 60));
    h.StepFrames(2);
    // Once the video plays, the copy shows the engine's target texture in place of the poster's
    // picture, so the main texture of its first material is compared and not the material itself.
    const auto& shown = copyPanel->GetComponent<Engine::MeshRenderer>()->materials();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front()->mainTexture(), engine->targetTexture) << "the copy shows the playing video";
    // Many frames have passed while the video was loading, so a count of one shows that the
    // missing child is not reported again on every update.
    EXPECT_EQ(h.LogCount("SecondaryScreen - missing destination object : Sticker"), 1) << "once, at start";
}

}  // namespace

// The gallery as it ships: its stereo pictures show each eye its half, its sky
// strip fills both eyes' cube maps, and the cinema's copy mirrors the cinema
// without a missing part.
TEST(StereoDisplay, TheShippedGalleryShowsItsStereoPicturesSkyAndCinemaCopy) {
    FaceSize faces(32);  // the strip's own face size: no rescale
    Viewer v;
    // Loaded additively, so that the head and rig the viewer has already created stay alongside
    // the gallery.
    Engine::SceneManager::LoadScene("Gallery", Engine::LoadSceneMode::Additive);
    v.h.StepFrames(3);
    auto* sideBySide = Engine::GameObject::Find("/Gallery/StereoPictures/SideBySide");
    ASSERT_NE(sideBySide, nullptr);
    ExpectSpan(MeshOf(sideBySide->transform()->Find("LeftEye")->gameObject())->uv(), {0, 0.5f, 0, 1});
    ExpectSpan(MeshOf(sideBySide->transform()->Find("RightEye")->gameObject())->uv(), {0.5f, 1, 0, 1});
    // The shipped eye meshes come from the built-in quad, and cutting them must leave that quad
    // whole for everything else that draws it.
    ExpectSpan(Engine::Mesh::Builtin("Quad")->uv(), {0, 1, 0, 1});

    // 12 faces of 32 pixels: each eye's half is 192 wide.
    EXPECT_TRUE(v.h.LogContains("texture.width384 width:192 faceWidth:32 height:32"));
    auto* sky = Engine::Object::FindObjectOfType<Zorvik::TextureStereoCubemaps>();
    ASSERT_NE(sky, nullptr);
    ASSERT_TRUE(sky->leftCubemap && sky->rightCubemap);
    // The right eye's stars sit two pixels further left than the left eye's.
    EXPECT_NE(sky->leftCubemap->GetPixels32(Engine::CubemapFace::PositiveX),
              sky->rightCubemap->GetPixels32(Engine::CubemapFace::PositiveX));
    // The upward face is the same in both halves of the strip. Together with the differing side
    // face, this shows that the two eyes' columns were not mixed up.
    EXPECT_EQ(sky->leftCubemap->GetPixels32(Engine::CubemapFace::PositiveY),
              sky->rightCubemap->GetPixels32(Engine::CubemapFace::PositiveY));

    auto* cinema = Engine::GameObject::Find("/Gallery/Cinema/Screen");
    auto* copy = Engine::GameObject::Find("/Gallery/CinemaCopy/Screen");
    ASSERT_TRUE(cinema && copy);
    EXPECT_EQ(copy->GetComponent<Engine::Renderer>()->sharedMaterials(),
              cinema->GetComponent<Engine::Renderer>()->sharedMaterials());
    // Every captured line is searched, so a part missing from the shipped copy fails here and the
    // offending message is printed.
    for (const std::string& line : v.h.Messages()) EXPECT_EQ(line.find("SecondaryScreen - "), std::string::npos) << line;
}
