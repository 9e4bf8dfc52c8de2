#include "platform/render/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

LightProbes::State& StateOf() { return Runtime::Get().Service<LightProbes::State>(); }

void Raise(const std::vector<std::pair<int, LightProbes::Handler>>& handlers) {
    // A handler may add or remove handlers.
    const auto copy = handlers;
    for (const auto& [id, fn] : copy) {
        try {
            if (fn) fn();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

}  // namespace

void SphericalHarmonicsL2::AddAmbientLight(float r, float g, float b) {
    coefficients[0][0] += r;
    coefficients[1][0] += g;
    coefficients[2][0] += b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3& direction, float r, float g, float b) {
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (len <= 0) return;
    const float x = direction.x / len, y = direction.y / len, z = direction.z / len;
    // Real L2 basis (unnormalised constants folded into the light's colour).
    const float basis[9] = {1.0f, y, z, x, x * y, y * z, 3 * z * z - 1, x * z, x * x - y * y};
    const float colour[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) coefficients[c][k] += colour[c] * basis[k];
}

LightProbes::State::State(Runtime& rt) : runtime(rt) {
    hook = rt.Service<FrameLoop>().AddHook(FramePhase::SceneLoad, 20, [this] {
        if (pending && !hold) Complete();
    });
}

LightProbes::State::~State() {
    if (auto* loop = runtime.FindService<FrameLoop>()) loop->RemoveHook(hook);
}

void LightProbes::State::Complete() {
    pending = false;
    Raise(completed);
}

std::vector<Vector3> LightProbes::positions() { return StateOf().positions; }

std::vector<SphericalHarmonicsL2> LightProbes::bakedProbes() { return StateOf().probes; }

void LightProbes::SetBakedProbes(const std::vector<SphericalHarmonicsL2>& probes) {
    State& s = StateOf();
    if (probes.size() != s.probes.size()) return;
    s.probes = probes;
}

void LightProbes::AddProbes(const std::vector<Vector3>& positions, const std::vector<SphericalHarmonicsL2>& probes) {
    State& s = StateOf();
    const std::size_t n = std::min(positions.size(), probes.size());
    s.positions.insert(s.positions.end(), positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(n));
    s.probes.insert(s.probes.end(), probes.begin(), probes.begin() + static_cast<std::ptrdiff_t>(n));
    Raise(s.needs);
}

int LightProbes::count() { return static_cast<int>(StateOf().positions.size()); }

void LightProbes::TetrahedralizeAsync() { StateOf().pending = true; }

bool LightProbes::tetrahedralizationPending() { return StateOf().pending; }

void LightProbes::SetHoldTetrahedralization(bool hold) { StateOf().hold = hold; }

int LightProbes::AddNeedsRetetrahedralization(Handler handler) {
    State& s = StateOf();
    s.needs.emplace_back(s.nextId, std::move(handler));
    return s.nextId++;
}

void LightProbes::RemoveNeedsRetetrahedralization(int id) {
    auto& v = StateOf().needs;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& p) { return p.first == id; }), v.end());
}

int LightProbes::AddTetrahedralizationCompleted(Handler handler) {
    State& s = StateOf();
    s.completed.emplace_back(s.nextId, std::move(handler));
    return s.nextId++;
}

void LightProbes::RemoveTetrahedralizationCompleted(int id) {
    auto& v = StateOf().completed;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& p) { return p.first == id; }), v.end());
}

}  // namespace Engine
