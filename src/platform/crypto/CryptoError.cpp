/*
 * Drains this thread's OpenSSL error queue, oldest entry first, into one text such as "what:
 * reason1; reason2"; with an empty queue the text is just `what`.
 */
#include "platform/crypto/CryptoError.h"

#include <openssl/err.h>

namespace Engine {

CryptoError CryptoError::FromOpenSsl(const std::string& what) {
    std::string text = what;
    unsigned long code;
    bool first = true;
    while ((code = ERR_get_error()) != 0) {
        char buf[256];
        ERR_error_string_n(code, buf, sizeof buf);
        text += first ? ": " : "; ";
        text += buf;
        first = false;
    }
    return CryptoError(text);
}

}  // namespace Engine
