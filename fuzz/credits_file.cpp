// Arbitrary bytes as "credits.dat": the reader keeps every line to 255 characters and the song
// list to its 32 entries, measures every line, and a frame of the scroll over the lines
// stay inside the back buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frontend/Credits.h"
#include "gumps/UnicodeFonts.h"
#include "support/FuzzTarget.h"
#include "support/GumpFixture.h"
#include "world/BackBuffer.h"

namespace {

struct Setup {
    kvtest::FuzzInstall install;
    Setup() {
        kvtest::WriteSolidUnicodeFonts(install.install->hd(), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz!=#");
        LoadUnicodeFont();
        BackBuffer::create(640, 480);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::rewind(file);
    CreditsScroller s;
    s.Read(file);
    std::fclose(file);
    if (s.songs.count < 0 || s.songs.count > IntRing::CAPACITY) std::abort();
    for (const CreditsLine& line : s.lines)
        if (line.text.GetLength() > 255 || line.width < 0 || line.height != UNICODE_LINE_HEIGHT) std::abort();
    // One frame with the first line at the top edge: every line on screen is drawn.
    s.offset = 479;
    s.Step();
    return 0;
}
