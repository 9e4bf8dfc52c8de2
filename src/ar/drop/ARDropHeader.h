#pragma once
// The description of a saved drop: its name, the avatar definition that
// performs it, where on earth it is pinned and the file id of its recording
// in the file cache. Written and read as a JSON object; nothing fills the
// geographic fields yet (their units are open until a producer exists).

#include <string>

#include <nlohmann/json.hpp>

namespace Zorvik {

struct ARDropHeader {
    std::string m_name;
    std::string m_avatarDefinition;
    float m_latitude = 0;
    float m_longitude = 0;
    float m_heading = 0;
    float m_height = 0;
    std::string m_recordingID;

    // The seven keys, each from its field (the writer sorts the keys).
    nlohmann::json toJSON() const;
    // Reads the keys in order; on the first that fails (missing or of the
    // wrong type) logs the error, names the header "???", empties its
    // recording id and keeps what was read before.
    static ARDropHeader fromJSON(const nlohmann::json& json);
};

}  // namespace Zorvik
