/*
 * Picks random sprite frames on a timer and writes them to the material's "_FrameOffset". Start
 * reads the sheet size, Update runs the flicker and the delay, and PickFrame draws the next frame,
 * restarts both timers and triggers any sound. Without a material Update changes nothing.
 */
#include "experiences/scene/RandomlyAnimateSprite.h"

#include "audio/ZorvikAudioSequenceContainer.h"
#include "experiences/scene/SceneSound.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"

using Zorvik::RandomlyAnimateSprite;
ZORVIK_REGISTER_COMPONENT(RandomlyAnimateSprite, "Zorvik.RandomlyAnimateSprite",
                          Engine::Field("delay", &RandomlyAnimateSprite::delay),
                          Engine::Field("delayNeg", &RandomlyAnimateSprite::delayNeg),
                          Engine::Field("delayPos", &RandomlyAnimateSprite::delayPos),
                          Engine::Field("moreFirstFrame", &RandomlyAnimateSprite::moreFirstFrame),
                          Engine::Field("flickerRate", &RandomlyAnimateSprite::flickerRate),
                          Engine::Field("SFX_Object", &RandomlyAnimateSprite::SFX_Object),
                          Engine::Field("SFX_frames", &RandomlyAnimateSprite::SFX_frames));

namespace Zorvik {

void RandomlyAnimateSprite::Awake() {
    findcount = 5;
    DelayStartExt::DelayStartForSceneLoad(this);
}

void RandomlyAnimateSprite::Start() {
    auto* r = GetComponent<Engine::Renderer>();
    mat = (r && !r->materials().empty()) ? r->materials().front() : nullptr;
    if (!mat) return;
    xSprites = mat->GetFloat("_XSprites").value_or(0);
    ySprites = mat->GetFloat("_YSprites").value_or(0);
    // A 4 by 8 sheet gives 32 frames; a property the material lacks counts as 0.
    maxSprites = static_cast<int>(xSprites * ySprites);
}

void RandomlyAnimateSprite::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    // Frame 0 is skipped because both sides of the flicker would show the same image.
    if (newFrame != 0 && flickerRate != 0 && mat) {
        flickerTime -= dt;
        if (flickerTime < 0) {
            flickerTime = flickerTimeReset;
            const bool wasOn = flickerToggle;
            flickerToggle = !flickerToggle;
            mat->SetFloat("_FrameOffset", wasOn ? 0.0f : static_cast<float>(newFrame));
        }
    }
    // A frame longer than a second doesn't count against the delay, though the flicker above has
    // already used it.
    if (dt > 1 || !mat) return;
    time -= dt;
    if (time < 0) PickFrame(dt);
}

void RandomlyAnimateSprite::PickFrame(float dt) {
    // If the random part makes the sum negative, the next Update simply picks again.
    time = delay + Engine::Random::Range(delayNeg, delayPos);
    newFrame = Engine::Random::Range(0, maxSprites);
    // Forces frame 0 on top of the draws that land there anyway: 0.25 does so in about a quarter
    // of the picks.
    if (Engine::Random::Range(0.0f, 1.0f) <= moreFirstFrame) newFrame = 0;
    mat->SetFloat("_FrameOffset", static_cast<float>(newFrame));
    // A higher flickerRate means a shorter interval: with a time of 2 s, a rate of 0.9 toggles
    // about every 0.2 s.
    flickerTime = flickerTimeReset = time * (1 - flickerRate);
    // The lookup is repeated at later picks until it succeeds or findcount is used up, so a
    // container that appears late can still be found.
    if (!SFX_Player && findcount > 0 && !SFX_Object.empty()) {
        findcount -= dt;
        SFX_Player = SceneSound::ContainerNamed(SFX_Object);
    }
    if (!SFX_Player) return;
    // The loop doesn't stop at a match, so a frame listed twice triggers twice.
    for (int frame : SFX_frames) {
        if (frame != newFrame) continue;
        SFX_Player->TriggerSequence();
        oldFrame = newFrame;
    }
}

}  // namespace Zorvik
