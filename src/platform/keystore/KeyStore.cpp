/*
 * Encrypts short strings under a random key kept in a file in the runtime's data directory, and
 * decrypts them again. The key is loaded or created on the first Seal, or the first Unseal whose
 * input is well formed, and the cipher built from it is then reused. Creation writes a temporary
 * file and links it into place, so that instances starting together end up with the same key. A
 * mutex covers the cipher and its lazy setup.
 */
#include "platform/keystore/KeyStore.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/crypto/AesGcm.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// Missing leads straight to a new key, while Damaged first moves the existing file out of the way.
// The key buffer is meaningful only with Read.
enum class KeyFile { Missing, Read, Damaged };

// Reads the key; tightens a file others could read to owner-only.
KeyFile ReadKey(const fs::path& path, std::vector<std::uint8_t>& key) {
    // With O_NOFOLLOW a symbolic link at this path fails to open and counts as Damaged, not
    // Missing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? KeyFile::Missing : KeyFile::Damaged;
    struct stat st {};
    KeyFile result = KeyFile::Damaged;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The mask picks the group and other bits: mode 0644 gives 044 and is tightened, 0600
        // gives 0 and is left alone.
        if ((st.st_mode & 077) != 0) {
            if (::fchmod(fd, 0600) == 0)
                Debug::LogWarning("KeyStore: the device key could be read by others; it is now owner-only");
        }
        if (st.st_size == static_cast<off_t>(KeyStore::kKeySize_bytes)) {
            key.assign(KeyStore::kKeySize_bytes, 0);
            std::size_t got = 0;
            // read may deliver fewer bytes than asked for, so it repeats until the key is full; an
            // early end of file leaves the result Damaged.
            while (got < key.size()) {
                const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            if (got == key.size()) result = KeyFile::Read;
        }
    }
    ::close(fd);
    return result;
}

// Writes key to a private temporary file beside path; returns its name.
fs::path WriteTemporary(const fs::path& path, const std::vector<std::uint8_t>& key) {
    // Process id and buffer address keep simultaneous writers apart, and O_EXCL makes the open
    // fail if the name exists anyway.
    const fs::path tmp = path.string() + ".tmp." + std::to_string(::getpid()) + "." +
                         std::to_string(reinterpret_cast<std::uintptr_t>(&key));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::runtime_error("KeyStore: cannot create " + tmp.string() + ": " + std::strerror(errno));
    std::size_t put = 0;
    while (put < key.size()) {
        const ssize_t n = ::write(fd, key.data() + put, key.size() - put);
        if (n <= 0) break;
        put += static_cast<std::size_t>(n);
    }
    // The bytes are flushed before the caller links the file to its final name, so that name does
    // not appear ahead of its content.
    const bool ok = put == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("KeyStore: cannot write the device key");
    }
    return tmp;
}

}  // namespace

KeyStore::KeyStore(Runtime& runtime) : m_path(runtime.Options().dataPath / kKeyFileName) {}

KeyStore::~KeyStore() = default;

// Call with m_mutex held, as Seal and Unseal do: m_gcm is tested and set here without a lock of
// its own.
AesGcm& KeyStore::Cipher() {
    if (m_gcm) return *m_gcm;
    std::error_code ec;
    // The error is not examined here; if the directory is still absent, WriteTemporary throws.
    fs::create_directories(m_path.parent_path(), ec);

    std::vector<std::uint8_t> key;
    KeyFile state = ReadKey(m_path, key);
    if (state == KeyFile::Damaged) {
        Debug::LogWarning("KeyStore: the device key is damaged; making a new one (secrets sealed under the old key are lost)");
        // The final name must be free for link below. Renaming keeps the old bytes for inspection,
        // and removal is the fallback.
        fs::rename(m_path, m_path.string() + ".damaged", ec);
        if (ec) fs::remove(m_path, ec);
    }
    if (state != KeyFile::Read) {
        key = SecureRandom::Bytes(kKeySize_bytes);
        const fs::path tmp = WriteTemporary(m_path, key);
        // link() never replaces: when another instance made a key meanwhile, use theirs.
        if (::link(tmp.c_str(), m_path.c_str()) != 0) {
            // Saved at once, because unlink may overwrite errno.
            const int error = errno;
            ::unlink(tmp.c_str());
            OPENSSL_cleanse(key.data(), key.size());
            if (error != EEXIST || ReadKey(m_path, key) != KeyFile::Read)
                throw std::runtime_error("KeyStore: cannot store the device key in " + m_path.string());
        } else {
            ::unlink(tmp.c_str());
        }
    }
    m_gcm = std::make_unique<AesGcm>(key);
    OPENSSL_cleanse(key.data(), key.size());
    return *m_gcm;
}

std::string KeyStore::Seal(std::string_view secret) {
    std::lock_guard lock(m_mutex);
    AesGcm& gcm = Cipher();
    // The layout is IV, ciphertext, tag. GCM ciphertext is as long as its plaintext, so the size
    // is known up front and Unseal can split the bytes by length alone.
    std::vector<std::uint8_t> out(kIvSize_bytes + secret.size() + AesGcm::kTagSize);
    // GCM must not reuse an IV under one key, so each call draws a new one; sealing the same text
    // twice therefore gives different results.
    SecureRandom::Fill(std::span(out.data(), kIvSize_bytes));
    gcm.Encrypt(std::span(out.data(), kIvSize_bytes),
                std::span(reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size()),
                out.data() + kIvSize_bytes, out.data() + kIvSize_bytes + secret.size());
    return std::string(kSealedPrefix) + Base64::Encode(out);
}

std::optional<std::string> KeyStore::Unseal(std::string_view sealed) {
    if (!IsSealed(sealed)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = Base64::Decode(sealed.substr(kSealedPrefix.size()));
    } catch (const CryptoError&) {
        return std::nullopt;
    }
    // Shorter input would make the unsigned subtraction below wrap to a huge size. Exactly this
    // length is valid and stands for an empty string.
    if (bytes.size() < kIvSize_bytes + AesGcm::kTagSize) return std::nullopt;
    const std::size_t cipherSize = bytes.size() - kIvSize_bytes - AesGcm::kTagSize;
    std::string plain(cipherSize, '\0');
    std::lock_guard lock(m_mutex);
    // Malformed input has returned by now without touching the key file. Cipher can still throw,
    // so not every failure comes back as nullopt.
    AesGcm& gcm = Cipher();
    const bool ok = gcm.Decrypt(std::span(bytes.data(), kIvSize_bytes), std::span(bytes.data() + kIvSize_bytes, cipherSize),
                                std::span(bytes.data() + kIvSize_bytes + cipherSize, AesGcm::kTagSize),
                                reinterpret_cast<std::uint8_t*>(plain.data()));
    if (!ok) {
        // GCM may write output before the tag check fails, so the unverified text is wiped and not
        // returned.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

}  // namespace Engine
