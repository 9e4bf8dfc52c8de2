/*
 * Converts a drop's header to a JSON object and back. Both directions must use the same key names,
 * or a saved header no longer reads back.
 */
#include "ar/drop/ARDropHeader.h"

#include <exception>

#include "platform/engine/Debug.h"

namespace Zorvik {

nlohmann::json ARDropHeader::toJSON() const {
    nlohmann::json j = nlohmann::json::object();
    j["Name"] = m_name;
    j["AV2Def"] = m_avatarDefinition;
    // A double holds every float exactly, so the value read back as float is unchanged.
    j["lat"] = static_cast<double>(m_latitude);
    j["lon"] = static_cast<double>(m_longitude);
    j["heading"] = static_cast<double>(m_heading);
    j["height"] = static_cast<double>(m_height);
    j["recordID"] = m_recordingID;
    return j;
}

ARDropHeader ARDropHeader::fromJSON(const nlohmann::json& json) {
    ARDropHeader header;
    // A missing key or wrong type throws and ends the reading: without "heading", the avatar
    // definition, latitude and longitude are kept while heading and height stay 0.
    try {
        header.m_name = json.at("Name").get<std::string>();
        header.m_avatarDefinition = json.at("AV2Def").get<std::string>();
        header.m_latitude = json.at("lat").get<float>();
        header.m_longitude = json.at("lon").get<float>();
        header.m_heading = json.at("heading").get<float>();
        header.m_height = json.at("height").get<float>();
        header.m_recordingID = json.at("recordID").get<std::string>();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Failed to load SkeldaHeader from JSON:\n") + e.what());
        header.m_name = "???";
        header.m_recordingID.clear();
    }
    return header;
}

}  // namespace Zorvik
