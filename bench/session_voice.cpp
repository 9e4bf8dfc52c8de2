// A four-person session's whole voice work for one 60 ms frame period,
// summed over the four clients, at 48 kHz and at 16 kHz voice, beside its
// floor in the same run.
//
// Ours, per frame period: each client (a runtime of its own) writes its
// voice packet through its transmitter (NetVoiceTransmit::SendSamplesCompressed:
// Opus encode, packet fields, sub-channel block, the sender-key seal of
// RelayNodeCrypt and the data tail the relay client adds; the relay client's
// tap hands the packet over where a socket would send it); the packet goes
// through a relay server on loopback, which forwards it to the other three;
// each receiver opens and reads what it was delivered
// (NetVoiceReceive::OnDelivered: owner check, RelayNodeCrypt::Decrypt,
// OnReceive with its decode, ring write and play position) and clears what
// has played (EraseBehindPlayPos, as its update does); each client's mixer
// renders the frame period with its three remote voices playing, 3D, at
// 48 kHz output.
// The relay server's datagram handler is private, so the relay is reached
// through its sockets: the relayed part also holds the kernel's loopback
// send and receive at both ends, and its time is the relay's threads' as
// well as ours. Every time here is CPU time of the whole process.
//
// The floor, per frame period: the same frames through libopus direct
// (4 opus_encode_float, 12 opus_decode_float listener by listener, encoders
// made as the app makes them), AES-128-GCM seal and open through OpenSSL EVP direct (4 seals, 12
// opens, one context per direction reused, the app's 4-byte IV) and the
// resample-and-add floor of the mixer benchmark for 4 mixes of 3 sources
// (each decoded frame resampled by linear interpolation to 2,880 output
// frames and added with a gain per ear into a stereo buffer).
//
// Each iteration runs one frame period of each, the floor first on every
// other one, so both meet the same load of a busy machine. Counters per
// round (repetition): core_share (our CPU time per frame period over the
// 60 ms), floor_core_share (the floor's), of_floor (floor time / our time,
// 1 = as fast as the floor) and our parts' shares (send: encode, packet and
// seal; relay; receive: open, decode and clearing; mix); median, min and max
// over the three rounds.

#include <benchmark/benchmark.h>

#include <opus/opus.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "ResampleAdd.h"
#include "net/objects/NetIdentity.h"
#include "net/relayserver/RelayServer.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelayPacketTap.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/StreamGUID.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/net/UdpSocket.h"
#include "recording/RelayRecord.h"
#include "startup/StartupComponents.h"
#include "storage/AES.h"
#include "voice/NetVoice.h"
#include "voice/NetVoiceReceive.h"
#include "voice/NetVoiceTransmit.h"

using Bytes = std::vector<std::uint8_t>;
using Zorvik::GuidData;
using Zorvik::RelayPackets;

namespace {

constexpr int kClients = 4;
constexpr int kOthers = kClients - 1;
constexpr double kPeriod_s = 0.06;  // one voice frame at every rate of the codec table
constexpr int kOutFrames = 2880;    // the mixer's frames in one period at 48 kHz
static_assert(kOutFrames == int(kPeriod_s * Engine::SoftwareMixer::kSampleRate + 0.5));
constexpr int kFrames = 50;         // distinct frames cycled through
constexpr int kWait_ms = 2000;      // a bound against a lost delivery, not a pace

double ProcessCpu_s() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A vowel-like signal: a few harmonics of f0 with a slow swell.
std::vector<float> Voice(int rate, int samples, double f0) {
    std::vector<float> s(static_cast<std::size_t>(samples));
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double t = double(n) / rate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(2 * M_PI * f0 * h * t) / h;
        s[n] = float(0.2 * v * (0.6 + 0.4 * std::sin(2 * M_PI * 1.5 * t)));
    }
    return s;
}

// The stock device description with a device id of the member's own: a
// client id is made from the device id and the (simulated) time, so four
// runtimes of one device would all take the same one.
std::string DeviceOf(int member) {
    static const std::string stock = [] {
        const auto data = std::filesystem::temp_directory_path() / ("zorvik-bench-session-voice-" + std::to_string(::getpid()));
        std::string text;
        {
            Engine::RuntimeOptions o;
            o.name = "bench-session-voice-probe";
            o.dataPath = data;
            Engine::Runtime probe(std::move(o));
            std::ifstream in(probe.Options().resourcesPath / "device.json");
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
        return text;
    }();
    const std::string key = "\"uniqueIdentifier\": \"";
    const auto at = stock.find(key);
    if (at == std::string::npos) throw std::runtime_error("device.json without a device id");
    std::string text = stock;
    text.insert(at + key.size(), "member" + std::to_string(member) + "-");
    return text;
}

// Where the relay client would send: the client's whole data packet, tail
// included. It sits in front of the session recorder's tap, which still sees
// everything, as it does in the app.
class SendTap : public Zorvik::RelayPacketTap {
public:
    void AddPacketData(std::span<const std::uint8_t> packet, const GuidData& stream) override {
        if (next) next->AddPacketData(packet, stream);
        last.assign(packet.begin(), packet.end());
        ++count;
    }
    void AddClientKey(const GuidData& sender, std::span<const std::uint8_t> key, std::int32_t id) override {
        if (next) next->AddClientKey(sender, key, id);
    }
    bool IsPlayingRecording() const override { return next && next->IsPlayingRecording(); }
    Zorvik::RelayPacketTap* next = nullptr;
    Bytes last;
    std::size_t count = 0;
};

// One member of the session: its runtime, transmitter, three receivers,
// listener and the socket its relay traffic goes through.
struct Client {
    int index = 0;
    std::filesystem::path data;
    std::unique_ptr<Engine::Runtime> runtime;
    SendTap tap;
    Zorvik::NetVoiceTransmit* transmit = nullptr;
    std::vector<Zorvik::NetVoiceReceive*> receivers;  // by the sender's index
    std::vector<Zorvik::StreamGUID*> streams;          // every member's voice stream, in this runtime
    RelayPackets::Id id{};
    GuidData values;
    Zorvik::AES::Key key;
    std::vector<float> pcm;
    Engine::UdpSocket socket{AF_INET};
    std::vector<std::array<std::uint8_t, 2048>> slots = std::vector<std::array<std::uint8_t, 2048>>(kOthers);
    std::vector<Engine::UdpSocket::Datagram> in = std::vector<Engine::UdpSocket::Datagram>(kOthers);

    Client(int i, int rate) : index(i) {
        static const bool registered = (Zorvik::RegisterStartupComponents(), true);
        (void)registered;
        data = std::filesystem::temp_directory_path() /
               ("zorvik-bench-session-voice-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        Engine::RuntimeOptions options;
        options.name = "bench-session-voice-" + std::to_string(i);
        options.dataPath = data;
        options.simulatedClock = true;
        options.deviceDescription = DeviceOf(i);
        runtime = std::make_unique<Engine::Runtime>(std::move(options));
        Engine::RuntimeScope scope(*runtime);
        runtime->Service<Engine::LogHub>().SetEcho(false);
        id = Zorvik::MyClientID()->Bytes();
        values = Zorvik::MyClientID()->GetValues();
        key = Zorvik::AES::GenerateKey();
        auto& crypt = Zorvik::RelayNodeCrypt::Class();
        crypt.currentKey = key;
        crypt.currentKeyID = 1;
        Zorvik::RelayNodeCrypt::InjectKey(values, key, 1);
        Zorvik::RelayNode::EnableRelayTraffic();
        Zorvik::RelayRecord::IsMakingRecording();  // the recorder's state, with its tap
        tap.next = Zorvik::RelayNode::PacketTap();
        Zorvik::RelayNode::RegisterPacketTap(&tap);
        for (int m = 0; m < kClients; ++m)
            streams.push_back(Zorvik::StreamGUID::GetGlobal(Zorvik::NetVoice::StreamName(m), "2.10"));
        pcm = Voice(rate, kFrames * rate * 60 / 1000, 120.0 + 20.0 * i);
        socket.Bind(Engine::UdpEndpoint::Loopback(0));
        for (std::size_t s = 0; s < in.size(); ++s) in[s] = {slots[s], 0, {}};
    }
    ~Client() {
        {
            Engine::RuntimeScope scope(*runtime);
            Zorvik::RelayNode::RegisterPacketTap(tap.next);
        }
        runtime.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
};

// The four members, their relay, and one frame period of their voice work.
class Session {
public:
    explicit Session(int rate) : m_format(rate >= 48000 ? Zorvik::NetVoice::PacketFormat::opus48k
                                                        : Zorvik::NetVoice::PacketFormat::opus16k),
                                 m_frame(Zorvik::NetVoice::Codec(m_format).samplesPerFrame) {
        for (int i = 0; i < kClients; ++i) m_clients.push_back(std::make_unique<Client>(i, rate));
        // Every member holds the others' sender keys, as their key blocks give them.
        for (auto& c : m_clients) {
            Engine::RuntimeScope scope(*c->runtime);
            for (auto& other : m_clients)
                if (other != c) Zorvik::RelayNodeCrypt::InjectKey(other->values, other->key, 1);
        }
        for (auto& c : m_clients) Place(*c);
        StartRelay();
    }
    ~Session() { m_relay->Stop(); }

    int frame() const { return m_frame; }
    const Client& client(int i) const { return *m_clients[static_cast<std::size_t>(i)]; }

    struct Parts {
        double send_s = 0, relay_s = 0, receive_s = 0, mix_s = 0;
        double total() const { return send_s + relay_s + receive_s + mix_s; }
    };

    // One frame period of the whole session; what went wrong, or nothing.
    const char* Period(int f, Parts& parts) {
        const double t0 = ProcessCpu_s();
        for (auto& c : m_clients) {
            Engine::RuntimeScope scope(*c->runtime);
            ++c->transmit->m_currentSequenceIndex;  // as its frame loop numbers each frame taken
            c->tap.count = 0;
            c->transmit->SendSamplesCompressed(
                std::span<float>(c->pcm.data() + std::size_t(f) * std::size_t(m_frame), std::size_t(m_frame)));
            if (c->tap.count != 1) return "a transmitter published no packet";
        }
        const double t1 = ProcessCpu_s();
        for (auto& c : m_clients) c->socket.SendTo(c->tap.last, m_relayEndpoint);
        for (auto& c : m_clients) {
            std::size_t got = 0;
            while (got < kOthers) {
                if (!c->socket.WaitReadable(kWait_ms)) return "a delivery did not arrive";
                for (std::size_t s = got; s < c->in.size(); ++s) c->in[s] = {c->slots[s], 0, {}};
                got += c->socket.ReceiveBatch(std::span<Engine::UdpSocket::Datagram>(c->in).subspan(got));
            }
        }
        const double t2 = ProcessCpu_s();
        for (auto& c : m_clients) {
            Engine::RuntimeScope scope(*c->runtime);
            for (auto& d : c->in) {
                const std::span<const std::uint8_t> bytes(d.bytes.data(), d.length);
                // The relay client hands a packet to the receivers of the stream its tail names.
                const auto tail = RelayPackets::ReadDataTail(bytes);
                if (!tail) return "a delivery without a data tail";
                Zorvik::NetVoiceReceive* to = nullptr;
                for (int m = 0; m < kClients; ++m)
                    if (m != c->index && c->streams[std::size_t(m)]->Bytes() == tail->first)
                        to = c->receivers[std::size_t(m)];
                if (!to) return "a delivery of a stream nobody receives";
                Zorvik::MemoryStream delivered(bytes);
                try {
                    to->OnDelivered(delivered);
                } catch (const std::exception&) {
                    return "a delivery did not open or read";
                }
            }
            for (auto* r : c->receivers)
                if (r) r->EraseBehindPlayPos();
        }
        const double t3 = ProcessCpu_s();
        for (auto& c : m_clients) {
            Engine::RuntimeScope scope(*c->runtime);
            Engine::SoftwareMixer::Instance().Render(kPeriod_s);
        }
        const double t4 = ProcessCpu_s();
        parts.send_s += t1 - t0;
        parts.relay_s += t2 - t1;
        parts.receive_s += t3 - t2;
        parts.mix_s += t4 - t3;
        return nullptr;
    }

    // Every receiver has decoded and plays a clip at the voice rate.
    bool Playing() const {
        for (const auto& c : m_clients)
            for (auto* r : c->receivers)
                if (r && (!r->m_prepared || !r->m_audioSource || !r->m_audioSource->isPlaying() ||
                          r->m_framesDecoded == 0 || r->m_playbackFrequency != Zorvik::NetVoice::Codec(m_format).frequency))
                    return false;
        return true;
    }

    // Frames the receivers have decoded, all told.
    std::int64_t Decoded() const {
        std::int64_t n = 0;
        for (const auto& c : m_clients)
            for (auto* r : c->receivers)
                if (r) n += r->m_framesDecoded;
        return n;
    }

private:
    // The member's avatar with its transmitter, the others' avatars with
    // their receivers around it, and its ears.
    void Place(Client& c) {
        Engine::RuntimeScope scope(*c.runtime);
        Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
        auto* own = Engine::GameObject::Create("Avatar");
        own->AddComponent<Zorvik::NetIdentity>();
        c.transmit = own->AddComponent<Zorvik::NetVoiceTransmit>();
        c.transmit->m_transmitStreamID = c.streams[std::size_t(c.index)];
        // As the microphone's start prepares it: the app's encoder for the format.
        c.transmit->PrepareToTransmit(m_format);
        c.transmit->m_prepared = true;
        c.receivers.assign(kClients, nullptr);
        for (int m = 0; m < kClients; ++m) {
            if (m == c.index) continue;
            auto* avatar = Engine::GameObject::Create("Avatar");
            const float a = float(m) * 2.1f;
            avatar->transform()->SetPosition({1.5f * std::cos(a), 0.0f, 1.5f * std::sin(a) + 0.5f});
            avatar->AddComponent<Zorvik::NetIdentity>();
            auto* r = Engine::GameObject::Create("Head", avatar->transform())->AddComponent<Zorvik::NetVoiceReceive>();
            r->m_receiveStreamID = c.streams[std::size_t(m)];
            r->m_receiveClientIndex = m;
            r->InitAudioReceiver();
            c.receivers[std::size_t(m)] = r;
        }
    }

    // A relay on loopback; each member binds its socket to its client id,
    // subscribes the others' voice streams and shows its address.
    void StartRelay() {
        Zorvik::RelayServerOptions o;
        o.relayPorts = {0};
        o.subscriptionExpiry_s = 1e6;
        m_relay = std::make_unique<Zorvik::RelayServer>(o);
        m_relay->Start();
        m_relayEndpoint = Engine::UdpEndpoint::Loopback(m_relay->RelayPort(0));
        for (auto& c : m_clients) {
            RelayPackets::ClientInfo info;
            info.clientId = c->id;
            // The relay's current list, so that it pushes none.
            info.configIdLow = static_cast<std::uint8_t>(m_relay->ConfigId());
            for (int m = 0; m < kClients; ++m)
                if (m != c->index) info.subscriptions.push_back(c->streams[std::size_t(m)]->Bytes());
            c->socket.SendTo(RelayPackets::BuildClientInfo(info), m_relayEndpoint);
            std::array<std::uint8_t, 2048> buffer{};
            Engine::UdpEndpoint from;
            std::optional<RelayPackets::Id> token;
            while (!token) {
                if (!c->socket.WaitReadable(kWait_ms)) throw std::runtime_error("no address token from the relay");
                const auto n = c->socket.ReceiveFrom(buffer, from);
                if (n) token = RelayPackets::ParseAddressToken(std::span<const std::uint8_t>(buffer.data(), *n));
            }
            info.lanPeers.push_back(*token);
            c->socket.SendTo(RelayPackets::BuildClientInfo(info), m_relayEndpoint);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait_ms);
        while (m_relay->GetStats().addressesValidated.load() < kClients) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the relay validated no address");
            m_relay->WaitIdle(deadline);
        }
        for (auto& c : m_clients)
            if (m_relay->SubscriberCount(c->streams[std::size_t(c->index)]->Bytes()) != kOthers)
                throw std::runtime_error("a voice stream lacks its subscribers");
        // Nothing but deliveries is to wait at the members' sockets.
        for (auto& c : m_clients) {
            std::array<std::uint8_t, 2048> buffer{};
            Engine::UdpEndpoint from;
            while (c->socket.WaitReadable(0)) c->socket.ReceiveFrom(buffer, from);
        }
    }

    Zorvik::NetVoice::PacketFormat m_format;
    int m_frame;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::unique_ptr<Zorvik::RelayServer> m_relay;
    Engine::UdpEndpoint m_relayEndpoint;
};

struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
    CipherCtx() = default;
    CipherCtx(const CipherCtx&) = delete;
    CipherCtx& operator=(const CipherCtx&) = delete;
};

// The same frames through the libraries direct, and the mixer's floor.
class Floor {
public:
    static constexpr std::size_t kIv_bytes = Zorvik::AES::NonceLength;

    Floor(const Session& session, int rate) : m_rate(rate), m_frame(session.frame()) {
        m_gcm = EVP_CIPHER_fetch(nullptr, "AES-128-GCM", nullptr);
        if (!m_gcm) throw std::runtime_error("no AES-128-GCM");
        for (int c = 0; c < kClients; ++c) {
            m_pcm.push_back(&session.client(c).pcm);
            int err = 0;
            m_encoders.push_back(opus_encoder_create(rate, 1, OPUS_APPLICATION_VOIP, &err));
            if (err != OPUS_OK) throw std::runtime_error("opus_encoder_create");
            const auto& key = session.client(c).key.key;
            m_seal.push_back(std::make_unique<CipherCtx>());
            Init(*m_seal.back(), key.data(), 1);
            for (int r = 0; r < kOthers; ++r) {
                m_decoders.push_back(opus_decoder_create(rate, 1, &err));
                if (err != OPUS_OK) throw std::runtime_error("opus_decoder_create");
                m_open.push_back(std::make_unique<CipherCtx>());
                Init(*m_open.back(), key.data(), 0);
            }
        }
        m_packets.assign(kClients, Bytes(std::size_t(m_frame) * 4));
        m_lengths.assign(kClients, 0);
        m_sealed.assign(kClients, Bytes(std::size_t(m_frame) * 4 + Zorvik::AES::Overhead));
        m_plain.assign(std::size_t(m_frame) * 4, 0);
        // Each decoded frame with one more sample, so no interpolation reads past it.
        m_decoded.assign(kClients * kOthers, std::vector<float>(std::size_t(m_frame) + 1));
        m_out.assign(2 * kOutFrames, 0.0f);
    }
    ~Floor() {
        for (auto* e : m_encoders) opus_encoder_destroy(e);
        for (auto* d : m_decoders) opus_decoder_destroy(d);
        EVP_CIPHER_free(m_gcm);
    }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // One frame period of it; its CPU time.
    double Period_s(int f) {
        const double t0 = ProcessCpu_s();
        for (int c = 0; c < kClients; ++c) {
            const float* pcm = m_pcm[std::size_t(c)]->data() + std::size_t(f) * std::size_t(m_frame);
            auto& packet = m_packets[std::size_t(c)];
            const int n = opus_encode_float(m_encoders[std::size_t(c)], pcm, m_frame, packet.data(),
                                            static_cast<opus_int32>(packet.size()));
            if (n <= 0) throw std::runtime_error("opus_encode_float");
            m_lengths[std::size_t(c)] = n;
            Seal(c, n);
        }
        // Listener by listener, each opening and decoding its three others,
        // as every member does for itself: decoding one stream's frame three
        // times running (once for each of its listeners) would meet the
        // decoder warmer than any member ever does.
        for (int listener = 0; listener < kClients; ++listener)
            for (int c = 0; c < kClients; ++c) {
                if (c == listener) continue;
                const std::size_t lane = std::size_t(c * kOthers + (listener < c ? listener : listener - 1));
                Open(c, lane);
                auto& out = m_decoded[lane];
                const int n = opus_decode_float(m_decoders[lane], m_plain.data(), m_lengths[std::size_t(c)], out.data(),
                                                m_frame, 0);
                if (n != m_frame) throw std::runtime_error("opus_decode_float");
                out[std::size_t(m_frame)] = out[std::size_t(m_frame) - 1];
            }
        // Each member's mix of the three others, as the mixer's steps resample them.
        const double stepd = double(std::llround(double(m_rate) * 4096.0)) / double(Engine::SoftwareMixer::kTicksPerFrame);
        for (int listener = 0; listener < kClients; ++listener) {
            std::fill(m_out.begin(), m_out.end(), 0.0f);
            int source = 0;
            for (int c = 0; c < kClients; ++c) {
                if (c == listener) continue;
                const float gl = 0.5f + 0.01f * float(source), gr = 0.5f - 0.01f * float(source);
                const std::size_t lane = std::size_t(c * kOthers + (listener < c ? listener : listener - 1));
                ZorvikBench::ResampleAdd(m_decoded[lane].data(), stepd, m_out.data(), std::size_t(kOutFrames), gl, gr);
                ++source;
            }
            benchmark::DoNotOptimize(m_out.data());
            benchmark::ClobberMemory();
        }
        return ProcessCpu_s() - t0;
    }

private:
    void Init(CipherCtx& c, const std::uint8_t* key, int encrypt) {
        if (EVP_CipherInit_ex2(c.ctx, m_gcm, key, nullptr, encrypt, nullptr) != 1 ||
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, int(kIv_bytes), nullptr) != 1)
            throw std::runtime_error("AES-GCM set-up");
    }
    void Seal(int c, int n) {
        EVP_CIPHER_CTX* ctx = m_seal[std::size_t(c)]->ctx;
        auto& out = m_sealed[std::size_t(c)];
        ++m_nonce;
        std::uint8_t iv[kIv_bytes];
        std::memcpy(iv, &m_nonce, kIv_bytes);
        int len = 0, fin = 0;
        if (EVP_CipherInit_ex2(ctx, nullptr, nullptr, iv, 1, nullptr) != 1 ||
            EVP_EncryptUpdate(ctx, out.data(), &len, m_packets[std::size_t(c)].data(), n) != 1 ||
            EVP_EncryptFinal_ex(ctx, out.data() + len, &fin) != 1 ||
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + n) != 1)
            throw std::runtime_error("AES-GCM seal");
        std::memcpy(out.data() + n + 16, iv, kIv_bytes);
    }
    void Open(int c, std::size_t lane) {
        EVP_CIPHER_CTX* ctx = m_open[lane]->ctx;
        auto& in = m_sealed[std::size_t(c)];
        const int n = m_lengths[std::size_t(c)];
        int len = 0, fin = 0;
        if (EVP_CipherInit_ex2(ctx, nullptr, nullptr, in.data() + n + 16, 0, nullptr) != 1 ||
            EVP_DecryptUpdate(ctx, m_plain.data(), &len, in.data(), n) != 1 ||
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, in.data() + n) != 1 ||
            EVP_DecryptFinal_ex(ctx, m_plain.data() + len, &fin) != 1)
            throw std::runtime_error("AES-GCM open");
    }

    int m_rate, m_frame;
    EVP_CIPHER* m_gcm = nullptr;
    std::vector<const std::vector<float>*> m_pcm;
    std::vector<OpusEncoder*> m_encoders;
    std::vector<OpusDecoder*> m_decoders;
    std::vector<std::unique_ptr<CipherCtx>> m_seal, m_open;
    std::vector<Bytes> m_packets, m_sealed;
    std::vector<int> m_lengths;
    Bytes m_plain;
    std::vector<std::vector<float>> m_decoded;
    std::vector<float> m_out;
    std::uint32_t m_nonce = 0;
};

double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

void BM_SessionVoicePeriod(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    Session session(rate);
    Floor floor(session, rate);
    // Receivers prepare on their first packet and anchor their playout.
    Session::Parts warm;
    constexpr int kWarm = 20;
    int f = 0;
    for (int i = 0; i < kWarm; ++i, f = (f + 1) % kFrames) {
        if (const char* error = session.Period(f, warm)) {
            state.SkipWithError(error);
            return;
        }
        floor.Period_s(f);
    }
    if (!session.Playing()) {
        state.SkipWithError("not every receiver plays its voice");
        return;
    }
    Session::Parts parts;
    double ours_s = 0, floor_s = 0;
    std::int64_t period = 0;
    for (auto _ : state) {
        const bool floorFirst = ++period % 2 != 0;
        const double fl0 = floorFirst ? floor.Period_s(f) : 0;
        const double before = parts.total();
        if (const char* error = session.Period(f, parts)) {
            state.SkipWithError(error);
            return;
        }
        const double took = parts.total() - before;
        const double fl = floorFirst ? fl0 : floor.Period_s(f);
        state.SetIterationTime(took);
        ours_s += took;
        floor_s += fl;
        f = (f + 1) % kFrames;
    }
    // Every delivery was opened and decoded, none dropped on the way.
    if (session.Decoded() != std::int64_t(kClients * kOthers) * (kWarm + std::int64_t(state.iterations()))) {
        state.SkipWithError("a receiver dropped a frame");
        return;
    }
    const double n = double(state.iterations());
    state.counters["core_share"] = ours_s / n / kPeriod_s;
    state.counters["floor_core_share"] = floor_s / n / kPeriod_s;
    state.counters["of_floor"] = floor_s / ours_s;
    state.counters["send_share"] = parts.send_s / n / kPeriod_s;
    state.counters["relay_share"] = parts.relay_s / n / kPeriod_s;
    state.counters["receive_share"] = parts.receive_s / n / kPeriod_s;
    state.counters["mix_share"] = parts.mix_s / n / kPeriod_s;
}

BENCHMARK(BM_SessionVoicePeriod)
    ->Arg(48000)
    ->Arg(16000)
    ->ArgName("rate")
    ->UseManualTime()
    ->Repetitions(3)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
