#pragma once
// A copy of the app's resources (in a temporary folder, removed with the
// object) with small experience scenes added: "Lounge", "Beach", "Cave"
// (no spectate point), "Hall" with two seats, "Library" in place of the
// boot scene, and "Odd" whose root names another id; the registry lists
// them beside the app's own experiences. kTalkingLounge is a "Lounge" where
// two users talk: two seats, a scene centre and the scene's mixer, and an AR
// sub-scene "LoungeAR" (kLoungeAR) loaded when the lounge is shown in AR.
// kPictureLounge is the same lounge with a 2D picture gallery whose screen
// every member sees (the demo's lounge).

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

#include "ResourcesDir.h"

namespace ZorvikLoopback {

class ExperienceResources {
public:
    static constexpr const char* kTalkingLounge =
        R"({"name":"Lounge","objects":[)"
        R"({"name":"Lounge","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Lounge","spectatePoint":{"ref":"/Lounge/Spectate"}}}],)"
        R"("children":[{"name":"Spectate","transform":{"position":[1,2,3],"euler":[0,90,0]}}]},)"
        R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
        R"("centreOfScene":{"ref":"/SceneData/Centre"},)"
        R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}}]}}],)"
        R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[2,0,0],"euler":[0,-90,0]}},)"
        R"({"name":"Centre","transform":{"position":[1,0,1]}}]},)"
        R"({"name":"MultiSceneLite","components":[{"type":"Zorvik.MultiSceneLite","fields":{)"
        R"("subScenesTags":["AR"],"subScenePaths":["scenes/LoungeAR.json"],"subSceneNames":["LoungeAR"]}}]},)"
        R"({"name":"Audio","components":[{"type":"Zorvik.ZorvikMixer"}]}]})";

    // The talking lounge with a 2D picture gallery beside the seats: its
    // screen, the back screen it turns off, and the synchronising object.
    static constexpr const char* kPictureLounge =
        R"({"name":"Lounge","objects":[)"
        R"({"name":"Lounge","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Lounge","spectatePoint":{"ref":"/Lounge/Spectate"}}}],)"
        R"("children":[{"name":"Spectate","transform":{"position":[1,2,3],"euler":[0,90,0]}},)"
        R"({"name":"Gallery","transform":{"position":[1,0,-1]},"components":[)"
        R"({"type":"Zorvik.GalleryUI_2D","fields":{"targetLeft":{"ref":"/Lounge/Gallery/Screen"},)"
        R"("targetRight":{"ref":"/Lounge/Gallery/Back"},"screenMaterial":{"resource":"SceneMaterials/GalleryScreen"},)"
        R"("screenMaterialSingleCam":{"resource":"SceneMaterials/GalleryScreen"}}},{"type":"Zorvik.NetAutoObject"}],)"
        R"("children":[{"name":"Screen","layer":10,"transform":{"position":[0,1.5,0],"scale":[1.6,0.9,1]},"components":[)"
        R"({"type":"Engine.MeshFilter","fields":{"sharedMesh":{"builtin":"Quad"}}},)"
        R"({"type":"Engine.MeshRenderer","fields":{"sharedMaterials":[{"resource":"SceneMaterials/GalleryScreen"}]}},)"
        R"({"type":"Zorvik.TVScreen"}]},{"name":"Back","components":[{"type":"Zorvik.TVScreen"}]}]}]},)"
        R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
        R"("centreOfScene":{"ref":"/SceneData/Centre"},)"
        R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}}]}}],)"
        R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[2,0,0],"euler":[0,-90,0]}},)"
        R"({"name":"Centre","transform":{"position":[1,0,1]}}]},)"
        R"({"name":"MultiSceneLite","components":[{"type":"Zorvik.MultiSceneLite","fields":{)"
        R"("subScenesTags":["AR"],"subScenePaths":["scenes/LoungeAR.json"],"subSceneNames":["LoungeAR"]}}]},)"
        R"({"name":"Audio","components":[{"type":"Zorvik.ZorvikMixer"}]}]})";

    // The talking lounge's AR sub-scene: its AR environment on the scene
    // centre, with the distance audio beside it.
    static constexpr const char* kLoungeAR =
        R"({"name":"LoungeAR","objects":[{"name":"AREnvironment","components":[)"
        R"({"type":"Zorvik.AREnvironment","fields":{"m_default_scale":1,"m_floor_transform":{"ref":"/AREnvironment/Floor"},)"
        R"("m_ambient_estimate":{"ref":"/AREnvironment/ARLight"}}},{"type":"Zorvik.ARAudioManager"}],)"
        R"("children":[{"name":"Floor","transform":{"position":[1,0,1]}},)"
        R"({"name":"ARLight","components":[{"type":"Engine.Light","fields":{"type":1}}]}]}]})";

    ExperienceResources() {
        static std::atomic<int> serial{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("zorvik-exp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(m_path);
        std::filesystem::copy(ZORVIK_RESOURCES_DIR, m_path, std::filesystem::copy_options::recursive);
        WriteScene("Lounge", true);
        Write("scenes/LoungeAR.json", kLoungeAR);
        WriteScene("Beach", true);
        WriteScene("Cave", false);
        // The start experience without the app's boot objects.
        WriteScene("Library", true);
        // Two seats, on an object "SceneData".
        Write("scenes/Hall.json",
              R"({"name":"Hall","objects":[{"name":"Hall","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Hall"}}]},)"
              R"({"name":"SceneData","components":[{"type":"Zorvik.SceneDefinition","fields":{"defaultSpawnPoint":0,)"
              R"("spawnPoints":[{"centerOfSpawnPoint":{"ref":"/SceneData/Seat0"}},{"centerOfSpawnPoint":{"ref":"/SceneData/Seat1"}}]}}],)"
              R"("children":[{"name":"Seat0","transform":{"position":[0,0,2]}},{"name":"Seat1","transform":{"position":[2,0,0],"euler":[0,-90,0]}}]}]})");
        // The registry's list: the app's own experiences and the test scenes.
        {
            std::ifstream shipped(m_path / "ExperienceLibraryFixed.txt", std::ios::binary);
            std::string list((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
            if (!list.empty() && list.back() != '\n') list += '\n';
            Write("ExperienceLibraryFixed.txt", list + "Lounge\nBeach\nCave\nHall\n");
        }
        // A scene whose root names another id.
        Write("scenes/Odd.json",
              R"({"name":"Odd","objects":[{"name":"Odd","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Lounge"}}]}]})");
    }
    ~ExperienceResources() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(m_path / relative, std::ios::binary) << text;
    }

private:
    void WriteScene(const std::string& id, bool spectatePoint) {
        const std::string point = spectatePoint ? R"(,"spectatePoint":{"ref":"/)" + id + R"(/Spectate"})" : "";
        Write("scenes/" + id + ".json",
              R"({"name":")" + id + R"(","objects":[{"name":")" + id +
                  R"(","components":[{"type":"Zorvik.Experience","fields":{"experienceID":")" + id + "\"" + point +
                  R"(}}],"children":[{"name":"Spectate","transform":{"position":[1,2,3],"euler":[0,90,0]}}]}]})");
    }
    std::filesystem::path m_path;
};

}  // namespace ZorvikLoopback
