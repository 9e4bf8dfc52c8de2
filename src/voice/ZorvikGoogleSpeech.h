#pragma once
// Developer tool: while the R key is held it collects the local user's voice
// frames from the transmitter; on release it sends them as a 16-bit mono WAV
// to the cloud speech service's synchronous recognition and shows the best
// transcript and its confidence in a dialog.
//
// The service's base address and key are settings, each the first set of:
// the device description ("settings.speechURL", which --speech-url sets,
// and "settings.speechKey"), the environment ("ZORVIK_SPEECH_URL",
// "ZORVIK_SPEECH_KEY"); neither has a default. Without both it logs once that
// it is not configured and sends nothing. The key travels only in the API-key request header,
// never in a URL or the log; the log holds no recorded voice, only counts.
// Each recording starts empty, so a request carries only its own speech.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/http/HttpOperation.h"

namespace Zorvik {

class ZorvikGoogleSpeech : public Singleton<ZorvikGoogleSpeech> {
public:
    // Names as the service spells them.
    enum class SupportedEncoding {
        LINEAR16 = 0,
        FLAC = 1,
        MULAW = 2,
        AMR = 3,
        AMR_WB = 4,
        OGG_OPUS = 5,
        SPEEX_WITH_HEADER_BYTE = 6,
        ENCODING_UNSPECIFIED = 7,
    };
    static const char* EncodingName(SupportedEncoding encoding);

    static constexpr const char* kRecognizePath = "/v1/speech:recognize";
    static constexpr const char* kKeyHeader = "X-Goog-Api-Key";
    // Caps what a held key can make us keep: the service takes at most a
    // minute of audio per synchronous request (a minute at 48 kHz).
    static constexpr std::size_t kMaxSamples = 60 * 48000;
    static constexpr int kRequestTimeout_s = 30;

    // The settings; empty when none is set.
    static std::string ServiceAddress();
    static std::string ServiceKey();

    std::vector<float> m_samples;

    void StartRecording();
    void UpdateSamples(std::span<const float> samples);
    void EndRecording();
    void RunSynchonousSpeechRecognition(const std::vector<std::uint8_t>& wav, int rate, SupportedEncoding encoding);
    static std::vector<std::uint8_t> GetJSONAsBytes(SupportedEncoding encoding, int rate,
                                                    std::span<const std::uint8_t> wav);
    // Null response: the request got no answer at all.
    void RequestFinished(const Engine::HttpOperationPtr& request, const Engine::HttpClientResponse* response);

    bool recording() const noexcept { return m_recording; }

    void Update() override;

protected:
    void Teardown() override;

private:
    void Unsubscribe();

    bool m_recording = false;
    bool m_warnedNotConfigured = false;
};

}  // namespace Zorvik
