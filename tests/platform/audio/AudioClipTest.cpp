/*
 * Creates a two-channel clip of 100 frames and expects samples() to count frames, not 200 values.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "support/RuntimeHarness.h"

TEST(AudioClip, CreateGivesASilentClipOfTheAskedShape) {
    ZorvikTest::RuntimeHarness h;
    auto clip = Engine::AudioClip::Create("c", 100, 2, 48000, false);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 100);
}
