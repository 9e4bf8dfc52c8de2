// The developer tools as the app ships them: the boot's template places each
// one, the risky ones switched off until a developer turns them on.
#include "devtools/DiagnosticComponents.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "devtools/PlotOnMe.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "support/RuntimeHarness.h"

namespace {

namespace fs = std::filesystem;

struct Shipped {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* root = nullptr;
    Shipped() {
        auto tmpl = Engine::Resources::Load<Engine::Template>("System/DevCaptureTools");
        EXPECT_TRUE(tmpl);
        if (tmpl) root = Engine::Instantiate(tmpl);
        h.StepFrames(2);
    }
    template <class T>
    T* Find() const {
        return root->GetComponentInChildren<T>(true);
    }
};

TEST(DiagnosticComponents, TheShippedTemplatePlacesEveryToolAndLeavesTheRiskyOnesOff) {
    Shipped s;
    ASSERT_TRUE(s.root);
    struct Expect {
        Engine::Behaviour* component;
        bool enabled;
    };
    const Expect placed[] = {
        {s.Find<Zorvik::Output360Pano>(), false},       {s.Find<Zorvik::Output360PanoPic>(), true},
        {s.Find<Zorvik::QuickPic>(), false},            {s.Find<Zorvik::StillFrameRecorder>(), false},
        {s.Find<Zorvik::DoSelfie>(), false},            {s.Find<Zorvik::MockUp>(), true},
        {s.Find<Zorvik::PlaybackRateDiagnostic>(), false}, {s.Find<Zorvik::PlotOnMe>(), true},
        {s.Find<Zorvik::AnimationAuditionTool>(), true}, {s.Find<Zorvik::ExtractFacialBlendData>(), false},
        {s.Find<Zorvik::ExtractHeadBlendData>(), false}, {s.Find<Zorvik::ScrollingDebugTextMesh>(), false},
        {s.Find<Zorvik::TrackingLimitsDisableTool>(), false}, {s.Find<Zorvik::UITest>(), false},
        {s.Find<Zorvik::VoiceTestMove>(), false},       {s.Find<Zorvik::showValues>(), true},
        {s.Find<Zorvik::CustomProfilier>(), false},     {s.Find<Zorvik::LeakDetector>(), true},
        {s.Find<Zorvik::UploadTester>(), true},         {s.Find<Zorvik::DownloadTester>(), true},
        {s.Find<Zorvik::DebugMoveSeat>(), true},        {s.Find<Zorvik::DemoControlScript>(), true},
        {s.Find<Zorvik::DisableSceneValidation>(), true}, {s.Find<Zorvik::GraphInfo>(), true},
        {s.Find<Zorvik::ZorvikSSFadeDebug>(), true},
    };
    for (std::size_t i = 0; i < std::size(placed); ++i) {
        ASSERT_TRUE(placed[i].component) << i;
        EXPECT_EQ(placed[i].component->enabled(), placed[i].enabled) << i;
    }
    // The paint surface's collider would take gaze rays: its object waits switched off.
    EXPECT_FALSE(s.Find<Zorvik::PlotOnMe>()->gameObject()->activeSelf());
    EXPECT_TRUE(Zorvik::MockUp::exists());
    EXPECT_TRUE(Zorvik::showValues::exists());
    EXPECT_TRUE(Zorvik::LeakDetector::exists());
    s.h.ExpectNotLogged("This script does not work outside of the Editor");
    s.h.ExpectNoErrors();
}

TEST(DiagnosticComponents, ADeveloperTurnsOnTheShippedPanoramaAndGetsAPicture) {
    Shipped s;
    ASSERT_TRUE(s.root);
    auto* pano = s.Find<Zorvik::Output360Pano>();
    ASSERT_TRUE(pano->cubeCamera && pano->blitMat);
    pano->cubeCamera->clearFlags = Engine::CameraClearFlags::SolidColor;
    pano->cubeCamera->backgroundColor = Engine::Color32(1, 2, 3, 255);
    pano->xsize = 128;
    pano->ysize = 64;
    pano->cubexsize = pano->cubeysize = 32;
    pano->GetComponent<Engine::Camera>()->SetEnabled(true);
    pano->SetEnabled(true);
    pano->takepic = true;
    s.h.StepFrames(1);
    EXPECT_TRUE(fs::exists(s.h.dataPath() / "TestCubemaps" / "PanoramaRig" / "Selfie__0.png"));
    pano->SetEnabled(false);

    auto* rec = s.Find<Zorvik::CustomProfilier>();
    rec->SetEnabled(true);
    s.h.StepFrames(1);
    s.h.ExpectLogged("This script does not work outside of the Editor");

    auto* values = s.Find<Zorvik::showValues>();
    values->cecil = "left over";
    s.h.StepFrames(2);
    EXPECT_EQ(values->cecil, "");
}

}  // namespace
