#pragma once
// Up to four bone influences of one vertex: bone indices into the renderer's
// bone list and their weights (summing to 1 for a skinned vertex).

namespace Engine {

struct BoneWeight {
    float weight0 = 0.0f;
    float weight1 = 0.0f;
    float weight2 = 0.0f;
    float weight3 = 0.0f;
    int boneIndex0 = 0;
    int boneIndex1 = 0;
    int boneIndex2 = 0;
    int boneIndex3 = 0;

    friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

}  // namespace Engine
