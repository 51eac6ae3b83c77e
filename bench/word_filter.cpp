// The obscene-word filter on one received speech line: a 200-unit line against a 500-word
// list, with a few listed words in the line.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "app/WordFilter.h"

namespace {

// Built from a fixed seed, so each run filters the same text. The views point into the strings of
// words, so a Fixture must stay where it was built: a copy's views would still refer to the
// source's strings.
struct Fixture {
    std::vector<std::u16string> words;
    std::vector<std::u16string_view> views;
    std::u16string line;
    std::string narrow;

    Fixture() {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> letter(0, 25);
        std::uniform_int_distribution<int> length(3, 10);
        for (int i = 0; i < 500; ++i) {
            std::u16string w(static_cast<size_t>(length(rng)), u'a');
            for (auto& u : w) u = static_cast<char16_t>(u'a' + letter(rng));
            words.push_back(w);
        }
        // Taken only once words has stopped growing: a reallocation moves the strings, and short
        // ones may keep their characters inside the object, leaving earlier views dangling.
        for (const auto& w : words) views.push_back(w);
        while (line.size() < 200) {
            std::u16string w(static_cast<size_t>(length(rng)), u'a');
            for (auto& u : w) u = static_cast<char16_t>(u'A' + letter(rng));
            line += w + u' ';
            // The line's own length picks the listed word: at 12 units it appends words[12].
            // Filler is upper case and listed words lower case.
            if (line.size() % 3 == 0) line += words[line.size() % words.size()] + u' ';
        }
        // The cut may split the last word. What remains is ASCII letters and spaces, so narrowing
        // to char below loses nothing.
        line.resize(200);
        for (char16_t u : line) narrow.push_back(static_cast<char>(u));
    }
};

const Fixture& Data() {
    static const Fixture f;
    return f;
}

void BM_FilterUnicodeLine(benchmark::State& state) {
    const Fixture& f = Data();
    std::u16string text;
    for (auto _ : state) {
        // Filtering changes the buffer in place, so every pass needs a fresh copy; the copy is
        // part of the measured time.
        text = f.line;
        FilterBadWordsUnicode(text.data(), f.views);
        benchmark::DoNotOptimize(text.data());
    }
    size_t replaced = 0;
    for (size_t i = 0; i < text.size(); ++i) replaced += text[i] != f.line[i];
    state.counters["units_replaced"] = static_cast<double>(replaced);
}
BENCHMARK(BM_FilterUnicodeLine);

void BM_FilterWideLine(benchmark::State& state) {
    const Fixture& f = Data();
    std::u16string text;
    for (auto _ : state) {
        text = f.line;
        FilterBadWordsWide(text.data(), f.views);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FilterWideLine);

void BM_FilterMultibyteLine(benchmark::State& state) {
    const Fixture& f = Data();
    std::string text;
    for (auto _ : state) {
        text = f.narrow;
        FilterBadWordsMultibyte(text.data(), f.views);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FilterMultibyteLine);

}  // namespace
