#pragma once
// AES-CBC as a stream: Init, any number of Update calls, Final. With padding
// on, Final adds (encrypt) or checks and strips (decrypt) PKCS7 padding.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crypto/OpenSslHandles.h"

namespace Engine {

class AesCbc {
public:
    static constexpr std::size_t kBlockSize = 16;

    AesCbc();

    // key: 16, 24 or 32 bytes; iv: 16 bytes.
    void Init(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv, bool encrypt, bool padding = true);
    // out must have room for in.size() + 16 bytes; returns the bytes written.
    std::size_t Update(std::span<const std::uint8_t> in, std::uint8_t* out);
    // out must have room for 16 bytes; returns the bytes written. Decrypting
    // with a wrong key or damaged data fails the padding check and throws.
    std::size_t Final(std::uint8_t* out);

private:
    CipherCtxPtr m_ctx;
};

}  // namespace Engine
