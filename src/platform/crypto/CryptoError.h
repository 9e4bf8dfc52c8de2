#pragma once
// Failure of a cryptographic operation. The text carries OpenSSL's reason when
// OpenSSL produced one, so logs say why (bad padding, wrong key, bad DER).

#include <stdexcept>
#include <string>

namespace Engine {

class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(const std::string& what) : std::runtime_error(what) {}

    // `what` followed by the reasons queued by OpenSSL on this thread; the
    // queue is emptied so that a later failure does not inherit them.
    static CryptoError FromOpenSsl(const std::string& what);
};

}  // namespace Engine
