// Opening the images page's device tab on a phone with 12,000 pictures
// (three camera folders of 4,000 and one of 10, plus a screenshots folder),
// each step as a share of a 16.7 ms frame ("frame_share"):
//
//   - FolderSearch: finding the picture folders (main thread, at the tap);
//   - Listing: gathering, filtering, ordering by creation time and the
//     upload check (the slow worker: what would stall the frame if it ran
//     on the main thread);
//   - Records: making the 1,000 tile records when the listing is back (main
//     thread, one frame).
//
//   bench_library_pages --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchRuntime.h"
#include "library/ContentLibrary.h"
#include "library/LocalFile.h"
#include "library/pages/ContentLibraryImagesUI.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame_s = 1.0 / 60.0;

struct Phone {
    ZorvikBench::BenchRuntime rt{"library_pages"};
    Zorvik::ContentLibrary* library = nullptr;
    std::vector<std::string> folders;
    std::vector<std::string> extensions;

    Phone() {
        const fs::path card = rt.data / "card";
        auto& device = rt.runtime->Service<Engine::DeviceDescription>();
        device.Set("storage.externalState", "mounted");
        device.Set("storage.externalPath", card.string());
        const auto now = fs::file_time_type::clock::now();
        int age = 0;
        const auto make = [&](const fs::path& folder, int count) {
            fs::create_directories(folder);
            for (int i = 0; i < count; ++i) {
                const fs::path p = folder / ("IMG_" + std::to_string(i) + ".jpg");
                std::ofstream(p) << "x";
                fs::last_write_time(p, now - std::chrono::seconds(++age));
            }
        };
        for (int n = 1; n <= 3; ++n) make(card / "DCIM" / ("Camera" + std::to_string(n)), 4000);
        make(card / "DCIM" / "Camera4", 10);
        make(card / "Pictures" / "Screenshots", 200);
        library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ContentLibrary>();
        rt.Loop().Tick(kFrame_s);
        for (const auto& [extension, type] : library->imageFileExtensions) extensions.push_back(extension);
        folders = Zorvik::ContentLibraryImagesUI::GetAndroidPictureFolders();
    }
};

Phone& ThePhone() {
    static Phone phone;
    return phone;
}

void ReportShare(benchmark::State& state, std::chrono::steady_clock::duration spent) {
    const double perIteration_s =
        std::chrono::duration<double>(spent).count() / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["frame_share"] = perIteration_s / kFrame_s;
}

void BM_FolderSearch(benchmark::State& state) {
    Phone& phone = ThePhone();
    (void)phone;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto folders = Zorvik::ContentLibraryImagesUI::GetAndroidPictureFolders();
        spent += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(folders);
    }
    ReportShare(state, spent);
}
BENCHMARK(BM_FolderSearch)->Unit(benchmark::kMillisecond);

void BM_Listing(benchmark::State& state) {
    Phone& phone = ThePhone();
    std::chrono::steady_clock::duration spent{};
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto listing = Zorvik::ContentLibraryImagesUI::ListDevicePictures(phone.folders, phone.extensions, {});
        spent += std::chrono::steady_clock::now() - start;
        shown = listing.paths.size();
        benchmark::DoNotOptimize(listing);
    }
    state.counters["tiles"] = static_cast<double>(shown);
    ReportShare(state, spent);
}
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond);

void BM_Records(benchmark::State& state) {
    Phone& phone = ThePhone();
    const auto listing = Zorvik::ContentLibraryImagesUI::ListDevicePictures(phone.folders, phone.extensions, {});
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::shared_ptr<Zorvik::LibraryFile>> files;
        files.reserve(listing.paths.size());
        for (const auto& path : listing.paths) files.push_back(std::make_shared<Zorvik::LocalFile>(path, false));
        spent += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(files);
    }
    ReportShare(state, spent);
}
BENCHMARK(BM_Records)->Unit(benchmark::kMillisecond);

}  // namespace
