#pragma once
// Drives an object's animation from named parameters. Headless: nothing
// moves; the parameters are the state that callers and tests read.

#include "platform/engine/Behaviour.h"

#include <map>
#include <string>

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

private:
    std::map<std::string, float, std::less<>> m_floats;
};

}  // namespace Engine
