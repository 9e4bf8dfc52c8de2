/*
 * Builds a video record from the service's JSON and answers which of its files suits a wanted
 * height. A value that is absent or of the wrong type leaves the field at its default. The
 * constructor reads the file entries, then sorts them by height from the top down;
 * FileForResolution depends on that order. GetVideoFileUrlByResolution writes the chosen file's
 * width, height and size back into the record, so those fields describe the last choice rather
 * than the metadata.
 */
#include "media/ZorvikVimeoVideo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

using nlohmann::json;

std::string Text(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A whole number from 0 up to max, else none.
std::optional<std::int64_t> Whole(const json& o, const char* key, std::int64_t max) {
    auto it = o.find(key);
    if (it == o.end()) return std::nullopt;
    // The unsigned case comes first because is_number_integer is true for unsigned values too.
    // Comparing as uint64 turns away 2^63 and above before the cast could make it negative.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(v);
        return std::nullopt;
    }
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= 0 && v <= max) return v;
    }
    return std::nullopt;
}

// Escaping to ASCII means the cut at 200 cannot split a multi-byte character, and the replace
// handler keeps invalid UTF-8 from throwing while a warning is being logged.
std::string Shown(const json& j) { return j.dump(-1, ' ', true, json::error_handler_t::replace).substr(0, 200); }

void ReadFiles(const json& list, std::vector<ZorvikVimeoVideo::File>& out) {
    if (!list.is_array()) return;
    for (const json& f : list) {
        if (!f.is_object()) continue;
        ZorvikVimeoVideo::File file;
        file.link = Text(f, "link");
        const auto w = Whole(f, "width", 1 << 16);
        const auto h = Whole(f, "height", 1 << 16);
        const auto s = Whole(f, "size", std::numeric_limits<std::int64_t>::max());
        if (!ZorvikVimeoVideo::IsWebLink(file.link) || !w || !h || !s) {
            Engine::Debug::LogWarning("[Vimeo] file entry left out: " + Shown(f));
            continue;
        }
        file.width = static_cast<int>(*w);
        file.height = static_cast<int>(*h);
        file.size = *s;
        out.push_back(std::move(file));
    }
}

}  // namespace

ZorvikVimeoVideo::ZorvikVimeoVideo(std::string name_, std::string uri_) : name(std::move(name_)), uri(std::move(uri_)) {}

ZorvikVimeoVideo::ZorvikVimeoVideo(const json& metadata) {
    if (!metadata.is_object()) return;
    name = Text(metadata, "name");
    uri = Text(metadata, "uri");
    if (auto d = metadata.find("duration"); d != metadata.end() && d->is_number()) {
        const double v = d->get<double>();
        if (std::isfinite(v) && v >= 0) duration = v;
    }
    if (auto w = Whole(metadata, "width", 1 << 16)) width = static_cast<int>(*w);
    if (auto h = Whole(metadata, "height", 1 << 16)) height = static_cast<int>(*h);
    if (auto sp = metadata.find("spatial"); sp != metadata.end() && sp->is_object()) {
        stereoFormat = Text(*sp, "stereo_format");
        is3D = !stereoFormat.empty() && stereoFormat != "mono";
    }
    live = Text(metadata, "type") == "live";
    if (auto play = metadata.find("play"); play != metadata.end() && play->is_object())
        if (auto p = play->find("progressive"); p != play->end()) ReadFiles(*p, files);
    // Also taken when the progressive list had entries but ReadFiles left them all out.
    if (files.empty())
        if (auto f = metadata.find("files"); f != metadata.end()) ReadFiles(*f, files);
    // The stable sort keeps the service's order among files of equal height, so the first one
    // listed is the one chosen.
    std::stable_sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.height > b.height; });
}

bool ZorvikVimeoVideo::IsWebLink(const std::string& link) {
    return link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
}

std::optional<ZorvikVimeoVideo::File> ZorvikVimeoVideo::FileForResolution(int resolution) const {
    if (files.empty()) return std::nullopt;
    if (resolution <= 0) return files.front();
    // With heights 1080, 720 and 360, a request for 800 stops at 720; a request for 240 matches
    // nothing and falls through to the last entry, 360.
    for (const File& f : files)
        if (f.height <= resolution) return f;
    return files.back();
}

std::string ZorvikVimeoVideo::GetVideoFileUrlByResolution(int resolution) {
    const auto file = FileForResolution(resolution);
    if (!file) {
        Engine::Debug::LogError("[Vimeo] no playable file for " + std::to_string(resolution));
        return {};
    }
    width = file->width;
    height = file->height;
    size = file->size;
    // An unknown length is 0 and gives a rate of 0 instead of a division by zero.
    const auto perSecond = duration > 0 ? static_cast<std::int64_t>(static_cast<double>(size) / duration) : 0;
    Engine::Debug::Log("[Vimeo] file size " + std::to_string(size) + " duration " + std::to_string(duration) +
                       " bytes per second " + std::to_string(perSecond) + " dimensions " + std::to_string(width) +
                       " x " + std::to_string(height));
    return file->link;
}

}  // namespace Zorvik
