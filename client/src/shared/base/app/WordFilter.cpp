#include "app/WordFilter.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "app/CodePage.h"
#include "app/UnicodeString.h"

namespace {

// Which folded units and which pairs of neighbouring folded units occur in the text, hashed
// into small bit sets. A word with a unit or a pair the text lacks cannot occur in it, which
// passes over most words of a list without a search. Replaced text adds its own units and
// pairs, so the sets always cover the text.
class TextIndex {
public:
    void Clear() {
        std::memset(m_units, 0, sizeof m_units);
        std::memset(m_pairs, 0, sizeof m_pairs);
    }
    void AddUnit(char16_t f) { Set(m_units, UnitSlot(f)); }
    void AddPair(char16_t a, char16_t b) { Set(m_pairs, PairSlot(a, b)); }
    bool MayHold(const char16_t* word, size_t m) const {
        if (!Has(m_units, UnitSlot(word[0]))) {
            return false;
        }
        for (size_t k = 1; k < m; ++k) {
            if (!Has(m_pairs, PairSlot(word[k - 1], word[k]))) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr unsigned kUnitBits = 256;
    static constexpr unsigned kPairBits = 4096;
    static unsigned UnitSlot(char16_t f) { return (f ^ (f >> 8)) & (kUnitBits - 1); }
    static unsigned PairSlot(char16_t a, char16_t b) {
        return ((static_cast<unsigned>(a) * 61u) ^ b ^ (static_cast<unsigned>(b) >> 9)) & (kPairBits - 1);
    }
    static void Set(uint64_t* bits, unsigned slot) { bits[slot >> 6] |= uint64_t{1} << (slot & 63); }
    static bool Has(const uint64_t* bits, unsigned slot) { return (bits[slot >> 6] >> (slot & 63)) & 1; }

    uint64_t m_units[kUnitBits / 64];
    uint64_t m_pairs[kPairBits / 64];
};

// Replaces the occurrences in text[0..n). The search runs over a folded copy of the text;
// any search that finds the first occurrence from the left gives the same result.
void FilterUnits(char16_t* text, size_t n, BadWordList words) {
    if (n == 0) {
        return;
    }
    std::u16string folded(n, u'\0');
    TextIndex index;
    index.Clear();
    for (size_t i = 0; i < n; ++i) {
        folded[i] = UnicodeCharFold(text[i]);
        index.AddUnit(folded[i]);
        if (i > 0) {
            index.AddPair(folded[i - 1], folded[i]);
        }
    }
    std::u16string word;
    for (const std::u16string_view& raw : words) {
        const size_t m = raw.size();
        if (m == 0 || m > n) {
            continue;
        }
        word.resize(m);
        for (size_t k = 0; k < m; ++k) {
            word[k] = UnicodeCharFold(raw[k]);
        }
        if (!index.MayHold(word.data(), m)) {
            continue;
        }
        const std::u16string_view haystack(folded);
        size_t pos = 0;
        for (;;) {
            const size_t at = haystack.find(word, pos);
            if (at == std::u16string_view::npos) {
                break;
            }
            for (size_t k = at; k < at + m; ++k) {
                const auto symbol = static_cast<char16_t>(kBadWordSymbols[text[k] % 7]);
                text[k] = symbol;
                folded[k] = UnicodeCharFold(symbol);
                index.AddUnit(folded[k]);
            }
            for (size_t k = (at > 0 ? at : 1); k <= at + m && k < n; ++k) {
                index.AddPair(folded[k - 1], folded[k]);
            }
            pos = at + m;
        }
    }
}

}  // namespace

void FilterBadWordsUnicode(char16_t* text, BadWordList words) {
    if (text == nullptr) {
        return;
    }
    FilterUnits(text, static_cast<size_t>(UnicodeStrLen(text)), words);
}

char* FilterBadWordsMultibyte(char* text, BadWordList words) {
    if (text == nullptr) {
        return text;
    }
    const size_t n = std::strlen(text);
    std::u16string wide(n, u'\0');
    for (size_t i = 0; i < n; ++i) {
        wide[i] = CodePage::ToUnicode(static_cast<unsigned char>(text[i]));
    }
    FilterUnits(wide.data(), n, words);
    for (size_t i = 0; i < n; ++i) {
        text[i] = CodePage::FromUnicode(wide[i]);
    }
    return text;
}

void FilterBadWordsWide(char16_t* text, BadWordList words) {
    if (text == nullptr) {
        return;
    }
    const size_t n = static_cast<size_t>(UnicodeStrLen(text));
    std::string view(n, ' ');
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < 128) {
            view[i] = static_cast<char>(text[i]);
        }
    }
    const std::string before = view;
    FilterBadWordsMultibyte(view.data(), words);
    for (size_t i = 0; i < n; ++i) {
        if (view[i] != before[i] && text[i] < 128) {
            text[i] = static_cast<unsigned char>(view[i]);
        }
    }
    FilterBadWordsUnicode(text, words);
}
