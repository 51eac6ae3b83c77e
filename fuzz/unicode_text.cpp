// Received 16-bit text through the number readers, the range reader, the searches and the
// word filter; the filter keeps the text's length and never touches units past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/UnicodeString.h"
#include "app/WordFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte splits the input into a word list part and a text part.
    const size_t split = data[0] % (size - 1) + 1;
    auto units = [&](size_t from, size_t to) {
        std::u16string s;
        for (size_t i = from; i + 1 < to; i += 2) {
            s.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        }
        return s;
    };
    const std::u16string wordPart = units(1, split);
    std::u16string text = units(split, size);
    text = text.substr(0, text.find(u'\0'));

    std::vector<std::u16string> words;
    size_t start = 0;
    while (start <= wordPart.size()) {
        size_t end = wordPart.find(u'\0', start);
        if (end == std::u16string::npos) end = wordPart.size();
        words.push_back(wordPart.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::u16string_view> views(words.begin(), words.end());

    UnicodeAtoi(text.c_str());
    UnicodeHexAtoi(text.c_str());
    CUnicodeString s(text.c_str());
    int low = 0;
    int high = 0;
    s.ParseRange(low, high);
    for (const auto& w : words) {
        const int at = UnicodeFindNoCase(w.c_str(), text.c_str());
        if (at > static_cast<int>(text.size())) std::abort();
    }

    std::u16string filtered = text;
    FilterBadWordsWide(filtered.data(), views);
    if (UnicodeStrLen(filtered.c_str()) != static_cast<int>(text.size())) std::abort();

    std::string narrow(text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i) narrow[i] = static_cast<char>((text[i] & 0x7F) | 1);
    FilterBadWordsMultibyte(narrow.data(), views);
    return 0;
}
