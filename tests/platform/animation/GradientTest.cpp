// Colour gradients: blended and fixed keys, the ends held, times clamped,
// and the gradient a scene file could get wrong refused with a format error.

#include "platform/animation/GradientField.h"

#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

namespace {

using Engine::Color;
using Engine::Gradient;
using Codec = Engine::FieldCodec<Gradient>;

// Decodes with a fresh context and gradient, so nothing carries over between cases. A
// FieldFormatError from the codec passes straight through, which the malformed cases rely on.
Gradient Read(const nlohmann::json& j) {
    Engine::FieldReadContext ctx;
    Gradient g;
    Codec::Read(j, g, ctx);
    return g;
}

// Compares channel by channel with a small tolerance, since blended colours come out of float
// arithmetic.
void ExpectColour(const Color& got, const Color& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST(Gradient, BlendedKeysInterpolateAndTheEndsHold) {
    // Keys given out of order are sorted.
    const Gradient g = Read(nlohmann::json::parse(R"({"colorKeys": [[0.75, 0, 0, 1], [0.25, 1, 0, 0]],
                                                      "alphaKeys": [[0, 1], [1, 0]]})"));
    struct Case {
        float t;
        Color c;
    };
    // Colour and alpha have separate key lists and blend separately. At 0.5 the colour is halfway
    // between the keys at 0.25 and 0.75, giving red 0.5 and blue 0.5, while alpha is halfway from
    // 1 to 0. Times -3 and 7 act as 0 and 1, and NaN acts as 0.
    for (const Case& c : {Case{0, Color(1, 0, 0, 1)}, Case{0.25f, Color(1, 0, 0, 0.75f)}, Case{0.5f, Color(0.5f, 0, 0.5f, 0.5f)},
                          Case{0.75f, Color(0, 0, 1, 0.25f)}, Case{1, Color(0, 0, 1, 0)}, Case{-3, Color(1, 0, 0, 1)},
                          Case{7, Color(0, 0, 1, 0)}, Case{std::numeric_limits<float>::quiet_NaN(), Color(1, 0, 0, 1)}})
        ExpectColour(g.Evaluate(c.t), c.c, std::to_string(c.t).c_str());
}

TEST(Gradient, FixedKeysStepAndNoKeysIsOpaqueWhite) {
    const Gradient g = Read(nlohmann::json::parse(R"({"mode": "Fixed", "colorKeys": [[0.5, 1, 0, 0], [1, 0, 1, 0]]})"));
    // A fixed key's colour holds up to and including its own time: red through 0.5, then green
    // from just after it. With no alpha keys, alpha is 1.
    ExpectColour(g.Evaluate(0.2f), Color(1, 0, 0, 1), "before the first key");
    ExpectColour(g.Evaluate(0.5f), Color(1, 0, 0, 1), "at a key");
    ExpectColour(g.Evaluate(0.51f), Color(0, 1, 0, 1), "the next key's colour");
    ExpectColour(Gradient().Evaluate(0.3f), Color(1, 1, 1, 1), "no keys");
    Engine::FieldWriteContext wctx;
    const Gradient back = Read(Codec::Write(g, wctx));
    EXPECT_EQ(back.mode, Engine::GradientMode::Fixed);
    // If the mode were lost on the way, blending at 0.7 would give red 0.6 and green 0.4 instead
    // of pure green.
    ExpectColour(back.Evaluate(0.7f), Color(0, 1, 0, 1), "written and read back");
}

TEST(Gradient, MalformedGradientsAreRefused) {
    nlohmann::json tooMany = nlohmann::json::array();
    // The loop includes kMaxKeys itself, so the list has one well-formed key more than the limit,
    // and its length is what gets it refused.
    for (int i = 0; i <= Gradient::kMaxKeys; ++i) tooMany.push_back({i / 10.0, 0, 0, 0});
    for (const nlohmann::json& bad :
         {nlohmann::json::parse("[]"), nlohmann::json::parse(R"({"colorKeys": [[0, 1, 1]]})"),
          nlohmann::json::parse(R"({"alphaKeys": [[0, "a"]]})"), nlohmann::json::parse(R"({"colorKeys": {}})"),
          nlohmann::json::parse(R"({"mode": "Smooth"})"), nlohmann::json::parse(R"({"mode": 1})"),
          nlohmann::json{{"colorKeys", tooMany}}})
        EXPECT_THROW(Read(bad), Engine::FieldFormatError) << bad.dump().substr(0, 40);
}

}  // namespace
