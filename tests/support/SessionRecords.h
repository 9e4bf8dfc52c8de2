#pragma once
// Session records as another client would announce them, for one-client
// session tests.

#include <memory>
#include <string>

#include "net/sessions/NetSession.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/SessionGUID.h"
#include "foundation/ProductVersion.h"

namespace ZorvikTest {

struct OtherHostOptions {
    std::string minVersion = Zorvik::ProductVersion::MAJOR_MINOR_VERSION();
    std::string experienceID = "Lounge";
    std::string hostName = "Remote";
    std::string hostAccount = "HOSTACCT";
};

// A session with id `id` whose only member, its host at index 0, is another
// client. Not yet known to the registry (NetSessions::AddSession).
inline std::shared_ptr<Zorvik::NetSession> OtherHostsSession(Zorvik::SessionGUID* id,
                                                            const OtherHostOptions& o = {}) {
    auto s = std::make_shared<Zorvik::NetSession>();
    s->info.m_sessionID = id;
    s->info.m_sessionMinProductVersion = o.minVersion;
    s->info.extra.experienceID = o.experienceID;
    s->info.m_hostClientIndex = 0;
    Zorvik::NetSession::MemberInfo host;
    host.m_clientID = Zorvik::ClientGUID::MakeNew("remote-host");
    host.m_clientIndex = 0;
    host.m_accountID = o.hostAccount;
    host.m_displayName = o.hostName;
    s->info.m_members.push_back(host);
    return s;
}

}  // namespace ZorvikTest
