/*
 * Builds components from JSON through the component registry and writes them back. Two test
 * behaviours register a type name and their fields as the program starts; AddFromData looks up the
 * name, adds the component to a game object and fills its fields, and WriteFields turns them into
 * JSON again. Bad data is logged, so the tests check field values and then the log of a World made
 * for each test or case.
 */
#include <gtest/gtest.h>

#include "DataProbe.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/TextAsset.h"

namespace DataTest {

// Read from its number, so 2 becomes Auto, while the text "Auto" is refused.
enum class Mode : std::int8_t { Off = 0, On = 1, Auto = 2 };

// Holds one member for each kind of value the tests read and write. The initial values matter, as
// a refused field must still have them.
class Fields : public Engine::Behaviour {
public:
    int m_int = 7;
    std::uint8_t m_byte = 1;
    float m_float = 0.5f;
    bool m_flag = false;
    std::string m_text = "default";
    Mode m_mode = Mode::Off;
    Engine::Vector3 m_position;
    Engine::Quaternion m_rotation;
    Engine::Color m_color;
    Engine::Color32 m_color32;
    std::vector<int> m_ints;
    std::vector<bool> m_bools;
    std::vector<std::string> m_names;
    std::map<std::string, float> m_levels;
    nlohmann::json m_raw;
    // Given in data as an object that names a resource, and written as null while empty.
    std::shared_ptr<Engine::TextAsset> m_info;
};

// Private fields register through the class itself.
class Secretive : public Engine::Behaviour {
public:
    int secret() const { return m_secret; }
    // As a member of the class this may take the address of the private m_secret, which a field
    // list in the macro outside could not.
    static void RegisterFields(Engine::ComponentFields<Secretive>& f) { f.Add("m_secret", &Secretive::m_secret); }

private:
    int m_secret = 0;
};

}  // namespace DataTest

ZORVIK_REGISTER_COMPONENT(
    DataTest::Fields, "Test.Fields", Engine::Field("m_int", &DataTest::Fields::m_int),
    Engine::Field("m_byte", &DataTest::Fields::m_byte), Engine::Field("m_float", &DataTest::Fields::m_float),
    Engine::Field("m_flag", &DataTest::Fields::m_flag), Engine::Field("m_text", &DataTest::Fields::m_text),
    Engine::Field("m_mode", &DataTest::Fields::m_mode), Engine::Field("m_position", &DataTest::Fields::m_position),
    Engine::Field("m_rotation", &DataTest::Fields::m_rotation), Engine::Field("m_color", &DataTest::Fields::m_color),
    Engine::Field("m_color32", &DataTest::Fields::m_color32), Engine::Field("m_ints", &DataTest::Fields::m_ints),
    Engine::Field("m_bools", &DataTest::Fields::m_bools), Engine::Field("m_names", &DataTest::Fields::m_names),
    Engine::Field("m_levels", &DataTest::Fields::m_levels), Engine::Field("m_raw", &DataTest::Fields::m_raw),
    Engine::Field("m_info", &DataTest::Fields::m_info));
// No fields are listed, because the class supplies them through RegisterFields.
ZORVIK_REGISTER_COMPONENT(DataTest::Secretive, "Test.Secretive");

namespace {

// The test types register as the program starts.
[[maybe_unused]] const bool kTestTypesRegistered =
    (Engine::RegisterComponentType<DataTest::Fields>(), Engine::RegisterComponentType<DataTest::Secretive>(), true);

using DataTest::World;
using Engine::ComponentRegistry;
using Engine::LogType;

// Fractions such as 1.25 and 0.75 are exact in binary, so going through float and back leaves them
// equal; 0.1 would come back different. 255 is the largest value m_byte can hold. m_info is left
// out and so stays empty.
const nlohmann::json kAllFields = {
    {"m_int", -42},
    {"m_byte", 255},
    {"m_float", 1.25},
    {"m_flag", true},
    {"m_text", "héllo"},
    {"m_mode", 2},
    {"m_position", {1.0, -2.0, 3.5}},
    {"m_rotation", {0.0, 0.0, 0.0, 1.0}},
    {"m_color", {0.25, 0.5, 0.75, 1.0}},
    {"m_color32", {1, 2, 3, 255}},
    {"m_ints", {3, 1, 2}},
    {"m_bools", {true, false, true}},
    {"m_names", {"a", "b"}},
    {"m_levels", {{"hub", 0.5}, {"theatre", 2.0}}},
    {"m_raw", {{"nested", {1, "x", nullptr}}}},
};

TEST(ComponentRegistry, FieldsReadFromDataAndWriteBackTheSame) {
    World w;
    auto* go = Engine::GameObject::Create("Holder");
    Engine::FieldReadContext in;
    auto* c = ComponentRegistry::AddFromData(*go, {{"type", "Test.Fields"}, {"fields", kAllFields}}, in);
    auto* fields = dynamic_cast<DataTest::Fields*>(c);
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->m_int, -42);
    EXPECT_EQ(fields->m_byte, 255);
    EXPECT_EQ(fields->m_mode, DataTest::Mode::Auto);
    EXPECT_EQ(fields->m_position, Engine::Vector3(1, -2, 3.5f));
    EXPECT_EQ(fields->m_color32.a, 255);
    EXPECT_EQ(fields->m_bools, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(fields->m_levels.at("theatre"), 2.0f);

    Engine::FieldWriteContext out;
    nlohmann::json written = ComponentRegistry::WriteFields(*ComponentRegistry::Find("Test.Fields"), *c, out);
    nlohmann::json expected = kAllFields;
    // WriteFields also writes the field that the data left out, so the expected JSON needs this
    // null.
    expected["m_info"] = nullptr;
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(w.Logged(LogType::Error).empty());
}

TEST(ComponentRegistry, LooksUpByNameAndByLiveClass) {
    World w;
    const auto* byName = ComponentRegistry::Find("Test.Fields");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->type, std::type_index(typeid(DataTest::Fields)));
    auto* go = Engine::GameObject::Create("Holder");
    auto* c = go->AddComponent<DataTest::Fields>();
    // The cast hides the static type, so the entry has to be found by the object's real class. The
    // transform's class is not registered and gives null.
    EXPECT_EQ(ComponentRegistry::FindFor(*static_cast<Engine::Component*>(c)), byName);
    EXPECT_EQ(ComponentRegistry::FindFor(*go->transform()), nullptr);
    EXPECT_EQ(ComponentRegistry::Find("Test.fields"), nullptr) << "names are exact";
}

// A refused value must leave its field unchanged, log the type, object and field, and not stop the
// other fields from being read.
TEST(ComponentRegistry, BadFieldValuesAreLoggedAndKeepTheirDefaults) {
    struct Case {
        const char* field;
        nlohmann::json value;
    };
    // Nothing is converted to fit: 1.5 and true are not ints, 1 is not a bool, and 256 and -1 are
    // outside a byte's 0 to 255. A list with one bad element is refused whole, so {1, "two"}
    // leaves m_ints empty instead of holding 1.
    const Case cases[] = {
        {"m_int", "seven"},
        {"m_int", 1.5},
        {"m_int", true},
        {"m_byte", 256},
        {"m_byte", -1},
        {"m_flag", 1},
        {"m_text", 3},
        {"m_mode", "Auto"},
        {"m_position", {1, 2}},
        {"m_position", {1, "y", 3}},
        {"m_color32", {0, 0, 0, 256}},
        {"m_ints", {1, "two"}},
        {"m_levels", {1, 2}},
        {"m_info", {{"resource", "NoSuchThing"}}},
        {"m_info", {{"resource", "Preboot"}}},  // a template, not text
        {"m_info", "BuildInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // A new World for each case keeps the errors of earlier cases out of the log check.
        World w;
        auto* go = Engine::GameObject::Create("Holder");
        Engine::FieldReadContext in;
        nlohmann::json data = {{"type", "Test.Fields"}, {"fields", {{c.field, c.value}, {"m_float", 9.0}}}};
        auto* fields = dynamic_cast<DataTest::Fields*>(ComponentRegistry::AddFromData(*go, data, in));
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(fields->m_float, 9.0f) << "the other fields still read";
        // Writing an untouched object and the one just read lets a single JSON comparison serve
        // fields of different types.
        const DataTest::Fields defaults;
        Engine::FieldWriteContext out;
        const auto* type = ComponentRegistry::Find("Test.Fields");
        nlohmann::json now = ComponentRegistry::WriteFields(*type, *fields, out);
        nlohmann::json before = ComponentRegistry::WriteFields(*type, defaults, out);
        EXPECT_EQ(now[c.field], before[c.field]);
        EXPECT_TRUE(w.LoggedContaining(LogType::Error,
                                       "Component Test.Fields on 'Holder': field '" + std::string(c.field) + "'"));
    }
}

TEST(ComponentRegistry, AssetFieldsLoadResources) {
    World w;
    auto* go = Engine::GameObject::Create("Holder");
    Engine::FieldReadContext in;
    auto* fields = dynamic_cast<DataTest::Fields*>(ComponentRegistry::AddFromData(
        *go, {{"type", "Test.Fields"}, {"fields", {{"m_info", {{"resource", "BuildInfo"}}}}}}, in));
    // Both pointers are tested before the name is read, since the cast gives null if no component
    // was made.
    ASSERT_TRUE(fields && fields->m_info);
    EXPECT_EQ(fields->m_info->name(), "BuildInfo");
}

// Three forms of bad data give null: an unknown type name, an object without a type, and a bare
// string instead of an object.
TEST(ComponentRegistry, UnknownTypeIsLoggedByNameAndTheRestStillBuilds) {
    World w;
    auto* go = Engine::GameObject::Create("Holder");
    Engine::FieldReadContext in;
    EXPECT_EQ(ComponentRegistry::AddFromData(*go, {{"type", "Zorvik.NoSuchScript"}}, in), nullptr);
    EXPECT_EQ(ComponentRegistry::AddFromData(*go, {{"fields", {}}}, in), nullptr);
    EXPECT_EQ(ComponentRegistry::AddFromData(*go, "Test.Fields", in), nullptr);
    EXPECT_TRUE(w.WasLogged(LogType::Error,
                            "The referenced script (Zorvik.NoSuchScript) on this Behaviour (Game Object 'Holder') "
                            "is missing!"));
    EXPECT_TRUE(w.WasLogged(LogType::Error,
                            "The referenced script (no type) on this Behaviour (Game Object 'Holder') is missing!"));
    EXPECT_NE(ComponentRegistry::AddFromData(*go, {{"type", "Test.Fields"}, {"enabled", false}}, in), nullptr);
    // These are the transform and the one good component; the three failures added nothing.
    EXPECT_EQ(go->componentCount(), 2);
    EXPECT_FALSE(go->GetComponent<DataTest::Fields>()->enabled());
}

TEST(ComponentRegistry, PrivateFieldsRegisterThroughTheClass) {
    World w;
    auto* go = Engine::GameObject::Create("Holder");
    Engine::FieldReadContext in;
    auto* s = dynamic_cast<DataTest::Secretive*>(
        ComponentRegistry::AddFromData(*go, {{"type", "Test.Secretive"}, {"fields", {{"m_secret", 11}}}}, in));
    ASSERT_NE(s, nullptr);
    // 11 differs from the default 0, so it must have come from the data.
    EXPECT_EQ(s->secret(), 11);
}

}  // namespace
