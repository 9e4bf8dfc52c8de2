#pragma once
// Where a video record's picture comes from when the engine's own video
// player decodes it: a record whose URI is a local file URI maps to the
// app's asset path of that file ("file:///x" -> "Assets/x"); any other
// record gives its file link for the resolution.
#include <string>

namespace Zorvik {

class ZorvikVimeoVideo;

struct ZorvikVimeoVideoExtensions {
    static std::string GetVideoFileUrlByResolution(ZorvikVimeoVideo& video, int resolution);
};

}  // namespace Zorvik
