// The library's zip entry points over libzip. Archives to unpack may come from
// outside: entry names that would land outside the target folder are refused
// before anything is written, and entry count and total size are capped on
// both the declared and the actually read bytes.

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/native/ZorvikNative.h"

namespace fs = std::filesystem;

namespace {

// Drops the archive handle on an early return. Discarding writes nothing, so additions made before
// an error never reach the archive file.
struct ZipCloser {
    zip_t* za;
    ~ZipCloser() {
        if (za) zip_discard(za);
    }
};

int32_t AddFiles(const std::vector<std::string>& paths, const char* archive, int32_t replace) {
    if (!archive || !*archive || paths.empty()) return ZORVIK_ZIP_ERR_ARGUMENT;
    // All inputs are checked before the archive is opened, so a missing file or a folder in the
    // list ends the call early.
    for (const auto& p : paths) {
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) return ZORVIK_ZIP_ERR_INPUT;
    }
    int err = 0;
    ZipCloser z{zip_open(archive, ZIP_CREATE | (replace ? ZIP_TRUNCATE : 0), &err)};
    if (!z.za) return ZORVIK_ZIP_ERR_ARCHIVE;
    for (const auto& p : paths) {
        zip_source_t* src = zip_source_file(z.za, p.c_str(), 0, -1 /* to the end */);
        if (!src) return ZORVIK_ZIP_ERR_INPUT;
        // Only the base name is kept, so with ZIP_FL_OVERWRITE below "a/x.txt" and "b/x.txt" end
        // up as one entry "x.txt", holding the later file.
        const std::string name = fs::path(p).filename().string();
        if (zip_file_add(z.za, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it is
            // still ours to free.
            zip_source_free(src);
            return ZORVIK_ZIP_ERR_ARCHIVE;
        }
    }
    // libzip reads the source files and writes the archive here, not at the add, so the inputs
    // must stay in place until now. A failed close leaves the handle alive for ZipCloser; a
    // successful one frees it, hence the null that follows.
    if (zip_close(z.za) != 0) return ZORVIK_ZIP_ERR_ARCHIVE;
    z.za = nullptr;
    return ZORVIK_ZIP_OK;
}

// The entry's path below the target folder, or false when it would leave it.
bool SafeRelativePath(std::string_view name, fs::path& out) {
    // A backslash is refused because some platforms treat it as a separator, and the split below
    // looks only at '/'.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // "C:..." drive form
    out.clear();
    std::size_t start = 0;
    // Empty and "." parts are dropped: "a/./b//c.txt" becomes a/b/c.txt, while "a/../b" is refused
    // although it would stay inside. For "a/" the second pass starts at 2, equal to the size,
    // finds an empty part and moves start to 3, which ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") out /= std::string(part);
        start = end + 1;
    }
    // A name such as "./" leaves nothing and is refused, as it would mean the target folder
    // itself.
    return !out.empty();
}

// What the checking pass of Unzip hands to its writing pass; size is the declared length, which
// the bytes read must match exactly.
struct Entry {
    zip_uint64_t index;
    fs::path relative;
    bool directory;
    zip_uint64_t size;
};

}  // namespace

extern "C" int32_t Zip_Single(const char* path, const char* archive, int32_t replace) {
    if (!path || !*path) return ZORVIK_ZIP_ERR_ARGUMENT;
    return AddFiles({path}, archive, replace);
}

extern "C" int32_t Zip_Multiple(const char* paths, const char* archive, int32_t replace) {
    if (!paths) return ZORVIK_ZIP_ERR_ARGUMENT;
    std::vector<std::string> list;
    std::string_view all(paths);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        // Empty lines are skipped: "a\n\nb" gives two paths. Text without any path gives an empty
        // list, which AddFiles answers with ZORVIK_ZIP_ERR_ARGUMENT.
        if (end > start) list.emplace_back(all.substr(start, end - start));
        start = end + 1;
    }
    return AddFiles(list, archive, replace);
}

extern "C" int32_t Unzip(const char* archive, const char* folder) {
    if (!archive || !*archive || !folder || !*folder) return ZORVIK_ZIP_ERR_ARGUMENT;
    int err = 0;
    ZipCloser z{zip_open(archive, ZIP_RDONLY, &err)};
    if (!z.za) return ZORVIK_ZIP_ERR_ARCHIVE;
    const zip_int64_t count = zip_get_num_entries(z.za, 0);
    if (count < 0) return ZORVIK_ZIP_ERR_ARCHIVE;
    if (count > ZORVIK_ZIP_MAX_ENTRIES) return ZORVIK_ZIP_ERR_TOO_MANY;

    // The first pass checks every entry and writes nothing, so one bad name or size refuses the
    // whole archive before the folder is even created.
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The valid bits tell which fields libzip filled in; without a declared size the entry
        // could not be counted against the cap.
        if (zip_stat_index(z.za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            return ZORVIK_ZIP_ERR_ARCHIVE;
        Entry e{static_cast<zip_uint64_t>(i), {}, false, st.size};
        const std::string_view name(st.name);
        if (!SafeRelativePath(name, e.relative)) return ZORVIK_ZIP_ERR_ENTRY_NAME;
        e.directory = name.back() == '/';
        // Comparing with what is left of the cap avoids a sum that could wrap. The cap is
        // 1,073,741,824: after 1,000,000,000 bytes, 73,741,824 are left, so an entry of 80,000,000
        // is refused. total never passes the cap, so the subtraction cannot go below zero.
        if (st.size > static_cast<zip_uint64_t>(ZORVIK_ZIP_MAX_TOTAL_BYTES) - total) return ZORVIK_ZIP_ERR_TOO_LARGE;
        total += st.size;
        entries.push_back(std::move(e));
    }

    const fs::path root(folder);
    std::error_code ec;
    fs::create_directories(root, ec);
    // The check decides, not the error code of the creation, so a folder that already exists is
    // fine.
    if (!fs::is_directory(root, ec)) return ZORVIK_ZIP_ERR_WRITE;
    std::vector<char> buffer(64 * 1024);
    for (const auto& e : entries) {
        const fs::path target = root / e.relative;
        if (e.directory) {
            fs::create_directories(target, ec);
            if (!fs::is_directory(target, ec)) return ZORVIK_ZIP_ERR_WRITE;
            continue;
        }
        // Archives need not list their folders, so parents are made here. A failure shows up when
        // the file below cannot be opened.
        fs::create_directories(target.parent_path(), ec);
        zip_file_t* zf = zip_fopen_index(z.za, e.index, 0);
        if (!zf) return ZORVIK_ZIP_ERR_READ;
        int32_t result = ZORVIK_ZIP_OK;
        {
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (!out) result = ZORVIK_ZIP_ERR_WRITE;
            zip_uint64_t written = 0;
            while (result == ZORVIK_ZIP_OK) {
                const zip_int64_t n = zip_fread(zf, buffer.data(), buffer.size());
                if (n < 0) result = ZORVIK_ZIP_ERR_READ;  // damage or CRC mismatch
                if (n <= 0) break;
                written += static_cast<zip_uint64_t>(n);
                // Never trust the declared size: stop at it.
                if (written > e.size) {
                    result = ZORVIK_ZIP_ERR_TOO_LARGE;
                    break;
                }
                if (!out.write(buffer.data(), n)) result = ZORVIK_ZIP_ERR_WRITE;
            }
            // An entry that ends early counts as damaged, just as one that runs over its declared
            // size is refused above.
            if (result == ZORVIK_ZIP_OK && written != e.size) result = ZORVIK_ZIP_ERR_READ;
            // Closing flushes the stream's buffer, so a full disk may show only now.
            out.close();
            if (result == ZORVIK_ZIP_OK && !out) result = ZORVIK_ZIP_ERR_WRITE;
        }
        // An error found earlier is kept in preference to one from closing.
        if (zip_fclose(zf) != 0 && result == ZORVIK_ZIP_OK) result = ZORVIK_ZIP_ERR_READ;
        // Only the current file is removed; those extracted before it stay.
        if (result != ZORVIK_ZIP_OK) {
            fs::remove(target, ec);  // no half-written file stays behind
            return result;
        }
    }
    return ZORVIK_ZIP_OK;
}
