/*
 * Prepares a home scene from a JSON description in the file cache, with Update moving it through
 * the states unready, unprepared, preparing and prepared. StartPreparing must come first, since
 * Update starts nothing while the state is unready. The host takes the file ID from its profile,
 * Update starts one load, and the load's callback hands the text to PrepareHome. A failed load or
 * a bad description also ends in prepared, so waiting on HasPrepared does not hang on them.
 * Afterwards Update watches for a change of host and may load the default experience.
 */
#include "experiences/Home.h"

#include <exception>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/SceneDefinition.h"
#include "filecache/FileCache.h"
#include "filecache/FileData.h"
#include "net/objects/NetObjects.h"
#include "net/objects/NetSyncTable.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Home, "Zorvik.Home", Engine::Field("homeFileID", &Zorvik::Home::homeFileID));
ZORVIK_NET_SYNC_FIELDS(Zorvik::Home, "Zorvik.Home", Zorvik::NetSync("homeFileID", &Zorvik::Home::homeFileID));

namespace Zorvik {

namespace {

std::string MyAccountID() {
    if (!Account::exists()) return {};
    return Account::instance()->id.value_or(std::string());
}

std::string HostAccountID(const NetSession& session) {
    const NetSession::MemberInfo* host = session.GetHost();
    return host ? host->m_accountID.value_or(std::string()) : std::string();
}

// "0, 1.5,-2" gives (0, 1.5, -2). std::stof skips leading spaces and throws on text without a
// number or out of float range. Fewer than three values throw here; further ones must parse but
// are ignored. PrepareHome catches these errors.
Engine::Vector3 ParseVector(const std::string& text) {
    std::vector<float> values;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        std::size_t used = 0;
        const float v = std::stof(part, &used);
        if (used == 0) throw std::invalid_argument("bad number '" + part + "'");
        values.push_back(v);
    }
    if (values.size() < 3) throw std::invalid_argument("expected three numbers in '" + text + "'");
    return Engine::Vector3(values[0], values[1], values[2]);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("bad hexadecimal digit");
}

}  // namespace

const char* Home::StateName(State s) {
    switch (s) {
        case State::unready: return "unready";
        case State::unprepared: return "unprepared";
        case State::preparing: return "preparing";
        case State::prepared: return "prepared";
    }
    return "unknown";
}

void Home::StartPreparing() {
    if (state != State::unready) {
        Engine::Debug::LogError(std::string("Told to start preparing but state was ") + StateName(state));
        return;
    }
    state = State::unprepared;
}

void Home::Update() {
    if (!NetObjects::exists()) return;
    NetSession* session = NetObjects::ActiveSession();
    if (!session) return;
    const std::string hostID = HostAccountID(*session);
    if (state == State::unprepared) {
        // Unknown IDs are empty strings, so the empty check keeps an unknown host from matching a
        // missing account.
        if (!hostID.empty() && hostID == MyAccountID() && Profile::exists() && Profile::instance()->IsReady()) {
            if (auto home = Profile::instance()->home()) {
                homeFileID = *home;
            } else {
                Engine::Debug::LogError("Tried to prepare home, but no home set");
                state = State::prepared;
                return;
            }
        }
        // A host whose profile is not ready keeps the state unprepared and tries again on the next
        // Update.
        if (homeFileID.empty()) {
            // A member other than the host cannot learn the host's home:
            // the scene's own sky and seats stand.
            if (hostID != MyAccountID() || hostID.empty()) state = State::prepared;
            return;
        }
        preparedHostID = hostID;
        // Set before the load, so a callback that runs at once can move on to prepared without
        // being overwritten, and later Updates start no second load.
        state = State::preparing;
        Engine::Debug::Log("Preparing Home: " + hostID + "/" + homeFileID);
        Engine::Ref<Home> self(this);
        FileCache::Load(Engine::Ref<Engine::GameObject>(gameObject()), homeFileID,
                        [self](const FileData*, const std::vector<std::uint8_t>* bytes) {
                            // The component may be gone when the bytes arrive, so the callback
                            // goes through a Ref and stops on null.
                            Home* home = self.get();
                            if (!home) return;
                            if (!bytes) {
                                Engine::Debug::LogError("Home file " + home->homeFileID + " failed to load");
                                home->state = State::prepared;
                                return;
                            }
                            home->PrepareHome(std::string(bytes->begin(), bytes->end()));
                        });
        return;
    }
    // Update fills preparedHostID only when a load starts. If the home of "A" was prepared and "B"
    // becomes host, B's instance sees "B" != "A" and leaves; a home that became prepared without a
    // load compares against an empty ID.
    if (state == State::prepared && !m_returning && hostID != preparedHostID && ExperienceSession::GetIsHost()) {
        const std::string fallback = ExperienceLibrary::defaultExperienceID();
        Engine::Debug::Log("Host switch or home failed to load, returning to " + fallback);
        // m_returning is set only when Load accepts, so a refused load is tried again on the next
        // Update.
        if (ExperienceLibrary::exists() && ExperienceLibrary::instance()->Load(fallback)) m_returning = true;
    }
}

void Home::PrepareHome(const std::string& text) {
    try {
        const auto json = nlohmann::json::parse(text);
        if (json.is_object()) {
            const std::string colour = json.at("sky").at("colour").get<std::string>();
            if (colour.size() < 6) throw std::invalid_argument("colour has fewer than three bytes");
            float rgb[3];
            // Two digits make one channel: "FF8000" gives 255, 128 and 0, so about 1, 0.5 and 0.
            // Characters after the sixth are ignored.
            for (int i = 0; i < 3; ++i)
                rgb[i] = static_cast<float>(HexDigit(colour[2 * i]) * 16 + HexDigit(colour[2 * i + 1])) / 255.0f;
            if (Head::exists())
                if (Engine::Camera* camera = Head::instance()->MonoCamera()) {
                    camera->clearFlags = Engine::CameraClearFlags::SolidColor;
                    camera->backgroundColor = Engine::Color(rgb[0], rgb[1], rgb[2], 1);
                }
            Engine::GameObject* data = Engine::GameObject::Find(SceneDefinition::kSceneObjectName);
            SceneDefinition* definition = data ? data->GetComponent<SceneDefinition>() : nullptr;
            const auto& seats = json.at("seats");
            if (definition && seats.is_array()) {
                // Seats pair with spawn points by index, and the shorter list ends the loop. A
                // spawn point without a transform is skipped together with its seat.
                for (std::size_t k = 0; k < seats.size() && k < definition->spawnPoints.size(); ++k) {
                    Engine::Transform* seat = definition->spawnPoints[k].centerOfSpawnPoint.get();
                    if (!seat) continue;
                    // Both vectors are parsed before the move, so a bad entry leaves its own seat
                    // alone. The sky and the seats before it keep their changes.
                    const Engine::Vector3 location = ParseVector(seats[k].at("location").get<std::string>());
                    const Engine::Vector3 direction = ParseVector(seats[k].at("direction").get<std::string>());
                    seat->SetPositionAndRotation(location, Engine::Quaternion::Euler(direction));
                }
            }
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("Home preparation failed: ") + e.what());
    }
    state = State::prepared;
}

}  // namespace Zorvik
