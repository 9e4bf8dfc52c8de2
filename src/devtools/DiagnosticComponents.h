#pragma once
// The developers' capture tools and small diagnostic components, for the
// features layer's component list.

#include "devtools/AnimationAuditionTool.h"
#include "devtools/CustomProfilier.h"
#include "devtools/DebugMoveSeat.h"
#include "devtools/DemoControlScript.h"
#include "devtools/DisableSceneValidation.h"
#include "devtools/DoSelfie.h"
#include "devtools/DownloadTester.h"
#include "devtools/ExtractFacialBlendData.h"
#include "devtools/ExtractHeadBlendData.h"
#include "devtools/GraphInfo.h"
#include "devtools/LeakDetector.h"
#include "devtools/MockUp.h"
#include "devtools/Output360Pano.h"
#include "devtools/Output360PanoPic.h"
#include "devtools/PlaybackRateDiagnostic.h"
#include "devtools/QuickPic.h"
#include "devtools/ScrollingDebugTextMesh.h"
#include "devtools/StillFrameRecorder.h"
#include "devtools/TrackingLimitsDisableTool.h"
#include "devtools/UITest.h"
#include "devtools/UploadTester.h"
#include "devtools/VoiceTestMove.h"
#include "devtools/ZorvikSSFadeDebug.h"
#include "devtools/showValues.h"

#define ZORVIK_DIAGNOSTIC_COMPONENTS(X)  \
    X(Zorvik::AnimationAuditionTool)     \
    X(Zorvik::CustomProfilier)           \
    X(Zorvik::DebugMoveSeat)             \
    X(Zorvik::DemoControlScript)         \
    X(Zorvik::DisableSceneValidation)    \
    X(Zorvik::DoSelfie)                  \
    X(Zorvik::DownloadTester)            \
    X(Zorvik::ExtractFacialBlendData)    \
    X(Zorvik::ExtractHeadBlendData)      \
    X(Zorvik::GraphInfo)                 \
    X(Zorvik::LeakDetector)              \
    X(Zorvik::MockUp)                    \
    X(Zorvik::Output360Pano)             \
    X(Zorvik::Output360PanoPic)          \
    X(Zorvik::PlaybackRateDiagnostic)    \
    X(Zorvik::QuickPic)                  \
    X(Zorvik::ScrollingDebugTextMesh)    \
    X(Zorvik::StillFrameRecorder)        \
    X(Zorvik::TrackingLimitsDisableTool) \
    X(Zorvik::UITest)                    \
    X(Zorvik::UploadTester)              \
    X(Zorvik::VoiceTestMove)             \
    X(Zorvik::ZorvikSSFadeDebug)         \
    X(Zorvik::showValues)
