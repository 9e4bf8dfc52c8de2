#pragma once
// Identifier of a relay stream: MD5 of a name and a compatibility string, and
// for a stream of a session or a client, of the prefix ids too. A derived id
// keeps bytes 12 to 15 of its first prefix id, which choose the relay, so all
// streams of one session (or one client) pass through the same relay; it is
// recomputed whenever a prefix id changes value.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/GUID.h"

namespace Zorvik {

class StreamGUID : public GUID {
public:
    // A new, empty identifier (entered into the set of all identifiers by its
    // constructor). Only GUID::NewGUID calls it.
    static std::unique_ptr<StreamGUID> FactoryNew();

    // This build's compatibility string, part of content stream names.
    static std::string STREAM_COMPATIBILITY_STRING();

    // The stream whose bytes are MD5 of name followed directly by compatibility.
    static StreamGUID* GetGlobal(std::string_view name, std::string_view compatibility);
    // The stream derived from one prefix id; its m_sessionPrefixGuid names it.
    static StreamGUID* Get(GUID* prefix, std::string_view name, std::string_view compatibility);
    // The stream derived from prefix ids in order (at least one, none null;
    // std::invalid_argument otherwise).
    static StreamGUID* Get(const std::vector<GUID*>& prefixes, std::string_view name, std::string_view compatibility);

    // The value a derived id has for these inputs (under remaps when given).
    static GuidData Derive(const std::vector<GUID*>& prefixes, std::string_view name, std::string_view compatibility,
                           const GUIDRemaps* remaps);
};

}  // namespace Zorvik
