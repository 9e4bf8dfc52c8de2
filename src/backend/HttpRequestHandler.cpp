/*
 * Turns a request's method into a call on one of four verb methods, each of which answers 405
 * until a derived route overrides it.
 */
#include "backend/HttpRequestHandler.h"

#include <cctype>

#include "backend/HttpServer.h"

namespace Zorvik {

void HttpRequestHandler::GET(const HttpRequest&, const Responder& responder) { MethodNotAllowed(responder); }
void HttpRequestHandler::PUT(const HttpRequest&, const Responder& responder) { MethodNotAllowed(responder); }
void HttpRequestHandler::POST(const HttpRequest&, const Responder& responder) { MethodNotAllowed(responder); }
void HttpRequestHandler::DELETE(const HttpRequest&, const Responder& responder) { MethodNotAllowed(responder); }

void HttpRequestHandler::OnDestroy() {
    // Remove takes the route out of the table and then blocks until calls already inside it have
    // left, so destroying a route from within its own verb would wait for itself.
    if (HttpServer::exists()) HttpServer::instance()->Remove(this);
}

void HttpRequestHandler::Dispatch(const HttpRequest& request, const Responder& responder) {
    std::string method = request.method;
    // toupper is undefined for negative values, which a plain char can hold.
    for (char& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (method == "GET")
        GET(request, responder);
    else if (method == "PUT")
        PUT(request, responder);
    else if (method == "POST")
        POST(request, responder);
    else if (method == "DELETE")
        DELETE(request, responder);
    else
        MethodNotAllowed(responder);
}

}  // namespace Zorvik
