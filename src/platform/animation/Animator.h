#pragma once
// Drives an object's animation from named parameters. Headless: nothing
// moves; the parameters are the state that callers and tests read.

#include "platform/engine/Behaviour.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Engine {

class Animator : public Behaviour {
public:
    ~Animator() override;

    // Declares a float parameter (as the animation controller would).
    void AddParameter(const std::string& name, float defaultValue = 0.0f);
    bool HasParameter(const std::string& name) const;

    // An undeclared name is reported once per call and changes nothing, as
    // the engine does.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;

    // Trigger parameters, declared in the scene (the controller's list).
    std::vector<std::string> triggers;
    // Sets a trigger until the state it fires consumes it (ResetTrigger); an
    // undeclared name is reported and changes nothing.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // The last trigger set, empty before any.
    const std::string& lastTrigger() const noexcept { return m_lastTrigger; }

    // Layer names in controller order, declared in the scene; index 0 is the
    // base layer. Weights start from layerWeights where given, else the base
    // layer at 1 and the others at 0.
    std::vector<std::string> layers;
    std::vector<float> layerWeights;
    // -1 for a name no layer has, as the engine answers.
    int GetLayerIndex(const std::string& name) const;
    int layerCount() const noexcept { return static_cast<int>(layers.size()); }
    // Weights are kept within 0..1. An index outside the layers is reported
    // and changes nothing (reads give 0).
    void SetLayerWeight(int layerIndex, float weight);
    float GetLayerWeight(int layerIndex) const;

private:
    bool HasTrigger(const std::string& name) const;
    bool HasLayer(int layerIndex) const;
    void EnsureLayerWeights() const;
    std::map<std::string, float, std::less<>> m_floats;
    std::set<std::string, std::less<>> m_setTriggers;
    std::string m_lastTrigger;
    // Filled lazily from layerWeights, so a scene's fields apply before the
    // first read or write.
    mutable std::vector<float> m_layerWeights;
};

}  // namespace Engine
