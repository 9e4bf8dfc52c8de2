// The table of the 78 registered types: names, ids, a round trip of each, and
// each record's fields in wire order with their kinds.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "foundation/StringHashExtensions.h"
#include "net/transport/NetSamples.h"
#include "net/transport/WireBytes.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using namespace ZorvikTest;

// Pins down the serializer's type table from four sides: what is registered, whether the sample
// types match it, whether each type survives a write and a read, and which fields each record
// declares. The first test compares the live table with the literal names, and the second ties
// AllNetTypes to that table. That link matters because the round-trip test walks AllNetTypes at
// compile time and never looks at the table itself. The last test builds a text signature from
// each listed record's NetFields and compares it with a literal. All tests run inside a
// RuntimeHarness, and none depends on another having run.
class NetTypeTable : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // harness and ends by destroying it.
    RuntimeHarness h;
};

// Every type-id string, as peers hash them (misspellings included).
const char* const kExpectedNames[] = {
    "System.String",
    "System.Object",
    "System.Byte",
    "System.Int32",
    "System.UInt32",
    "System.UInt64",
    "System.Int64",
    "System.Single",
    "System.Boolean",
    "System.DateTime",
    "System.Collections.Generic.List<System.Object>",
    "System.Collections.Generic.List<System.String>",
    "System.Collections.Generic.List<System.Boolean>",
    "System.Collections.Generic.List<System.Byte>",
    "System.Collections.Generic.List<System.UInt32>",
    "System.Collections.Generic.List<NetMultiMessageStream.MemberInfo>",
    "System.Collections.Generic.List<NetObjects.NetObjectInfo>",
    "System.Collections.Generic.List<NetSession.MemberInfo>",
    "System.Collections.Generic.Dictionary<System.String,System.Object>",
    "System.Collections.Generic.Dictionary<System.UInt32,System.Object>",
    "ClientGUID",
    "SessionGUID",
    "StreamGUID",
    "NetReliable.CloseMessage",
    "NetMultiMessageStream.JoinRequest",
    "NetMultiMessageStream.MemberInfo",
    "NetMultiMessageStream.Membership",
    "NetMultiMessageStream.RemoveMember",
    "NetMultiMessageStream.FramePayload",
    "Zorvik.KeyExchange.AuthID",
    "Zorvik.KeyExchange.KeyShareMsg",
    "Zorvik.Net.Messaging.Endpoint.ConvMsg",
    "NetClient.LiveClientUpdateV2",
    "NetClient.InviteMsg",
    "NetClient.CancelInviteMsg",
    "NetClient.BlockingQueryMsg",
    "NetClient.MessageMsg",
    "NetClient.KeyShareMsg",
    "NetSession.Info",
    "SessionPayload",
    "NetSession.MemberInfo",
    "NetSession.SpectateMemberInfo",
    "NetSession.JoinRequestMsg",
    "NetSession.SpectateRequestMsg",
    "NetSession.CancelJoinMsg",
    "NetSession.JoinResponseMsg",
    "NetSession.SpectateResponseMsg",
    "NetSession.InviteResponseMsg",
    "NetSession.SpectatePingInfo",
    "NetSession.SpectatePingHostInfo",
    "NetSession.ProfileChangedMsg",
    "NetSession.ChangeHostMsg",
    "NetSession.SessionIDChangeMsg",
    "NetMultiMessageStream.LeaveReason",
    "NetMultiMessageStream.SenderType",
    "NetSession.JoinResponse",
    "NetSession.SpectateResponse",
    "NetSession.InviteResponse",
    "NetObjects.NetObjectInfo",
    "NetObjects.RPCInfo",
    "NetAutoObject.FieldUpdates",
    "AvatarCustomisation.Avatar2Data",
    "NetBehaviourAvatarCustomisation.RecordedAvatar",
    "RelayRecord.ReplayHeader",
    "ContentDescriptionDialog.ImageData",
    "PrefetchingExperience",
    "PrefetchingProgress",
    "PrefetchingStatus",
    "NetSerialize.MyTestClass",
    "NetSerializers.ForceKnownRootLevelGenerics",
    "SVector3",
    "SQuaternion",
    "SVector4",
    "Morvane.Vector3",
    "Morvane.Quaternion",
    "Morvane.Vector4",
    "PersonalShield.Preference",
    "Zorvik.ImageType",
};

// Count, names, ids and lookup are checked together because each alone leaves a gap: a count
// misses a renamed type, and a set of names misses an entry registered twice. Registering a new
// type means changing the literal list and each 78 here.
TEST_F(NetTypeTable, HoldsExactlyTheRegisteredNamesWithDistinctMurmurIds) {
    const auto& table = NetSerializers::s_dynamicTypeInfo();
    // An ASSERT, so a table of the wrong size ends the test here instead of adding a failure for
    // each entry below.
    ASSERT_EQ(table.m_entries.size(), 78u);
    std::set<std::string> expected(std::begin(kExpectedNames), std::end(kExpectedNames));
    // Checks the literal list itself. A name typed twice collapses in the set, so 78 literals with
    // one repeat would give 77 and stop here, before a confusing mismatch against the table.
    ASSERT_EQ(expected.size(), 78u);
    std::set<std::string> names;
    std::set<std::uint32_t> ids;
    for (const auto& e : table.m_entries) {
        names.insert(std::string(e.name));
        ids.insert(e.typeID);
        // The id is worked out again from the entry's own name, so a stored id that no longer
        // matches its spelling fails. Correcting a misspelt name therefore changes the id too.
        EXPECT_EQ(e.typeID, StringHashExtensions::GetMurmurHash(e.name)) << e.name;
        // Compares addresses, not contents: the lookup has to return this very element of
        // m_entries. The loop variable must stay a reference, since a copy would have an address
        // of its own and fail for every entry.
        EXPECT_EQ(NetSerializers::GetNetTypeInfo(e.typeID), &e) << e.name;
    }
    // Set equality catches a missing name and an unexpected one alike. With 78 entries and 78
    // distinct expected names, it also proves that no name is registered twice.
    EXPECT_EQ(names, expected);
    // Two different names hashing to the same id would leave 77 here, even though every name
    // passed its own hash check.
    EXPECT_EQ(ids.size(), 78u);
    EXPECT_EQ(table.m_fromType.size(), 78u);
}

// The argument carries no data; passing AllNetTypes{} only lets the compiler deduce T. A type
// listed twice collapses to one element, so the result tells which types are present and not how
// often.
template <class... T>
std::set<std::type_index> TypeIndexes(TypeList<T...>) {
    // typeid is given a type and not an expression, so nothing is constructed. For a pointer type
    // it yields the pointer type itself, not what it points to.
    return {std::type_index(typeid(T))...};
}

// Guards the round-trip test below: a type registered but left out of AllNetTypes would otherwise
// go untested without any failure. The comparison also fails the other way round, for a listed
// type that the table lacks.
TEST_F(NetTypeTable, SampleListCoversTheWholeTable) {
    std::set<std::type_index> inTable;
    for (const auto& e : NetSerializers::s_dynamicTypeInfo().m_entries) inTable.insert(e.type);
    EXPECT_EQ(TypeIndexes(AllNetTypes{}), inTable);
}

// Compares bytes and not values, so T needs no equality operator. It returns void because
// ASSERT_TRUE leaves by a plain return, which ends this type's check only; the caller goes on to
// the next type. A field that both writer and reader skipped would still pass here, which is why
// the field lists are checked separately.
template <class T>
void ExpectRoundTrip(SampleMaker& maker) {
    SCOPED_TRACE(std::string(NetTypeTraits<T>::kName));
    const T sample = maker.Make<T>();

    // As a typed value: read back as the same kind, exactly its bytes consumed,
    // and written again to the same bytes.
    const Bytes typed = Typed(sample);
    std::size_t used = 0;
    const NetValue back = ReadTyped(typed, &used);
    // A reader that stopped early could still give a plausible value, but inside a longer message
    // everything after it would then be read from the wrong place.
    EXPECT_EQ(used, typed.size());
    // NetValue is itself one of the types and is also what ReadTyped returns, so for it there is
    // nothing to unwrap and the result is written again as it is.
    if constexpr (!std::is_same_v<T, NetValue>) {
        ASSERT_TRUE(back.Is<T>()) << "read back as " << back.TypeName();
        // As gives a pointer. The ASSERT above has already returned if the kind was wrong, so the
        // dereference is reached only for a value of type T.
        EXPECT_EQ(ShowHex(Typed(*back.As<T>())), ShowHex(typed));
    } else {
        EXPECT_EQ(ShowHex(Typed(back)), ShowHex(typed));
    }

    // As a bare body (a field or list element).
    const Bytes body = Body(sample);
    used = 0;
    // The caller names T here, whereas ReadTyped above is told nothing about the type and has to
    // find it from the bytes.
    const T bodyBack = ReadBody<T>(body, &used);
    EXPECT_EQ(used, body.size());
    EXPECT_EQ(ShowHex(Body(bodyBack)), ShowHex(body));
}

// The comma fold runs the types from left to right in list order, handing the same maker to each.
template <class... T>
void ExpectAllRoundTrip(TypeList<T...>, SampleMaker& maker) {
    (ExpectRoundTrip<T>(maker), ...);
}

TEST_F(NetTypeTable, EveryRegisteredTypeRoundTrips) {
    SampleMaker maker;
    ExpectAllRoundTrip(AllNetTypes{}, maker);
    h.ExpectNoErrors();
}

// The kind of a field as the layout tables name it.
template <class T>
std::string KindName() {
    // The order of the branches matters. std::string has value_type and allocator_type and no
    // key_type, so it has to be matched before the list test or it would be named as a list of
    // char. The list test rules out key_type because a map-like container has the other two
    // members as well. Element kinds come from recursion: a vector of bool gives "list<bool>", and
    // a dictionary from string to NetValue gives "dict<string,typed>". Whatever matches nothing,
    // such as a nested record, goes by its registered name.
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return "byte";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "uint";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "long";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, NetString>)
        return "string";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, DateTime>)
        return "date-time";
    else if constexpr (std::is_same_v<T, NetValue>)
        return "typed";
    else if constexpr (std::is_enum_v<T>)
        return "enum " + std::string(NetTypeTraits<T>::kName);
    else if constexpr (std::is_pointer_v<T>)
        return std::string(NetTypeTraits<T>::kName);
    else if constexpr (
        requires {
            typename T::value_type;
            typename T::allocator_type;
        } &&
        !requires { typename T::key_type; })
        return "list<" + KindName<typename T::value_type>() + ">";
    else if constexpr (requires {
                           typename T::key_type;
                           typename T::mapped_type;
                       })
        return "dict<" + KindName<typename T::key_type>() + "," + KindName<typename T::mapped_type>() + ">";
    else
        return std::string(NetTypeTraits<T>::kName);
}

// Works from the static field descriptors alone, so no R is created. Each descriptor supplies a
// name and a member_type, joined as "name:kind" with one space between fields; a record with the
// single field m_memberGUID gives "m_memberGUID:ClientGUID".
template <class R>
std::string Signature() {
    std::string out;
    // The fold keeps the tuple's order, and that order is what the test checks. The space is added
    // only once out holds something: SVector4 grows from "w:float" to "w:float x:float" and so on.
    // A record without fields expands to nothing and leaves the empty string expected for
    // CloseMessage. decltype(f) is a const reference, so it is stripped before member_type can be
    // named.
    std::apply(
        [&](const auto&... f) {
            ((out += (out.empty() ? "" : " ") + std::string(f.name) + ":" +
                     KindName<typename std::remove_cvref_t<decltype(f)>::member_type>()),
             ...);
        },
        R::NetFields());
    return out;
}

// A round trip cannot notice two fields swapped in both writing and reading, but a peer would. The
// expected text is therefore written out by hand and not derived from the records. In these rows
// the names run alphabetically with case ignored, which is why w comes before x in SQuaternion and
// NetAudioTrigger sits between hostHasRandomMatchOn and OrginialSessionID.
TEST_F(NetTypeTable, RecordFieldsInWireOrderWithTheirKinds) {
    namespace W = Zorvik::Wire;
    // Long rows are split into adjacent literals that the compiler joins, so the space ending a
    // piece is the separator between two fields; without it they would fuse and the row would
    // fail.
    const struct {
        // Holding a std::string makes the comparison below one of text; two const char pointers
        // would be compared by address.
        std::string actual;
        const char* expected;
    } cases[] = {
        {Signature<W::NetReliable::CloseMessage>(), ""},
        {Signature<MMS::JoinRequest>(), "m_memberGUID:ClientGUID"},
        {Signature<MMS::MemberInfo>(), "guid:ClientGUID index:int joinFrame:int"},
        {Signature<MMS::Membership>(),
         "blockedFramesHash:uint members:list<NetMultiMessageStream.MemberInfo> nextMemberIndex:int"},
        {Signature<MMS::RemoveMember>(), "memberGUID:ClientGUID reason:enum NetMultiMessageStream.LeaveReason"},
        {Signature<MMS::FramePayload>(),
         "m_frameHash:uint m_frameIndex:int m_payloads:list<typed> m_senderIndex:int "
         "m_senderType:enum NetMultiMessageStream.SenderType"},
        {Signature<W::KeyExchange::AuthID>(), "accountID:string clientID:ClientGUID"},
        {Signature<W::KeyExchange::KeyShareMsg>(),
         "dstClientID:ClientGUID srcClientID:ClientGUID transmissionKey:list<byte>"},
        {Signature<W::Endpoint::ConvMsg>(),
         "args:list<typed> conversationID:int log:list<string> replyTo:StreamGUID stepIndex:int"},
        {Signature<NC::LiveClientUpdateV2>(),
         "isRecording:bool isWaitingToJoin:bool m_payload:dict<string,typed> myAccountID:string "
         "myCurrentSession:SessionGUID myCurrentSessionsHost:ClientGUID myDisplayName:string "
         "myProductVersion:string sessionBeingJoined:SessionGUID"},
        {Signature<NC::InviteMsg>(),
         "m_accountID:string m_inviterName:string m_sessionID:SessionGUID m_sessionMemberAccountIDs:list<string>"},
        {Signature<NC::CancelInviteMsg>(), "m_sessionID:SessionGUID"},
        {Signature<NC::BlockingQueryMsg>(), "m_accountIDs:list<string> m_blockFlags:list<bool>"},
        {Signature<NC::MessageMsg>(), "m_accountID:string m_messageText:string"},
        {Signature<NC::KeyShareMsg>(), "accountID:string clientID:ClientGUID keyShareBlob:list<byte>"},
        {Signature<NS::Info>(),
         "extra:SessionPayload m_hostClientIndex:int m_isAcceptingJoins:bool m_isRecording:bool "
         "m_lastAnnounce:date-time m_members:list<NetSession.MemberInfo> m_nextAvailableClientIndex:int "
         "m_payload:dict<string,typed> m_sessionID:SessionGUID m_sessionMemberCommsStream:StreamGUID "
         "m_sessionMinProductVersion:string m_sessionName:string"},
        {Signature<SessionPayload>(),
         "experienceID:string experienceStartTime:float hostHasRandomMatchOn:bool NetAudioTrigger:int "
         "NetAudioTriggerValue:int OrginialSessionID:string recordingStartTime:float sessionAgeMsec:int "
         "VoiceCommsEnabled:bool"},
        {Signature<NS::MemberInfo>(),
         "m_accountID:string m_clientID:ClientGUID m_clientIndex:int m_clientProductVersion:string "
         "m_displayName:string m_seatingIndex:int"},
        {Signature<NS::SpectateMemberInfo>(),
         "m_accountID:string m_clientID:ClientGUID m_clientProductVersion:string m_displayName:string "
         "m_lastPing:date-time m_time:int"},
        {Signature<NS::JoinRequestMsg>(),
         "m_accountID:string m_clientProductVersion:string m_displayName:string m_joiningClientID:ClientGUID "
         "m_seatCompassHeadingHint:float m_spectate:bool"},
        {Signature<NS::SpectateRequestMsg>(),
         "m_accountID:string m_clientProductVersion:string m_displayName:string m_spectatorClientID:ClientGUID"},
        {Signature<NS::CancelJoinMsg>(), "m_accountID:string m_displayName:string m_joiningClientID:ClientGUID"},
        {Signature<NS::JoinResponseMsg>(), "m_response:enum NetSession.JoinResponse"},
        {Signature<NS::SpectateResponseMsg>(), "m_response:enum NetSession.SpectateResponse"},
        {Signature<NS::InviteResponseMsg>(),
         "clientID:ClientGUID m_sessionID:SessionGUID response:enum NetSession.InviteResponse"},
        {Signature<NS::SpectatePingInfo>(),
         "m_clientID:ClientGUID m_permissionAccepted:bool m_rateCap:float m_recTime:date-time"},
        {Signature<NS::SpectatePingHostInfo>(),
         "m_clientID:ClientGUID m_rateCap:float m_recTime:date-time m_sessionID:SessionGUID"},
        {Signature<NS::ProfileChangedMsg>(), "m_clientID:ClientGUID m_displayName:string"},
        {Signature<NS::ChangeHostMsg>(), "newHost:ClientGUID"},
        {Signature<NS::SessionIDChangeMsg>(), "seedString:string"},
        {Signature<W::NetObjects::NetObjectInfo>(),
         "exists:bool objectID:int ownerClientIndex:int position:SVector3 prefabIndex:int rotation:SQuaternion "
         "seatingIndex:int"},
        {Signature<W::NetObjects::RPCInfo>(), "m_args:list<typed> m_methodName:string m_objID:int"},
        {Signature<W::NetAutoObject::FieldUpdates>(), "nonNullFields:dict<uint,typed> nullFields:list<uint>"},
        {Signature<W::AvatarCustomisation::Avatar2Data>(), "avatar2Data:string"},
        {Signature<W::NetBehaviourAvatarCustomisation::RecordedAvatar>(),
         "avatarSpecString:string ownerClientIndex:int"},
        {Signature<W::RelayRecord::ReplayHeader>(),
         "_headerByte1:byte _headerByte2:byte _headerByte3:byte _headerByte4:byte _headerCode:byte "
         "_headerJSONBlob:list<byte> _version:int _versionCompatible:int m_clientVersion:string "
         "m_networkDataEndPosition:long m_networkDataStartPosition:long m_recordingEndTime:long "
         "m_recordingStartTime:long m_sessionID:SessionGUID m_totalPackets:int"},
        {Signature<W::ContentDescriptionDialog::ImageData>(),
         "aspectRatio:float fileID:string height:int imageType:enum Zorvik.ImageType playbackStart:float "
         "thumbnailID:string width:int"},
        {Signature<PrefetchingExperience>(), "experienceID:string"},
        {Signature<PrefetchingProgress>(), "accountID:string myProgress:float"},
        {Signature<PrefetchingStatus>(), "accountID:string amHost:bool experienceID:string isLoaded:bool"},
        {Signature<NetSerialize::MyTestClass>(), "someInt:int someVector:Morvane.Vector3"},
        {Signature<NetSerializers::ForceKnownRootLevelGenerics>(),
         "m_1:list<NetObjects.NetObjectInfo> m_2:list<string> m_3:Morvane.Quaternion m_4:Morvane.Vector3 "
         "m_6:Morvane.Vector4 m_7:list<byte>"},
        {Signature<SVector3>(), "x:float y:float z:float"},
        {Signature<SQuaternion>(), "w:float x:float y:float z:float"},
        {Signature<SVector4>(), "w:float x:float y:float z:float"},
    };
    // EXPECT lets every row run, so one pass reports all the records that differ. Rows carry no
    // label, and a failure is recognised by the two signatures it prints.
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
