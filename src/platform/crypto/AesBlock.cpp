/*
 * Runs single AES blocks through OpenSSL's ECB mode, which for one block is the bare cipher.
 * Encrypt and Decrypt differ only in the flag given to Run, which makes a fresh context per call
 * and keeps no state.
 */
#include "platform/crypto/AesBlock.h"

#include "platform/crypto/CryptoAlgorithms.h"
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/OpenSslHandles.h"

namespace Engine {

namespace {
AesBlock::Block Run(std::span<const std::uint8_t> key, const AesBlock::Block& in, bool encrypt) {
    const EVP_CIPHER* cipher = CryptoAlgorithms::AesEcb(key.size());
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1)
        throw CryptoError::FromOpenSsl("AES block set-up");
    // With padding on, decryption would hold back the block until a final call and n would be 0.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    AesBlock::Block out{};
    int n = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) != 1 || n != 16)
        throw CryptoError::FromOpenSsl("AES block");
    return out;
}
}  // namespace

AesBlock::Block AesBlock::Encrypt(std::span<const std::uint8_t> key, const Block& in) { return Run(key, in, true); }
AesBlock::Block AesBlock::Decrypt(std::span<const std::uint8_t> key, const Block& in) { return Run(key, in, false); }

}  // namespace Engine
