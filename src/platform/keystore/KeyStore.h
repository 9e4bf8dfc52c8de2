#pragma once
// The device's key store (a Runtime service): seals small secrets (tokens)
// for storage at rest with AES-256-GCM under a device key. The key is 32
// random bytes in the file "device.key" of the persistent data folder,
// readable and writable by its owner only; it is made on first use.
//
// Sealed text: "sealed1:" + Base64(IV (12 bytes) | ciphertext | tag (16 bytes)).
// A fresh random IV per seal, so sealing the same secret twice gives two
// different texts. Any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class AesGcm;
class Runtime;

class KeyStore {
public:
    static constexpr const char* kKeyFileName = "device.key";
    static constexpr std::string_view kSealedPrefix = "sealed1:";
    static constexpr std::size_t kKeySize_bytes = 32;
    static constexpr std::size_t kIvSize_bytes = 12;

    explicit KeyStore(Runtime& runtime);
    ~KeyStore();
    KeyStore(const KeyStore&) = delete;
    KeyStore& operator=(const KeyStore&) = delete;

    // Throws std::runtime_error when no device key can be read or made.
    std::string Seal(std::string_view secret);
    // The secret, or none when the text is not sealed, is damaged, or was
    // sealed under another device key.
    std::optional<std::string> Unseal(std::string_view sealed);
    static bool IsSealed(std::string_view text) noexcept { return text.starts_with(kSealedPrefix); }

    const std::filesystem::path& KeyPath() const noexcept { return m_path; }

private:
    AesGcm& Cipher();  // under m_mutex

    std::filesystem::path m_path;
    std::mutex m_mutex;
    std::unique_ptr<AesGcm> m_gcm;
};

}  // namespace Engine
