// Avatar stitching costs, each beside the floor it cannot beat:
// - painting a full 2048 x 2048 atlas (one skin pass over every pixel, the
//   heaviest operation) against a memcpy of the same 16 MiB;
// - merging the code-built avatar (tests/support/AvatarRig.h), dressed as
//   the version-4 test avatar, into one mesh against a plain copy of its
//   vertex arrays.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "avatar/assembly/stitching/MeshStitcher.h"
#include "avatar/assembly/stitching/TextureStitcher.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "startup/StartupComponents.h"
#include "support/AvatarRig.h"

namespace {

constexpr int kSide = 2048;

void BM_PaintFullAtlas(benchmark::State& state) {
    Engine::Texture2D source(kSide, kSide, Engine::TextureFormat::RGBA32, false);
    std::vector<Engine::Color32> src(static_cast<std::size_t>(kSide) * kSide);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = Engine::Color32(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 3),
                                 static_cast<std::uint8_t>(i >> 5), static_cast<std::uint8_t>(i >> 7));
    source.SetPixels32(src);
    const auto read = Zorvik::TextureStitcher::read(source);
    std::vector<Engine::Color32> atlas(src.size());
    const Engine::Color c(0.8f, 0.6f, 0.5f, 1);
    for (auto _ : state) {
        Zorvik::TextureStitcher::skin(atlas, kSide, 0, 0, read, c, c, c, c, false);
        benchmark::DoNotOptimize(atlas.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(src.size() * 4));
}
BENCHMARK(BM_PaintFullAtlas)->Unit(benchmark::kMillisecond);

void BM_MemcpyAtlas(benchmark::State& state) {
    std::vector<Engine::Color32> a(static_cast<std::size_t>(kSide) * kSide), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(Engine::Color32));
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(a.size() * 4));
}
BENCHMARK(BM_MemcpyAtlas)->Unit(benchmark::kMillisecond);

const std::string kFE = "\xC3\xBE";
const std::string kTestAvatar =
    "V4!0!3!4!0!Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!NO_OVERTOP!NULL!NULL!RD!RD!RD!"
    "Base_Package_Jeans_Base!Pants!Style 1!RD!RD!RD!Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!"
    "Base_Package_Glasses_Brains!RD!RD!RD!1!Base_Package_Hair_FringeSweep!%9!R/!R/!"
    "Base_Package_Beard_shortBoxed!%9!R/!R/!0!Eyebrows!Heavy!%9!\":!\":!0!1!NULL!Base_Package_Eyes_Style_12!*" +
    kFE + "!*" + kFE + "!NULL!NULL!NULL!*" + kFE + "!NULL!0!NULL!NULL!NO_HEADWEAR!NULL!NULL!R:!R:!R:!1!";

// Runs body(rig, list) on the dressed remote avatar's whole source list.
template <class Body>
void WithAvatar(benchmark::State& state, const char* name, Body body) {
    static bool registered = (Zorvik::RegisterStartupComponents(), true);
    (void)registered;
    const auto data = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    {
        Engine::RuntimeOptions options;
        options.name = name;
        options.dataPath = data;
        Engine::Runtime runtime(std::move(options));
        Engine::RuntimeScope scope(runtime);
        runtime.Service<Engine::LogHub>().SetEcho(false);
        auto* go = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
        runtime.Service<Engine::FrameLoop>().Tick(1.0 / 60);
        auto* db = go->GetComponent<Zorvik::AvatarCustomizationDatabase>();
        AvatarRig::SupplyAssets(*db);
        AvatarRig::Rig rig = AvatarRig::Build(false, "Remote");
        rig.clothes->setDefinition(kTestAvatar, Zorvik::SetDefinitionType::NoRejig, false);
        rig.clothes->DoRejig(Zorvik::RejigMask::All);
        const auto t = Zorvik::AvatarStitcher::Table();
        auto list = Zorvik::AvatarStitcher::BodyGroup(*rig.clothes, t);
        for (auto& p : Zorvik::AvatarStitcher::HeadGroup(*rig.clothes, t)) list.push_back(std::move(p));
        Zorvik::AvatarStitcher::Filter(list);
        if (list.empty()) state.SkipWithError("the test avatar was not dressed");
        body(rig, list);
    }
    std::filesystem::remove_all(data);
}

void BM_MergeFixtureAvatar(benchmark::State& state) {
    WithAvatar(state, "bench-stitch-merge", [&](AvatarRig::Rig& rig, auto& list) {
        auto* target = Engine::GameObject::Create("Merged", rig.root->transform())->AddComponent<Engine::SkinnedMeshRenderer>();
        for (auto _ : state) {
            Zorvik::MeshStitcher::stitchSMRsNow(list, *target, *rig.root->transform());
            benchmark::DoNotOptimize(target->sharedMesh().get());
        }
    });
}
BENCHMARK(BM_MergeFixtureAvatar)->Unit(benchmark::kMicrosecond);

void BM_CopyFixtureVertexArrays(benchmark::State& state) {
    WithAvatar(state, "bench-stitch-copy", [&](AvatarRig::Rig&, auto& list) {
        for (auto _ : state) {
            std::vector<Engine::Vector3> v, n;
            std::vector<Engine::Vector4> t;
            std::vector<Engine::Vector2> uv;
            for (const auto& p : list) {
                const auto& m = *p.m_smr->sharedMesh();
                v.insert(v.end(), m.vertices().begin(), m.vertices().end());
                n.insert(n.end(), m.normals().begin(), m.normals().end());
                t.insert(t.end(), m.tangents().begin(), m.tangents().end());
                uv.insert(uv.end(), m.uv().begin(), m.uv().end());
            }
            benchmark::DoNotOptimize(v.data());
            benchmark::DoNotOptimize(uv.data());
        }
    });
}
BENCHMARK(BM_CopyFixtureVertexArrays)->Unit(benchmark::kMicrosecond);

}  // namespace
