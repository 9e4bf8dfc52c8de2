#pragma once
// Typed-value records of content and experiences: shown-image descriptions
// and the prefetch status that members exchange before a launch.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>

#include "library/records/ImageType.h"
#include "net/transport/NetField.h"
#include "net/transport/NetValue.h"

namespace Zorvik {

constexpr std::string_view NetEnumTypeName(ImageType) { return "Zorvik.ImageType"; }

namespace Wire::ContentDescriptionDialog {

// Description of a shown image (a value record): the picture a gallery shows,
// which travels from the session's host as a synchronised field. Members are
// declared in the record's own order; the wire takes them by name, ignoring
// case (NetFields):
//
//   aspectRatio float32 LE | fileID string | height int | imageType int |
//   playbackStart float32 LE | thumbnailID string | width int
//
// (int: zigzag 7-bit groups; string: 7-bit count, 0 for none, else byte
// length + 1, then UTF-8, at most 0x4000 bytes on read; WIRE.md.) The ids
// are outside input to every member: check them (FileCache::IsValidFileID)
// before loading anything by them.
struct ImageData {
    static constexpr std::string_view kNetTypeName = "ContentDescriptionDialog.ImageData";
    NetString thumbnailID;
    NetString fileID;
    float playbackStart = 0;
    ImageType imageType = ImageType::Simple;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float aspectRatio = 0;
    static constexpr auto NetFields() {
        using R = ImageData;
        return std::tuple{NetField{"aspectRatio", &R::aspectRatio},
                          NetField{"fileID", &R::fileID},
                          NetField{"height", &R::height},
                          NetField{"imageType", &R::imageType},
                          NetField{"playbackStart", &R::playbackStart},
                          NetField{"thumbnailID", &R::thumbnailID},
                          NetField{"width", &R::width}};
    }
};

}  // namespace Wire::ContentDescriptionDialog

struct PrefetchingExperience {
    static constexpr std::string_view kNetTypeName = "PrefetchingExperience";
    NetString experienceID;
    PrefetchingExperience() = default;
    explicit PrefetchingExperience(std::string id) : experienceID(std::move(id)) {}
    static constexpr auto NetFields() {
        return std::tuple{NetField{"experienceID", &PrefetchingExperience::experienceID}};
    }
};

struct PrefetchingProgress {
    static constexpr std::string_view kNetTypeName = "PrefetchingProgress";
    NetString accountID;
    float myProgress = 0;
    PrefetchingProgress() = default;
    PrefetchingProgress(std::string account, float progress) : accountID(std::move(account)), myProgress(progress) {}
    static constexpr auto NetFields() {
        return std::tuple{NetField{"accountID", &PrefetchingProgress::accountID},
                          NetField{"myProgress", &PrefetchingProgress::myProgress}};
    }
};

struct PrefetchingStatus {
    static constexpr std::string_view kNetTypeName = "PrefetchingStatus";
    NetString accountID;
    bool amHost = false;
    NetString experienceID;
    bool isLoaded = false;
    PrefetchingStatus() = default;
    // isLoaded and amHost come from the status source (false without one).
    PrefetchingStatus(std::string account, std::string experience);

    // Whether the experience is installed or cached here, and whether this
    // client hosts its session: the experience registry, above this layer,
    // installs them while it lives.
    struct StatusSource {
        std::function<bool(const std::string& experienceID)> isInstalledOrCached;
        std::function<bool()> isHost;
    };
    static void SetStatusSource(StatusSource source);
    static constexpr auto NetFields() {
        using R = PrefetchingStatus;
        return std::tuple{NetField{"accountID", &R::accountID}, NetField{"amHost", &R::amHost},
                          NetField{"experienceID", &R::experienceID}, NetField{"isLoaded", &R::isLoaded}};
    }
};

}  // namespace Zorvik
