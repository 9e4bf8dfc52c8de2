#pragma once
// Extracts the face blend-shape data of a face animation for developers.
// Key G samples `animationName` at maxanimframes (200) evenly spaced points,
// twice: first each frame is classified by its first positive blend shape
// (the part of its name before the first "_" is its type, types numbered
// as they first appear, 0 being "No change"), then the weights of that
// type's shapes are recorded; the frames of types 1 to 7 then go, in frame
// order, into the nose, jaw, brows, eyelids, cheek, ears and lips arrays
// after each array's neutral text. The results stay in the fields.
//
// A state machine stepped once a frame; a frame is classified one frame
// after it was sampled, once the animator has applied it.

#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/animation/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Zorvik {

class ExtractFacialBlendData : public BaseComponent {
public:
    static constexpr int k_blends_per_head = 48;
    // Entry 0 of each part array: that part's shapes at rest.
    static constexpr const char* kNeutralNose = "0;0;1;0;2;0;3;0;4;0;5;0;6;0;7;0;8;0;9;0;10;0;11;0;12;0;13;0;";
    static constexpr const char* kNeutralJaw = "14;0;15;0;16;0;17;0;18;0;19;0;20;0;21;0;22;0;23;0;";
    static constexpr const char* kNeutralBrows = "28;0;29;0;30;0;31;0;";
    static constexpr const char* kNeutralEyelids = "32;0;33;0;34;0;";
    static constexpr const char* kNeutralCheek = "35;0;36;0;37;0;38;0;";
    static constexpr const char* kNeutralEars = "39;0;40;0;";
    static constexpr const char* kNeutralLips = "41;0;42;0;43;0;44;0;45;0;46;0;";

    Engine::Ref<Engine::SkinnedMeshRenderer> heads;
    Engine::Ref<Engine::Animator> anim;
    std::string animationName;
    float maxanimframes = 200;
    int maxTypes = 0;

    std::vector<std::string> facialBlendTypes;
    std::vector<int> facialBlendCounts;
    std::vector<std::string> facialBlendValues;
    std::vector<int> facialBlendIndexes;
    std::vector<std::string> noses, jaw, brows, eyelids, cheek, ears, lips;

    int numTypes = 0;
    int animframe = 0;
    int grabframe = 0;
    int state = 0;
    int substate = 0;
    std::string allFacialBlendWeights;

    void Start() override;
    void Update() override;

private:
    void SampleFrame(int frame);
    void ClassifyFrame();
    void RecordFrame();
    void SortByPart();
    // Moves to the next frame; after the last, to frame 0 and `nextState`.
    void NextFrame(int sameState, int nextState);
    int ShapeCount() const;
};

}  // namespace Zorvik
