#pragma once
// The world of fuzz_recording_file and of its seeded fallback test
// (tests/recording/RecordingFileSeedsTest.cpp), and the recordings both
// start from: small files made by the writer (RelayRecord::ReplayFile) from
// fixed ids, ticks and texts, so the same bytes come out every time.
//
// Feed runs the header, layout, session-block, trailer and packet readers
// on the input, each on its own, then the whole-file reader, the player's
// filter over what that reads (and over the input as one packet) and the
// two small readers. Afterwards: every view a reader gave lies inside the
// input, the counts are within the caps, and no id read from the input is
// still registered (the readers run inside a GUID::Tentative scope).

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "FuzzRuntime.h"
#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayPackets.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/StreamGUID.h"
#include "platform/engine/Runtime.h"
#include "net/transport/ByteCursor.h"
#include "recording/GUIDRemapper.h"
#include "recording/PlaybackFilter.h"
#include "recording/RelayRecord.h"
#include "recording/ReplayFile.h"

namespace RecordingFileFuzz {

using Zorvik::RelayRecord;

// The live ids of a recorded session and the recording's fresh ones.
struct Ids {
    Zorvik::SessionGUID* liveSession;
    Zorvik::SessionGUID* recordingSession;
    Zorvik::ClientGUID* own;
    Zorvik::ClientGUID* ownRecording;
    Zorvik::ClientGUID* member;
    Zorvik::ClientGUID* memberRecording;
    Zorvik::StreamGUID* announce;  // derived from the live session
};

inline Ids MakeIds() {
    using namespace Zorvik;
    Ids ids{};
    ids.liveSession = GUIDS<SessionGUID>::Get(0x1111222233334444ull, 0x5555666677778888ull);
    ids.recordingSession = GUIDS<SessionGUID>::Get(0x0A0B0C0D0E0F1011ull, 0x1213141516171819ull);
    ids.own = GUIDS<ClientGUID>::Get(0x9999AAAABBBBCCCCull, 0xDDDDEEEEFFFF0001ull);
    ids.ownRecording = GUIDS<ClientGUID>::Get(0x2122232425262728ull, 0x292A2B2C2D2E2F30ull);
    ids.member = GUIDS<ClientGUID>::Get(0x0102030405060708ull, 0x090A0B0C0D0E0F10ull);
    ids.memberRecording = GUIDS<ClientGUID>::Get(0x3132333435363738ull, 0x393A3B3C3D3E3F40ull);
    ids.announce = StreamGUID::Get(ids.liveSession, "Announce", "2.3");
    return ids;
}

// Base set: the live session and this client; the member comes later, as
// a member the recorder meets.
inline std::unique_ptr<Zorvik::GUIDRemapper> MakeRemapper(const Ids& ids) {
    Zorvik::GUID::GUIDRemaps base;
    base.m_guidMap[ids.liveSession->GetValues()] = ids.recordingSession->GetValues();
    base.m_guidMap[ids.own->GetValues()] = ids.ownRecording->GetValues();
    auto remapper = std::make_unique<Zorvik::GUIDRemapper>(std::move(base));
    remapper->AddTopLevelRemap(ids.member->GetValues(), ids.memberRecording->GetValues());
    return remapper;
}

// The session record of the recorded session.
inline std::vector<std::uint8_t> SessionBlock(Zorvik::SessionGUID* session, Zorvik::ClientGUID* host,
                                              Zorvik::ClientGUID* member, Zorvik::StreamGUID* comms) {
    using namespace Zorvik;
    Wire::NetSession::Info info;
    info.m_sessionID = session;
    info.m_sessionMemberCommsStream = comms;
    info.m_sessionName = std::string("Lounge");
    info.m_lastAnnounce = DateTime(638000000000000000);
    info.m_isRecording = true;
    Wire::NetSession::MemberInfo a;
    a.m_accountID = std::string("account-host");
    a.m_clientID = host;
    a.m_displayName = std::string("Ada");
    Wire::NetSession::MemberInfo b;
    b.m_accountID = std::string("account-member");
    b.m_clientID = member;
    b.m_clientIndex = 1;
    b.m_displayName = std::string("Ben");
    info.m_members = {a, b};
    MemoryStream stream;
    NetSerialize::Serialize(stream, info);
    return stream.ToArray();
}

// Packet i of a recording: a payload that names the session (typed-value
// order) and a member (wire order), then the relay tail from the announce
// stream and a sender.
inline std::vector<std::uint8_t> Packet(int i, const Zorvik::GUID& session, const Zorvik::GUID& stream,
                                        const Zorvik::GUID& sender, const Zorvik::GUID& named) {
    std::vector<std::uint8_t> payload;
    for (int k = 0; k < 3 + i % 7; ++k) payload.push_back(static_cast<std::uint8_t>(i * 31 + k));
    // Byte by byte: g++ 12 misjudges inserting a 16-byte array as an overflow.
    const auto forms = Zorvik::GUIDRemapper::GetSerializedVariations(session.GetValues());
    for (const std::uint8_t b : forms[0]) payload.push_back(b);
    payload.push_back(static_cast<std::uint8_t>(i));
    for (const std::uint8_t b : named.GetValues().Bytes()) payload.push_back(b);
    return Zorvik::RelayPackets::BuildData(payload, stream.GetValues().Bytes(), sender.GetValues().Bytes());
}

struct Recording {
    int packets = 3;
    bool legacyKeys = false;  // _versionCompatible 3 and 32-byte keys
    std::vector<std::uint8_t> preview;
    std::vector<std::string> accounts{"account-host", "account-member"};
    std::vector<std::string> files{"file-0001"};
    std::int64_t startTicks = 638000000000000000;
    std::int64_t tickStep = 1000000;  // 0.1 s
};

inline std::int64_t PacketTicks(const Recording& r, int i) { return r.startTicks + (i + 1) * r.tickStep; }

// Writes the recording to path (which must not exist) step by step; after
// the start block and after each packet, afterStep gets the packets written.
inline void WriteRecording(const std::filesystem::path& path, const Ids& ids, const Recording& r,
                           const std::function<void(int)>& afterStep = {}) {
    RelayRecord::ReplayFile file;
    file.guidRemapper = MakeRemapper(ids);
    file.CreateFile(path.string());
    file.FillHeader(ids.liveSession, *ids.recordingSession, r.startTicks);
    file.m_header.m_clientVersion = std::string("2.13.0");
    if (r.legacyKeys) file.m_header._versionCompatible = 3;
    file.m_accountIdList = r.accounts;
    file.m_fileIdList = r.files;
    const std::size_t keyBytes = r.legacyKeys ? 32 : 16;
    for (int c = 0; c < 2; ++c) {
        auto& keys = file.clientKeys[(c == 0 ? ids.own : ids.member)->GetValues()];
        for (int k = 0; k < 2; ++k) keys[7 + k * 3 + c] = std::vector<std::uint8_t>(keyBytes, static_cast<std::uint8_t>(0x40 + c * 2 + k));
    }
    file.WriteStartBlock(SessionBlock(ids.liveSession, ids.own, ids.member, ids.announce), r.preview);
    if (afterStep) afterStep(0);
    for (int i = 0; i < r.packets; ++i) {
        const Zorvik::GUID& sender = i % 2 ? static_cast<Zorvik::GUID&>(*ids.member) : *ids.own;
        file.WritePacket(PacketTicks(r, i), Packet(i, *ids.liveSession, *ids.announce, sender, *ids.member));
        if (afterStep) afterStep(i + 1);
    }
    file.Close();
}

inline std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seeds: name and bytes, each well under the runner's 4096-byte cap.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MakeSeeds(const std::filesystem::path& folder) {
    const Ids ids = MakeIds();
    std::vector<std::pair<std::string, Recording>> plans;
    Recording none;
    none.packets = 0;
    plans.emplace_back("no_packets", none);
    plans.emplace_back("three_packets", Recording{});
    Recording legacy;
    legacy.legacyKeys = true;
    plans.emplace_back("legacy_keys", legacy);
    Recording preview;
    preview.packets = 1;
    preview.preview = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    plans.emplace_back("preview", preview);
    Recording lists;
    lists.packets = 2;
    lists.accounts = {"a", "", "account-three"};
    lists.files = {};
    plans.emplace_back("lists", lists);
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    for (const auto& [name, plan] : plans) {
        const auto path = folder / (name + ".srs");
        std::filesystem::remove(path);
        WriteRecording(path, ids, plan);
        out.emplace_back(name, ReadFile(path));
        std::filesystem::remove(path);
    }
    return out;
}

class World {
public:
    explicit World(const std::string& name) : m_runtime(ZorvikFuzz::MakeRuntime(name)) {
        // This client's id exists before any file is read, as in the app
        // (the filter compares senders with it).
        Engine::RuntimeScope scope(*m_runtime);
        (void)Zorvik::MyClientID();
    }

    Engine::Runtime& runtime() { return *m_runtime; }

    // "" when the readers held; else what went wrong.
    std::string Feed(std::span<const std::uint8_t> data) {
        Engine::RuntimeScope scope(*m_runtime);
        const std::size_t registered = Zorvik::GUID::RegisteredCount();
        std::string fault;
        {
            Zorvik::GUID::Tentative tentative;
            fault = Readers(data);
        }
        if (fault.empty()) {
            RelayRecord::GetReplayLength(data);
            const auto preview = RelayRecord::GetGroupieImage(data);
            if (preview && preview->size() > data.size()) fault = "a preview larger than the file";
        }
        if (fault.empty() && Zorvik::GUID::RegisteredCount() != registered) fault = "ids read from the file were kept";
        return fault;
    }

private:
    static bool Inside(std::span<const std::uint8_t> view, std::span<const std::uint8_t> data) {
        return view.empty() || (view.data() >= data.data() && view.data() + view.size() <= data.data() + data.size());
    }

    static std::string Readers(std::span<const std::uint8_t> data) {
        using Error = RelayRecord::FileFormatError;
        std::string fault;
        std::optional<Zorvik::Wire::RelayRecord::ReplayHeader> header;
        try {
            header = RelayRecord::ReadHeader(data);
        } catch (const Error&) {
        }
        std::optional<RelayRecord::ReplayLayout> layout;
        try {
            layout = RelayRecord::ReadLayout(data);
            if (!Inside(layout->sessionBlock, data) || !Inside(layout->preview, data)) return "a view outside the file";
            Zorvik::Wire::NetSession::Info info;
            RelayRecord::ReadSessionInfo(layout->sessionBlock, info);
        } catch (const Error&) {
        }
        // The trailer and packet readers at the start of the input too, so
        // the fuzzer reaches them without a whole header first.
        Zorvik::Wire::RelayRecord::ReplayHeader at0;
        at0._versionCompatible = data.empty() || (data[0] & 1) ? 5 : 3;
        at0.m_networkDataEndPosition = static_cast<std::int64_t>(data.size());
        at0.m_totalPackets = data.size() > 1 ? data[1] : 0;
        for (const auto* h : {header ? &*header : nullptr, &at0}) {
            if (!h) continue;
            try {
                Zorvik::Wire::RelayRecord::ReplayHeader trailerAt = *h;
                if (h == &at0) trailerAt.m_networkDataEndPosition = 0;
                const auto trailer = RelayRecord::ReadTrailer(data, trailerAt);
                if (trailer.accountIDs.size() > RelayRecord::kMaxTrailerCount ||
                    trailer.fileIDs.size() > RelayRecord::kMaxTrailerCount ||
                    trailer.clients.size() > RelayRecord::kMaxTrailerCount)
                    return "a trailer list over its cap";
            } catch (const Error&) {
            }
            try {
                const auto packets = RelayRecord::ReadPackets(data, h == &at0 ? 0 : layout ? layout->packetDataStart : 0, *h);
                for (const auto& p : packets)
                    if (!Inside(p.bytes, data) || p.bytes.size() > RelayRecord::kMaxPacket_bytes)
                        return "a packet outside the file or over its cap";
            } catch (const Error&) {
            }
        }
        try {
            const auto whole = RelayRecord::ReadRecording(data);
            if (whole.header._version > RelayRecord::HeaderCurrentVersion) return "a newer version read";
            if (std::string f = Filter(whole); !f.empty()) return f;
        } catch (const Error&) {
        }
        // The input as one played packet, against the fixed recording's members.
        {
            const Zorvik::GuidData session{0x0A0B0C0D0E0F1011ull, 0x1213141516171819ull};
            const std::vector<Zorvik::GuidData> members{{0x3132333435363738ull, 0x393A3B3C3D3E3F40ull}};
            Zorvik::PlaybackFilter filter;
            filter.SetSession(session, members);
            if (std::string f = Admitted(filter, data, members); !f.empty()) return f;
        }
        return fault;
    }

    // The player's filter over a recording that reads: only a listed
    // member's packets may go in or wait, none of another sender.
    static std::string Filter(const RelayRecord::ReplayContents& whole) {
        if (!whole.header.m_sessionID) return {};
        Zorvik::Wire::NetSession::Info info;
        RelayRecord::ReadSessionInfo(whole.layout.sessionBlock, info);
        Zorvik::PlaybackFilter filter;
        filter.SetSession(whole.header.m_sessionID->GetValues(), info.m_members);
        std::vector<Zorvik::GuidData> members;
        for (const auto& m : info.m_members)
            if (m.m_clientID) members.push_back(m.m_clientID->GetValues());
        for (const auto& p : whole.packets)
            if (std::string f = Admitted(filter, p.bytes, members); !f.empty()) return f;
        return {};
    }
    static std::string Admitted(const Zorvik::PlaybackFilter& filter, std::span<const std::uint8_t> packet,
                               const std::vector<Zorvik::GuidData>& members) {
        if (filter.Check(packet) == Zorvik::PlaybackFilter::Verdict::Drop) return {};
        const auto tail = Zorvik::RelayPackets::ReadDataTail(packet);
        if (!tail) return "a packet without a tail let in";
        const Zorvik::GuidData sender = Zorvik::ByteCursor(tail->second).Guid();
        if (std::find(members.begin(), members.end(), sender) == members.end())
            return "a packet of a sender the session block does not list let in";
        return {};
    }

    std::unique_ptr<Engine::Runtime> m_runtime;
};

}  // namespace RecordingFileFuzz
