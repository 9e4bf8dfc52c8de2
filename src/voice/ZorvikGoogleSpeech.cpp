/*
 * Records the local microphone while the R key is held and, on release, sends the recording to a
 * speech recognition service and shows the answer in a dialog. The key drives a subscription to
 * the voice transmitter's sample frames, which gather in one buffer; the release turns that buffer
 * into a WAV, wraps it in a JSON body and posts it. The answer is handled in a completion
 * callback, which may find the component already gone.
 */
#include "voice/ZorvikGoogleSpeech.h"

#include <cstdlib>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/DetectCulture.h"
#include "foundation/DialogBoxParams.h"
#include "foundation/Handler.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Runtime.h"
#include "platform/http/HttpClient.h"
#include "platform/input/Input.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/DialogBox.h"
#include "voice/AudioFileUtility.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ZorvikGoogleSpeech, "Zorvik.ZorvikGoogleSpeech");

namespace Zorvik {

namespace {

// The device description wins, and the environment variable is read only when that gives nothing.
// getenv returns null for an unset variable, which a std::string must not be assigned from, hence
// the check. With neither source the result is empty.
std::string Setting(const char* path, const char* environment) {
    std::string value = Engine::Runtime::Get().Service<Engine::DeviceDescription>().GetString(path);
    if (value.empty())
        if (const char* env = std::getenv(environment)) value = env;
    return value;
}

// Invalid UTF-8 is replaced instead of making dump throw. A string value comes out with its quotes
// and escapes, ready to be placed in a JSON document.
std::string JsonText(const nlohmann::json& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

const char* ZorvikGoogleSpeech::EncodingName(SupportedEncoding encoding) {
    switch (encoding) {
        case SupportedEncoding::LINEAR16: return "LINEAR16";
        case SupportedEncoding::FLAC: return "FLAC";
        case SupportedEncoding::MULAW: return "MULAW";
        case SupportedEncoding::AMR: return "AMR";
        case SupportedEncoding::AMR_WB: return "AMR_WB";
        case SupportedEncoding::OGG_OPUS: return "OGG_OPUS";
        case SupportedEncoding::SPEEX_WITH_HEADER_BYTE: return "SPEEX_WITH_HEADER_BYTE";
        case SupportedEncoding::ENCODING_UNSPECIFIED: return "ENCODING_UNSPECIFIED";
    }
    return "ENCODING_UNSPECIFIED";
}

std::string ZorvikGoogleSpeech::ServiceAddress() {
    // Trailing slashes go before the request path is appended. A value made only of slashes ends
    // up empty and counts as not configured.
    std::string url = Setting("settings.speechURL", "ZORVIK_SPEECH_URL");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string ZorvikGoogleSpeech::ServiceKey() { return Setting("settings.speechKey", "ZORVIK_SPEECH_KEY"); }

void ZorvikGoogleSpeech::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::R)) StartRecording();
    if (Engine::Input::GetKeyUp(Engine::KeyCode::R)) EndRecording();
}

void ZorvikGoogleSpeech::Teardown() {
    // The subscription points at this object, so it is removed before the base class tears the
    // component down.
    Unsubscribe();
    Singleton<ZorvikGoogleSpeech>::Teardown();
}

void ZorvikGoogleSpeech::StartRecording() {
    // Each request carries only its own recording.
    m_samples.clear();
    // m_recording mirrors the subscription: a second start empties the buffer but does not
    // subscribe again.
    if (m_recording) return;
    NetVoiceTransmit::AddSamplesChanged(MakeHandler(this, &ZorvikGoogleSpeech::UpdateSamples));
    m_recording = true;
}

void ZorvikGoogleSpeech::UpdateSamples(std::span<const float> samples) {
    // The inner min keeps the unsigned subtraction from wrapping. If kMaxSamples were 1000 with
    // 900 held, a frame of 160 would add its first 100 samples, and later frames none.
    const std::size_t room = kMaxSamples - std::min(m_samples.size(), kMaxSamples);
    m_samples.insert(m_samples.end(), samples.begin(), samples.begin() + std::min(room, samples.size()));
}

void ZorvikGoogleSpeech::Unsubscribe() {
    if (!m_recording) return;
    // The handler has to name the same object and method as the one added in StartRecording.
    NetVoiceTransmit::RemoveSamplesChanged(MakeHandler(this, &ZorvikGoogleSpeech::UpdateSamples));
    m_recording = false;
}

void ZorvikGoogleSpeech::EndRecording() {
    // Read before Unsubscribe clears it, so a key release with no recording behind it sends
    // nothing.
    const bool wasRecording = m_recording;
    Unsubscribe();
    if (!wasRecording) return;
    auto* transmitter = Head::exists() ? dynamic_cast<NetVoiceTransmit*>(Head::instance()->Transmitter()) : nullptr;
    // No local transmitter: no frames and no rate, so nothing to send.
    if (!transmitter || transmitter->m_recordFrequency <= 0) return;
    // One rate serves both the WAV and the request's sampleRateHertz, so the two agree.
    const int rate = transmitter->m_recordFrequency;
    const auto wav = AudioFileUtility::GetBytes(m_samples, rate, AudioFileUtility::SupportedFormats::WAV);
    if (wav) RunSynchonousSpeechRecognition(*wav, rate, SupportedEncoding::LINEAR16);
}

std::vector<std::uint8_t> ZorvikGoogleSpeech::GetJSONAsBytes(SupportedEncoding encoding, int rate,
                                                             std::span<const std::uint8_t> wav) {
    std::string text;
    text += "{\n";
    text += "\"config\": {\n";
    text += std::string("\"encoding\" : \"") + EncodingName(encoding) + "\",\n";
    text += "\"sampleRateHertz\" : " + std::to_string(rate) + ",\n";
    // A well-formed language tag reads the same escaped; anything else cannot break the document.
    text += "\"languageCode\" : " + JsonText(DetectCulture::GetLanguageCode()) + "\n";
    text += "},\n";
    text += "\"audio\" : {\n";
    text += "\"content\" : \"" + Engine::Base64::Encode(wav) + "\"\n";
    text += "}\n";
    text += "}";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void ZorvikGoogleSpeech::RunSynchonousSpeechRecognition(const std::vector<std::uint8_t>& wav, int rate,
                                                        SupportedEncoding encoding) {
    const std::string key = ServiceKey();
    const std::string address = ServiceAddress();
    if (key.empty() || address.empty()) {
        // The warning is given once per component, while later recordings are still dropped here
        // as long as a setting is missing.
        if (!m_warnedNotConfigured)
            Engine::Debug::LogWarning(
                "ZorvikGoogleSpeech: the speech service is not configured (settings.speechURL and settings.speechKey, "
                "or ZORVIK_SPEECH_URL and ZORVIK_SPEECH_KEY); nothing is sent");
        m_warnedNotConfigured = true;
        return;
    }
    Engine::HttpClientRequest request;
    request.method = Engine::HttpMethod::Post;
    request.url = address + kRecognizePath;
    request.headers = {{"Content-Type", "application/json; charset=utf-8"}, {kKeyHeader, key}};
    request.hasBody = true;
    request.body = GetJSONAsBytes(encoding, rate, wav);
    request.timeout_s = kRequestTimeout_s;
    // Counted only for the log, at two bytes per 16-bit sample: 3200 bytes after the header are
    // 1600 samples. The comparison keeps the unsigned subtraction from wrapping on a shorter
    // input.
    const std::size_t samples = wav.size() > AudioFileUtility::kHeader_bytes ? (wav.size() - AudioFileUtility::kHeader_bytes) / 2 : 0;
    Engine::Debug::Log("Speech request: " + std::to_string(samples) + " samples at " + std::to_string(rate) + " Hz, " +
                       std::to_string(request.body.size()) + " bytes");
    Engine::HttpOperationPtr op = Engine::Runtime::Get().Service<Engine::HttpClient>().Send(std::move(request));
    Engine::Ref<ZorvikGoogleSpeech> self(this);
    // The operation is held weakly because it keeps this callback; a shared pointer would make it
    // own itself. self is tested because the component can be destroyed before the answer comes.
    op->OnCompleted([self, weak = std::weak_ptr<Engine::HttpOperation>(op)] {
        auto done = weak.lock();
        if (!self || !done) return;
        try {
            self->RequestFinished(done, done->response().responded ? &done->response() : nullptr);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    });
}

void ZorvikGoogleSpeech::RequestFinished(const Engine::HttpOperationPtr& request,
                                         const Engine::HttpClientResponse* response) {
    if (!response) {
        Engine::Debug::LogWarning(std::string("Speech request got no answer: ") +
                                  Engine::HttpErrorKindName(request ? request->response().error : Engine::HttpErrorKind::Other));
        return;
    }
    Engine::Debug::Log("Speech request answered: status " + std::to_string(response->status));
    const bool success = response->status >= 200 && response->status < 300;
    if (!success || response->body.empty()) {
        Engine::Debug::LogError("Error with speech request or audio unrecognized. Error: " + std::to_string(response->status));
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    const auto doc = nlohmann::json::parse(response->body.begin(), response->body.end(), nullptr, false);
    if (doc.is_discarded()) {
        Engine::Debug::LogError("Speech answer is not JSON");
        return;
    }
    // These stay when the answer holds no usable alternative: for an empty object {} the dialog
    // shows Failed and 0.
    std::string transcript = "Failed";
    std::string confidence = "0";
    const auto results = doc.is_object() ? doc.find("results") : doc.end();
    if (doc.is_object() && results != doc.end()) {
        if (!results->is_array()) {
            Engine::Debug::LogWarning("Speech answer: \"results\" is not an array");
        } else {
            for (const auto& result : *results) {
                if (!result.is_object() || !result.contains("alternatives")) continue;
                const auto& alternatives = result["alternatives"];
                if (!alternatives.is_array()) {
                    Engine::Debug::LogWarning("Speech answer: \"alternatives\" is not an array");
                    continue;
                }
                // Later entries overwrite earlier ones, so the last transcript found is the one
                // shown.
                for (const auto& alternative : alternatives) {
                    if (!alternative.is_object()) continue;
                    if (auto c = alternative.find("confidence"); c != alternative.end()) confidence = JsonText(*c);
                    if (auto t = alternative.find("transcript"); t != alternative.end()) transcript = JsonText(*t);
                }
            }
        }
    }
    NodeUI* ui = DialogBox::ui();
    if (!ui) return;
    // Both texts come from the service, so they are escaped to keep their characters from being
    // read as rich text markup.
    ui->Dialog(DialogBoxParams("Transcript: " + Engine::RichTextParser::Escape(transcript) + "\nConfidence: " + Engine::RichTextParser::Escape(confidence)).WithButtons(DialogBox::Buttons::OK));
}

}  // namespace Zorvik
