// setDefinition plus getDefinition of the test avatar, as a remote member's
// string is applied, over the stock catalogue grown to a few hundred items,
// patterns and blend-shape sets per type (the test avatar's ids last, so
// every look-up scans them all). Reported per pair and as a share of a
// 16.7 ms frame (counter "frame_percent").

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "avatar/assembly/catalogue/AvatarCustomizationDatabase.h"
#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "startup/StartupComponents.h"

namespace {

// Defined ahead of kTestAvatar, whose initializer reads it: namespace-scope strings in one file
// are built in order of definition, so swapping the two would read a string not yet constructed.
const std::string kFE = "\xC3\xBE";
// The benchmark compares this byte for byte with what getDefinition writes, so an edit must keep
// to the exact form that getDefinition produces, down to the closing separator.
const std::string kTestAvatar =
    "V4!0!3!4!0!Base_Package_Tshirt_Base!TShirt!Zorvik!RD!RD!RD!NO_OVERTOP!NULL!NULL!RD!RD!RD!"
    "Base_Package_Jeans_Base!Pants!Style 1!RD!RD!RD!Base_Package_TrainersSocks!Trainers!Style 1!RD!RD!RD!"
    "Base_Package_Glasses_Brains!RD!RD!RD!1!Base_Package_Hair_FringeSweep!%9!R/!R/!"
    "Base_Package_Beard_shortBoxed!%9!R/!R/!0!Eyebrows!Heavy!%9!\":!\":!0!1!NULL!Base_Package_Eyes_Style_12!*" +
    kFE + "!*" + kFE + "!NULL!NULL!NULL!*" + kFE + "!NULL!0!NULL!NULL!NO_HEADWEAR!NULL!NULL!R:!R:!R:!1!";

// A package of `n` items of every type, n patterns in each of the stock
// pattern groups and n sets in each blend group, none of the test avatar's ids.
std::shared_ptr<Engine::Template> Filler(int n) {
    using nlohmann::json;
    // Each list starts as json::array() so that n = 0 still gives an empty array; a default json
    // value would be null.
    json children = json::array();
    for (const char* type : {"Hair", "FacialHair", "Footwear", "Bottoms", "Undertop", "Overtop", "Headwear", "Glasses", "Other"}) {
        // Ids carry type and index, such as Filler_Hair_0, so none repeats across the nine types.
        // With n = 300 that makes 2,700 items.
        json items = json::array();
        for (int i = 0; i < n; ++i)
            items.push_back({{"m_id", std::string("Filler_") + type + "_" + std::to_string(i)},
                             {"m_mesh_list", json::array({{{"m_pattern_group", "TShirt"}}})}});
        // The explicit json::array keeps the single component inside an array; a bare brace list
        // of string-keyed pairs would turn into an object.
        children.push_back({{"name", type},
                            {"components", json::array({{{"type", "Zorvik.AvatarCustomizationPackageItemList"},
                                                         {"fields", {{"m_list", {{"m_items", items}}}}}}})}});
    }
    json patterns = json::array(), blends = json::array();
    for (const char* g : {"TShirt", "Pants", "Trainers", "Beanie", "Eyebrows"}) {
        json list = json::array();
        // Pattern names repeat from group to group ("Filler 0" is in all five); m_group and the
        // enclosing group tell them apart.
        for (int i = 0; i < n; ++i) list.push_back({{"m_name", "Filler " + std::to_string(i)}, {"m_group", g}});
        patterns.push_back({{"m_name", g}, {"m_patterns", list}});
    }
    for (const char* g : {"Ears", "Eyes", "Noses", "Cheeks", "Lips", "Jaws", "Eyelids", "Brows"}) {
        json list = json::array();
        // Here the group name is part of the id, as in Filler_Ears0, so ids stay distinct over the
        // eight groups.
        for (int i = 0; i < n; ++i) list.push_back({{"m_id", std::string("Filler_") + g + std::to_string(i)}});
        blends.push_back({{"m_name", g}, {"m_blend_groups", list}});
    }
    return Engine::Template::FromJson(
        {{"name", "Filler"},
         {"components", json::array({{{"type", "Zorvik.AvatarCustomizationPackage"},
                                      {"fields", {{"m_package_name", "Filler"}, {"m_pattern_groups", patterns},
                                                  {"m_blend_shape_groups", blends}}}}})},
         {"children", children}});
}

// Builds a fresh runtime, catalogue and avatar on every call, then times only the set and get
// pairs. range(0) is the filler count per type and group; 0 still inserts the filler package, with
// empty lists.
void BM_SetAndGetDefinition(benchmark::State& state) {
    // The library can call this function several times in one process; the static initializer
    // makes the registration run once.
    static bool registered = (Zorvik::RegisterStartupComponents(), true);
    (void)registered;
    Engine::RuntimeOptions options;
    options.name = "bench-avatar";
    // The process id keeps benchmark processes running at the same time out of each other's data
    // folder.
    options.dataPath = std::filesystem::temp_directory_path() / ("zorvik-bench-avatar-" + std::to_string(::getpid()));
    Engine::Runtime runtime(std::move(options));
    // Entered before the first load or object creation below, which name no runtime themselves.
    Engine::RuntimeScope scope(runtime);
    runtime.Service<Engine::LogHub>().SetEcho(false);
    auto tmpl = Engine::Resources::Load<Engine::Template>("System/AvatarCustomizationDatabase");
    auto* go = Engine::Instantiate(tmpl);
    auto* db = go->GetComponent<Zorvik::AvatarCustomizationDatabase>();
    // The filler goes first, so every id of the test avatar is found last.
    db->m_stock_templates.insert(db->m_stock_templates.begin(), Filler(static_cast<int>(state.range(0))));
    // Ticked once with the filler already in the list and before the clock starts, so this frame's
    // work stays out of the figures.
    runtime.Service<Engine::FrameLoop>().Tick(1.0 / 60);

    auto* root = Engine::GameObject::Create("Remote");
    auto* avatar = root->AddComponent<Zorvik::ZorvikAvatar>();
    // The objects are made in code, not from a template, so this reference has to be set by hand.
    avatar->m_rez_fx = Engine::Ref<Zorvik::AvatarRezFx>(root->AddComponent<Zorvik::AvatarRezFx>());
    auto* clothes = Engine::GameObject::Create("Body", root->transform())->AddComponent<Zorvik::ChangeClothes>();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        clothes->setDefinition(kTestAvatar, Zorvik::SetDefinitionType::NoRejig, true);
        std::string written = clothes->getDefinition();
        benchmark::DoNotOptimize(written);
        // A mismatch fails the run instead of reporting a time for a lossy round trip. The
        // comparison lies inside the timed loop, so its small cost counts in both figures.
        if (written != kTestAvatar) state.SkipWithError("the test avatar did not write back unchanged");
    }
    // Wall time averaged over the pairs: 167 µs per pair would give a frame_percent of 1.
    const double per_pair_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["frame_percent"] = 100.0 * per_pair_s / 0.0167;
    // The path is built anew because options was moved into the runtime.
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                ("zorvik-bench-avatar-" + std::to_string(::getpid())));
}
// The run with 0 is the baseline; its gap to the run with 300 is what the larger catalogue costs.
BENCHMARK(BM_SetAndGetDefinition)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
