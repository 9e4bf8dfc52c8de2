// The cube-map capture: the profile selfie through the file cache to the
// backend and the profile, the face files a capture writes, selfie-mode
// files that never overwrite, and super-sampling averaged down.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Profile.h"
#include "backend/ProfilePending.h"
#include "library/capture/CaptureFolders.h"
#include "filecache/PipelineFixture.h"
#include "library/capture/CustomStereoCubemaps.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "support/ServedLibrary.h"

using namespace Zorvik;
using Engine::Color32;

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

// Opened in binary mode so no byte is changed on the way in. A file that cannot be opened gives an
// empty string, not an error, so a missing picture first shows up in what the decoder makes of no
// bytes.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StereoCubemapsTest : public CacheTest::PipelineFixture {
protected:
    void SetUp() override {
        CacheTest::PipelineFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built app.
        if (HasFatalFailure()) return;
        app.backend.object->AddComponent<ProfilePending>();
        profile = app.backend.object->AddComponent<Profile>();
        // The library's free space lets uploads go.
        served.Add(app.cacheObject);
        ASSERT_TRUE(served.Serve(h));
        // The rig as the boot places it.
        rig = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/StereoCubemapRig"));
        ASSERT_TRUE(rig);
        capture = rig->GetComponent<CustomStereoCubemaps>();
        ASSERT_TRUE(capture);
        camera = rig->GetComponent<Engine::Camera>();
        // White fills each pixel no object covers. The super-sampling test counts on it, both for
        // its plain pixels and for the white share of its averages.
        camera->backgroundColor = Engine::Color(kWhite);
        // The rig gets one frame before the check below, and the log is emptied after it, so the
        // tests read messages from their own captures and none from the start-up.
        h.StepFrames(1);
        ASSERT_TRUE(capture->enabled()) << "the cube-map shader is there";
        h.ClearLog();
    }
    // The folder follows from the rig's name, so it can be asked for once SetUp has made the rig.
    std::filesystem::path Folder() const { return CaptureFolders::ForObject(rig->name()); }
    std::shared_ptr<Engine::Texture2D> Picture(const std::string& file) const {
        return Engine::ImageConversion::DecodePNG(ReadAll(Folder() / file));
    }

    ZorvikTest::ServedLibrary served{backend};
    Profile* profile = nullptr;
    Engine::GameObject* rig = nullptr;
    CustomStereoCubemaps* capture = nullptr;
    Engine::Camera* camera = nullptr;
};

// Follows the whole path of a selfie: the capture, the id in the log, the bytes and metadata at
// the backend, and last the texture on the profile.
TEST_F(StereoCubemapsTest, TheProfileSelfieReachesTheBackendWithSelfieUsageAndBecomesThePicture) {
    capture->DoSelfie();
    std::string id;
    // The id appears in the log while the content must also have reached the backend, so the pump
    // waits for both. The prefix "Picture: " is 9 characters long, hence substr(9); if several
    // lines match, the last one gives the id.
    ASSERT_TRUE(Pump([&] {
        for (const auto& line : h.Messages())
            if (line.rfind("Picture: ", 0) == 0) id = line.substr(9);
        return !id.empty() && Files().Content(id).has_value();
    }));
    EXPECT_EQ(profile->profilePictureLoaded, id);
    ASSERT_TRUE(profile->profilePictureTexture);
    EXPECT_EQ(profile->profilePictureTexture->width(), 256);

    const auto meta = Files().Metadata(id);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->value("filename", ""), "selfie.png");
    EXPECT_EQ(meta->value("mediaType", ""), "image/png");
    // A missing usage becomes the JSON text null, which parses and then fails the comparison,
    // where an empty string would throw in the parser.
    const auto usage = nlohmann::json::parse(Files().Usage(id).value_or("null"));
    EXPECT_EQ(usage, (nlohmann::json{{"Version", 1}, {"zk_use", "zk_selfie"}, {"ImageWidth", 256}, {"ImageHeight", 256}}));
    // The content can be dereferenced without a check because the pump above ended with it
    // present.
    const auto picture = Engine::ImageConversion::DecodePNG(*Files().Content(id));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 256);
    EXPECT_EQ(picture->height(), 256);
    // The settings the selfie borrowed are back.
    EXPECT_EQ(capture->currentSize, 2048);
    EXPECT_FALSE(capture->forceSelfie);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "Selfie__0.png")) << "a selfie writes no file";
}

TEST_F(StereoCubemapsTest, ACaptureWritesEachFaceOfEachEyeAndSelfieModeFilesNeverOverwrite) {
    // Two pixels a side keep the twelve renders and PNG files small.
    capture->currentSize = 2;
    capture->Capture();
    std::set<std::string> files;
    // Names go into a set because a directory is listed in no fixed order. Comparing whole sets
    // also catches a file too many, not just a missing one.
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) files.insert(entry.path().filename().string());
    const std::set<std::string> faces = {"Right_L.png", "Right_R.png", "Left_L.png",  "Left_R.png",
                                         "Up_L.png",    "Up_R.png",    "Down_L.png",  "Down_R.png",
                                         "Front_L.png", "Front_R.png", "Back_L.png",  "Back_R.png"};
    EXPECT_EQ(files, faces);
    EXPECT_EQ(Picture("Back_R.png")->width(), 2);
    h.ExpectLogged((Folder() / "Front_L.png").string());

    capture->forceSelfie = true;
    // Two captures with nothing changed between them: the first should land in Selfie__0.png and
    // the second must take the next number and leave that one alone.
    capture->Capture();
    capture->Capture();
    EXPECT_TRUE(std::filesystem::exists(Folder() / "Selfie__0.png"));
    EXPECT_TRUE(std::filesystem::exists(Folder() / "Selfie__1.png"));
}

TEST_F(StereoCubemapsTest, SuperSamplingAveragesEachBlockOfTheLargerPicture) {
    // A thin red box low on the left of the front face: at the near plane of
    // its box x and y run from -8 to -2.1 at 4 m, so it covers the pixels
    // whose centres lie below 0.2375 of the face's side.
    auto* go = Engine::GameObject::Create("Box");
    // A centre of -5.05 and a side of 5.9 put the edges at -8 and -2.1. A cube face sees 90
    // degrees, so at 4 m it spans -4 to 4, and the box ends at (-2.1 + 4) / 8 = 0.2375 of the
    // side.
    go->transform()->SetPosition(Engine::Vector3(-5.05f, -5.05f, 4.005f));
    go->transform()->SetLocalScale(Engine::Vector3(5.9f, 5.9f, 0.01f));
    go->AddComponent<Engine::MeshFilter>()->sharedMesh = Engine::Mesh::Builtin("Cube");
    auto red = std::make_shared<Engine::Material>("Red");
    red->SetColor(Engine::Color(kRed));
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(red);
    // A single view without an eye gap keeps the box where the sum above puts it, and gives one
    // file, Front.png, with no eye suffix.
    capture->renderStereo = false;
    capture->eyeGap = 0;
    capture->forceSingleRender = true;
    capture->forceFace = 4;  // front (+z)

    struct Case {
        const char* what;
        bool downsample;
        int aaSize;
        int size;
        // The face's bottom-left pixel; every other pixel is white.
        Color32 corner;
    };
    // At 4 x 4 the centres lie at 0.125, 0.375 and on, so one pixel is red. Averaged to 2 x 2, the
    // corner keeps three white parts in four: 255 x 3 / 4 = 191.25, so 191. For 1 x 1 the red
    // share is a sixteenth: 255 x 15 / 16 = 239.06, so 239. At a plain 2 x 2 the first centre is
    // 0.25, just outside 0.2375.
    const Case cases[] = {
        {"4 x 4, one pixel red", false, 4, 4, kRed},
        {"4 x 4 rendered, 2 x 2 kept: one red pixel in four", true, 2, 2, Color32(255, 191, 191, 255)},
        {"16 x 16 rendered, 1 x 1 kept: 16 red pixels in 256", true, 4, 1, Color32(255, 239, 239, 255)},
        {"super-sampling off: 2 x 2, no pixel centre inside", false, 2, 2, kWhite},
    };
    // Each case writes the same Front.png. Neighbouring cases differ in size, so a picture left
    // from the case before fails the width check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture->downsample = c.downsample;
        capture->AASize = c.aaSize;
        capture->currentSize = c.size;
        capture->Capture();
        const auto face = Picture("Front.png");
        ASSERT_TRUE(face);
        ASSERT_EQ(face->width(), c.size);
        // Row 0 is the bottom row, so the box low on the left falls on pixel 0, 0.
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                EXPECT_EQ(face->GetPixel32(x, y), x == 0 && y == 0 ? c.corner : kWhite) << x << ", " << y;
    }
    h.ExpectLogged("Saving " + (Folder() / "Front.png").string());
}

}  // namespace
