// The translation helper's answers cut from bytes that arrive in pieces of any size: every
// answer taken has a text without its end unit and comes from bytes that were fed, the framer
// never holds more than it was given, and a refused feed only happens past the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/LanguageTranslationServer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LanguageTranslationServer::AnswerFramer framer;
    LanguageTranslationServer::AnswerFramer::Answer answer;
    size_t fed = 0, taken = 0, at = 0;
    while (at < size) {
        // The first byte of each piece tells its length (1 to 256 bytes).
        const size_t piece = std::min<size_t>(size - at - 1 + 1, size_t(data[at]) + 1);
        const uint8_t* bytes = data + at;
        const bool kept = framer.feed(bytes, piece);
        fed += piece;
        at += piece;
        if (!kept && framer.buffered() <= LanguageTranslationServer::AnswerFramer::LIMIT) std::abort();
        if (!kept) break;
        while (framer.next(answer)) {
            for (char16_t u : answer.text)
                if (u == 0) std::abort();
            taken += 12 + 2 * (answer.text.size() + 1);
        }
        if (taken + framer.buffered() != fed) std::abort();
    }
    return 0;
}
