#pragma once
// Fetches a package experience that is entered through its stub: the loader
// adds it to the stub scene's root, sets the experience and starts Download,
// which fetches the package file through the file cache at high priority,
// shows the progress bubble, installs the package for good when the user
// ticked "save", and then asks for the real experience in place of the stub.
// DownloadInBackground is the same fetch without bubble or load, for the
// cast auto-loader. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class GameObject;
}

namespace Zorvik {

class FileData;

class ExperienceDownloader : public BaseComponent {
public:
    using ParamList = std::map<std::string, std::string>;

    static constexpr const char* FIRST_STREAM_COMPLETED = "First_Stream_Completed";
    // The slowest rate the estimate assumes (a fraction of the file per
    // second): below it the download counts as stalled.
    static constexpr double MIN_RATE = 0.001001001;
    static constexpr int RATE_WINDOWS = 4;
    static constexpr double WINDOW_S = 1;

    std::string experienceID;
    std::string experienceName;
    // The package file, set when the download starts.
    std::string fileID;

    // The stub's download task, with the registry's parameter list.
    Engine::Coroutine Download(std::optional<ParamList> paramList);
    // The fetch alone, charged to context; installed for good when
    // keepInstalled; callback gets the experience id when it is complete.
    static Engine::Coroutine DownloadInBackground(Engine::Ref<Engine::GameObject> context, std::string experienceID,
                                                  bool keepInstalled = false,
                                                  std::function<void(const std::string&)> callback = {});
    // The one-time dialog after the first streamed experience.
    static Engine::Coroutine PostLoadMessage();

    // What one measuring window makes of the chunks counted: the progress
    // (an empty file is complete) and the rate over the last four windows.
    struct Progress {
        double total = 0;
        float progress = 0;
        std::array<double, RATE_WINDOWS> gains{};
        int window = 0;
        // Counts a window that ended with `chunks` chunks held (negative:
        // every chunk, however many distinct ones that is); the rate.
        double Window(std::int32_t chunks);
        bool Complete() const { return progress >= 1; }
    };

    // The prefetch status messages' view of this client: the registry's
    // installed-or-cached test (none removes the view) and the session's
    // host flag. The experience registry installs it while it lives
    // (ExperienceDownloaderStatus.cpp).
    static void InstallStatusSource(std::function<bool(const std::string&)> isInstalledOrCached);

    void OnDestroy() override;

private:
    // Asks for the file's metadata (into *meta) and for its chunks unless
    // they are being fetched already, at high priority.
    static void RequestFile(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID,
                            const std::shared_ptr<std::optional<FileData>>& meta);
    static void Refetch(const Engine::Ref<Engine::GameObject>& consumer, const std::string& fileID);

    bool m_started = false;
    std::string m_pictureID;
};

}  // namespace Zorvik
