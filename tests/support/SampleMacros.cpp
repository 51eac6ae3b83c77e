/*
 * Adds the macro page's buttons and list background to the data set, then writes the key names and
 * the starting macros as text files. Running it again leaves existing art and an existing macros
 * file alone, but rewrites the key names.
 */
#include "support/SampleMacros.h"

#include <filesystem>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/MacroFiles.h"
#include "support/SampleCaptions.h"

namespace kvtest {

bool WriteSampleMacros(DataSetWriter& data, const std::string& folder) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    const char16_t* captions[4] = {u"Add", u"Delete", u"Previous", u"Next"};
    for (int i = 0; i < 4; ++i) {
        // Three arts per button: i = 3 gives 2469 to 2471. Finding the first one skips all three.
        const int base = 2460 + 3 * i;
        if (gumps.has(base)) continue;
        AddCaptionedButton(gumps, {base, base + 1, base + 2}, SAMPLE_MACRO_BUTTON_W[i], SAMPLE_MACRO_BUTTON_H,
                           SAMPLE_MACRO_BUTTON_FACE[i], captions[i]);
    }
    // The pop-up lists' background: a top, three middle pieces and a bottom.
    if (!gumps.has(SAMPLE_MACRO_LIST_ART)) {
        AddGumpArt(gumps, SAMPLE_MACRO_LIST_ART, GumpPicture(SAMPLE_MACRO_LIST_W, SAMPLE_MACRO_LIST_EDGE, 0x4A52));
        for (int i = 1; i <= 3; ++i) AddGumpArt(gumps, SAMPLE_MACRO_LIST_ART + i, GumpPicture(SAMPLE_MACRO_LIST_W, 14, 0x1084));
        AddGumpArt(gumps, SAMPLE_MACRO_LIST_ART + 4, GumpPicture(SAMPLE_MACRO_LIST_W, SAMPLE_MACRO_LIST_EDGE, 0x4A52));
    }
    // After the key name, the first number stands for Ctrl and the second for Alt, as B and O
    // show.
    const std::vector<MacroEntry> macros = {
        {"O", 0, 1, 0, {"Open Configuration"}},
        {"R", 0, 1, 0, {"Open Overview"}},
        {"F2", 0, 0, 0, {std::string("Say ") + SAMPLE_MACRO_LINE}},
        {"B", 1, 0, 0, {"Bow"}},
    };
    // A player's own macros are kept.
    const bool kept = std::filesystem::exists(folder + "/macros.txt");
    // If the key names cannot be written, the macros file is not attempted.
    return WriteTextFile(folder + "/keynames.txt", KeyNamesText(StandardKeyNames())) &&
           (kept || WriteTextFile(folder + "/macros.txt", MacrosText(macros)));
}

}  // namespace kvtest
