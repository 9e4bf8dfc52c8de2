#include "experiences/ExperienceDownloader.h"

#include "experiences/ExperienceLibrary.h"
#include "filecache/FileCache.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ExperienceDownloader, "Zorvik.ExperienceDownloader",
                          Engine::Field("experienceID", &Zorvik::ExperienceDownloader::experienceID),
                          Engine::Field("experienceName", &Zorvik::ExperienceDownloader::experienceName));

namespace Zorvik {

Engine::Coroutine ExperienceDownloader::Download(std::optional<std::map<std::string, std::string>>) {
    Engine::Debug::Log("ExperienceDownloader: Download " + experienceName);
    if (!ExperienceLibrary::exists()) co_return;
    const ExperienceFeatures record = ExperienceLibrary::instance()->GetFeatureSet(experienceID);
    if (!record.fileID) co_return;
    fileID = *record.fileID;
    m_started = true;
    FileCache::AddHighPriority(fileID);
}

void ExperienceDownloader::OnDestroy() {
    if (m_started && !fileID.empty() && FileCache::exists()) FileCache::RemoveHighPriority(fileID);
}

}  // namespace Zorvik
