#include "devtools/ExtractFacialBlendData.h"

#include <algorithm>
#include <array>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/input/Input.h"
#include "platform/render/Mesh.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExtractFacialBlendData, "Zorvik.ExtractFacialBlendData",
                          Engine::Field("heads", &Zorvik::ExtractFacialBlendData::heads),
                          Engine::Field("anim", &Zorvik::ExtractFacialBlendData::anim),
                          Engine::Field("animationName", &Zorvik::ExtractFacialBlendData::animationName),
                          Engine::Field("maxTypes", &Zorvik::ExtractFacialBlendData::maxTypes));

namespace Zorvik {

namespace {
std::string TypeName(const std::string& shapeName) { return shapeName.substr(0, shapeName.find('_')); }
}  // namespace

int ExtractFacialBlendData::ShapeCount() const {
    if (!heads || !heads->sharedMesh()) return 0;
    return std::min(heads->sharedMesh()->blendShapeCount(), k_blends_per_head);
}

void ExtractFacialBlendData::Start() {
    if (anim) {
        anim->speed = 0;
        anim->Play(animationName, 0, 0);
    }
    state = 0;
    maxanimframes = 200;
}

void ExtractFacialBlendData::SampleFrame(int frame) {
    if (!anim) return;
    anim->speed = 0;
    anim->Play(animationName, 0, static_cast<float>(frame) / maxanimframes);
}

void ExtractFacialBlendData::NextFrame(int sameState, int nextState) {
    ++animframe;
    if (animframe >= static_cast<int>(maxanimframes)) {
        animframe = 0;
        state = nextState;
    } else {
        state = sameState;
    }
}

void ExtractFacialBlendData::ClassifyFrame() {
    auto& index = facialBlendIndexes[static_cast<std::size_t>(animframe)];
    index = 0;
    facialBlendValues[static_cast<std::size_t>(animframe)].clear();
    const int shapes = ShapeCount();
    for (int i = 0; i < shapes; ++i) {
        if (heads->GetBlendShapeWeight(i) <= 0) continue;
        const std::string type = TypeName(heads->sharedMesh()->GetBlendShapeName(i));
        Engine::Debug::Log("Frame " + std::to_string(animframe) + " = " + type);
        const auto known = std::find(facialBlendTypes.begin(), facialBlendTypes.begin() + numTypes, type);
        if (known != facialBlendTypes.begin() + numTypes) {
            index = static_cast<int>(known - facialBlendTypes.begin());
        } else if (numTypes < static_cast<int>(facialBlendTypes.size())) {
            facialBlendTypes[static_cast<std::size_t>(numTypes)] = type;
            index = numTypes++;
        } else {
            Engine::Debug::LogError("ExtractFacialBlendData: more blend-shape types than maxTypes (" +
                                    std::to_string(maxTypes) + "); frame " + std::to_string(animframe) +
                                    " kept as No change");
        }
        break;
    }
    ++facialBlendCounts[static_cast<std::size_t>(index)];
}

void ExtractFacialBlendData::RecordFrame() {
    const int index = facialBlendIndexes[static_cast<std::size_t>(animframe)];
    const std::string& type = facialBlendTypes[static_cast<std::size_t>(index)];
    std::string& value = facialBlendValues[static_cast<std::size_t>(animframe)];
    const int shapes = ShapeCount();
    for (int i = 0; i < shapes; ++i) {
        if (TypeName(heads->sharedMesh()->GetBlendShapeName(i)) != type) continue;
        value += std::to_string(i) + ";" + std::to_string(static_cast<int>(heads->GetBlendShapeWeight(i) + 0.5f)) + ";";
    }
}

void ExtractFacialBlendData::SortByPart() {
    const std::array<std::vector<std::string>*, 7> parts{&noses, &jaw, &brows, &eyelids, &cheek, &ears, &lips};
    const std::array<const char*, 7> neutral{kNeutralNose,  kNeutralJaw,  kNeutralBrows, kNeutralEyelids,
                                             kNeutralCheek, kNeutralEars, kNeutralLips};
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::size_t type = p + 1;
        const int count = type < facialBlendCounts.size() ? facialBlendCounts[type] : 0;
        parts[p]->assign(static_cast<std::size_t>(count) + 1, std::string());
        (*parts[p])[0] = neutral[p];
    }
    std::array<std::size_t, 7> next{};
    next.fill(1);
    for (std::size_t f = 0; f < facialBlendIndexes.size(); ++f) {
        const int type = facialBlendIndexes[f];
        if (type < 1 || type > 7) continue;
        const auto p = static_cast<std::size_t>(type - 1);
        (*parts[p])[next[p]++] = facialBlendValues[f];
    }
}

void ExtractFacialBlendData::Update() {
    switch (state) {
        case 0:
            if (!Engine::Input::GetKeyDown(Engine::KeyCode::G)) return;
            facialBlendIndexes.assign(static_cast<std::size_t>(maxanimframes), 0);
            facialBlendValues.assign(static_cast<std::size_t>(maxanimframes), std::string());
            facialBlendTypes.assign(static_cast<std::size_t>(std::max(maxTypes, 0)) + 1, std::string());
            facialBlendCounts.assign(static_cast<std::size_t>(std::max(maxTypes, 0)) + 1, 0);
            facialBlendTypes[0] = "No change";
            numTypes = 1;
            animframe = 0;
            state = 1;
            return;
        case 1:
            SampleFrame(animframe);
            state = 2;
            return;
        case 2:
            ClassifyFrame();
            NextFrame(1, 3);
            return;
        case 3:
            SampleFrame(animframe);
            state = 4;
            return;
        case 4:
            RecordFrame();
            NextFrame(3, 5);
            return;
        case 5:
            SortByPart();
            state = 6;
            return;
        default:
            return;
    }
}

}  // namespace Zorvik
