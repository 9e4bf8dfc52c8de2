#pragma once
// Fetches a package experience that is entered through its stub: the loader
// adds it to the stub scene's root, sets the experience and starts Download.
// The progress bubble, the save choice and the background download come with
// the downloads.

#include <map>
#include <optional>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class ExperienceDownloader : public BaseComponent {
public:
    static constexpr const char* FIRST_STREAM_COMPLETED = "First_Stream_Completed";

    std::string experienceID;
    std::string experienceName;
    // The package file, set when the download starts.
    std::string fileID;

    // The stub's download task, with the registry's parameter list.
    Engine::Coroutine Download(std::optional<std::map<std::string, std::string>> paramList);

    void OnDestroy() override;

private:
    bool m_started = false;
};

}  // namespace Zorvik
