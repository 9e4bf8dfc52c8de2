/*
 * Takes one loader through its life: Initialize creates the subsystems, Start and Stop pass the
 * call on to them, and Deinitialize destroys them and lets Initialize run again. The loader keeps
 * no pointers to its subsystems; ForOwn finds them in the shared runtime list by the loader name
 * in their descriptor.
 */
#include "platform/xr/XRLoader.h"

#include "platform/xr/XRRuntimeState.h"
#include "platform/xr/XRSubsystem.h"

namespace Engine {

// m_name reads m_description, which therefore has to stay declared before it.
XRLoader::XRLoader(nlohmann::json description)
    : m_description(std::move(description)), m_name(m_description.value("name", std::string("Loader"))) {}

namespace {

// This loader's live subsystems.
template <class Each>
void ForOwn(const XRLoader& loader, Each each) {
    for (const auto& s : XRState().subsystems)
        if (!s->destroyed() && s->descriptor().loader.value("name", std::string()) == loader.name()) each(*s);
}

}  // namespace

bool XRLoader::Initialize() {
    if (m_description.value("initFails", false)) return false;
    // A repeated call succeeds without creating a second set.
    if (m_initialized) return true;
    m_initialized = true;
    for (const char* kind : {"display", "input"}) {
        auto id = m_description.find(kind);
        // A kind that is absent or not a string gets no subsystem, and initialisation still
        // succeeds.
        if (id == m_description.end() || !id->is_string()) continue;
        XRSubsystems::Create({id->get<std::string>(), std::string(kind) == "display", m_description});
    }
    return true;
}

bool XRLoader::Start() {
    if (!m_initialized || m_description.value("startFails", false)) return false;
    ForOwn(*this, [](XRSubsystem& s) { s.Start(); });
    return true;
}

bool XRLoader::Stop() {
    ForOwn(*this, [](XRSubsystem& s) { s.Stop(); });
    return true;
}

bool XRLoader::Deinitialize() {
    // Counts calls, including those on a loader that was not initialised.
    ++m_deinitialized;
    ForOwn(*this, [](XRSubsystem& s) { s.Destroy(); });
    m_initialized = false;
    return true;
}

}  // namespace Engine
