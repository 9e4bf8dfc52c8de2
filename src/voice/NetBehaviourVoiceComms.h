#pragma once
// Gives an avatar a voice. When the avatar's network identity starts, the
// owner's client adds a voice transmitter to the avatar and every other
// client a voice receiver on the avatar's head bone, both on the avatar's
// voice stream. It is also where the rest of the app reads an avatar's
// loudness (lip-sync, eyes, the level meter) and reaches the local
// microphones. Every query answers from whichever side exists, 0, null or
// false when the side it needs is missing.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "net/objects/NetBehaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "voice/IMicrophone.h"

namespace Zorvik {

class NetIdentity;
class NetVoiceReceive;
class NetVoiceTransmit;
class StreamGUID;
class ZorvikAvatar;

class NetBehaviourVoiceComms : public NetBehaviour {
public:
    // The receiver's object on an avatar without a head bone.
    static constexpr const char* kVoiceObjectName = "Voice";

    Engine::Ref<ZorvikAvatar> m_avatar;
    Engine::Ref<NetVoiceTransmit> m_transmitter;
    Engine::Ref<NetVoiceReceive> m_receiver;

    // The avatar's voice stream (registered as recordable on every call);
    // null without a session to name it.
    StreamGUID* GetAudioStreamID();
    float GetLoudness() const;
    bool HasMicrophone() const;
    // Null without a transmitter; else its microphones by priority (stable).
    std::optional<std::vector<std::shared_ptr<IMicrophone>>> GetAvailableMicrophones() const;
    std::shared_ptr<IMicrophone> GetCurrentMicrophone() const;
    bool AllowMicSwitch() const;
    // Switches the transmitter to `microphone` and calls back with the one
    // then in use. The switch is this behaviour's task, so the transmitter
    // stopping its own tasks does not end it; without a transmitter nothing
    // happens and the callback is never called.
    void SetMicrophone(std::shared_ptr<IMicrophone> microphone, std::function<void(std::shared_ptr<IMicrophone>)> callback);
    // From the transmitter as it goes: a switch still running in its frames ends.
    void TransmitterDestroyed(const NetVoiceTransmit* transmitter);

    // Also makes sure the live avatars can read voices (for the run).
    void Awake() override;

protected:
    void OnNetworkInit(NetIdentity* identity) override;
    void OnNetworkShutdown(NetIdentity* identity) override;

private:
    // What an earlier network life of a pooled avatar made goes.
    void DropEarlierSide();
    void InitTransmit(NetIdentity* identity);
    void InitReceive(NetIdentity* identity);

    struct MicSwitch {
        Engine::CoroutineHandle task;
        const NetVoiceTransmit* transmitter = nullptr;  // whose frames the task runs in
    };
    std::vector<MicSwitch> m_micSwitches;
};

}  // namespace Zorvik
