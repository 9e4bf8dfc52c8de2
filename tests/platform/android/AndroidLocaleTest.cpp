#include "platform/android/AndroidLocale.h"

#include <gtest/gtest.h>

#include "platform/android/AndroidJavaException.h"
#include "platform/engine/Runtime.h"

namespace {

Engine::RuntimeOptions Device(const char* json) {
    Engine::RuntimeOptions o;
    o.name = "android";
    o.deviceDescription = json;
    return o;
}

TEST(AndroidLocale, AnswersFromTheDeviceDescription) {
    Engine::Runtime rt(Device(R"({"locale": {"languageTag": "en-GB", "language": "en"}})"));
    Engine::RuntimeScope scope(rt);
    const auto locale = Engine::AndroidLocale::getDefault();
    EXPECT_EQ(locale.toLanguageTag(), "en-GB");
    EXPECT_EQ(locale.getLanguage(), "en");
}

TEST(AndroidLocale, CallsTheDescriptionCannotAnswerFailAsJavaCalls) {
    {
        Engine::Runtime rt(Device(R"({"locale": {"language": "en", "languageTag": 5}})"));
        Engine::RuntimeScope scope(rt);
        const auto locale = Engine::AndroidLocale::getDefault();
        EXPECT_THROW(locale.toLanguageTag(), Engine::AndroidJavaException);
        EXPECT_EQ(locale.getLanguage(), "en");
    }
    for (const char* json : {R"({})", R"({"locale": "en-GB"})"}) {
        Engine::Runtime rt(Device(json));
        Engine::RuntimeScope scope(rt);
        EXPECT_THROW(Engine::AndroidLocale::getDefault(), Engine::AndroidJavaException) << json;
    }
}

}  // namespace
