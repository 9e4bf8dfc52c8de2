#pragma once
// The baked light-probe set of the current runtime: probe positions and
// their L2 spherical harmonics, read as a copy and written as a whole array.
//
// Adding probes (a scene bringing its own) raises needsRetetrahedralization;
// TetrahedralizeAsync then combines them and raises
// tetrahedralizationCompleted in a later frame's scene-load phase. A test may
// hold tetrahedralisations back (SetHoldTetrahedralization) to see what waits
// for them. Main thread only.

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Runtime;

// L2 spherical harmonics: 3 channels (r, g, b) of 9 coefficients each, in
// the real basis ordered Y00, Y1-1 (y), Y10 (z), Y11 (x), Y2-2 (xy),
// Y2-1 (yz), Y20 (3z^2 - 1), Y21 (xz), Y22 (x^2 - y^2). A coefficient is the
// projection of the incoming radiance on its basis function, so the radiance
// from direction n is the sum of coefficient_k * Y_k(n).
struct SphericalHarmonicsL2 {
    // The basis constants: Y00 = 1/(2 sqrt(pi)), Y1m = sqrt(3/(4 pi)),
    // Y2-2, Y2-1, Y21 = sqrt(15/(4 pi)), Y20 = sqrt(5/(16 pi)),
    // Y22 = sqrt(15/(16 pi)).
    static constexpr float kY0 = 0.282094792f;
    static constexpr float kY1 = 0.488602512f;
    static constexpr float kY2 = 1.092548431f;
    static constexpr float kY20 = 0.315391565f;
    static constexpr float kY22 = 0.546274215f;
    // The projection of a uniform radiance of 1 on Y00: the integral of Y00
    // over the sphere, 4 pi * Y00 = 2 sqrt(pi).
    static constexpr float kAmbient = 3.544907702f;
    static constexpr int kChannels = 3;
    static constexpr int kCoefficients = 9;

    float coefficients[3][9] = {};
    float& operator()(int rgb, int coefficient) { return coefficients[rgb][coefficient]; }
    float operator()(int rgb, int coefficient) const { return coefficients[rgb][coefficient]; }
    // Every coefficient to zero.
    void Clear();
    // A uniform radiance of that colour from every direction: adds
    // colour * kAmbient to Y00 of each channel.
    void AddAmbientLight(float r, float g, float b);
    void AddAmbientLight(const Color& colour) { AddAmbientLight(colour.r, colour.g, colour.b); }
    // A directional light of that colour from `direction` (normalised here; a
    // zero direction adds nothing): adds colour * Y_k(direction).
    void AddDirectionalLight(const Vector3& direction, float r, float g, float b);
    void AddDirectionalLight(const Vector3& direction, const Color& colour, float intensity) {
        AddDirectionalLight(direction, colour.r * intensity, colour.g * intensity, colour.b * intensity);
    }
    // The radiance arriving from direction n (unit length), per channel.
    Color Evaluate(const Vector3& n) const;

    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& o);
    SphericalHarmonicsL2& operator*=(float scale);
    friend SphericalHarmonicsL2 operator+(SphericalHarmonicsL2 a, const SphericalHarmonicsL2& b) { return a += b; }
    friend SphericalHarmonicsL2 operator*(SphericalHarmonicsL2 a, float s) { return a *= s; }
    friend bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b);
};
static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float), "27 packed floats, copied as a block");

// Data form: [[r0..r8], [g0..g8], [b0..b8]]; a short or missing row reads as zeros.
void to_json(nlohmann::json& j, const SphericalHarmonicsL2& sh);
void from_json(const nlohmann::json& j, SphericalHarmonicsL2& sh);

class LightProbes {
public:
    using Handler = std::function<void()>;

    static std::vector<Vector3> positions();
    static std::vector<SphericalHarmonicsL2> bakedProbes();
    // Replaces the coefficients; an array of another length is ignored.
    static void SetBakedProbes(const std::vector<SphericalHarmonicsL2>& probes);
    // Adds probes (a loaded scene's) and raises needsRetetrahedralization.
    static void AddProbes(const std::vector<Vector3>& positions, const std::vector<SphericalHarmonicsL2>& probes);
    static int count();
    // Whether the runtime has a probe set: probes were added (a set holds at
    // least one probe).
    static bool exists() { return count() > 0; }

    // Requests an asynchronous tetrahedralisation: completes in the next
    // scene-load phase unless held back. Several requests complete as one.
    static void TetrahedralizeAsync();
    static bool tetrahedralizationPending();
    static void SetHoldTetrahedralization(bool hold);

    // Notifications; Add returns an id for Remove.
    static int AddNeedsRetetrahedralization(Handler handler);
    static void RemoveNeedsRetetrahedralization(int id);
    static int AddTetrahedralizationCompleted(Handler handler);
    static void RemoveTetrahedralizationCompleted(int id);

    // Per-runtime state (a Runtime service).
    struct State {
        explicit State(Runtime& runtime);
        ~State();
        Runtime& runtime;
        std::vector<Vector3> positions;
        std::vector<SphericalHarmonicsL2> probes;
        bool pending = false;
        bool hold = false;
        int nextId = 1;
        std::vector<std::pair<int, Handler>> needs;
        std::vector<std::pair<int, Handler>> completed;
        int hook = 0;
        void Complete();
    };
};

}  // namespace Engine
