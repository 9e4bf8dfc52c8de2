#pragma once
// What the reports (account sync, analytics, error reports) read of the
// layers above the backend, as hub values. Each layer publishes its value
// when its state is made (the session registry, the client state, the
// recording state) or its
// owner wakes (the experience library), and each question reads the state
// as it is when asked. Readers take the current value with ObjectSync::Get;
// no value means the layer has nothing yet, and every question then has the
// answer that layer gives before it has any state.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {
class GameObject;
}

namespace Zorvik {

class ClientGUID;

// This client's sessions. None: neither the session registry's nor the
// client's state was ever made, so this client hosts alone, spectates nothing
// and is in no session that could be killed or that events could start.
struct SessionPresence {
    // The active session as the account sync reports it.
    struct Active {
        std::optional<std::vector<std::uint8_t>> sessionID;  // none: the session has no id
        std::optional<std::string> originalSessionID;
        // Only a session the object layer holds says whether it takes joins.
        std::optional<bool> acceptingJoins;
        std::int32_t memberCount = 0;
    };

    std::function<bool()> isHost;
    std::function<bool()> isSpectator;
    // None while there is no active session.
    std::function<std::optional<Active>()> active;
    // The sessions an error report lists (all but the ignored ones).
    std::function<nlohmann::json()> sessions;
    std::function<bool()> randomMatches;
    std::function<bool()> online;
    std::function<std::int32_t()> spectatableMode;
    // The 16 bytes of this client's id.
    std::function<std::vector<std::uint8_t>()> myClientIDBytes;
    // The id of the object layer's active session; none without one.
    std::function<std::optional<std::vector<std::uint8_t>>()> objectSessionID;
    // Leaves a remote session for this client's own; whenBack runs once there.
    std::function<void(std::function<void()> whenBack)> quitRemoteSession;
    // Offers a due scheduled event through the scheduled-event connector,
    // made on host when there is none.
    std::function<void(Engine::GameObject* host, const std::string& event, const std::string& name,
                       const std::string& destination, const std::vector<std::string>& guests)>
        eventDue;

    static bool IsHost();
    static bool IsSpectator();
};

// This client's identity on the wire. None: no client state was made yet, so
// no key exchange has started either.
struct ClientPresence {
    // This client's id (one shared object per value) and its 16 bytes.
    std::function<const ClientGUID*()> myClientID;
    std::function<std::vector<std::uint8_t>()> myClientIDBytes;
    // The key exchange's public key of this client; none without one.
    std::function<std::optional<nlohmann::json>()> myPublicKey;
};

// Whether a recording is being played or made. None: neither.
struct RecordingPresence {
    std::function<bool()> playing;
    std::function<bool()> making;

    static bool IsPlaying();
    static bool IsMaking();
};

// The current experience. None: no experience library.
struct ExperiencePresence {
    // The current experience's id; none while no experience is current.
    std::function<std::optional<std::string>()> currentExperienceID;
    // Whether the current experience is a downloaded one that brings its own
    // packages (none are known as such before the library tells).
    std::function<bool()> currentIsDynamic;

    static std::optional<std::string> CurrentExperienceID();
    static bool CurrentIsDynamic();
};

}  // namespace Zorvik
