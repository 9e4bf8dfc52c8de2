#pragma once
// One video of the video service as its metadata describes it: name, length,
// size, stereo format, the live flag, and the playable files per resolution
// ("play" -> "progressive", else "files"). A downloaded copy is a record of
// its own, named "LocalFile", with a file URI and no files.
//
// Metadata comes from outside: every value is checked as it is read. A file
// entry counts only with an http(s) "link" and whole, non-negative "width",
// "height" and "size"; anything else is left out with a log line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zorvik {

class ZorvikVimeoVideo {
public:
    struct File {
        std::string link;
        int width = 0;
        int height = 0;
        std::int64_t size = 0;
    };

    // A downloaded copy.
    ZorvikVimeoVideo(std::string name, std::string uri);
    // From the service's video object (an object; see IsUsable).
    explicit ZorvikVimeoVideo(const nlohmann::json& metadata);

    std::string name;
    std::string uri;
    double duration = 0;  // seconds
    int width = 0;
    int height = 0;
    bool is3D = false;
    std::string stereoFormat;  // "mono", "top-bottom", "left-right" or empty
    // Bytes of the file chosen last; the live flag ("type" is "live").
    std::int64_t size = 0;
    bool live = false;
    std::vector<File> files;  // largest first

    // The file entry for a resolution in lines: the largest at or below it,
    // else the smallest; 0 (adaptive) takes the largest. None without files.
    std::optional<File> FileForResolution(int resolution) const;
    // The chosen file's link (sets width, height and size from it, logged);
    // empty when there is none.
    std::string GetVideoFileUrlByResolution(int resolution);

    static bool IsWebLink(const std::string& link);
};

}  // namespace Zorvik
