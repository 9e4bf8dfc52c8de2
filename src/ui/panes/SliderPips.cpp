/*
 * Builds and colours a slider's row of pips from borrowed objects. Create works out how many fit,
 * takes a black and a white set from the pool source and starts the fade; SetValue then decides
 * which pips show and with what alpha, and Cleanup hands them back. The source is kept per
 * runtime, and each of its two functions is checked before use, so a row can be created or cleaned
 * up without one.
 */
#include "ui/panes/SliderPips.h"

#include <algorithm>
#include <cmath>

#include "facts/MenuSources.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/UISFX.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SliderPips, "Zorvik.SliderPips");

namespace Zorvik {

namespace {

constexpr const char* kWhitePool = "pip.white";
constexpr const char* kBlackPool = "pip.black";
// Caps the pips of one row against a track size nobody can show.
constexpr int kMaxPips = 1000;

// Holds the lent source as a service of the runtime, so that all rows of one runtime share it.
struct PoolSlot {
    explicit PoolSlot(Engine::Runtime&) {}
    SliderPips::PipPoolSource source;
};

}  // namespace

void SliderPips::SetPipPoolSource(PipPoolSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the slot up only: the owner may go while its runtime is torn down.
    if (!source.fromPool && !source.returnToPool) {
        if (auto* slot = runtime->FindService<PoolSlot>()) slot->source = {};
        return;
    }
    runtime->Service<PoolSlot>().source = std::move(source);
}

void SliderPips::RegisterFields(Engine::ComponentFields<SliderPips>& f) {
    f.Add("whitePipsInstance", &SliderPips::whitePipsInstance);
    f.Add("blackPipsInstance", &SliderPips::blackPipsInstance);
    f.Add("active_alpha", &SliderPips::active_alpha);
}

void SliderPips::Create(float size) {
    const float fraction = (size - kArrowSpace) / kPipSpacing;
    // A size of 500 leaves 380, which at 35 a pip is 10.86, so 10 pips. A size below the arrow
    // space, or a NaN, gives 0. The cap is applied before the cast because a float too large for
    // an int has no defined conversion.
    const int n = fraction > 0 ? static_cast<int>(std::min(std::floor(fraction), static_cast<float>(kMaxPips))) : 0;
    // The same count keeps the pips already held and only restarts the fade. Otherwise the old
    // ones go back first, or they would stay in the lists beside the new ones.
    if (n != numPips) {
        Cleanup();
        const auto& source = Engine::Runtime::Get().Service<PoolSlot>().source;
        auto* own = gameObject()->GetComponent<Engine::RectTransform>();
        const Engine::Vector2 origin = own ? own->anchoredPosition() : Engine::Vector2();
        const auto take = [&](const char* pool, int i, std::vector<Engine::Ref<Engine::GameObject>>& objects,
                              std::vector<Engine::Ref<Engine::Image>>& images) {
            Engine::GameObject* pip = source.fromPool ? source.fromPool(pool, transform()) : nullptr;
            if (!pip) return;
            pip->transform()->SetLocalPosition(Engine::Vector3());
            pip->transform()->SetLocalRotation(Engine::Quaternion::identity);
            pip->transform()->SetLocalScale(Engine::Vector3(1, 1, 1));
            if (auto* rect = pip->GetComponent<Engine::RectTransform>()) {
                rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, kPipHeight);
                // Centres the row on this object's anchored position: with 10 pips the offsets run
                // from -157.5 to 157.5 in steps of 35.
                rect->SetAnchoredPosition(Engine::Vector2(
                    origin.x - kPipSpacing / 2 * static_cast<float>(n - 1) + kPipSpacing * static_cast<float>(i),
                    origin.y));
            }
            objects.emplace_back(pip);
            images.emplace_back(pip->GetComponent<Engine::Image>());
        };
        for (int i = 0; i < n; ++i) take(kBlackPool, i, m_black, blackPips);
        for (int i = 0; i < n; ++i) take(kWhitePool, i, m_white, whitePips);
        // Set after Cleanup, which zeroes it. It is the count asked for, even if the pool gave
        // fewer pips, so SetValue checks the list sizes before indexing.
        numPips = n;
    }
    BeginFadeIn();
    gameObject()->SetActive(true);
}

void SliderPips::SetPipAlpha(const Engine::Ref<Engine::Image>& pip, bool shown, float alpha) {
    if (!pip) return;
    pip->gameObject()->SetActive(shown);
    pip->color.a = alpha;
}

void SliderPips::SetValue(float value) {
    if (curState == State::inactive) return;
    const float v = value >= 0 ? std::min(value, 1.0f) : 0.0f;  // a NaN is taken as 0
    // With 10 pips and a value of 0.37, f is 3.7 and k is 3: pips 0 to 2 are white, pip 3 is black
    // under a white one at 0.7 of the fade alpha, and the rest are black.
    const float f = static_cast<float>(numPips) * v;
    const int k = std::min(static_cast<int>(std::floor(f)), numPips);
    for (int i = 0; i < numPips; ++i) {
        const auto& white = i < static_cast<int>(whitePips.size()) ? whitePips[i] : Engine::Ref<Engine::Image>();
        const auto& black = i < static_cast<int>(blackPips.size()) ? blackPips[i] : Engine::Ref<Engine::Image>();
        if (i < k) {
            SetPipAlpha(white, true, fadeAlpha);
            SetPipAlpha(black, false, fadeAlpha);
        } else {
            SetPipAlpha(black, true, fadeAlpha);
            SetPipAlpha(white, false, fadeAlpha);
        }
    }
    // Has to follow the loop, which has just hidden this white pip. At value 1, k equals numPips
    // and there is no partial pip.
    if (k < numPips && k < static_cast<int>(whitePips.size()))
        SetPipAlpha(whitePips[k], true, (f - static_cast<float>(k)) * fadeAlpha);
    // The sound marks a change in the number of whole white pips; a move from 0.37 to 0.39 on 10
    // pips is silent.
    if (k != prevNumWhitePips) {
        if (UISFX::exists()) MenuSources::Play(UISFX::Pick(UISFX::instance()->select));
        prevNumWhitePips = k;
    }
}

void SliderPips::Update() {
    // StepFade returns false while fading in or out, so during a fade the pips get their new alpha
    // from SetValue, not from here.
    if (!StepFade(fadeRate, static_cast<float>(Engine::Time::deltaTime()))) return;
    for (auto* list : {&whitePips, &blackPips})
        for (const auto& pip : *list)
            if (pip) pip->color.a = active_alpha;
}

void SliderPips::Cleanup() {
    const auto& source = Engine::Runtime::Get().Service<PoolSlot>().source;
    const auto giveBack = [&](const char* pool, std::vector<Engine::Ref<Engine::GameObject>>& objects) {
        for (const auto& pip : objects)
            if (pip && source.returnToPool) source.returnToPool(pool, pip.get());
        objects.clear();
    };
    giveBack(kWhitePool, m_white);
    giveBack(kBlackPool, m_black);
    whitePips.clear();
    blackPips.clear();
    // A count of 0 makes the next Create with room for pips build a new row.
    numPips = 0;
}

}  // namespace Zorvik
