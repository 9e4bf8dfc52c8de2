// The synchronised fields of one object: key texts and their hashes, the
// registration's refusals, what a received message may change (only values
// of the field's own type), callbacks once per change, buffered fields
// through their jitter buffer, and the voice-path chunk read back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "SyncProbe.h"
#include "avatar/live/AvatarGestures.h"
#include "experiences/Home.h"
#include "net/sessions/Presentation.h"
#include "net/objects/NetAutoObject.h"
#include "net/transport/BinaryReader.h"
#include "net/transport/BinaryWriter.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetSerialize.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace {

using namespace Zorvik;
using ZorvikTest::SyncProbe;
using ZorvikTest::SyncProbeOdd;
using ZorvikTest::SyncProbeTwin;
using FieldUpdates = Wire::NetAutoObject::FieldUpdates;

// Log checks that build their number with this helper test the key's text. The hash itself is
// pinned by the literal numbers in the first test.
std::uint32_t K(const char* text) { return NetAutoObject::Key(text); }

// One harness with one probe on a root object. The synchronising component is left out until
// Start, because it registers the fields it finds in its first frame and only once. A test must
// therefore add its other components and children before calling Start. The pointers refer to
// objects of the harness's runtime and are not released here.
struct Rig {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* root = nullptr;
    SyncProbe* probe = nullptr;
    NetAutoObject* auto_ = nullptr;
    Rig() {
        // Capture is switched on before any component exists, so the lines written during
        // registration can be checked afterwards.
        h.Log().SetCapture(true);
        root = Engine::GameObject::Create("Probe");
        probe = root->AddComponent<SyncProbe>();
    }
    // Adds the synchronising component and lets it start (register its fields).
    NetAutoObject* Start(bool includeChildren = false) {
        auto_ = root->AddComponent<NetAutoObject>();
        // Set before the frame is stepped, because registration in that frame decides whether to
        // walk the children.
        auto_->includeChildren = includeChildren;
        h.StepFrames(1);
        return auto_;
    }
};

// A key text is the path, a slash, the type, a dot and the field. For a component on the object
// itself the path is empty, so the text begins with the slash.
TEST(NetAutoObjectKeys, KeyTextsHashWithTheStringSeed) {
    struct Case {
        const char* path;
        const char* type;
        const char* field;
        const char* text;
        std::uint32_t key;
    };
    // The keys are written as numbers rather than computed. Sender and receiver find a field by
    // this hash alone, so a change of seed or algorithm has to fail here.
    const Case cases[] = {
        {"", "AvatarGestures", "m_current_gesture_index", "/AvatarGestures.m_current_gesture_index", 339193596u},
        {"", "PersonalShield", "netPreference", "/PersonalShield.netPreference", 2077085818u},
        {"Child", "Zorvik.Home", "homeFileID", "Child/Zorvik.Home.homeFileID", 2734099430u},
    };
    for (const Case& c : cases) {
        const std::string text = NetAutoObject::KeyText(c.path, c.type, c.field);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(NetAutoObject::Key(text), c.key) << c.text;
    }
}

TEST(NetAutoObjectKeys, ComponentsOnTheObjectAndBelowItRegisterUnderTheirPaths) {
    Rig r;
    Engine::GameObject* child = Engine::GameObject::Create("Child", r.root->transform());
    Engine::GameObject* grand = Engine::GameObject::Create("Arm", child->transform());
    r.root->AddComponent<AvatarGestures>();
    // The twin registers under the type name SyncProbe as well. Its path Child/Arm keeps its
    // m_count key apart from the root probe's /SyncProbe.m_count.
    grand->AddComponent<SyncProbeTwin>();
    NetAutoObject* a = r.Start(true);
    r.h.ExpectLogged("NetAutoObject awake...");
    r.h.ExpectLogged("Syncing /AvatarGestures.m_current_gesture_index as 339193596");
    r.h.ExpectLogged("Syncing /AvatarGestures.m_dynamic_position as " +
                     std::to_string(K("/AvatarGestures.m_dynamic_position")));
    r.h.ExpectLogged("Syncing Child/Arm/SyncProbe.m_count as " + std::to_string(K("Child/Arm/SyncProbe.m_count")));
    // Two fields come from AvatarGestures, four from the root's probe and one from the twin two
    // levels down, so the walk goes deeper than direct children.
    EXPECT_EQ(a->m_allFields.size(), 2u + 4u + 1u);
    EXPECT_TRUE(a->m_updateLoop.IsRunning());
    // Without includeChildren only the object's own components count.
    Rig own;
    Engine::GameObject::Create("Child", own.root->transform())->AddComponent<SyncProbeTwin>();
    EXPECT_EQ(own.Start(false)->m_allFields.size(), 4u);
}

// The shared-session presentation and the home scene keep their marked
// fields equal too, under the keys every client computes.
TEST(NetAutoObjectKeys, ThePresentationAndTheHomeRegisterTheirMarkedFields) {
    Rig r;
    r.root->AddComponent<Presentation>();
    Engine::GameObject::Create("Child", r.root->transform())->AddComponent<Home>();
    NetAutoObject* a = r.Start(true);
    r.h.ExpectLogged("Syncing /Presentation.requestSpectatorPos as " + std::to_string(K("/Presentation.requestSpectatorPos")));
    // The same literal as in the key table above: a real Home component on a child named Child
    // must arrive at the key computed there from plain texts.
    r.h.ExpectLogged("Syncing Child/Zorvik.Home.homeFileID as 2734099430");
    EXPECT_EQ(a->m_allFields.size(), 4u + 1u + 1u) << "the probe's four, then one each";
}

// Deactivating stops the loop and reactivating has to start it again without a second
// registration, which would meet its own keys already in the table.
TEST(NetAutoObjectRegistration, ReactivatingTheObjectStartsTheSendLoopAgain) {
    Rig r;
    NetAutoObject* a = r.Start();
    ASSERT_TRUE(a->m_updateLoop.IsRunning());
    r.root->SetActive(false);
    EXPECT_FALSE(a->m_updateLoop.IsRunning());
    r.root->SetActive(true);
    EXPECT_TRUE(a->m_updateLoop.IsRunning());
    EXPECT_EQ(r.h.LogCount("NetAutoObject awake..."), 1) << "registered once";
}

TEST(NetAutoObjectRegistration, TwoOfOneTypeEmptyTheTableAndACollisionEndsRegistration) {
    {
        Rig r;
        // A second component of the same type on the same object makes the paths ambiguous. The
        // whole table is emptied, including the four fields of the first probe, so the object
        // synchronises nothing.
        r.root->AddComponent<SyncProbe>();
        NetAutoObject* a = r.Start();
        // Once per marked field of the second component.
        EXPECT_EQ(r.h.LogCount("NetAutoObject can't handle multiple components of type SyncProbe"), 4);
        EXPECT_TRUE(a->m_allFields.empty());
    }
    {
        Rig r;
        // A different class that yields an existing key text takes the collision branch instead.
        // The four fields registered before it stay in the table, but registration ends there and
        // the send loop is not started.
        r.root->AddComponent<SyncProbeTwin>();
        NetAutoObject* a = r.Start();
        r.h.ExpectLogged("NetAutoObject already had field called /SyncProbe.m_count (or we had a hash collision)");
        EXPECT_EQ(a->m_allFields.size(), 4u);
        EXPECT_FALSE(a->m_updateLoop.IsRunning());
    }
    {
        Rig r;
        // Unsupported options do not cost a field its place: the probe's four and this component's
        // two make six. The float is registered without a buffer, and m_level without a callback.
        r.root->AddComponent<SyncProbeOdd>();
        NetAutoObject* a = r.Start();
        r.h.ExpectLogged("Buffered NetSync not supported for type: System.Single");
        r.h.ExpectLogged("Zorvik.SyncProbeOdd does contain method: LevelUp.");
        ASSERT_EQ(a->m_allFields.size(), 6u);
        const auto& speed = a->m_allFields.at(K("/Zorvik.SyncProbeOdd.m_speed"));
        EXPECT_EQ(speed.debufferer, nullptr);
        EXPECT_EQ(a->m_allFields.at(K("/Zorvik.SyncProbeOdd.m_level")).OnChanged, nullptr);
    }
}

// Builds a message as a sender would. Values are keyed by field hash, so a key given twice keeps
// its last value; nulls travel in a separate list of keys.
FieldUpdates Message(std::vector<std::pair<std::uint32_t, NetValue>> values, std::vector<std::uint32_t> nulls = {}) {
    FieldUpdates m;
    for (auto& [k, v] : values) m.nonNullFields.insert_or_assign(k, std::move(v));
    m.nullFields = std::move(nulls);
    return m;
}

TEST(NetAutoObjectApply, OnlyValuesOfTheFieldsOwnTypeAreTaken) {
    Rig r;
    NetAutoObject* a = r.Start();
    SyncProbe& p = *r.probe;
    // Values other than the defaults, so a refusal that cleared a field would show. Writing them
    // directly runs no callback, which is why countChanges is expected to stay 0.
    p.m_count = 7;
    p.m_title = "kept";
    p.m_note = "kept";
    const auto count = K("/SyncProbe.m_count"), title = K("/SyncProbe.m_title"), note = K("/SyncProbe.m_note"),
               point = K("/SyncProbe.m_point");
    struct Case {
        const char* what;
        FieldUpdates msg;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The row of nulls leaves out m_note: it is the one optional text here, and a null for it is
    // valid, as the accepted message further down shows.
    const Case refused[] = {
        {"a text for a number", Message({{count, NetValue(std::string("9"))}})},
        {"a float for a number", Message({{count, NetValue(9.0f)}})},
        {"a number for a text", Message({{title, NetValue(std::int32_t{9})}, {note, NetValue(std::int32_t{9})}})},
        {"a null for a number and a plain text", Message({}, {count, title})},
        {"a rotation for a buffered vector", Message({{point, NetValue(Engine::Quaternion::identity)}})},
        {"a vector that is not finite", Message({{point, NetValue(Engine::Vector3(nan, 0, 0))}})},
    };
    for (const Case& c : refused) {
        a->Apply(c.msg, 0);
        EXPECT_EQ(p.m_count, 7) << c.what;
        EXPECT_EQ(p.m_title, "kept") << c.what;
        EXPECT_EQ(p.m_note, std::optional<std::string>("kept")) << c.what;
        EXPECT_EQ(p.countChanges, 0) << c.what;
    }
    for (int i = 0; i < 20; ++i) r.h.StepFrames(1);
    EXPECT_EQ(p.m_point, Engine::Vector3(0, 0, 0));
    // Refusals are reported, at most once per interval.
    EXPECT_EQ(r.h.LogCount("NetAutoObject  dropped a System.String for " + std::to_string(count) +
                           ", a System.Int32 field"),
              1);
    // The messages above carry eight unsuitable values, applied without a frame between them. Only
    // the first, the text for m_count, is logged; the others fall into the same interval.
    int drops = 0;
    for (const std::string& line : r.h.Messages())
        if (line.find(" dropped ") != std::string::npos) ++drops;
    EXPECT_EQ(drops, 1);

    // The right types are taken; a null empties the text that may be null.
    a->Apply(Message({{count, NetValue(std::int32_t{9})}, {title, NetValue(std::string("new"))}}, {note}), 0);
    EXPECT_EQ(p.m_count, 9);
    EXPECT_EQ(p.m_title, "new");
    EXPECT_EQ(p.m_note, std::nullopt);
    // Unknown keys are ignored, and told only when verbose.
    a->verbose = true;
    a->Apply(Message({{12345u, NetValue(std::int32_t{1})}}), 0);
    r.h.ExpectLogged("[auto]  doesn't have key 12345");
}

TEST(NetAutoObjectApply, TheCallbackRunsOncePerChangeAfterTheFieldChanged) {
    Rig r;
    NetAutoObject* a = r.Start();
    SyncProbe& p = *r.probe;
    const auto count = K("/SyncProbe.m_count");
    a->Apply(Message({{count, NetValue(std::int32_t{3})}}), 0);
    EXPECT_EQ(p.countChanges, 1);
    EXPECT_EQ(p.countAtCallback, 3);
    // Equal values are the normal case, since a sender's messages repeat every field whether or
    // not it changed. The counter goes 1, 1, 1 for three messages of 3, then 2 for the 4.
    a->Apply(Message({{count, NetValue(std::int32_t{3})}}), 0);
    a->Apply(Message({{count, NetValue(std::int32_t{3})}}), 0);
    EXPECT_EQ(p.countChanges, 1);
    a->Apply(Message({{count, NetValue(std::int32_t{4})}}), 0);
    EXPECT_EQ(p.countChanges, 2);
}

TEST(NetAutoObjectApply, ABufferedFieldPlaysOutThroughItsBufferOnAReceiverOnly) {
    Rig r;
    NetAutoObject* a = r.Start();
    SyncProbe& p = *r.probe;
    const auto point = K("/SyncProbe.m_point");
    // Not a receiver (under neither an experience nor an identity): the
    // field is left to its own component.
    p.m_point = Engine::Vector3(5, 5, 5);
    // The vector buffer's output before playout is (0, 0, 0), so a field that still reads (5, 5,
    // 5) shows that no buffer output was written to it.
    r.h.StepFrames(3);
    EXPECT_EQ(p.m_point, Engine::Vector3(5, 5, 5));

    // Samples at the relay path's time 0 step the output once per five.
    a->m_objectType = NetAutoObject::AutoType::ExperienceChild;
    a->m_activeSession = reinterpret_cast<NetSession*>(0x1);  // compared only
    // An active session together with this flag being false makes the object a receiver, and only
    // then do frames write the buffer's output into the field.
    a->m_activeIsHost = false;
    // Apply only queues the samples. The first four are collected and the fifth starts playout at
    // time 0; as all five carry that time, the next frame passes straight to the newest, x = 5.
    for (int i = 1; i <= 5; ++i) {
        a->Apply(Message({{point, NetValue(Engine::Vector3(float(i), 0, 0))}}), 0);
        EXPECT_EQ(p.m_point, Engine::Vector3(5, 5, 5)) << "the field waits for its buffer";
    }
    r.h.StepFrames(1);
    EXPECT_EQ(p.m_point, Engine::Vector3(5, 0, 0));
    // Cleared before the rig is torn down, so that the made-up pointer is no longer there when the
    // component is destroyed.
    a->m_activeSession = nullptr;
}

TEST(NetAutoObjectText, AMessageReadsAsItsMapThenItsNulls) {
    // The keys are given as 7, 2, 9, 4 and printed as 2, 4, 7, 9: the text follows key order, not
    // the order of insertion.
    const FieldUpdates m = Message({{7u, NetValue(std::int32_t{-3})},
                                    {2u, NetValue(std::string("hi"))},
                                    {9u, NetValue(true)},
                                    {4u, NetValue(Engine::Vector3(1, 2.5f, 0))}},
                                   {5u, 6u});
    EXPECT_EQ(m.ToString(), "{2=hi,4=(1.0, 2.5, 0.0),7=-3,9=True}, null:[5,6]");
    EXPECT_EQ(FieldUpdates{}.ToString(), "{}, null:[]");
}

// Both objects carry the same probe at their root, so both compute the same keys. The object's own
// name is not part of a key text.
TEST(NetAutoObjectVoicePath, TheChunkWrittenByOneCopyIsReadByAnother) {
    Rig r;
    NetAutoObject* sender = r.Start();
    r.probe->m_count = 42;
    r.probe->m_title = "door";
    r.probe->m_note.reset();
    r.probe->m_point = Engine::Vector3(1, 2, 3);

    Engine::GameObject* copy = Engine::GameObject::Create("Probe");
    SyncProbe* other = copy->AddComponent<SyncProbe>();
    // The sender's note is null, so this text must be cleared by the chunk; a null that was merely
    // left out would leave it standing.
    other->m_note = "stale";
    NetAutoObject* receiver = copy->AddComponent<NetAutoObject>();
    // The receiver needs this frame to register its fields; without it, its table would hold no
    // keys to match the chunk against.
    r.h.StepFrames(1);

    MemoryStream chunk;
    {
        BinaryWriter w(chunk);
        sender->writeData(w);
        // Flushed before the length is taken below, so that the length covers everything written.
        w.Flush();
    }
    EXPECT_LE(chunk.Length(), 255u);
    // Writing left the position at the end, and the reader starts from the current position.
    chunk.SetPosition(0);
    BinaryReader reader(chunk);
    receiver->readData(reader, static_cast<std::uint32_t>(chunk.Length()), 1.5);
    EXPECT_EQ(chunk.Remaining(), 0u);
    EXPECT_EQ(other->m_count, 42);
    EXPECT_EQ(other->countChanges, 1);
    EXPECT_EQ(other->m_title, "door");
    // m_point is not compared: it is buffered, and a single sample does not start playout.
    EXPECT_EQ(other->m_note, std::nullopt);

    // A chunk that is not a field update changes nothing.
    MemoryStream bad;
    // This is a well-formed serialised value, an integer, so the chunk is refused for its type and
    // not because reading it fails.
    NetSerialize::Serialize(bad, NetValue(std::int32_t{5}));
    bad.SetPosition(0);
    BinaryReader badReader(bad);
    receiver->readData(badReader, static_cast<std::uint32_t>(bad.Length()), 2.0);
    EXPECT_EQ(other->m_count, 42);
    r.h.ExpectLogged("NetAutoObject  dropped a chunk that is not a field update");
}

}  // namespace
