/*
 * Keeps string, int and float values in one in-memory JSON object and mirrors it to a file under
 * the runtime's data path. The static functions look up the current runtime's Store and forward to
 * it. Construction loads the file; setters and deletes touch only memory and mark it dirty; Save
 * and the destructor go through SaveLocked, which writes the whole object and clears the mark. One
 * mutex guards both the values and the mark.
 */
#include "platform/engine/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

constexpr const char* kFileName = "playerprefs.json";

// Writes text to path through a temporary file and a rename, so that a crash
// mid-write leaves either the old file or the new one, never half of one.
bool WriteAtomically(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // The temporary file sits beside the target because a rename cannot cross file systems.
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        // A write may take fewer bytes than asked: with 10 left and 4 written, p moves on by 4 and
        // the loop asks for the other 6.
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            // The error text is taken first, since close and unlink may overwrite errno.
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Flushing must come before the rename, or a power loss could leave the final name on contents
    // that never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

PlayerPrefs::Store& Current() { return Runtime::Get().Service<PlayerPrefs::Store>(); }

}  // namespace

PlayerPrefs::Store::Store(Runtime& runtime)
    // The log is made first so that it outlives this store: the final save may log.
    : m_log(runtime.Service<LogHub>()), m_path(runtime.Options().dataPath / kFileName) {
    // No lock is needed, as no other thread can reach the store during construction.
    LoadFile();
}

PlayerPrefs::Store::~Store() {
    std::lock_guard lock(m_mutex);
    SaveLocked();
}

// Leaves m_dirty false in every case, so a broken file, or entries dropped from a good one, stay
// on disk until a later change is saved.
void PlayerPrefs::Store::LoadFile() {
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec)) return;
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // With exceptions off, bad or empty text gives a discarded value, which the next test catches.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!in || doc.is_discarded() || !doc.is_object()) {
        m_log.Write(LogType::Warning, "PlayerPrefs: " + m_path.string() + " is unreadable; starting empty");
        return;
    }
    // Keep only the value kinds this store writes; anything else is dropped.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        // The last clause looks at the raw unsigned value because the signed read can wrap:
        // 18446744073709551615 reads as -1 and would pass the first two.
        const bool isInt = v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                           v.get<std::int64_t>() <= std::numeric_limits<int>::max() &&
                           !(v.is_number_unsigned() && v.get<std::uint64_t>() > std::numeric_limits<int>::max());
        if (isInt || v.is_number_float() || v.is_string()) m_values[it.key()] = v;
    }
}

void PlayerPrefs::Store::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(m_mutex);
    m_values[std::string(key)] = std::string(value);
    m_dirty = true;
}

std::string PlayerPrefs::Store::GetString(std::string_view key, std::string_view def) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    // A key that holds another kind counts as absent here: after SetInt, GetString returns def.
    if (it != m_values.end() && it->is_string()) return it->get<std::string>();
    return std::string(def);
}

void PlayerPrefs::Store::SetInt(std::string_view key, int value) {
    std::lock_guard lock(m_mutex);
    m_values[std::string(key)] = value;
    m_dirty = true;
}

int PlayerPrefs::Store::GetInt(std::string_view key, int def) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    // The cast loses nothing, since SetInt and LoadFile admit only integers in int range.
    if (it != m_values.end() && it->is_number_integer()) return static_cast<int>(it->get<std::int64_t>());
    return def;
}

void PlayerPrefs::Store::SetFloat(std::string_view key, float value) {
    // JSON has no NaN or infinity: such a value would come back as nothing
    // after a restart, so it is refused now rather than lost later.
    if (!std::isfinite(value)) {
        m_log.Write(LogType::Warning, "PlayerPrefs: refusing a non-finite float for " + std::string(key));
        return;
    }
    std::lock_guard lock(m_mutex);
    // Widening to double is exact, so GetFloat returns the same float. A whole number is saved
    // with a decimal point, 2 as 2.0, and so loads again as a float.
    m_values[std::string(key)] = static_cast<double>(value);
    m_dirty = true;
}

float PlayerPrefs::Store::GetFloat(std::string_view key, float def) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it != m_values.end() && it->is_number_float()) return static_cast<float>(it->get<double>());
    return def;
}

bool PlayerPrefs::Store::HasKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values.find(key) != m_values.end();
}

void PlayerPrefs::Store::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    // Deleting an absent key leaves the mark alone and causes no write.
    if (m_values.erase(std::string(key)) > 0) m_dirty = true;
}

void PlayerPrefs::Store::DeleteAll() {
    std::lock_guard lock(m_mutex);
    // An empty object rather than null, because LoadFile rejects a document that is not an object.
    m_values = nlohmann::json::object();
    m_dirty = true;
}

bool PlayerPrefs::Store::Save() {
    std::lock_guard lock(m_mutex);
    return SaveLocked();
}

// The caller must hold m_mutex, which is not recursive. After a failed write m_dirty stays set, so
// the next save tries again.
bool PlayerPrefs::Store::SaveLocked() {
    if (!m_dirty) return true;
    // Values may hold bytes that are not UTF-8; replace them rather than fail the save.
    const std::string text = m_values.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (!WriteAtomically(m_path, text, error)) {
        m_log.Write(LogType::Warning, "PlayerPrefs: could not write " + m_path.string() + ": " + error);
        return false;
    }
    m_dirty = false;
    return true;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Current().SetString(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) { return Current().GetString(key, def); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int def) { return Current().GetInt(key, def); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Current().SetFloat(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float def) { return Current().GetFloat(key, def); }
bool PlayerPrefs::HasKey(std::string_view key) { return Current().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Current().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Current().DeleteAll(); }
// The result is dropped here, so a failed write shows only in the log.
void PlayerPrefs::Save() { Current().Save(); }

}  // namespace Engine
