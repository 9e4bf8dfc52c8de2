/*
 * Fills in a response and joins its head and body into one string. Serialize stores what it fills
 * in, so calling it again after changing the status or body would keep the first reason phrase and
 * length.
 */
#include "backend/HttpResponse.h"

#include "backend/Server.h"
#include "foundation/ProductVersion.h"

namespace Zorvik {

void HttpResponse::Text(std::string_view text) {
    Bytes = std::vector<std::uint8_t>(text.begin(), text.end());
    if (!headers.ContainsKey("Content-type")) headers.Set("Content-type", "text/plain");
}

std::string HttpResponse::ServerName() { return "Zorvik/" + ProductVersion::VERSION(); }

std::string HttpResponse::Serialize(const std::string& server) {
    // A status without a known phrase gets an empty one.
    if (!message) message = Server::StatusMessage(status).value_or(std::string());
    // An empty body still gets a length of 0; no body at all gets none.
    if (Bytes) {
        if (!headers.ContainsKey("Content-length")) headers.Set("Content-length", std::to_string(Bytes->size()));
        if (!headers.ContainsKey("Content-type")) headers.Set("Content-type", "application/octet-stream");
    }
    headers.Set("Connection", "close");
    headers.Set("Server", server);
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + *message + "\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    out += "\r\n";
    if (Bytes) out.append(Bytes->begin(), Bytes->end());
    return out;
}

}  // namespace Zorvik
