#pragma once
// One XR loader of the runtime's loader manager (XRGeneralSettings.h). It
// makes its display and input subsystems when it initialises, starts and
// stops them, and destroys them when it deinitialises. Its description
// entry may say "initFails": true (initialisation answers false and makes
// nothing) or "startFails": true.

#include <string>

#include <nlohmann/json.hpp>

namespace Engine {

class XRDisplaySubsystem;
class XRInputSubsystem;

class XRLoader {
public:
    explicit XRLoader(nlohmann::json description);
    const std::string& name() const noexcept { return m_name; }

    bool Initialize();
    bool Start();
    bool Stop();
    bool Deinitialize();

    bool initialized() const noexcept { return m_initialized; }
    int deinitializeCount() const noexcept { return m_deinitialized; }

private:
    nlohmann::json m_description;
    std::string m_name;
    bool m_initialized = false;
    int m_deinitialized = 0;
};

}  // namespace Engine
