// The transmitter's microphone: which one it takes and at which format.
// The device's capture devices are those the engine lists (EngineMicrophone
// over Engine::Microphone); the Android device list and switching build on
// the same IMicrophone list here.

#include "platform/audio/Microphone.h"
#include "platform/engine/Debug.h"
#include "voice/EngineMicrophone.h"
#include "voice/NetVoiceTransmit.h"

namespace Zorvik {

void NetVoiceTransmit::PrepMicAndStart(bool startUponDetection) {
    (void)startUponDetection;
    std::vector<std::shared_ptr<IMicrophone>> found;
    const auto devices = Engine::Microphone::devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        std::shared_ptr<IMicrophone> kept;
        if (AvailableMicrophones)
            for (const auto& m : *AvailableMicrophones)
                if (m && m->GetMicrophoneName() == devices[i]) kept = m;
        found.push_back(kept ? kept : std::make_shared<EngineMicrophone>(static_cast<int>(i)));
    }
    AvailableMicrophones = std::move(found);
    if (AvailableMicrophones->empty()) return;
    microphone = AvailableMicrophones->front();
    PrepareToTransmit(SetOpusQuality());
    m_prepared = true;
}

NetVoice::PacketFormat NetVoiceTransmit::SetOpusQuality() {
    Engine::Debug::Log("Setting Opus Quality");
    int lowest = 0, highest = 0;
    if (microphone) Engine::Microphone::GetDeviceCaps(microphone->GetMicrophoneName(), lowest, highest);
    // A device that lists no rates takes every rate.
    if (lowest == 0 && highest == 0) {
        lowest = 8000;
        highest = 48000;
    }
    if (lowest >= 0 && (highest == 0 || highest >= 48000)) return NetVoice::PacketFormat::opus48k;
    if (highest >= 24000) return NetVoice::PacketFormat::opus24k;
    if (highest >= 16000) return NetVoice::PacketFormat::opus16k;
    return NetVoice::PacketFormat::opus8k;
}

}  // namespace Zorvik
