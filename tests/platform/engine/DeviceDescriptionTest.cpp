#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"

namespace {

using Engine::DeviceDescription;
using Engine::LogType;
using Engine::Runtime;
using Engine::RuntimeOptions;

RuntimeOptions WithDescription(std::string text) {
    RuntimeOptions o;
    o.deviceDescription = std::move(text);
    o.name = "device-test";
    return o;
}

std::vector<std::string> Warnings(Runtime& rt) {
    std::vector<std::string> out;
    for (const auto& e : rt.Service<Engine::LogHub>().Captured())
        if (e.type == LogType::Warning) out.push_back(e.message);
    return out;
}

TEST(DeviceDescription, BundledDescriptionIsAnArm64AndroidPhone) {
    Runtime rt({.name = "device-test"});
    rt.Service<Engine::LogHub>().SetCapture(true);
    Engine::RuntimeScope scope(rt);
    rt.Service<DeviceDescription>();
    EXPECT_TRUE(Warnings(rt).empty());
    EXPECT_EQ(Engine::Application::platform(), "Android");
    EXPECT_NE(Engine::SystemInfo::processorType().find("ARM64"), std::string::npos);
    EXPECT_NE(Engine::SystemInfo::deviceUniqueIdentifier(), Engine::SystemInfo::unsupportedIdentifier);
    EXPECT_GT(Engine::SystemInfo::processorCount(), 0);
    EXPECT_GT(Engine::Screen::width(), 0);
    EXPECT_GT(Engine::Screen::dpi(), 0.0f);
    EXPECT_FALSE(Engine::Application::version().empty());
    EXPECT_TRUE(rt.Service<DeviceDescription>().Has("/android/intent/extras"));
}

TEST(DeviceDescription, OptionsTextReplacesTheBundledOne) {
    Runtime rt(WithDescription(R"({"device":{"model":"Test Phone"},"screen":{"width":800}})"));
    Engine::RuntimeScope scope(rt);
    EXPECT_EQ(Engine::SystemInfo::deviceModel(), "Test Phone");
    EXPECT_EQ(Engine::Screen::width(), 800);
    // Nothing of the bundled description leaks in: unnamed facts read as unknown.
    EXPECT_EQ(Engine::Screen::height(), 0);
    EXPECT_EQ(Engine::Screen::dpi(), 0.0f);
    EXPECT_EQ(Engine::SystemInfo::deviceUniqueIdentifier(), "n/a");
    EXPECT_EQ(Engine::SystemInfo::processorCount(), 0);
    EXPECT_FALSE(Engine::SystemInfo::supportsGyroscope());
    EXPECT_EQ(Engine::Application::platform(), "Android");
    EXPECT_EQ(Engine::Application::internetReachability(), Engine::NetworkReachability::NotReachable);
}

TEST(DeviceDescription, BrokenTextIsLoggedAndReadsAsEmpty) {
    for (const char* text : {"{", "[1,2]", "42", "\"text\"", "{\"a\":1} trailing", "\xff\xfe{}"}) {
        SCOPED_TRACE(text);
        Runtime rt(WithDescription(text));
        rt.Service<Engine::LogHub>().SetCapture(true);
        auto& d = rt.Service<DeviceDescription>();
        EXPECT_EQ(Warnings(rt), std::vector<std::string>{"Device description is not a JSON object; using defaults"});
        EXPECT_EQ(d.Snapshot(), nlohmann::json::object());
        EXPECT_EQ(d.GetString("device.model", "none"), "none");
    }
}

TEST(DeviceDescription, LoadOfBrokenTextKeepsTheCurrentDocument) {
    Runtime rt(WithDescription(R"({"a":1})"));
    auto& d = rt.Service<DeviceDescription>();
    EXPECT_FALSE(d.Load("{nope"));
    EXPECT_EQ(d.GetInt("a"), 1);
    EXPECT_TRUE(d.Load(R"({"b":2})"));
    EXPECT_FALSE(d.Has("a"));
    EXPECT_EQ(d.GetInt("b"), 2);
}

TEST(DeviceDescription, PathsAndTypedReads) {
    Runtime rt(WithDescription(R"({
        "s": "text", "i": 42, "neg": -7, "f": 2.75, "b": true, "big": 18446744073709551615, "huge": 1e300,
        "obj": {"inner": {"deep": "found"}, "a.b": "dotted key", "x/y": "slashed", "t~n": "tilde"},
        "arr": [10, 20, {"k": "in array"}]
    })"));
    auto& d = rt.Service<DeviceDescription>();
    struct Case {
        const char* path;
        nlohmann::json expected;  // null: missing
    };
    const Case cases[] = {
        {"s", "text"},
        {"obj.inner.deep", "found"},
        {"/obj/inner/deep", "found"},
        {"/obj/a.b", "dotted key"},
        {"obj.a.b", nullptr},  // dotted form splits at every dot
        {"/obj/x~1y", "slashed"},
        {"/obj/t~0n", "tilde"},
        {"arr.1", 20},
        {"/arr/2/k", "in array"},
        {"arr.01", nullptr},
        {"arr.-1", nullptr},
        {"arr.3", nullptr},
        {"arr.x", nullptr},
        {"s.length", nullptr},  // no walking into a scalar
        {"missing.key", nullptr},
        {"obj..inner", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = d.Find(c.path);
        if (c.expected.is_null()) {
            EXPECT_FALSE(found.has_value());
            EXPECT_FALSE(d.Has(c.path));
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, c.expected);
        }
    }
    EXPECT_EQ(d.GetInt("i"), 42);
    EXPECT_EQ(d.GetInt("neg"), -7);
    EXPECT_EQ(d.GetInt("f"), 2);  // truncates
    EXPECT_DOUBLE_EQ(d.GetDouble("i"), 42.0);
    EXPECT_DOUBLE_EQ(d.GetDouble("f"), 2.75);
    EXPECT_TRUE(d.GetBool("b"));
    // Wrong kinds and unrepresentable numbers give the default.
    EXPECT_EQ(d.GetInt("s", 5), 5);
    EXPECT_EQ(d.GetInt("b", 5), 5);
    EXPECT_EQ(d.GetInt("big", 5), 5);
    EXPECT_EQ(d.GetInt("huge", 5), 5);
    EXPECT_EQ(d.GetString("i", "def"), "def");
    EXPECT_FALSE(d.GetBool("i", false));
    EXPECT_DOUBLE_EQ(d.GetDouble("s", 1.5), 1.5);
}

TEST(DeviceDescription, SetAndMergeChangeTheDocument) {
    Runtime rt(WithDescription(R"({"android":{"intent":{"data":"","extras":{}}},"screen":7,"keep":1})"));
    auto& d = rt.Service<DeviceDescription>();
    d.Set("/android/intent/data", "zorvik://join/abc");
    d.Set("android.intent.extras.arguments", "+a +b");
    d.Set("screen.width", 640);  // replaces the scalar on the way
    d.Set("/android/metaData/com.example.flag", true);
    EXPECT_EQ(d.GetString("android.intent.data"), "zorvik://join/abc");
    EXPECT_EQ(d.GetString("/android/intent/extras/arguments"), "+a +b");
    EXPECT_EQ(d.GetInt("screen.width"), 640);
    EXPECT_TRUE(d.GetBool("/android/metaData/com.example.flag"));

    d.Merge({{"keep", nullptr}, {"screen", {{"height", 480}}}});
    EXPECT_FALSE(d.Has("keep"));
    EXPECT_EQ(d.GetInt("screen.width"), 640);
    EXPECT_EQ(d.GetInt("screen.height"), 480);
    d.Merge(nlohmann::json::array());  // not a patch of an object: leaves an empty document, not an array
    EXPECT_TRUE(d.Snapshot().is_object());
}

TEST(Screen, ReadsTheDescriptionAndKeepsItsOwnSettings) {
    Runtime rt(WithDescription(
        R"({"screen":{"width":2400,"height":1080,"dpi":416.5,"refreshRate":90,"orientation":"LandscapeLeft","sleepTimeout":30}})"));
    Engine::RuntimeScope scope(rt);
    EXPECT_FLOAT_EQ(Engine::Screen::dpi(), 416.5f);
    EXPECT_EQ(Engine::Screen::currentResolution().ToString(), "2400 x 1080 @ 90Hz");
    EXPECT_EQ(Engine::Screen::orientation(), Engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Engine::Screen::sleepTimeout(), 30);
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(Engine::Screen::sleepTimeout(), -1);

    Runtime other(WithDescription(R"({"screen":{"width":-5,"height":1e12,"dpi":-3}})"));
    Engine::RuntimeScope otherScope(other);
    // Nonsense sizes read as unknown; a missing time-out is the system's setting.
    EXPECT_EQ(Engine::Screen::width(), 0);
    EXPECT_EQ(Engine::Screen::height(), 0);
    EXPECT_EQ(Engine::Screen::dpi(), 0.0f);
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::SystemSetting);
    EXPECT_EQ(Engine::Screen::orientation(), Engine::ScreenOrientation::Unknown);
}

}  // namespace
