#pragma once
// The stand-in's link mails: the user asks the backend to e-mail them the
// feedback link or the terms and conditions link.
//
//   POST /user/<id>/feedback/link   authorised as <id>, form feedback=true: 200 {}
//   POST /user/<id>/tandc/link      authorised as <id>, form TAndC=true: 200 {}
// Another caller gets 401; a body that is not that one form field, 400.

#include <optional>
#include <string>
#include <vector>

#include "standin/StandInArea.h"

namespace ZorvikTest {

class StandInLinkMail : public StandInArea {
public:
    struct Mail {
        std::string accountId;
        std::string kind;  // "feedback" or "tandc"
        std::string body;  // the form as received
    };

    explicit StandInLinkMail(BackendStandIn& backend) : StandInArea(backend) {}
    std::optional<ScriptedAnswer> Serve(const RecordedRequest& request) override;

    // Every mail asked for and accepted, in order of arrival.
    std::vector<Mail> Mails() const;

private:
    std::vector<Mail> m_mails;
};

}  // namespace ZorvikTest
