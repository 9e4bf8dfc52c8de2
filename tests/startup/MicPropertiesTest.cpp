// The comms icon's voice threshold comes from the global settings' microphone
// properties, read from their asset file, while the settings live.

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "startup/SystemGlobals.h"
#include "support/RuntimeHarness.h"
#include "voice/MicrophoneProperties.h"

namespace {

using Zorvik::MicrophoneProperties;

// The threshold is followed through three states: as shipped, changed while the settings live, and
// back at the default once they are gone.
TEST(MicProperties, TheGlobalSettingsInstallTheirAssetsThresholdWhileTheyLive) {
    ZorvikTest::RuntimeHarness h;
    auto asset = Engine::Resources::Load<MicrophoneProperties>("System/MicProperties");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->VoiceThreshold, 2.0f);
    Engine::GameObject* globals =
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/SystemGlobals"));
    h.StepFrames(1);
    ASSERT_TRUE(globals && Zorvik::SystemGlobals::exists());
    // The settings refer to the same asset object as the load above, so the change made next
    // reaches them too.
    EXPECT_EQ(Zorvik::SystemGlobals::instance()->MicProperties, asset);
    // Changing the asset after the boot shows that the threshold is read through it at the time of
    // the call, not kept from start-up.
    asset->VoiceThreshold = 3.5f;
    EXPECT_EQ(MicrophoneProperties::CurrentVoiceThreshold(), 3.5f);
    Engine::Object::Destroy(globals);
    // Destroy, unlike DestroyImmediate, needs a frame before the settings are gone.
    h.StepFrames(1);
    EXPECT_EQ(MicrophoneProperties::CurrentVoiceThreshold(), MicrophoneProperties::kDefaultVoiceThreshold);
    h.ExpectNoErrors();
}

}  // namespace
