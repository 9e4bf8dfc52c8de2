// DoRejig(All) on the code-built avatar (tests/support/AvatarRig.h) dressed
// as the version-4 test avatar over the stock catalogue: every mesh, bone,
// shader, colour, weight and body piece put on again, as an arriving avatar
// is rebuilt in one frame. Reported per rebuild and as a share of a 16.7 ms
// frame (counter "frame_percent").

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "startup/StartupComponents.h"
#include "support/AvatarRig.h"

namespace {

// Must stay above kTestAvatar, whose initialiser reads it: constants in one file are built in the
// order they are written.
const std::string kFE = "\xC3\xBE";
const std::string kTestAvatar =
    "V4!0!3!4!0!Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!NO_OVERTOP!NULL!NULL!RD!RD!RD!"
    "Base_Package_Jeans_Base!Pants!Style 1!RD!RD!RD!Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!"
    "Base_Package_Glasses_Brains!RD!RD!RD!1!Base_Package_Hair_FringeSweep!%9!R/!R/!"
    "Base_Package_Beard_shortBoxed!%9!R/!R/!0!Eyebrows!Heavy!%9!\":!\":!0!1!NULL!Base_Package_Eyes_Style_12!*" +
    kFE + "!*" + kFE + "!NULL!NULL!NULL!*" + kFE + "!NULL!0!NULL!NULL!NO_HEADWEAR!NULL!NULL!R:!R:!R:!1!";

// The library may call this function several times while it settles on an iteration count, so each
// call builds its own runtime and removes its data folder again.
void BM_DoRejigAll(benchmark::State& state) {
    // The comma expression runs the registration once per process, on the first call; later calls
    // skip it.
    static bool registered = (Zorvik::RegisterStartupComponents(), true);
    (void)registered;
    // The process id keeps two runs going at the same time out of each other's folder.
    const auto data = std::filesystem::temp_directory_path() / ("zorvik-bench-rejig-" + std::to_string(::getpid()));
    {
        // The inner block ends the runtime's life before remove_all deletes the folder it was
        // given as dataPath.
        Engine::RuntimeOptions options;
        options.name = "bench-rejig";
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
        // A first rebuild outside the timed loop, so the loop measures putting everything on
        // again, not the first dressing. It also gives the check below a mesh to look for.
        rig.clothes->DoRejig(Zorvik::RejigMask::All);
        if (!rig["underTopRend"]->sharedMesh()) state.SkipWithError("the test avatar was not dressed");

        // A clock of its own, since the counter needs the elapsed time inside this function. It
        // starts after all setup and is read before teardown.
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            rig.clothes->DoRejig(Zorvik::RejigMask::All);
            benchmark::DoNotOptimize(rig["hairRend"]->GetBlendShapeWeight(1));
        }
        const double per_rebuild_s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
        // 0.0167 is the frame in seconds: a rebuild of 167 microseconds gives 100 * 0.000167 /
        // 0.0167 = 1 percent.
        state.counters["frame_percent"] = 100.0 * per_rebuild_s / 0.0167;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_DoRejigAll)->Unit(benchmark::kMicrosecond);

}  // namespace
