#pragma once
// One movie of the feed, keyed by its lower-cased URL, which is also the
// movie name given to the players. Two entries are equal when both URLs are
// non-empty and equal after lower-casing; otherwise an entry equals only
// itself. The hash is the URL's.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Texture2D.h"

namespace Zorvik {

class MovieEntry {
public:
    MovieEntry() = default;
    // Copies every field of the other entry.
    MovieEntry(const MovieEntry& other) = default;
    MovieEntry& operator=(const MovieEntry& other) = default;

    bool isnew = true;
    bool unwatched = true;
    std::string theatre;
    std::string title;
    std::string url;
    std::string thumb;
    std::string image;
    std::int32_t comfort = 0;
    float duration = 0;
    std::string description;
    std::string category;
    // "2D", "3D", "2D360" or "3D360".
    std::string layoutType = "2D";
    // A downloaded copy: a bare file name in the download folder; empty = none.
    std::string localfile;
    std::shared_ptr<Engine::Texture2D> cachedThumb;
    std::shared_ptr<Engine::Texture2D> cachedImage;
    bool live = false;

    bool IsStereo() const { return layoutType.rfind("3D", 0) == 0; }
    bool IsSpherical() const { return layoutType.size() > 2 && layoutType.compare(2, 3, "360") == 0; }

    bool Equals(const MovieEntry& other) const;
    bool operator==(const MovieEntry& other) const { return Equals(other); }
    std::size_t Hash() const;
};

}  // namespace Zorvik

template <>
struct std::hash<Zorvik::MovieEntry> {
    std::size_t operator()(const Zorvik::MovieEntry& e) const { return e.Hash(); }
};
