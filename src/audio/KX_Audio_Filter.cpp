/*
 * Makes exposed mixer parameters wander: when delay runs out a random target is drawn for each
 * filter, and the following frames blend from lastValue to newValue over tweenTime. Update
 * advances a running blend before it checks for a new draw, so a fresh target takes effect on the
 * next frame at the earliest. Values go to the mixer of the current experience, looked up again
 * for each write.
 */
#include "audio/KX_Audio_Filter.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include "facts/ExperienceView.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

using Zorvik::KX_Audio_Filter;

ZORVIK_REGISTER_COMPONENT(Zorvik::KX_Audio_Filter, "Zorvik.KX_Audio_Filter",
                          Engine::Field("filters", &KX_Audio_Filter::filters),
                          Engine::Field("tweenTime", &KX_Audio_Filter::tweenTime),
                          Engine::Field("updateRate", &KX_Audio_Filter::updateRate),
                          Engine::Field("updateNeg", &KX_Audio_Filter::updateNeg),
                          Engine::Field("updatePos", &KX_Audio_Filter::updatePos),
                          Engine::Field("delay", &KX_Audio_Filter::delay));

namespace Zorvik {

namespace {
// Marks a filter that has no previous value; the first draw then uses its target as the start as
// well, so nothing is blended from the marker.
constexpr float kNoValue = -10000;

std::shared_ptr<Engine::AudioMixer> SceneMixer() {
    const std::optional<ExperienceView::Current> current = ExperienceView::CurrentExperience();
    return current ? current->sceneSpecificAudioMixer : nullptr;
}
// Shortest text that reads back as the same float ("0.5", "-12").
std::string Text(float v) {
    char buf[32];
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

void KX_Audio_Filter::Start() {
    tweenCounter = -1;
    for (FilterMod& f : filters) f.lastValue = kNoValue;
}

void KX_Audio_Filter::Update() {
    const auto dt = static_cast<float>(Engine::Time::deltaTime());
    if (tweenCounter > 0) {
        tweenCounter -= dt;
        if (tweenCounter <= 0) {
            tweenCounter = 0;
            // Makes the reached target the start of the next blend.
            for (FilterMod& f : filters) f.lastValue = f.newValue;
        }
        for (const FilterMod& f : filters) {
            if (tweenTime == 0) {
                SetParameterValue(f.exposedParam, f.newValue);
                continue;
            }
            // t falls from 1 to 0: going from -10 to 0 over 2 seconds, with 0.5 left, t is 0.25
            // and the value -2.5.
            const float t = std::clamp(tweenCounter / tweenTime, 0.0f, 1.0f);
            SetParameterValue(f.exposedParam, f.newValue + (f.lastValue - f.newValue) * t);
        }
    }

    delay -= dt;
    if (delay < 0) {
        delay = updateRate + Engine::Random::Range(updateNeg, updatePos);
        tweenCounter = tweenTime;
        for (FilterMod& f : filters) {
            f.newValue = Engine::Random::Range(f.minValue, f.maxValue);
            if (f.lastValue == kNoValue) f.lastValue = f.newValue;
        }
    }
}

void KX_Audio_Filter::SetParameterValue(const std::string& name, float value) {
    const auto mixer = SceneMixer();
    if (!mixer) {
        Engine::Debug::LogError("sceneMixer==null");
        return;
    }
    if (!mixer->SetFloat(name, value))
        Engine::Debug::LogError("Failed to set mixer " + name + " to " + Text(value));
}

float KX_Audio_Filter::GeParameterValue(const std::string& name) const {
    const auto mixer = SceneMixer();
    float value = 0;
    // A missing mixer or a failed read also gives 0, which callers cannot tell from a real value
    // of 0.
    if (!mixer || !mixer->GetFloat(name, value)) return 0;
    return value;
}

}  // namespace Zorvik
