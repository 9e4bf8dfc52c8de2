#pragma once
// Peer route: a file's metadata (FileData JSON), for files the host used in
// its active session.

#include <regex>
#include <string>

#include "filecache/SessionRequestHandler.h"

namespace Zorvik {

class FileMetadataServer : public SessionRequestHandler {
public:
    static const std::regex& pathPattern();

    FileMetadataServer() : SessionRequestHandler("/file/{fileID}/metadata") {}

    bool Matches(const std::string& path) override;
    // From the local cache, before returning.
    bool AnswersAtOnce() const override { return true; }
    void GET(const HttpRequest& request, const Responder& responder) override;
};

}  // namespace Zorvik
