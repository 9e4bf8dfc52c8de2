#pragma once
// A recording playing in the current runtime, for the layers that ask the
// recorder while one plays (spectator rules, the recording client's version,
// avatars carried in the recording): the recorder placed from its shipped
// template and the player's own component added to its object, with the
// recording client's version and whether the recording carries its avatars
// (as the player reads them from a header). Its task is not started: nothing is injected
// and no session changes, so a test drives the layers itself. The playback
// ends when this goes (or at End).
//
//   ZorvikTest::Playback playing("2.6.3");
//   ... RelayRecord::IsPlayingRecording() is true, the client version 2.6.3 ...
//   playing.End();

#include <optional>
#include <string>

#include "foundation/ProductVersion.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "recording/RelayRecord.h"
#include "recording/RelaySessionPlayback.h"
#include "Recording.h"

namespace ZorvikTest {

class Playback {
public:
    // A recording made by that client version; one carrying its avatars'
    // definitions unless told otherwise.
    explicit Playback(std::string clientVersion = Zorvik::ProductVersion::VERSION(), bool embeddedAvatars = true) {
        if (Engine::Resources::Load<Engine::Template>("System/RelayRecord")) {
            PlaceRecorder();
        } else if (!Zorvik::RelayRecord::exists()) {
            // A runtime without the app's resources: the recorder alone.
            auto* obj = Engine::GameObject::Create("RelayRecord");
            Engine::Object::DontDestroyOnLoad(obj);
            obj->AddComponent<Zorvik::RelayRecord>();
        }
        m_component = Zorvik::RelayRecord::instance()->gameObject()->AddComponent<Zorvik::RelaySessionPlayback>();
        m_component->OrbiqClientVersion = std::move(clientVersion);
        m_component->recordingHasEmbeddedAvatars = embeddedAvatars;
    }
    ~Playback() { End(); }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Removes the player's component at once.
    void End() {
        if (!m_component) return;
        if (Zorvik::RelayRecord::Playback() == m_component) Engine::Object::DestroyImmediate(m_component);
        m_component = nullptr;
    }

private:
    Zorvik::RelaySessionPlayback* m_component = nullptr;
};

}  // namespace ZorvikTest
