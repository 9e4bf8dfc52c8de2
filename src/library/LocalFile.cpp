/*
 * Turns a file on disk into stored and uploaded library content. SetImageType scans a picture's
 * size and orientation, GetOptimal prepares bytes in the size its type calls for, and UploadImage
 * or UploadReplay sends them off. The heavy steps work from a Snapshot, a copy of the needed
 * fields, and so do not read the LocalFile while it changes. The file and its pictures are stored
 * on workers that report to one shared Upload, which queues the uploads once the last store has
 * ended. Bytes must be prepared before an upload starts, and starting it gives them up.
 */
#include "library/LocalFile.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "backend/Analytics.h"
#include "filecache/FileCache.h"
#include "filecache/FileCacheChunks.h"
#include "foundation/BackgroundTasks.h"
#include "foundation/Describe.h"
#include "foundation/LocalString.h"
#include "foundation/NotificationParams.h"
#include "foundation/StringHashExtensions.h"
#include "library/ContentLibrary.h"
#include "platform/engine/Debug.h"
#include "platform/ui/RichTextBase.h"
#include "recording/RelayRecord.h"
#include "storage/SHA256.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace fs = std::filesystem;

// The name used in the scan log; a value outside the enum gives an empty string.
std::string_view ImageOrientationName(ImageOrientation orientation) {
    switch (orientation) {
        case ImageOrientation::None: return "None";
        case ImageOrientation::FlipX: return "FlipX";
        case ImageOrientation::Rotate180: return "Rotate180";
        case ImageOrientation::FlipY: return "FlipY";
        case ImageOrientation::Transpose: return "Transpose";
        case ImageOrientation::Rotate90: return "Rotate90";
        case ImageOrientation::Transverse: return "Transverse";
        case ImageOrientation::Rotate270: return "Rotate270";
    }
    return "";
}

namespace {

// Compact JSON text. Invalid UTF-8, which picture metadata can contain, is replaced in the output,
// where the library's default handling would throw.
std::string Dump(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Null when the file can't be opened. An empty file gives an empty vector, not null, so callers
// can tell the two apart.
std::optional<LocalFile::Bytes> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    LocalFile::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Without a Notifications object the message is dropped, so uploads also work where no such pane
// exists.
void Notify(const NotificationParams& params) {
    if (Notifications::exists()) Notifications::instance()->Show(params);
}

// A message's text followed directly by more text.
NotificationParams Joined(LocalizedStrings id, const std::string& more) {
    return NotificationParams(LocalString::Get(id).value_or("") + more);
}

// True for the orientations that exchange width and height. They are the values 4 to 7, which
// share the bit 4: Rotate90 is 5, binary 101, while Rotate180 is 2, binary 010.
bool Quarter(ImageOrientation o) { return (static_cast<std::int32_t>(o) & 4) != 0; }

}  // namespace

// One file's upload: the stores on the workers report here; when the last one
// has ended, the main thread queues the uploads and writes what the library
// shows. Everything but the stores runs on the main thread.
class LocalFile::Upload : public std::enable_shared_from_this<LocalFile::Upload> {
public:
    struct Derived {
        const char* key;       // the file's usage key naming it
        const char* what;      // "preview" or "thumbnail", for the log
        std::string id;
        bool nullWhenMissing;  // a recording's keys are JSON null without a picture
        // Set when the store has ended, whether it worked or not; a failure shows as settled with
        // stored still empty.
        bool settled = false;
        std::optional<FileData> stored;
        nlohmann::json usage;  // filled once stored
    };

    std::string path;
    std::string fileID;
    std::string filename;  // without folder
    std::string mediaType;
    std::string checksum;
    std::int64_t length = 0;
    nlohmann::json usage;
    PostUploadAction action = PostUploadAction::NO_ACTION;
    bool replay = false;
    std::optional<std::string> imageTypeName;
    std::vector<std::shared_ptr<Derived>> derived;
    bool mainSettled = false;
    std::optional<FileData> mainStored;

    // Registers a picture the upload has to wait for. This must happen before the file's own store
    // can report, because Finish waits just for the pictures it finds in the list.
    std::shared_ptr<Derived> Add(const char* key, const char* what, std::string id, bool nullWhenMissing) {
        auto d = std::make_shared<Derived>();
        d->key = key;
        d->what = what;
        d->id = std::move(id);
        d->nullWhenMissing = nullWhenMissing;
        derived.push_back(d);
        return d;
    }
    // A derived picture that will never be stored (no bytes to make it of).
    void Missing(const char* key) { usage[key] = nullptr; }

    // Keeps the result and tries to finish. Nothing is uploaded yet, because it is still open
    // whether the file itself could be stored.
    void Settled(const std::shared_ptr<Derived>& d, std::optional<FileData> stored, nlohmann::json derivedUsage) {
        d->settled = true;
        d->stored = std::move(stored);
        d->usage = std::move(derivedUsage);
        Finish();
    }
    void MainSettled(std::optional<FileData> stored) {
        mainSettled = true;
        mainStored = std::move(stored);
        Finish();
    }

private:
    // The stores can end in any order, so each report calls this, and the one that completes the
    // set carries on. The pictures are uploaded first, then the file, whose usage text names them,
    // and the library entry comes last.
    void Finish() {
        if (!mainSettled) return;
        for (const auto& d : derived)
            if (!d->settled) return;
        if (!mainStored) {
            Engine::Debug::LogWarning("Upload of " + path + " failed: nothing stored");
            for (const auto& d : derived)
                if (d->stored) FileCache::Delete(d->id);
            Notify(NotificationParams(LocalizedStrings::Notifications_UploadFailed)
                       .WithSuffix(Engine::RichTextBase::EscapeRichText(filename)));
            return;
        }
        // A picture that could not be stored or uploaded does not stop the file; its key is left
        // out or, for a recording, set to null.
        for (const auto& d : derived) {
            if (!d->stored) {
                if (d->nullWhenMissing) usage[d->key] = nullptr;
                continue;
            }
            try {
                Engine::Debug::Log("Uploading " + path + " " + d->what + " as " + d->id);
                FileCache::Upload(d->id, *d->stored, Dump(d->usage), PostUploadAction::NO_ACTION, std::nullopt);
                // Written after the upload call has returned, so that the file's usage does not
                // name a picture whose upload threw.
                usage[d->key] = d->id;
            } catch (const std::exception& e) {
                Engine::Debug::LogError("Couldn't upload " + path + " " + d->what + ": " + e.what());
                if (d->nullWhenMissing) usage[d->key] = nullptr;
            }
        }
        // Made after the loop so that it contains the picture ids; the same text goes to the
        // upload and to the library entry.
        const std::string usageText = Dump(usage);
        try {
            Engine::Debug::Log("Uploading " + path);
            FileCache::Upload(fileID, *mainStored, usageText, action, std::nullopt);
        } catch (const std::exception& e) {
            Engine::Debug::LogError("Couldn't upload " + path + ": " + e.what());
            Notify(NotificationParams(LocalizedStrings::Notifications_UploadFailed)
                       .WithSuffix(Engine::RichTextBase::EscapeRichText(filename)));
            // Leaves before the library is touched, so a file whose upload could not be queued
            // gets no entry and is not marked as uploaded.
            return;
        }
        Engine::Debug::Log("Adding " + path + " (" + Describe::Bytes(length) + ") to library");
        std::shared_ptr<LibraryFile> record;
        if (ContentLibrary::exists())
            record = ContentLibrary::instance()->AddLocal(fileID, filename, mediaType, length, checksum, usageText);
        else
            Engine::Debug::LogWarning("No content library to add " + fileID + " to");
        if (replay)
            Notify(NotificationParams(LocalizedStrings::Notifications_Uploading_Orbiq));
        else
            Notify(Joined(LocalizedStrings::Notifications_Added, Engine::RichTextBase::EscapeRichText(filename)));
        // Reported from the library's record, which knows the file and image type; without a
        // record there is nothing to report.
        if (record)
            Analytics::ContentUploaded(std::string(FileTypeName(record->GetFileType())),
                                       std::string(ImageTypeName(record->GetImageType())));
        ContentLibrary::SetUploaded(path, fileID);
    }
};

// A directory gets the fixed empty id and media type and needs no library. For a file the library
// must exist and know the type, otherwise the constructor throws; a usable file gets a new id at
// once, and uploads use that id.
LocalFile::LocalFile(const std::string& path, bool isDirectory) {
    filename = path;
    directory = isDirectory;
    visibility = LibraryFileVisibility::PUBLIC;
    if (isDirectory) {
        id = EMPTY_FILE;
        mediaType = DIRECTORY_MEDIA_TYPE;
        return;
    }
    const std::optional<std::string> type =
        ContentLibrary::exists() ? ContentLibrary::instance()->GetMediaType(path) : std::nullopt;
    if (!type) throw std::invalid_argument("Not a library file: " + path);
    mediaType = *type;
    id = ContentLibrary::CreateFileID();
}

// --- Scanning and sizes ---

LocalFile::Snapshot LocalFile::TakeSnapshot() const {
    Snapshot s;
    s.path = filename;
    s.imageType = imageType;
    s.scanned = imageType.has_value();
    s.originalWidth = originalWidth;
    s.originalHeight = originalHeight;
    s.orientation = orientation;
    s.originalMetadata = originalMetadata;
    return s;
}

// Fills the snapshot with metadata, size and orientation. The size is stored as the picture is
// seen, after turning: 4000x3000 with EXIF orientation 6 becomes 3000x4000.
void LocalFile::Scan(Snapshot& s) {
    Engine::Debug::Log("Scanning " + s.path);
    try {
        s.originalMetadata = Native::GetImageMetadata(s.path);
    } catch (const std::exception& e) {
        // Missing metadata is not fatal: the scan goes on without it, and the orientation stays
        // None.
        Engine::Debug::LogError(std::string("Error getting image metadata: ") + e.what());
        s.originalMetadata.reset();
    }
    Engine::Debug::Log("Getting " + s.path + " size");
    int w = 0, h = 0;
    Native::GetImageSize(s.path, w, h);
    s.originalWidth = w;
    s.originalHeight = h;
    // Cleared first, so that an orientation from an earlier scan can't survive when the metadata
    // holds none.
    s.orientation = ImageOrientation::None;
    if (s.originalMetadata && s.originalMetadata->is_object()) {
        const auto exif = s.originalMetadata->find(KEY_EXIF);
        if (exif != s.originalMetadata->end() && exif->is_object()) {
            const auto o = exif->find("Orientation");
            // Only the eight EXIF values mean anything; others are ignored.
            if (o != exif->end() && o->is_number_integer() && o->get<std::int64_t>() >= 1 &&
                o->get<std::int64_t>() <= 8) {
                // EXIF counts from 1 and the enum from 0, so EXIF 6 becomes 5, Rotate90. That is a
                // quarter turn, so the sides are swapped.
                s.orientation = static_cast<ImageOrientation>(o->get<std::int32_t>() - 1);
                if (Quarter(s.orientation)) std::swap(s.originalWidth, s.originalHeight);
            }
        }
    }
    s.scanned = true;
    Engine::Debug::Log(s.path + " is " + std::to_string(s.originalWidth) + "x" + std::to_string(s.originalHeight) +
                       ", orientation = " + std::string(ImageOrientationName(s.orientation)));
}

void LocalFile::ScanImage() {
    Snapshot s = TakeSnapshot();
    Scan(s);
    originalMetadata = std::move(s.originalMetadata);
    originalWidth = s.originalWidth;
    originalHeight = s.originalHeight;
    orientation = s.orientation;
}

// Dropping the bytes makes GetOptimal prepare them again, since the best size depends on the type.
// The scan runs when a type is set for the first time, or again after Reset; a change from one
// type to another reuses its results. The type is assigned after the scan, so a scan that throws
// leaves the file without one.
void LocalFile::SetImageType(std::optional<ImageType> type) {
    if (type == imageType) return;
    imageBytes.reset();
    if (type && !imageType) ScanImage();
    imageType = type;
}

// The largest power of two not above the value: 1500 gives 1024 and 1024 gives itself. Zero gives
// zero, and a negative value gives the sign bit alone, which is the smallest int32.
std::int32_t LocalFile::highestOneBit(std::int32_t value) {
    if (value <= 0) return value == 0 ? 0 : std::numeric_limits<std::int32_t>::min();
    std::uint32_t v = static_cast<std::uint32_t>(value);
    std::uint32_t bit = 1u << 30;
    while (bit > v) bit >>= 1;
    return static_cast<std::int32_t>(bit);
}

// Works out the upload size from the original size and the type. Without a type, and for the
// stereo and video types, the size stays as it is.
void LocalFile::CalcOptimalSize(const Snapshot& s, std::int32_t& width, std::int32_t& height) {
    width = s.originalWidth;
    height = s.originalHeight;
    if (!s.imageType) return;
    switch (*s.imageType) {
        case ImageType::Simple: {
            // The longer side decides, so the proportions are kept: with a limit of 1024,
            // 2048x1536 has the scale 0.5 and becomes 1024x768. A side of exactly the limit is not
            // scaled.
            const std::int32_t m = std::max(width, height);
            if (m >= MAX_SIMPLE_IMAGE_SIZE + 1) {
                // The factor in single precision, the products in double:
                // the longer side may come out one short (1600 -> 1023).
                const float scale = static_cast<float>(MAX_SIMPLE_IMAGE_SIZE) / static_cast<float>(m);
                width = static_cast<std::int32_t>(width * static_cast<double>(scale));
                height = static_cast<std::int32_t>(height * static_cast<double>(scale));
            }
            return;
        }
        case ImageType::ThreeSixty:
            // Each side goes down to a power of two by itself, so the proportions may shift. If
            // the limit is 4096, 6000x3000 becomes 4096x2048: 6000 is cut to the limit, and 2048
            // is the largest power of two within 3000.
            width = highestOneBit(std::min(MAX_SURROUND_IMAGE_SIZE, width));
            height = highestOneBit(std::min(MAX_SURROUND_IMAGE_SIZE, height));
            return;
        case ImageType::Panorama: {
            // The width goes down to a power of two and the height follows in proportion. If the
            // limit allows 4096, 5000x1000 gives w = 4096 and h = 1000 / (5000 / 4096) = 819.2,
            // rounded to 819.
            const std::int32_t w = highestOneBit(std::min(MAX_SURROUND_IMAGE_SIZE, width));
            // A width of zero or less would lead to a division by zero or a meaningless size; the
            // original size is kept.
            if (w <= 0 || width <= 0) return;
            const double h = static_cast<double>(height) / (static_cast<double>(width) / static_cast<double>(w));
            width = w;
            // Halves to the even neighbour (the default rounding mode).
            height = static_cast<std::int32_t>(std::nearbyint(h));
            return;
        }
        case ImageType::StereoSBS:
        case ImageType::Video360:
        case ImageType::Video2D:
            return;
    }
}

// Updates the planned size alone; the bytes and the checksum stay as they were.
void LocalFile::CalcOptimalSize() { CalcOptimalSize(TakeSnapshot(), optimalWidth, optimalHeight); }

// Produces the bytes to upload and their checksum from the snapshot, changing nothing in the
// LocalFile; ApplyOptimal takes the result over. When no bytes come out, prepared stays unset, but
// the size is still returned.
LocalFile::Optimal LocalFile::PrepareOptimal(const Snapshot& s) {
    Optimal out;
    CalcOptimalSize(s, out.width, out.height);
    std::optional<Bytes> bytes;
    // The original size already includes the quarter-turn swap, so both sides are compared as
    // seen. When they match, the file's own bytes are used without a resize, and just the turning
    // may remain to be done.
    if (out.width == s.originalWidth && out.height == s.originalHeight) {
        Engine::Debug::Log("Loading " + s.path);
        bytes = ReadWhole(s.path);
        if (!bytes) Engine::Debug::LogWarning("Couldn't read " + s.path);
        if (bytes && s.orientation != ImageOrientation::None) {
            Engine::Debug::Log("Rotating " + s.path);
            bytes = Native::RotateJPEG(*bytes, static_cast<int>(s.orientation));
        }
    } else {
        Engine::Debug::Log("Resizing " + s.path + " to " + std::to_string(out.width) + "x" +
                           std::to_string(out.height));
        bytes = Native::ResizeFile(s.path, out.width, out.height, static_cast<int>(s.orientation));
    }
    if (bytes) {
        // Taken from the final bytes, after turning or resizing, so it describes what is uploaded
        // and not the file on disk.
        out.checksum = SHA256::Hash(*bytes);
        out.bytes = std::move(*bytes);
        out.prepared = true;
    }
    return out;
}

// A failed preparation clears the old bytes and checksum too, so that the three optimal values
// don't describe different results.
void LocalFile::ApplyOptimal(Optimal optimal) {
    optimalWidth = optimal.width;
    optimalHeight = optimal.height;
    if (!optimal.prepared) {
        imageBytes.reset();
        optimalChecksum.clear();
        return;
    }
    optimalChecksum = std::move(optimal.checksum);
    imageBytes = std::move(optimal.bytes);
}

// Prepares the bytes on first use and keeps them until the type changes or Reset runs. After a
// failure nothing is kept, so the next call tries again.
const std::optional<LocalFile::Bytes>& LocalFile::GetOptimal() {
    if (!imageBytes) ApplyOptimal(PrepareOptimal(TakeSnapshot()));
    return imageBytes;
}

// Scales the longer side to the preview limit and the other in proportion: with a limit of 300,
// 4000x3000 gives 300x225. A smaller picture would be enlarged, which is why UploadImage asks for
// a preview just above the limit. The snapshot is taken by value because the scan writes to it.
std::optional<LocalFile::Bytes> LocalFile::CreatePreview(Snapshot s, ImageSize* size) {
    if (!s.imageType && !s.scanned) Scan(s);
    const std::int32_t w = s.originalWidth, h = s.originalHeight;
    // Guards the divisions below against a size that could not be read.
    if (w <= 0 || h <= 0) return std::nullopt;
    std::int32_t pw, ph;
    if (w > h) {
        pw = MAX_PREVIEW_IMAGE_SIZE;
        // Multiplied in 64 bits, since height times limit may not fit in 32, and before dividing,
        // so that the whole-number division loses less.
        ph = static_cast<std::int32_t>(static_cast<std::int64_t>(h) * MAX_PREVIEW_IMAGE_SIZE / w);
    } else {
        ph = MAX_PREVIEW_IMAGE_SIZE;
        pw = static_cast<std::int32_t>(static_cast<std::int64_t>(w) * MAX_PREVIEW_IMAGE_SIZE / h);
    }
    if (size) *size = {pw, ph};
    Engine::Debug::Log("Resizing " + s.path + " to " + std::to_string(pw) + "x" + std::to_string(ph));
    return Native::ResizeFile(s.path, pw, ph, static_cast<int>(s.orientation));
}

std::optional<LocalFile::Bytes> LocalFile::CreatePreview(ImageSize* size) { return CreatePreview(TakeSnapshot(), size); }

// Frees the bytes and forgets the type and metadata; the id, path and media type stay. With the
// type gone, the next SetImageType scans the file again.
void LocalFile::Reset() {
    imageBytes.reset();
    imageType.reset();
    originalMetadata.reset();
    optimalChecksum.clear();
}

std::int64_t LocalFile::replaylength() const {
    if (mediaType != ContentLibrary::ReplayMediaType) return 0;
    return RelayRecord::GetReplayLength(filename);
}

// --- Uploads ---

namespace {

// A store on a worker: none when it fails (logged), so the upload always settles.
std::optional<FileData> StoreOnWorker(const std::string& id, const LocalFile::Bytes& bytes, const std::string& name,
                                      const std::string& mediaType) {
    try {
        return FileCache::Store(id, bytes, name, mediaType, FileCacheChunks::UPLOAD);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Couldn't store " + name + " as " + id + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace

// Hands the prepared bytes to a worker and empties this object. It must be the last step of an
// upload: the pictures have to be registered by then, and whatever the Upload needs, such as
// length and checksum, must already be copied.
void LocalFile::StoreThenSettle(const std::shared_ptr<Upload>& upload) {
    // Moved, not copied, as the file may be large. The shared pointer lets the task be copied
    // without copying the bytes, and imageBytes must hold a value here, which the callers check
    // first.
    auto bytes = std::make_shared<const Bytes>(std::move(*imageBytes));
    // The worker gets copies and not this object, so Reset below and later changes don't reach it.
    const std::string path = filename, fileID = id, name = upload->filename, type = mediaType;
    BackgroundTasks::Enqueue<std::optional<FileData>>(
        [bytes, path, fileID, name, type]() -> std::optional<FileData> {
            Engine::Debug::Log("Storing " + path);
            return StoreOnWorker(fileID, *bytes, name, type);
        },
        [upload](std::optional<FileData> stored) { upload->MainSettled(std::move(stored)); }, true);
    Reset();
}

void LocalFile::UploadImage() {
    // Preparing is left to the caller: GetOptimal or ApplyOptimal must have succeeded first.
    if (!imageBytes) throw std::runtime_error("Optimal file not created, can't upload");
    std::error_code ec;
    // The bytes are in memory, but the preview and thumbnail are made from the file on disk. With
    // the error code passed, a failed check counts as a missing file and does not throw. The bytes
    // are kept in that case.
    if (!fs::exists(filename, ec)) {
        Notify(Joined(LocalizedStrings::Notifications_UploadFailed,
                      LocalString::Get(LocalizedStrings::Notifications_FileNotFound).value_or("")));
        return;
    }
    auto upload = std::make_shared<Upload>();
    upload->path = filename;
    upload->fileID = id;
    upload->filename = StringHashExtensions::GetFilename(filename);
    upload->mediaType = mediaType;
    upload->checksum = optimalChecksum;
    // The size of the prepared bytes, which after a resize differs from that of the file on disk.
    upload->length = static_cast<std::int64_t>(imageBytes->size());
    // The picture's own metadata is the base, and the keys below overwrite entries of the same
    // name. Anything but an object is replaced, since setting a named key on an array, for
    // instance, would throw.
    upload->usage = originalMetadata && originalMetadata->is_object() ? *originalMetadata : nlohmann::json::object();
    upload->usage[KEY_VERSION] = 1;
    upload->usage[KEY_IMAGE_TYPE] = imageType ? std::string(ImageTypeName(*imageType)) : std::string();
    upload->usage[KEY_IMAGE_WIDTH] = optimalWidth;
    upload->usage[KEY_IMAGE_HEIGHT] = optimalHeight;
    upload->usage[KEY_PUBLISHED] = publish;
    // Set just while the pictures are being queued, as this is how UploadPreview and
    // UploadThumbnail find their upload. Afterwards the queued callbacks keep the Upload alive.
    m_upload = upload;
    // The preview goes on the slow queue before the file, the thumbnail on the fast one.
    if (optimalWidth > MAX_PREVIEW_IMAGE_SIZE || optimalHeight > MAX_PREVIEW_IMAGE_SIZE) UploadPreview();
    UploadThumbnail();
    m_upload.reset();

    StoreThenSettle(upload);
}

// Queues the making and storing of the preview and returns its id at once, before the picture
// exists. The id becomes part of the file's usage when the store and the upload call have worked.
std::string LocalFile::UploadPreview() {
    const std::string previewID = FileCache::CreateFileID();
    auto upload = m_upload;
    if (!upload) throw std::logic_error("UploadPreview outside an upload");
    auto d = upload->Add(KEY_PREVIEW, "preview", previewID, false);
    const Snapshot snapshot = TakeSnapshot();
    const std::string name = StringHashExtensions::GetFilename(filename), type = mediaType, source = id;
    // Read now on the main thread, so the preview records the state at the time of queuing.
    const bool sourcePublished = published();
    struct Made {
        std::optional<FileData> stored;
        ImageSize size{};
    };
    BackgroundTasks::Enqueue<Made>(
        [snapshot, previewID, name, type]() -> Made {
            Made made;
            try {
                Engine::Debug::Log("Creating " + snapshot.path + " preview");
                const auto bytes = CreatePreview(snapshot, &made.size);
                // Returning without a stored picture still leads to Settled, which Finish needs:
                // an unsettled picture would hold back the whole upload.
                if (!bytes) return made;
                Engine::Debug::Log("Storing " + snapshot.path + " preview");
                made.stored = StoreOnWorker(previewID, *bytes, name, type);
            } catch (const std::exception& e) {
                Engine::Debug::LogError("Couldn't create " + snapshot.path + " preview: " + e.what());
            }
            return made;
        },
        [upload, d, source, sourcePublished](Made made) {
            // The size is worked out on the worker and comes back with the result, which is why
            // the usage is put together here.
            upload->Settled(d, std::move(made.stored),
                            {{KEY_SOURCE, source},
                             {KEY_USE, KEY_PREVIEW},
                             {KEY_IMAGE_WIDTH, made.size.width},
                             {KEY_IMAGE_HEIGHT, made.size.height},
                             {KEY_PUBLISHED, sourcePublished}});
        },
        true);
    return previewID;
}

// Works like UploadPreview, but on the fast queue and from the path alone: no snapshot is needed,
// and no size is recorded.
std::string LocalFile::UploadThumbnail() {
    const std::string thumbnailID = ContentLibrary::CreateFileID();
    auto upload = m_upload;
    if (!upload) throw std::logic_error("UploadThumbnail outside an upload");
    auto d = upload->Add(KEY_THUMBNAIL, "thumbnail", thumbnailID, false);
    const std::string path = filename, name = StringHashExtensions::GetFilename(filename), type = mediaType,
                      source = id;
    BackgroundTasks::Enqueue<std::optional<FileData>>(
        [path, thumbnailID, name, type]() -> std::optional<FileData> {
            Engine::Debug::Log("Creating " + path + " thumbnail");
            const auto bytes = Native::CreateThumbnail(path);
            if (!bytes) return std::nullopt;
            Engine::Debug::Log("Storing " + path + " thumbnail");
            return StoreOnWorker(thumbnailID, *bytes, name, type);
        },
        [upload, d, source](std::optional<FileData> stored) {
            upload->Settled(d, std::move(stored), {{KEY_SOURCE, source}, {KEY_USE, KEY_THUMBNAIL}});
        },
        false);
    return thumbnailID;
}

// Uploads a session recording with one picture serving as both preview and thumbnail. True means
// that the work was queued, not that it succeeded; false means the file is gone, and then the
// prepared bytes are kept.
bool LocalFile::UploadReplay(const std::optional<std::string>& pictureID) {
    if (!imageBytes) throw std::runtime_error("Optimal file not created, can't upload");
    std::error_code ec;
    if (!fs::exists(filename, ec)) {
        Notify(Joined(LocalizedStrings::Notifications_UploadFailed,
                      LocalString::Get(LocalizedStrings::Notifications_FileNotFound).value_or("")));
        return false;
    }
    std::optional<Bytes> picture;
    // A given picture id takes precedence, and the image inside the recording is then not read. An
    // empty image counts as none, so both picture keys become null.
    if (!pictureID) {
        picture = RelayRecord::GetGroupieImage(std::string_view(filename));
        if (picture && picture->empty()) picture.reset();
    }
    const std::int64_t recordingLength = RelayRecord::GetReplayLength(std::string_view(filename));
    auto upload = std::make_shared<Upload>();
    upload->path = filename;
    upload->fileID = id;
    upload->filename = StringHashExtensions::GetFilename(filename);
    upload->mediaType = mediaType;
    upload->checksum = optimalChecksum;
    upload->length = static_cast<std::int64_t>(imageBytes->size());
    upload->replay = true;
    upload->action = PostUploadAction::NOTIFY_ORBIQ_UPLOADED;
    upload->usage = originalMetadata && originalMetadata->is_object() ? *originalMetadata : nlohmann::json::object();
    upload->usage[KEY_VERSION] = 1;
    upload->usage[KEY_USE] = KEY_REPLAY;
    upload->usage[KEY_RECORDING_LENGTH] = recordingLength;
    upload->usage[KEY_PUBLISHED] = publish;
    m_upload = upload;
    UploadReplayPreview(pictureID, picture);
    UploadReplayThumbnail(pictureID, picture);
    m_upload.reset();

    StoreThenSettle(upload);
    return true;
}

std::optional<std::string> LocalFile::UploadReplayPreview(const std::optional<std::string>& pictureID,
                                                          const std::optional<Bytes>& pictureBytes) {
    return UploadReplayPicture(pictureID, pictureBytes, true);
}

std::optional<std::string> LocalFile::UploadReplayThumbnail(const std::optional<std::string>& pictureID,
                                                            const std::optional<Bytes>& pictureBytes) {
    return UploadReplayPicture(pictureID, pictureBytes, false);
}

// There are three cases: bytes are stored as a new file, an id alone refers to a file already in
// the cache, and with neither the key is set to null without queuing anything.
std::optional<std::string> LocalFile::UploadReplayPicture(const std::optional<std::string>& pictureID,
                                                          const std::optional<Bytes>& pictureBytes, bool preview) {
    auto upload = m_upload;
    if (!upload) throw std::logic_error("UploadReplayPicture outside an upload");
    const char* key = preview ? KEY_PREVIEW : KEY_THUMBNAIL;
    if (!pictureBytes && !pictureID) {
        upload->Missing(key);
        return std::nullopt;
    }
    // Bytes win over the id. The preview and the thumbnail each call this, so with bytes they get
    // two ids and are stored separately, while with an id both keys name the same file.
    const std::string pictureFileID = pictureBytes ? ContentLibrary::CreateFileID() : *pictureID;
    auto d = upload->Add(key, preview ? "preview" : "thumbnail", pictureFileID, true);
    nlohmann::json usage = preview ? nlohmann::json{{KEY_SOURCE, id},
                                                    {KEY_USE, KEY_PREVIEW},
                                                    {KEY_IMAGE_WIDTH, 300},
                                                    {KEY_IMAGE_HEIGHT, 300},
                                                    {KEY_PUBLISHED, publish}}
                                   : nlohmann::json{{KEY_SOURCE, id}, {KEY_USE, KEY_THUMBNAIL}};
    // Copied because the caller's picture is gone when UploadReplay returns, possibly before the
    // worker has run.
    std::shared_ptr<const Bytes> bytes = pictureBytes ? std::make_shared<const Bytes>(*pictureBytes) : nullptr;
    const std::string name = StringHashExtensions::GetFilename(filename);
    BackgroundTasks::Enqueue<std::optional<FileData>>(
        [bytes, pictureFileID, name]() -> std::optional<FileData> {
            // The picture keeps the recording's file name but is stored with the PNG media type,
            // not the recording's own.
            if (bytes) return StoreOnWorker(pictureFileID, *bytes, name, ContentLibrary::PNGMediaType);
            try {
                // Nothing is stored for an existing picture; its file data is looked up, because
                // the later upload call needs it. A failed lookup settles the picture as missing,
                // and its key becomes null.
                return FileCache::GetFileData(pictureFileID);
            } catch (const std::exception& e) {
                Engine::Debug::LogError("Couldn't read /file/" + pictureFileID + ": " + e.what());
                return std::nullopt;
            }
        },
        [upload, d, usage](std::optional<FileData> stored) { upload->Settled(d, std::move(stored), usage); }, false);
    return pictureFileID;
}

}  // namespace Zorvik
