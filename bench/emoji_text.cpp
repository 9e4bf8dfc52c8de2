// The emoji text conversion as the keyboard's text window runs it on every
// keystroke, against the cost of merely finding the same matches with
// std::regex.
//
// BM_ParseEmojisThenInsertSprites: TextEmoji::ParseEmojis then
//   InsertSprites of a 140-character message holding five emoji (three short
//   names, two emoticons).
// BM_StdRegexOnePass: one std::regex search pass of each of the four pattern
//   texts over the same message (matches found and counted, nothing
//   replaced; the regexes are built once, outside the loop). std::regex reads
//   UTF-8 bytes, so its \w is ASCII only: it is the floor of a regex
//   implementation, not a correct one.
// Compare the two times: the ratio is the conversion's cost in regex passes.

#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "emoji/TextEmoji.h"

namespace {

const std::string& Message() {
    static const std::string m = [] {
        std::string s = "Hi :smile: are we still on for tonight? :) I'll bring the cake :cake: and the "
                        "drinks :beers: so see you at eight ;) bye!";
        while (s.size() < 140) s += ".";
        return s;
    }();
    return m;
}

void BM_ParseEmojisThenInsertSprites(benchmark::State& state) {
    const std::string& text = Message();
    for (auto _ : state) {
        std::string shown = Zorvik::TextEmoji::InsertSprites(Zorvik::TextEmoji::ParseEmojis(text));
        benchmark::DoNotOptimize(shown);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseEmojisThenInsertSprites);

void BM_StdRegexOnePass(benchmark::State& state) {
    using Zorvik::TextEmoji;
    const std::regex patterns[] = {std::regex(std::string(TextEmoji::shortnameEmojiRegex)),
                                   std::regex(std::string(TextEmoji::asciiEmojiRegex)),
                                   std::regex(std::string(TextEmoji::unicodeParser)),
                                   std::regex(std::string(TextEmoji::escapeParser))};
    const std::string& text = Message();
    for (auto _ : state) {
        int matches = 0;
        for (const std::regex& p : patterns)
            for (auto it = std::sregex_iterator(text.begin(), text.end(), p); it != std::sregex_iterator(); ++it) ++matches;
        benchmark::DoNotOptimize(matches);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StdRegexOnePass);

}  // namespace
