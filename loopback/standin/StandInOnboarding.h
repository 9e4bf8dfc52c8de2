#pragma once
// The stand-in's e-mail sign-in: the mail request and its status.
//
//   POST /user/<id>/onboard/email                 authorised as <id>, form "email": 200
//        {"request": r} (a new request id); 400 for an address without "@"
//   GET  /user/<id>/onboard/email/status?request=r   authorised as <id>: 200 {"status": s},
//        s "pending" until the request is followed; 404 for an unknown request
//   GET  /onboard/email/follow?request=r         the link of the mail: the request's
//        status becomes "verified" (200 {}); 404 for an unknown request
//
// Tests script answers of their own with BackendStandIn::Script and follow a
// request with Follow (any status, "authorised" with its account's id and token).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/StandInArea.h"

namespace ZorvikTest {

class StandInOnboarding : public StandInArea {
public:
    struct MailRequest {
        std::string accountId;
        std::string email;
        std::string request;
        nlohmann::json status = {{"status", "pending"}};
        int statusQueries = 0;
    };

    explicit StandInOnboarding(BackendStandIn& backend) : StandInArea(backend) {}
    std::optional<ScriptedAnswer> Serve(const RecordedRequest& request) override;

    // Every mail asked for, in order.
    std::vector<MailRequest> Mails() const;
    // The next status answers of a request: the whole JSON object.
    void Follow(const std::string& request, nlohmann::json status);

private:
    std::vector<MailRequest> m_mails;
};

}  // namespace ZorvikTest
