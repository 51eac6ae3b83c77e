// The language code file and the message formatter: any "langcode.iff" is read without
// reading past it, and any message text with any server arguments is formatted without
// reading past either of them. The code file's bytes go straight to the reader the start-up
// uses, so no file is written per input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "src/LanguageManager.h"
#include "support/TempDir.h"

namespace {

void ignoreFatal(const char*) {}

struct Setup {
    kvtest::IsolatedProcess process;
    Setup() {
        kvp::start("headless");
        KVReport::startup();
        KVReport::setFatalHook(&ignoreFatal);
        kvp::settings::setString(FileManager::INSTALL_KEY, "ExePath", process.file("kvclient"));
        FileManager::startup();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size < 1) return 0;
    // The first byte splits the rest into the code file and a message text with its arguments
    // (16-bit units, little-endian; a zero unit ends the text and starts the arguments).
    // An odd first byte wraps the code file's part in FORM "DATA" / "LANG" / "WIN3" with sizes
    // that fit, so that the CODE chunks are reached at once.
    const size_t split = 1 + (data[0] >> 1) * (size - 1) / 128;
    std::string codes;
    const std::string part(reinterpret_cast<const char*>(data + 1), split - 1);
    if (data[0] & 1) {
        auto form = [&codes](const char* type, size_t inner) {
            const uint32_t n = static_cast<uint32_t>(inner + 4);
            codes += "FORM";
            for (int i = 3; i >= 0; --i) codes += static_cast<char>(n >> (8 * i));
            codes += type;
        };
        form("DATA", part.size() + 24);
        form("LANG", part.size() + 12);
        form("WIN3", part.size());
    }
    codes += part;
    std::u16string text, arguments;
    bool inArguments = false;
    for (size_t i = split; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0 && !inArguments) {
            inArguments = true;
            continue;
        }
        if (unit != 0) (inArguments ? arguments : text).push_back(unit);
    }
    // The start-up's steps on the bytes: the records, then the user's language among them.
    LanguageManager::shutdown();
    LanguageManager::readLanguageCodes(reinterpret_cast<const uint8_t*>(codes.data()), codes.size());
    LanguageManager::setLanguageDefaults();
    CUnicodeString message(text.c_str());
    LanguageManager::formatText(message, arguments.c_str(), 500000);
    LanguageManager::getLanguageName();
    // The boxes of fatal reports are recorded by the back end: forgotten per input, so that an
    // input leaves nothing allocated behind it.
    kvp::headless::clearRecords();
    return 0;
}
