#pragma once
// The library record of a picture, video or session recording on the device,
// and its way into the backend library: scanned for size, EXIF orientation
// and XMP projection, prepared at the size the galleries show, stored in the
// file cache and queued for upload with a thumbnail and, for large flat
// pictures, a preview.
//
// Threads: the record itself is written on the main thread only. Work on a
// worker takes a Snapshot (path, projection, scan) and hands back a result
// that the main thread applies (PrepareOptimal, then ApplyOptimal), so a
// Reset on the main thread never races a worker.
//
// Uploads: the derived pictures and the file are stored on the workers; once
// every store has ended, the main thread queues the uploads, names in the
// file's usage only the derived pictures that were stored, and then writes
// the library record, the "uploaded" mark and the notification. A file whose
// store fails gets none of those: the user is told the upload failed, and
// its derived copies are dropped from the cache.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filecache/FileData.h"
#include "library/records/ImageType.h"
#include "library/records/LibraryFile.h"
#include "storage/Native.h"

namespace Zorvik {

// The EXIF "Orientation" value minus one; 4 to 7 are the quarter turns.
enum class ImageOrientation : std::int32_t {
    None = 0,
    FlipX = 1,
    Rotate180 = 2,
    FlipY = 3,
    Transpose = 4,
    Rotate90 = 5,
    Transverse = 6,
    Rotate270 = 7
};

std::string_view ImageOrientationName(ImageOrientation orientation);

class LocalFile : public LibraryFile {
public:
    using ImageSize = Native::ImageSize;
    using Bytes = std::vector<std::uint8_t>;

    static constexpr const char* DIRECTORY_MEDIA_TYPE = "directory";

    std::optional<ImageType> imageType;
    std::int32_t originalWidth = 0;
    std::int32_t originalHeight = 0;
    ImageOrientation orientation = ImageOrientation::None;
    std::optional<nlohmann::json> originalMetadata;
    std::int32_t optimalWidth = 0;
    std::int32_t optimalHeight = 0;
    std::string optimalChecksum;
    bool directory = false;
    bool publish = false;
    std::optional<Bytes> imageBytes;

    // What a worker needs of the record, copied on the main thread.
    struct Snapshot {
        std::string path;
        std::optional<ImageType> imageType;
        bool scanned = false;
        std::int32_t originalWidth = 0;
        std::int32_t originalHeight = 0;
        ImageOrientation orientation = ImageOrientation::None;
        std::optional<nlohmann::json> originalMetadata;
    };
    // The upload size, and the prepared bytes with their checksum when
    // they could be made.
    struct Optimal {
        bool prepared = false;
        Bytes bytes;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::string checksum;
    };

    // A folder gets the id "empty" and the media type "directory"; a file a
    // new id and the media type of its extension. Throws
    // std::invalid_argument for an extension the library does not list (or
    // no content library to list them).
    LocalFile(const std::string& path, bool isDirectory);

    // Main thread. A changed projection drops the prepared bytes; the first
    // one chosen scans the picture.
    void SetImageType(std::optional<ImageType> type);
    void ScanImage();
    // The prepared bytes, made on the first call (on the calling thread).
    const std::optional<Bytes>& GetOptimal();
    std::int64_t GetImageSize() const { return imageBytes ? static_cast<std::int64_t>(imageBytes->size()) : 0; }
    void CalcOptimalSize();
    static std::int32_t highestOneBit(std::int32_t value);
    // The longer side 640; none when a side is 0 or the picture does not resize.
    std::optional<Bytes> CreatePreview(ImageSize* size = nullptr);

    // Worker-side forms: read only the snapshot.
    Snapshot TakeSnapshot() const;
    static void Scan(Snapshot& snapshot);
    static void CalcOptimalSize(const Snapshot& snapshot, std::int32_t& width, std::int32_t& height);
    static Optimal PrepareOptimal(const Snapshot& snapshot);
    static std::optional<Bytes> CreatePreview(Snapshot snapshot, ImageSize* size);
    // Main thread: keeps a prepared result.
    void ApplyOptimal(Optimal optimal);

    // Main thread. Throw std::runtime_error "Optimal file not created, can't
    // upload" without prepared bytes.
    void UploadImage();
    // True once the upload is queued; false (after a notification) when the file is gone.
    bool UploadReplay(const std::optional<std::string>& pictureID);
    // Each queues one derived picture and returns its id at once (below:
    // the ids are settled together with the file's own store).
    std::string UploadPreview();
    std::string UploadThumbnail();
    std::optional<std::string> UploadReplayPreview(const std::optional<std::string>& pictureID,
                                                   const std::optional<Bytes>& pictureBytes);
    std::optional<std::string> UploadReplayThumbnail(const std::optional<std::string>& pictureID,
                                                     const std::optional<Bytes>& pictureBytes);
    void Reset();

    // The recording's length from its header; 0 for anything else.
    std::int64_t replaylength() const;

    // One upload of a file and its derived pictures (LocalFile.cpp).
    class Upload;

private:
    std::optional<std::string> UploadReplayPicture(const std::optional<std::string>& pictureID,
                                                   const std::optional<Bytes>& pictureBytes, bool preview);
    std::shared_ptr<Upload> m_upload;
    // Stores the prepared bytes on the slow worker, hands the result to
    // `upload` on the main thread, and resets this file.
    void StoreThenSettle(const std::shared_ptr<Upload>& upload);
};

}  // namespace Zorvik
