#pragma once
// Stereo pictures on meshes: which half of a both-eyes texture each eye sees,
// set through the mesh's texture coordinates (v = 0 at the bottom).
//
// MakeStereoImageLeftRight: a side-by-side image with one mesh per eye; at
// start its mesh samples the left half (left) or the right half.
// MakeStereoImageTopBottom: a top-bottom image on one mesh for both eyes;
// before each eye's render in stereo view the left eye gets the upper half
// and the right eye the lower one. Until the first stereo render the mesh
// keeps its own coordinates.
// StereoVideoUVs: a sphere or screen showing top-bottom video, mirrored for
// viewing from inside; mapLeft shows the lower half, mapRight the upper.

#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/math/Vector2.h"
#include "platform/render/Mesh.h"

namespace Zorvik {

class MakeStereoImageLeftRight : public BaseComponent {
public:
    // This mesh is the left eye's.
    bool left = false;
    Engine::Mesh* mesh = nullptr;
    std::vector<Engine::Vector2> NewUVs;

    void Start() override;
};

class MakeStereoImageTopBottom : public BaseComponent {
public:
    bool left = false;  // not used: one mesh serves both eyes
    Engine::Mesh* mesh = nullptr;
    std::vector<Engine::Vector2> TopUVs;
    std::vector<Engine::Vector2> BottomUVs;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Before each eye's render: true for the left eye.
    void OnStereoPreRender(bool leftEye);

private:
    bool m_listening = false;
};

class StereoVideoUVs : public BaseComponent {
public:
    enum class Mode : int { FrenchTrainRectangular = 0, TarnwellHQ = 1 };
    Mode mode = Mode::FrenchTrainRectangular;
    // The mirrored coordinates the per-eye maps start from (FrenchTrainRectangular only).
    std::vector<Engine::Vector2> StockUVs;

    void Start() override;
    // The lower half of the texture; nothing without the stock copy.
    void mapLeft();
    // The upper half of the texture; nothing without the stock copy.
    void mapRight();

private:
    Engine::Mesh* Mesh() const;
    void Map(float offset);
};

}  // namespace Zorvik
