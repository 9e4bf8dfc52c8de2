// Curves in scene data: keys with smooth or given tangents, and the data a
// downloaded package could get wrong refused with a format error.

#include "platform/animation/AnimationCurveField.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Engine::AnimationCurve;
using Codec = Engine::FieldCodec<AnimationCurve>;

AnimationCurve Read(const nlohmann::json& j) {
    Engine::FieldReadContext ctx;
    AnimationCurve c;
    Codec::Read(j, c, ctx);
    return c;
}

TEST(AnimationCurveField, KeysReadWithSmoothOrGivenTangentsAndWriteBack) {
    const AnimationCurve smooth = Read(nlohmann::json::parse("[[0, 0], [1, 2]]"));
    EXPECT_EQ(smooth.length(), 2);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(2.0f), 2.0f) << "holds the end value";
    const AnimationCurve step = Read(nlohmann::json::parse("[[0, 1, 0, 0], [1, 3, 0, 0]]"));
    EXPECT_FLOAT_EQ(step.keys()[1].value, 3.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(0.5f), 2.0f) << "flat tangents ease";
    Engine::FieldWriteContext wctx;
    EXPECT_EQ(Read(Codec::Write(step, wctx)).keys().size(), 2u);
}

TEST(AnimationCurveField, MalformedCurvesAreRefused) {
    nlohmann::json tooMany = nlohmann::json::array();
    for (std::size_t i = 0; i <= Codec::kMaxKeys; ++i) tooMany.push_back({static_cast<float>(i), 0.0f});
    for (const nlohmann::json& bad :
         {nlohmann::json::parse("{\"keys\": []}"), nlohmann::json::parse("[[0]]"), nlohmann::json::parse("[[0, 1, 2]]"),
          nlohmann::json::parse("[[0, \"a\"]]"), nlohmann::json::parse("[[0, 1], [0, 2]]"), tooMany})
        EXPECT_THROW(Read(bad), Engine::FieldFormatError) << bad.dump().substr(0, 40);
}

}  // namespace
