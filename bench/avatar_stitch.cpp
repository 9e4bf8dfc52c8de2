// Avatar stitching costs, each beside the floor it cannot beat:
// - painting a full 2048 x 2048 atlas (one skin pass over every pixel, the
//   heaviest operation) against a memcpy of the same 16 MiB;
// - merging the code-built avatar (tests/support/AvatarRig.h), and the app's
//   avatar template wearing the shipped meshes, each dressed as the
//   version-4 test avatar, into one mesh against a plain copy of its vertex
//   arrays (counters: the vertices and meshes merged);
// - the staggered stitch of that avatar as the app runs it (workers, block
//   upload, frame budget): the main thread's cost per frame while it runs,
//   its worst frame and mean frame as shares of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/assembly/stitching/AvatarStitcher.h"
#include "avatar/assembly/stitching/MeshStitcher.h"
#include "avatar/assembly/stitching/TextureStitcher.h"
#include "devtools/RuntimePerformanceMonitor.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/ComponentExt.h"
#include "foundation/TextureLoader.h"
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

// Runs body(root, list) on the dressed remote avatar's whole source list:
// the code-built avatar with the test support's small meshes, or the app's
// avatar template wearing the shipped meshes (fetched as the app fetches
// them, through the catalogue's prefetch).
template <class Body>
void WithAvatar(benchmark::State& state, const char* name, bool shipped, Body body) {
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
        auto& loop = runtime.Service<Engine::FrameLoop>();
        auto* go = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
        loop.Tick(1.0 / 60);
        auto* db = go->GetComponent<Zorvik::AvatarCustomizationDatabase>();
        Zorvik::ChangeClothes* clothes = nullptr;
        Engine::Transform* root = nullptr;
        AvatarRig::Rig rig;
        if (shipped) {
            Engine::GameObject* avatar = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/NetAvatar"));
            clothes = avatar ? avatar->GetComponentInChildren<Zorvik::ChangeClothes>(true) : nullptr;
            root = avatar ? avatar->transform() : nullptr;
        } else {
            AvatarRig::SupplyAssets(*db);
            rig = AvatarRig::Build(false, "Remote");
            clothes = rig.clothes;
            root = rig.root->transform();
        }
        if (!clothes) {
            state.SkipWithError("no avatar");
            return;
        }
        clothes->setDefinition(kTestAvatar, Zorvik::SetDefinitionType::NoRejig, false);
        std::vector<Zorvik::DynamicResource*> requests;
        clothes->prefetchDefinition(requests);
        for (int i = 0; i < 3000 && db->prefetchQueueLength() > 0; ++i) loop.Tick(1.0 / 60);
        clothes->DoRejig(Zorvik::RejigMask::All);
        const auto t = Zorvik::AvatarStitcher::Table();
        auto list = Zorvik::AvatarStitcher::BodyGroup(*clothes, t);
        for (auto& p : Zorvik::AvatarStitcher::HeadGroup(*clothes, t)) list.push_back(std::move(p));
        Zorvik::AvatarStitcher::Filter(list);
        if (list.empty()) state.SkipWithError("the test avatar was not dressed");
        std::int64_t vertices = 0;
        for (const auto& p : list) vertices += p.m_smr->sharedMesh()->vertexCount();
        state.counters["vertices"] = static_cast<double>(vertices);
        state.counters["meshes"] = static_cast<double>(list.size());
        body(*root, list);
    }
    std::filesystem::remove_all(data);
}

template <class List>
void Merge(benchmark::State& state, Engine::Transform& root, List& list) {
    auto* target = Engine::GameObject::Create("Merged", &root)->AddComponent<Engine::SkinnedMeshRenderer>();
    for (auto _ : state) {
        Zorvik::MeshStitcher::stitchSMRsNow(list, *target, root);
        benchmark::DoNotOptimize(target->sharedMesh().get());
    }
}

template <class List>
void CopyArrays(benchmark::State& state, List& list) {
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
}

void BM_MergeFixtureAvatar(benchmark::State& state) {
    WithAvatar(state, "bench-stitch-merge", false, [&](Engine::Transform& root, auto& list) { Merge(state, root, list); });
}
BENCHMARK(BM_MergeFixtureAvatar)->Unit(benchmark::kMicrosecond);

void BM_CopyFixtureVertexArrays(benchmark::State& state) {
    WithAvatar(state, "bench-stitch-copy", false, [&](Engine::Transform&, auto& list) { CopyArrays(state, list); });
}
BENCHMARK(BM_CopyFixtureVertexArrays)->Unit(benchmark::kMicrosecond);

// The app's avatar wearing the shipped meshes (resources/Avatar/Meshes).
void BM_MergeShippedAvatar(benchmark::State& state) {
    WithAvatar(state, "bench-stitch-merge-shipped", true, [&](Engine::Transform& root, auto& list) { Merge(state, root, list); });
}
BENCHMARK(BM_MergeShippedAvatar)->Unit(benchmark::kMicrosecond);

void BM_CopyShippedVertexArrays(benchmark::State& state) {
    WithAvatar(state, "bench-stitch-copy-shipped", true, [&](Engine::Transform&, auto& list) { CopyArrays(state, list); });
}
BENCHMARK(BM_CopyShippedVertexArrays)->Unit(benchmark::kMicrosecond);

// The platform's own texture work the staggered stitch does on the main
// thread, each in one frame: making the atlas (with its mip levels), and
// the mip rebuild that ends the block upload.
void BM_MakeAtlasTexture(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Texture2D atlas(kSide, kSide, Engine::TextureFormat::RGBA32, true, false, "Avatar Atlas");
        benchmark::DoNotOptimize(&atlas);
    }
}
BENCHMARK(BM_MakeAtlasTexture)->Unit(benchmark::kMillisecond);

void BM_AtlasMipRebuild(benchmark::State& state) {
    Engine::Texture2D atlas(kSide, kSide, Engine::TextureFormat::RGBA32, true, false, "Avatar Atlas");
    atlas.SetPixels32(std::vector<Engine::Color32>(static_cast<std::size_t>(kSide) * kSide, Engine::Color32(9, 8, 7, 6)));
    for (auto _ : state) atlas.Apply(true, false);
}
BENCHMARK(BM_AtlasMipRebuild)->Unit(benchmark::kMillisecond);

// CPU time of the calling thread: a frame's own cost, whatever else the
// machine runs meanwhile.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Main-thread CPU time of each frame from the start of a staggered stitch of
// the dressed avatar to its end (the workers paint meanwhile).
void BM_StaggeredStitchFrames(benchmark::State& state) {
    static bool registered = (Zorvik::RegisterStartupComponents(), true);
    (void)registered;
    const auto data = std::filesystem::temp_directory_path() / ("bench-stitch-staggered" + std::to_string(::getpid()));
    double total_ms = 0;
    std::int64_t frames = 0, stitches = 0;
    std::vector<double> frame_ms_list;
    {
        Engine::RuntimeOptions options;
        options.name = "bench-staggered";
        options.simulatedClock = false;  // the waits time out by real seconds, as in the app
        options.dataPath = data;
        Engine::Runtime runtime(std::move(options));
        Engine::RuntimeScope scope(runtime);
        runtime.Service<Engine::LogHub>().SetEcho(false);
        auto& loop = runtime.Service<Engine::FrameLoop>();
        Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/BackgroundTasks"));
        auto* go = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase"));
        loop.Tick(1.0 / 60);
        auto* db = go->GetComponent<Zorvik::AvatarCustomizationDatabase>();
        AvatarRig::SupplyAssets(*db);
        for (int i = 0; i < 600; ++i) {
            bool loaded = true;
            for (auto& c : db->StitchingBodyCorners()) loaded = loaded && c.loaded();
            if (loaded) break;
            loop.Tick(1.0 / 60);
        }
        AvatarRig::Rig rig = AvatarRig::Build(false, "Remote");
        rig.clothes->setDefinition(kTestAvatar, Zorvik::SetDefinitionType::NoRejig, false);
        rig.clothes->DoRejig(Zorvik::RejigMask::All);
        for (auto _ : state) {
            auto wait = Zorvik::ComponentExt::StartSlowTask(rig.avatar, Zorvik::AvatarStitcher::StitchStaggered(*rig.avatar));
            while (!wait->done) {
                const double t0 = ThreadCpuMs();
                loop.Tick(1.0 / 60);
                const double ms = ThreadCpuMs() - t0;
                frame_ms_list.push_back(ms);
                total_ms += ms;
                ++frames;
            }
            ++stitches;
            if (!rig.clothes->IsStitched()) state.SkipWithError("the staggered stitch did not install its set");
        }
    }
    std::filesystem::remove_all(data);
    const double frame_ms = 1000.0 / 60.0;
    std::sort(frame_ms_list.rbegin(), frame_ms_list.rend());
    const double worst_ms = frame_ms_list.empty() ? 0.0 : frame_ms_list.front();
    const auto per = static_cast<double>(std::max<std::int64_t>(stitches, 1));
    auto over = [&](double limit_ms) {
        return static_cast<double>(std::count_if(frame_ms_list.begin(), frame_ms_list.end(),
                                                 [&](double v) { return v > limit_ms; })) / per;
    };
    // Expect two heavy frames a stitch: the platform's texture work (see
    // BM_MakeAtlasTexture, BM_AtlasMipRebuild); the stitch's own slices are
    // the frames below.
    state.counters["frames_over_16.7ms_per_stitch"] = over(frame_ms);
    state.counters["frames_over_5ms_per_stitch"] = over(5.0);
    state.counters["frames_over_2ms_per_stitch"] = over(2.0);
    state.counters["frames_per_stitch"] = static_cast<double>(frames) / static_cast<double>(std::max<std::int64_t>(stitches, 1));
    state.counters["worst_frame_ms"] = worst_ms;
    state.counters["mean_frame_ms"] = total_ms / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["worst_share_of_16.7ms"] = worst_ms / frame_ms;
    state.counters["mean_share_of_16.7ms"] = total_ms / static_cast<double>(std::max<std::int64_t>(frames, 1)) / frame_ms;
}
BENCHMARK(BM_StaggeredStitchFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
