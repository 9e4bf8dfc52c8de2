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

#include "platform/math/Vector3.h"

namespace Engine {

class Runtime;

// L2 spherical harmonics: 3 channels of 9 coefficients.
struct SphericalHarmonicsL2 {
    float coefficients[3][9] = {};
    float& operator()(int rgb, int coefficient) { return coefficients[rgb][coefficient]; }
    float operator()(int rgb, int coefficient) const { return coefficients[rgb][coefficient]; }
    // Ambient light: the constant term of each channel.
    void AddAmbientLight(float r, float g, float b);
    // A directional light of that colour from `direction` (normalised here).
    void AddDirectionalLight(const Vector3& direction, float r, float g, float b);
};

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
