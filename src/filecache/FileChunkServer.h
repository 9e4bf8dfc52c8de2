#pragma once
// Peer route: one chunk of a file per request, in the chunk answer format
// (4-byte big-endian length, then the bytes). got=<hex bit set> names the
// chunks the caller holds (one is picked at random among the others the
// host holds); want=<i,j,...> names those it wants (one held is picked).
// Only files the host used in its active session are offered.

#include <regex>
#include <string>

#include "filecache/SessionRequestHandler.h"

namespace Zorvik {

class FileChunkServer : public SessionRequestHandler {
public:
    // File ids may hold '-', which \w alone would miss.
    static const std::regex& pathPattern();
    static const std::regex& gotPattern();
    static const std::regex& wantPattern();

    FileChunkServer() : SessionRequestHandler("/file/{fileID}/chunks?got=XXX") {}

    bool Matches(const std::string& path) override;
    // From the local cache, before returning.
    bool AnswersAtOnce() const override { return true; }
    void GET(const HttpRequest& request, const Responder& responder) override;
};

}  // namespace Zorvik
