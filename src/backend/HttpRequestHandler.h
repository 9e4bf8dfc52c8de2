#pragma once
// Base of the in-app HTTP server's routes. A route claims paths (Matches)
// and answers the verbs it serves; the others answer 405. The responder
// must be called exactly once, from any thread; a route that needs the main
// thread answers later through it.
//
// Routes are called on the server's threads: they must not touch engine
// objects there, nor wait there for the main thread (removing a route waits
// for the calls inside it). A route that answers at once, from what it holds
// or reads locally, says so (AnswersAtOnce) and is called on the server's
// event loop; any other is called on a route thread, where it may wait.

#include <functional>
#include <string>

#include "backend/HttpRequest.h"
#include "backend/HttpResponse.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class HttpRequestHandler : public BaseComponent {
public:
    using Responder = std::function<void(HttpResponse)>;

    explicit HttpRequestHandler(std::string description = {}) : pathDescription(std::move(description)) {}

    virtual bool Matches(const std::string& absolutePath) = 0;
    // True when every verb answers before it returns, without waiting for
    // another thread or a peer: then the server calls it on its event loop.
    virtual bool AnswersAtOnce() const { return false; }
    virtual void GET(const HttpRequest& request, const Responder& responder);
    virtual void PUT(const HttpRequest& request, const Responder& responder);
    virtual void POST(const HttpRequest& request, const Responder& responder);
    virtual void DELETE(const HttpRequest& request, const Responder& responder);

    // Calls the verb named by the method in any letter case; others get 405.
    void Dispatch(const HttpRequest& request, const Responder& responder);

    static void MethodNotAllowed(const Responder& responder) { responder(HttpResponse(405)); }
    static void BadRequest(const Responder& responder) { responder(HttpResponse(400)); }
    static void Unauthorized(const Responder& responder) { responder(HttpResponse(401)); }
    static void NotFound(const Responder& responder) { responder(HttpResponse(404)); }
    static void RangeNotSatisfiable(const Responder& responder) { responder(HttpResponse(416)); }

    const std::string pathDescription;

protected:
    // Leaves the server's routes before the route goes, once no connection
    // thread is inside it. A route that overrides this calls it.
    void OnDestroy() override;
};

}  // namespace Zorvik
