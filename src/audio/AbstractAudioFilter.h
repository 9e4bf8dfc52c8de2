#pragma once
// A bus filter of one engine filter kind: one engine filter per source of
// every set it is attached to, kept enabled with Enabled and given the
// kind's parameters.

#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik::ZorvikAudioTools {

template <class EngineFilter>
class AbstractAudioFilter : public AudioFilter {
public:
    std::vector<Engine::Ref<EngineFilter>> Filters;

    void Attach(const std::shared_ptr<AudioSet>& set) override {
        Initialise(set);
        for (const auto& filter : Filters)
            if (filter) Apply(*filter);
    }
    // The engine filters stay on their objects.
    void Detach() override { Filters.clear(); }
    void Update() override {
        for (const auto& filter : Filters)
            if (filter) filter->SetEnabled(Enabled);
        if (Curvable() && UseCurve) ReadFromCurve();
    }
    bool Curvable() const override { return false; }
    void ReadFromCurve() override { throw std::logic_error(name() + " does not read curves"); }

    virtual void Initialise(const std::shared_ptr<AudioSet>& set) {
        if (!set) return;
        for (const auto& source : set->AudioSources)
            if (Engine::AudioSource* s = source.get()) Filters.emplace_back(s->gameObject()->template AddComponent<EngineFilter>());
    }
    virtual void Apply(EngineFilter& filter) = 0;

protected:
    explicit AbstractAudioFilter(std::string name) : AudioFilter(std::move(name)) {}
};

}  // namespace Zorvik::ZorvikAudioTools
