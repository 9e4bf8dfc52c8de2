// Byte layouts of whole records as peers write them.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/GUIDS.h"
#include "net/transport/ClientMessages.h"
#include "net/transport/ObjectRecords.h"
#include "net/transport/RecordingRecords.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/TransportMessages.h"
#include "net/transport/WireBytes.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;
namespace NS = Wire::NetSession;
namespace NC = Wire::NetClient;

// Shares one client id and one session id with their expected wire bytes. The id bytes all differ,
// so a swapped half or a wrong byte order shows up in the comparison.
class WireLayout : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the harness exists before the ids below
    // are looked up.
    RuntimeHarness h;
    ClientGUID* client = GUIDS<ClientGUID>::Get(0x0001020304050607ULL, 0x08090A0B0C0D0E0FULL);
    SessionGUID* session = GUIDS<SessionGUID>::Get(0x1011121314151617ULL, 0x18191A1B1C1D1E1FULL);
    // Each 64-bit half is written low byte first, the first half before the second:
    // 0x0001020304050607 becomes 07 06 05 04 03 02 01 00.
    const Bytes clientBody = Hex("07 06 05 04 03 02 01 00 0F 0E 0D 0C 0B 0A 09 08");
    const Bytes sessionBody = Hex("17 16 15 14 13 12 11 10 1F 1E 1D 1C 1B 1A 19 18");
};

TEST_F(WireLayout, CloseMessageIsItsTypeIdAlone) {
    EXPECT_EQ(ShowHex(Typed(Wire::NetReliable::CloseMessage{})), "20 38 16 0F");
    EXPECT_TRUE(ReadTyped(Hex("20 38 16 0F")).Is<Wire::NetReliable::CloseMessage>());
}

TEST_F(WireLayout, ChangeHostMsgIsTypeIdAndIdentifier) {
    const Bytes bytes = Typed(NS::ChangeHostMsg{client});
    EXPECT_EQ(ShowHex(bytes), ShowHex(Concat({Hex("C7 08 C0 62"), clientBody})));
    const NetValue back = ReadTyped(bytes);
    ASSERT_TRUE(back.Is<NS::ChangeHostMsg>());
    // Compares pointers: the reader must resolve the sixteen bytes to the same shared id object,
    // not to an equal copy.
    EXPECT_EQ(back.As<NS::ChangeHostMsg>()->newHost, client);
}

// Fields go out by name without regard to case, so NetAudioTrigger follows hostHasRandomMatchOn; a
// plain byte order would put the capitals first.
TEST_F(WireLayout, SessionPayloadOrderIgnoresCase) {
    SessionPayload p;
    p.experienceID = "e";
    p.experienceStartTime = 1.0f;
    p.hostHasRandomMatchOn = true;
    p.NetAudioTrigger = 1;
    p.NetAudioTriggerValue = -1;
    p.OrginialSessionID = std::nullopt;
    p.recordingStartTime = 2.0f;
    p.sessionAgeMsec = 300;
    p.VoiceCommsEnabled = false;
    // Integers are zigzag coded, seven bits at a time from the low end, with the high bit set on
    // the last byte. So 1 gives 82, -1 gives 81, and 300 becomes 600, written 58 84. A string is
    // its length plus one and then its bytes, so "e" is 82 65 and the missing id is 80.
    EXPECT_EQ(ShowHex(Body(p)), "82 65 00 00 80 3F 01 82 81 80 00 00 00 40 58 84 00");
}

TEST_F(WireLayout, InfoCarriesItsPayloadInlineFirst) {
    NS::Info info;
    info.extra.experienceID = "lobby";
    info.m_sessionID = session;
    info.m_sessionMemberCommsStream = GUIDS<StreamGUID>::Get(1, 2);
    info.m_members.push_back({"acc", client, 0, "2.13", "Ann", 1});
    const Bytes body = Body(info);
    const Bytes extra = Body(info.extra);
    ASSERT_GE(body.size(), extra.size());
    // The nested payload has neither a type id nor a length before it, so its bare body must match
    // the start of the record exactly.
    EXPECT_EQ(ShowHex(Bytes(body.begin(), body.begin() + static_cast<long>(extra.size()))), ShowHex(extra));
    // Members are bare bodies: no type id before the element.
    const Bytes member = Body(info.m_members[0]);
    EXPECT_NE(std::search(body.begin(), body.end(), member.begin(), member.end()), body.end());
    const Bytes typedMember = Typed(info.m_members[0]);
    // The bare body is found above, yet the same body with its type id in front is not, which
    // rules out typed elements.
    EXPECT_EQ(std::search(body.begin(), body.end(), typedMember.begin(), typedMember.end()), body.end());

    const auto back = ReadTyped(Typed(info));
    ASSERT_TRUE(back.Is<NS::Info>());
    const auto& got = *back.As<NS::Info>();
    EXPECT_EQ(got.extra.experienceID, NetString("lobby"));
    EXPECT_EQ(got.m_sessionID, session);
    ASSERT_EQ(got.m_members.size(), 1u);
    EXPECT_EQ(got.m_members[0].m_displayName, NetString("Ann"));
    // The name was never set here, so this is the default text after a round trip.
    EXPECT_EQ(got.m_sessionName, NetString("Not yet set!"));
}

TEST_F(WireLayout, PresenceRecordPayloadSitsBetweenFlagsAndAccount) {
    NC::LiveClientUpdateV2 u;
    u.isRecording = true;
    u.isWaitingToJoin = false;
    u.m_payload["a"] = std::int32_t{5};
    u.myAccountID = "x";
    u.myCurrentSession = session;
    u.myCurrentSessionsHost = client;
    u.myDisplayName = std::nullopt;
    u.myProductVersion = "2.13";
    u.sessionBeingJoined = session;
    // The map is a count of one (81), the bare key "a" (82 61) and then a typed value: the
    // four-byte Int32 id and 8A, which is 5 in zigzag form.
    const Bytes expected = Concat({Hex("01 00"), Hex("81 82 61 F0 92 30 A9 8A"), Hex("82 78"), sessionBody, clientBody,
                                   Hex("80"), Hex("85 32 2E 31 33"), sessionBody});
    EXPECT_EQ(ShowHex(Body(u)), ShowHex(expected));
}

TEST_F(WireLayout, PayloadValuesAndFramePayloadsAreTypedValues) {
    Wire::NetMultiMessageStream::FramePayload f;
    f.m_frameHash = 0x01020304;
    f.m_frameIndex = 1;
    f.m_payloads = {NetValue(std::int32_t{5}), NetValue(NS::ChangeHostMsg{client})};
    f.m_senderIndex = 2;
    f.m_senderType = Wire::NetMultiMessageStream::SenderType::ProvidingUnblocking;
    // The hash is four fixed bytes, low byte first. The two 82 bytes differ in meaning: the first
    // is frame index 1 in zigzag form, the second the plain count of two payloads. The closing 84
    // 84 are sender index 2 and the sender type, coded the same way.
    const Bytes expected =
        Concat({Hex("04 03 02 01 82 82"), Hex("F0 92 30 A9 8A"), Hex("C7 08 C0 62"), clientBody, Hex("84 84")});
    EXPECT_EQ(ShowHex(Body(f)), ShowHex(expected));
}

TEST_F(WireLayout, ObjectInfoWritesRotationWFirstAndDropsLocalFields) {
    Wire::NetObjects::NetObjectInfo o;
    o.exists = true;
    o.objectID = 3;
    o.ownerClientIndex = 0;
    o.position = {1, 2, 3};
    o.prefabIndex = 4;
    o.rotation = {0, 0, 0, 1};  // x, y, z, w
    o.seatingIndex = 1;
    o.objectName = "Avatar(Clone)";
    o.sceneObject = Engine::GameObject::Create("Avatar(Clone)");
    // The w of 1.0 comes straight after the prefab index (88), ahead of three zeros, although the
    // struct is filled as x, y, z, w. The object name and scene object add no bytes, so they come
    // back empty below.
    const Bytes expected = Concat({Hex("01 86 80"), Body(1.0f), Body(2.0f), Body(3.0f), Hex("88"), Body(1.0f),
                                   Body(0.0f), Body(0.0f), Body(0.0f), Hex("82")});
    EXPECT_EQ(ShowHex(Body(o)), ShowHex(expected));

    const auto back = ReadBody<Wire::NetObjects::NetObjectInfo>(expected);
    EXPECT_FALSE(back.sceneObject);
    EXPECT_EQ(back.objectName, std::nullopt);
    EXPECT_EQ(back.rotation.w, 1.0f);
    EXPECT_EQ(back.ownerClientIndex, 0);
}

TEST_F(WireLayout, ReplayHeaderWritesUnderscoreFieldsFirst) {
    Wire::RelayRecord::ReplayHeader r;
    r._headerByte1 = 'Z';
    r._headerCode = 7;
    r.m_clientVersion = "2.13";
    r.m_sessionID = session;
    const Bytes body = Body(r);
    // The underscore sorts before the letter m, so these fields lead. The code 7 is a raw byte
    // here; in zigzag form it would be 8E.
    EXPECT_EQ(ShowHex(Bytes(body.begin(), body.begin() + 8)), "5A 00 00 00 07 80 80 80");
    EXPECT_EQ(ShowHex(Bytes(body.begin() + 8, body.begin() + 13)), "85 32 2E 31 33");
}

TEST_F(WireLayout, UnknownEnumerationMemberIsReadWithoutComplaint) {
    Bytes bytes = Typed(NS::JoinResponseMsg{});
    // The response is the last field and takes one byte, so replacing it changes nothing else.
    // 0x92 is 18 with the end bit set, which zigzag decodes to 9.
    bytes.back() = 0x92;  // 9
    const auto back = ReadTyped(bytes);
    ASSERT_TRUE(back.Is<NS::JoinResponseMsg>());
    EXPECT_EQ(static_cast<int>(back.As<NS::JoinResponseMsg>()->m_response), 9);
    // The unknown number must survive being written again, so the reader may not clamp it or swap
    // in a default.
    EXPECT_EQ(ShowHex(Typed(*back.As<NS::JoinResponseMsg>())), ShowHex(bytes));
}

}  // namespace
