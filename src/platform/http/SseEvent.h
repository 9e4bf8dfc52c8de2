#pragma once
// One server-sent event as the stream delivers it.

#include <string>

namespace Engine {

struct SseEvent {
    std::string type = "message";  // the "event" field, "message" when absent
    std::string data;              // "data" lines joined by line feeds
    std::string lastEventId;       // the last "id" seen on the stream so far
};

}  // namespace Engine
