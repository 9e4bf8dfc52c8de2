/*
 * Holds the runtime's light probes as two parallel lists, positions and harmonics, along with the
 * arithmetic on those harmonics. Adding probes tells the "needs" handlers; a request for
 * tetrahedralisation only sets a flag, which a frame-loop hook later turns into a call to the
 * "completed" handlers. No tetrahedra are built here. Both handler lists draw their ids from one
 * counter.
 */
#include "platform/render/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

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
            // A handler that throws a standard exception is logged and the rest still run.
            Debug::LogException(e);
        }
    }
}

}  // namespace

void SphericalHarmonicsL2::Clear() { *this = SphericalHarmonicsL2{}; }

void SphericalHarmonicsL2::AddAmbientLight(float r, float g, float b) {
    // Ambient light is the same from every side, so only the constant term changes.
    coefficients[0][0] += r * kAmbient;
    coefficients[1][0] += g * kAmbient;
    coefficients[2][0] += b * kAmbient;
}

namespace {

// Values of the nine basis functions for a direction, which must have length 1. For (0, 0, 1) only
// the entries 0, 2 and 6 are non-zero, the last being 2 * kY20. The order here is the order of the
// stored coefficients.
void Basis(float x, float y, float z, float out[9]) {
    using SH = SphericalHarmonicsL2;
    out[0] = SH::kY0;
    out[1] = SH::kY1 * y;
    out[2] = SH::kY1 * z;
    out[3] = SH::kY1 * x;
    out[4] = SH::kY2 * x * y;
    out[5] = SH::kY2 * y * z;
    out[6] = SH::kY20 * (3 * z * z - 1);
    out[7] = SH::kY2 * x * z;
    out[8] = SH::kY22 * (x * x - y * y);
}

}  // namespace

// The direction is used as given, without normalising. Sums are not clamped, so a channel can come
// out below 0 or above 1.
Color SphericalHarmonicsL2::Evaluate(const Vector3& n) const {
    float basis[9];
    Basis(n.x, n.y, n.z, basis);
    float rgb[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) rgb[c] += coefficients[c][k] * basis[k];
    return Color(rgb[0], rgb[1], rgb[2], 1);
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& o) {
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) coefficients[c][k] += o.coefficients[c][k];
    return *this;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator*=(float scale) {
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) coefficients[c][k] *= scale;
    return *this;
}

// Exact comparison without tolerance; a NaN coefficient makes a value unequal even to itself.
bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) {
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            if (a.coefficients[c][k] != b.coefficients[c][k]) return false;
    return true;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3& direction, float r, float g, float b) {
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A zero direction adds nothing, which also avoids dividing by zero below.
    if (len <= 0) return;
    float basis[9];
    Basis(direction.x / len, direction.y / len, direction.z / len, basis);
    const float colour[3] = {r, g, b};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) coefficients[c][k] += colour[c] * basis[k];
}

void to_json(nlohmann::json& j, const SphericalHarmonicsL2& sh) {
    j = nlohmann::json::array();
    for (int c = 0; c < 3; ++c) {
        nlohmann::json row = nlohmann::json::array();
        for (int k = 0; k < 9; ++k) row.push_back(sh.coefficients[c][k]);
        j.push_back(std::move(row));
    }
}

void from_json(const nlohmann::json& j, SphericalHarmonicsL2& sh) {
    if (!j.is_array()) throw std::invalid_argument("harmonics: expected 3 arrays of 9 numbers");
    // Filled apart from sh, so a row or number of the wrong type throws with sh unchanged. Short
    // input leaves the remaining coefficients at their defaults, and extra entries are ignored.
    SphericalHarmonicsL2 out;
    for (std::size_t c = 0; c < 3 && c < j.size(); ++c) {
        const auto& row = j[c];
        if (!row.is_array()) throw std::invalid_argument("harmonics: expected 3 arrays of 9 numbers");
        for (std::size_t k = 0; k < 9 && k < row.size(); ++k) out.coefficients[c][k] = row[k].get<float>();
    }
    sh = out;
}

LightProbes::State::State(Runtime& rt) : runtime(rt) {
    // The hook captures this, so the destructor has to remove it. While hold is set the request
    // stays pending and completes at a later run of the hook.
    hook = rt.Service<FrameLoop>().AddHook(FramePhase::SceneLoad, 20, [this] {
        if (pending && !hold) Complete();
    });
}

LightProbes::State::~State() {
    // The frame loop is looked up again here and may be gone by now, in which case there is
    // nothing to remove.
    if (auto* loop = runtime.FindService<FrameLoop>()) loop->RemoveHook(hook);
}

void LightProbes::State::Complete() {
    // Cleared before the handlers run, so a handler that asks for another tetrahedralisation keeps
    // its request.
    pending = false;
    Raise(completed);
}

std::vector<Vector3> LightProbes::positions() { return StateOf().positions; }

std::vector<SphericalHarmonicsL2> LightProbes::bakedProbes() { return StateOf().probes; }

void LightProbes::SetBakedProbes(const std::vector<SphericalHarmonicsL2>& probes) {
    State& s = StateOf();
    // A list of another length is ignored without an error, which keeps one set of harmonics per
    // position.
    if (probes.size() != s.probes.size()) return;
    s.probes = probes;
}

void LightProbes::AddProbes(const std::vector<Vector3>& positions, const std::vector<SphericalHarmonicsL2>& probes) {
    State& s = StateOf();
    // Only complete pairs are taken, so both lists stay equally long: 5 positions with 3 harmonics
    // add 3 probes.
    const std::size_t n = std::min(positions.size(), probes.size());
    s.positions.insert(s.positions.end(), positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(n));
    s.probes.insert(s.probes.end(), probes.begin(), probes.begin() + static_cast<std::ptrdiff_t>(n));
    // Runs after both lists have grown, so handlers see the new probes. It also runs when nothing
    // was added.
    Raise(s.needs);
}

int LightProbes::count() { return static_cast<int>(StateOf().positions.size()); }

// Several requests before the hook runs end in one completion.
void LightProbes::TetrahedralizeAsync() { StateOf().pending = true; }

bool LightProbes::tetrahedralizationPending() { return StateOf().pending; }

void LightProbes::SetHoldTetrahedralization(bool hold) { StateOf().hold = hold; }

int LightProbes::AddNeedsRetetrahedralization(Handler handler) {
    State& s = StateOf();
    s.needs.emplace_back(s.nextId, std::move(handler));
    // The counter moves on after the id is stored, so the caller gets the id its handler is listed
    // under.
    return s.nextId++;
}

void LightProbes::RemoveNeedsRetetrahedralization(int id) {
    auto& v = StateOf().needs;
    // An unknown id, or one from the completed list, removes nothing.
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
