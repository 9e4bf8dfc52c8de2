#pragma once
// The backend side of one app run, for tests (session/BackendParts.h),
// talking to a stand-in. A later run of the same device is a second runtime on the same
// data folder (NextRun), made after the first has closed its databases.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/Account.h"
#include "backend/DocumentSync.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "support/HttpPump.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "session/BackendParts.h"
#include "storage/Database.h"

namespace ZorvikTest {

using ZorvikLoopback::AddBackend;
using ZorvikLoopback::BackendObjects;
using ZorvikLoopback::BackendParts;

inline std::vector<std::string> MessagesOf(Engine::Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& e : rt.Service<Engine::LogHub>().Captured()) out.push_back(e.message);
    return out;
}

inline int CountOf(Engine::Runtime& rt, std::string_view text) {
    const auto m = MessagesOf(rt);
    return static_cast<int>(std::count(m.begin(), m.end(), std::string(text)));
}

// Every captured line that contains `part`.
inline std::vector<std::string> LinesContaining(Engine::Runtime& rt, std::string_view part) {
    std::vector<std::string> out;
    for (const auto& m : MessagesOf(rt))
        if (m.find(part) != std::string::npos) out.push_back(m);
    return out;
}

// A later start of the app on the same data folder.
class NextRun {
public:
    explicit NextRun(const std::filesystem::path& dataPath, std::string name = "next-run")
        : m_runtime(Options(dataPath, std::move(name))), m_scope(m_runtime) {
        m_runtime.Service<Engine::LogHub>().SetCapture(true);
    }
    Engine::Runtime& runtime() { return m_runtime; }

private:
    static Engine::RuntimeOptions Options(const std::filesystem::path& dataPath, std::string name) {
        Engine::RuntimeOptions o;
        o.dataPath = dataPath;
        o.simulatedClock = true;
        o.name = std::move(name);
        return o;
    }
    Engine::Runtime m_runtime;
    Engine::RuntimeScope m_scope;
};

}  // namespace ZorvikTest
