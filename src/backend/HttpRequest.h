#pragma once
// One request received by the in-app HTTP server. The body is never read.

#include <string>

#include "backend/HTTP_Headers.h"

namespace Zorvik {

class HttpRequest {
public:
    std::string uri;     // "http://" + host + request target
    std::string method;  // as sent
    HTTP_Headers headers;  // every header but "Host"
    // The target's path without query or fragment. Routes are chosen by
    // this, never by the peer's "Host" text, which may hold anything.
    std::string path;
    // The connection's peer as dotted IPv4, empty when unknown. Unlike the
    // headers this is not the peer's own word.
    std::string remoteAddress;
};

}  // namespace Zorvik
