// Apart from the downloader's own source: the prefetch records' header and
// the content library's both name an ImageType.
#include "experiences/ExperienceDownloader.h"
#include "net/sessions/ExperienceSession.h"
#include "net/transport/ContentRecords.h"

namespace Zorvik {

void ExperienceDownloader::InstallStatusSource(std::function<bool(const std::string&)> isInstalledOrCached) {
    if (!isInstalledOrCached) {
        PrefetchingStatus::SetStatusSource({});
        return;
    }
    PrefetchingStatus::SetStatusSource({std::move(isInstalledOrCached), [] { return ExperienceSession::GetIsHost(); }});
}

}  // namespace Zorvik
