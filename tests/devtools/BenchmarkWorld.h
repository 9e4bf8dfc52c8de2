#pragma once
// The benchmark harness's world in one runtime: the app's system menu, the
// camera rig with its head, the dialog host and global templates, the
// worker pool, and the experience registry on an experience "Library" whose
// scene definition has four seats (default seat 2). The metrics database and
// the upload service are stand-ins on loopback, named by the device settings.
// The harness is created as the app creates it (createIfMissing on the
// registry's object).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devtools/ProfilerLite.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/SceneDefinition.h"
#include "fixtures/benchmark/BenchmarkStandIns.h"
#include "foundation/BackgroundTasks.h"
#include "menus/SystemMenu.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "session/DialogHost.h"
#include "support/RuntimeHarness.h"
#include "ui/panes/FlatKeyboard.h"

namespace BenchTest {

using PL = Zorvik::ProfilerLite;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file under a folder, as paths relative to it.
inline std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// One frame of the tests' runs: 1/64 s, a whole number of 100 ns ticks
// (156250), so every captured frame lasts exactly 15625 µs.
constexpr double kStep = 1.0 / 64.0;

struct World {
    ZorvikTest::MetricsStandIn metrics;
    ZorvikTest::UploadStandIn upload;
    ZorvikTest::RuntimeHarness h;
    Zorvik::ExperienceLibrary* library = nullptr;
    std::vector<Engine::Transform*> seats;
    PL* p = nullptr;

    explicit World(int defaultSeat = 2, int seatCount = 4) {
        metrics.Start();
        upload.Start();
        auto& device = h.runtime().Service<Engine::DeviceDescription>();
        device.Set("settings.benchmarkMetricsURL", metrics.URL());
        device.Set("settings.benchmarkUploadURL", upload.URL());
        Zorvik::BackgroundTasks::CurrentPool().Init();
        h.Build([&] {
            // The avatar database as the app's boot places it: the temporary avatars are stitched from it.
            for (const char* t : {"System/UISFX", "System/SystemMenu", "ZorvikGoogleVR", "System/AvatarCustomizationDatabase"})
                Engine::Object::DontDestroyOnLoad(Engine::Instantiate(Engine::Resources::Load<Engine::Template>(t)));
            ZorvikLoopback::AddDialogHost();
            // The worker pool's main-thread drain, as the app's boot places it.
            auto* workers = Engine::GameObject::Create("BackgroundTasks");
            Engine::Object::DontDestroyOnLoad(workers);
            workers->AddComponent<Zorvik::BackgroundTasks>();
            auto* libraryObject = Engine::GameObject::Create("ExperienceLibrary");
            Engine::Object::DontDestroyOnLoad(libraryObject);
            library = libraryObject->AddComponent<Zorvik::ExperienceLibrary>();
            auto* experienceObject = Engine::GameObject::Create("Library");
            auto* experience = experienceObject->AddComponent<Zorvik::Experience>();
            experience->experienceID = "Library";
            auto* sceneData = Engine::GameObject::Create(Zorvik::SceneDefinition::kSceneObjectName,
                                                         experienceObject->transform());
            auto* definition = sceneData->AddComponent<Zorvik::SceneDefinition>();
            definition->defaultSpawnPoint = defaultSeat;
            for (int i = 0; i < seatCount; ++i) {
                auto* seat = Engine::GameObject::Create("Seat" + std::to_string(i), sceneData->transform())->transform();
                seat->SetPosition(Engine::Vector3(2.0f * static_cast<float>(i), 0.5f, 5.0f));
                seat->SetRotation(Engine::Quaternion::Euler(0, 90.0f * static_cast<float>(i), 0));
                Zorvik::SpawnDefinition spawn;
                spawn.centerOfSpawnPoint = Engine::Ref<Engine::Transform>(seat);
                definition->spawnPoints.push_back(spawn);
                seats.push_back(seat);
            }
            library->currentExperience = Engine::Ref<Zorvik::Experience>(experience);
            library->currentExperienceID = "Library";
        });
        h.StepFrames(1);
        PL::createIfMissing();
        p = PL::Find();
        h.StepFrames(1);
    }

    // Answers the open name prompt with typed text (Enter) or backs out.
    bool Answer(const std::string& typed) {
        if (!h.RunUntil([] { return Zorvik::FlatKeyboard::Current() != nullptr; }, 30)) return false;
        auto* keyboard = Zorvik::FlatKeyboard::Current();
        keyboard->InputString = typed;
        keyboard->OnKeyEnter();
        return true;
    }
    bool BackOut() {
        if (!h.RunUntil([] { return Zorvik::FlatKeyboard::Current() != nullptr; }, 30)) return false;
        Zorvik::FlatKeyboard::Current()->OnKeyBack();
        return true;
    }
    // Frames until the harness is idle again; dt may change frame by frame.
    bool RunToIdle(int limit = 4000, const std::function<double()>& dt = {}) {
        for (int i = 0; i < limit; ++i) {
            if (!PL::IsRunningBenchmark()) return true;
            h.StepFrames(1, dt ? dt() : kStep);
        }
        return !PL::IsRunningBenchmark();
    }
    // A run's task to its end (runs started directly, without a mode).
    bool Run(Engine::Coroutine task, int limit = 4000) {
        bool done = false;
        auto wrapped = [](Engine::Coroutine t, bool* flag) -> Engine::Coroutine {
            co_await std::move(t);
            *flag = true;
        };
        p->StartCoroutine(wrapped(std::move(task), &done));
        return h.RunUntil([&] { return done; }, limit, kStep);
    }
    std::vector<std::string> DataFiles() const { return FilesUnder(h.dataPath()); }
};

}  // namespace BenchTest
