#pragma once
// The feature record of one experience: its capabilities and, for a package
// experience, the package, files and stub that hold it. Built from a JSON
// object (a missing key gives its default) or without one (every flag false,
// every string, the name included, absent).

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Zorvik {

class ExperienceFeatures {
public:
    ExperienceFeatures() = default;
    explicit ExperienceFeatures(const nlohmann::json& json);

    bool canView2D = false;
    bool canView3D = false;
    bool roomScale = false;
    bool notAR = false;
    bool isTheatre = false;
    std::optional<std::string> packageID;
    std::optional<std::string> imageID;
    std::optional<std::string> thumbnailID;
    std::optional<std::string> fileID;
    std::optional<std::string> filename;
    std::optional<std::string> stub;
    std::optional<std::string> name;

    bool CanView2d() const { return canView2D; }
    bool CanView3d() const { return canView3D; }
    bool RoomScale() const { return roomScale; }
    bool NotAR() const { return notAR; }
    bool IsTheatre() const { return isTheatre; }
    const std::optional<std::string>& GetPackageID() const { return packageID; }
    const std::optional<std::string>& GetFileID() const { return fileID; }
    const std::optional<std::string>& GetImageID() const { return imageID; }
    const std::optional<std::string>& GetThumbnailID() const { return thumbnailID; }
    const std::optional<std::string>& GetName() const { return name; }
    const std::optional<std::string>& GetFilename() const { return filename; }
    const std::optional<std::string>& GetStubID() const { return stub; }
    bool IsDynamicallyLoaded() const { return packageID.has_value(); }
};

}  // namespace Zorvik
