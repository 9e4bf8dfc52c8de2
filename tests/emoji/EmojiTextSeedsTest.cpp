// The seeded fallback of fuzz_emoji_text: its seeds (tests/fuzz/seeds/
// fuzz_emoji_text), each cut at every length and with bytes replaced, and
// inputs drawn from a fixed seed out of the bytes the patterns care about,
// through the fuzz target's own checks.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fuzz/EmojiTextCheck.h"
#include "support/FuzzSeeds.h"

TEST(EmojiTextSeeds, CutAlteredAndDrawnTextsKeepTheirShape) {
    const auto seeds = ZorvikTest::FuzzSeeds("fuzz_emoji_text");
    ASSERT_GE(seeds.size(), 7u);
    for (const auto& seed : seeds) {
        const std::string text(seed.begin(), seed.end());
        for (std::size_t cut = 0; cut <= text.size(); ++cut)
            ASSERT_EQ(EmojiTextCheck::Check(std::string_view(text).substr(0, cut)), "") << "seed cut at " << cut;
        for (std::size_t i = 0; i < text.size(); i += 5)
            for (char b : {'\0', ':', '[', ']', '-', '\n', '\xC3', '\xFF'}) {
                std::string altered = text;
                altered[i] = b;
                ASSERT_EQ(EmojiTextCheck::Check(altered), "") << "seed byte " << i << " set to " << int(b);
            }
    }
    // Drawn from what makes matches: colons, brackets, hex digits, letters,
    // emoticon characters, a tag's start, line feeds and stray UTF-8 bytes.
    const std::string alphabet = ":[]-_0123456789abcdefxsmilD()<>/\\'=;*^$#%&@PpOo \n\xC3\xA9\xCC\x81\xFF";
    const char* pieces[] = {":smile:", "[1f604]", ":)", ">:", "&gt;", "<sprite=\"emojione.sprites2048\" index=", "]["};
    std::mt19937 random(24);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        const int n = static_cast<int>(random() % 60);
        for (int k = 0; k < n; ++k) {
            if (random() % 6 == 0)
                text += pieces[random() % std::size(pieces)];
            else
                text += alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(EmojiTextCheck::Check(text), "") << "drawn text " << i;
    }
}
