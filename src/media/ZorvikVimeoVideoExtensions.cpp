/*
 * Turns a local file URI into an asset path without touching the record; otherwise the record's
 * width, height and size change to the chosen file's.
 */
#include "media/ZorvikVimeoVideoExtensions.h"

#include "media/ZorvikVimeoVideo.h"

namespace Zorvik {

std::string ZorvikVimeoVideoExtensions::GetVideoFileUrlByResolution(ZorvikVimeoVideo& video, int resolution) {
    static constexpr std::string_view kLocal = "file:///";
    if (video.uri.rfind(kLocal, 0) == 0) return "Assets/" + video.uri.substr(kLocal.size());
    return video.GetVideoFileUrlByResolution(resolution);
}

}  // namespace Zorvik
