// Both stored word lists of any bytes through their readers: the lists stay within their sizes,
// no word is empty or holds a line end, every name is shorter than its field, and what is read
// reads back the same from its own stored form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/WordLists.h"
#include "app/multcli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto words = WordLists::ParseObsceneWords(data, size);
    if (words.size() > WordLists::MAX_WORDS) std::abort();
    for (const std::u16string& w : words) {
        if (w.empty() || w.size() > WordLists::MAX_WORD_UNITS) std::abort();
        if (w.find(u'\n') != std::u16string::npos || w.find(u'\r') != std::u16string::npos) std::abort();
    }
    const std::string storedWords = WordLists::StoreObsceneWords(words);
    if (WordLists::ParseObsceneWords(reinterpret_cast<const uint8_t*>(storedWords.data()), storedWords.size()) != words)
        std::abort();

    const auto entries = WordLists::ParseIgnoreList(data, size);
    if (entries.size() > WordLists::MAX_IGNORED || entries.size() > size / WordLists::RECORD_BYTES) std::abort();
    for (const IgnoreEntry& e : entries)
        if (e.name.size() >= WordLists::NAME_BYTES || e.name.find('\0') != std::string::npos) std::abort();
    const std::string storedEntries = WordLists::StoreIgnoreList(entries);
    if (WordLists::ParseIgnoreList(reinterpret_cast<const uint8_t*>(storedEntries.data()), storedEntries.size()) != entries)
        std::abort();
    return 0;
}
