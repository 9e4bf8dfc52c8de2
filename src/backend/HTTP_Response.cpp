/*
 * Reads the request's outcome on demand. Body and status are touched only after hasResponse, which
 * implies a finished request and therefore a non-null clientResponse.
 */
#include "backend/HTTP_Response.h"

#include "backend/HTTP_Request.h"
#include "platform/http/HttpClientResponse.h"

namespace Zorvik {

int HTTP_Response::status() const { return m_request.hasResponse() ? m_request.clientResponse()->status : 0; }

std::optional<std::vector<std::uint8_t>> HTTP_Response::Bytes() const {
    if (!m_request.hasResponse()) return std::nullopt;
    return m_request.clientResponse()->body;
}

std::optional<std::string> HTTP_Response::Text() const {
    if (!m_request.hasResponse()) return std::nullopt;
    const auto& body = m_request.clientResponse()->body;
    return std::string(body.begin(), body.end());
}

const HTTP_Headers& HTTP_Response::headers() const {
    // Nothing is cached before the request is done, so an early call gets the shared empty set and
    // a later one still builds the real headers. A failed request caches an empty set.
    if (!m_headers && m_request.isDone()) {
        m_headers.emplace();
        if (m_request.hasResponse()) m_headers->GetFrom(*m_request.clientResponse());
    }
    static const HTTP_Headers kNone;
    return m_headers ? *m_headers : kNone;
}

}  // namespace Zorvik
