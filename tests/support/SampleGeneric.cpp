/*
 * Supplies the text form of one server-described window, the string table that text points into,
 * and the two radio button pictures it shows. The layout names its strings by position, so the
 * layout and the table must change together. The art step fills only the radio numbers still
 * absent from the data set.
 */
#include "support/SampleGeneric.h"


#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"

namespace kvtest {

namespace SampleGeneric {

// Ids and places written here as digits repeat the header's constants: radio 22 at 210, 90 is
// STEEL_RADIO, clicked at STEEL_X 218, STEEL_Y 98. Change both together.
const std::string& Layout() {
    static const std::string layout =
        "{page 0}"
        "{resizepic 0 0 2600 320 270}"
        "{text 56 14 52 0}"
        "{croppedtext 20 40 200 18 52 1}"
        "{tilepic 250 30 3821}"
        "{page 1}"
        "{checkbox 16 90 210 211 0 11}{text 36 88 52 2}"
        "{checkbox 16 112 210 211 0 12}{text 36 110 52 3}"
        "{group 1}"
        "{radio 146 90 208 209 1 21}{text 166 88 52 4}"
        "{radio 210 90 208 209 0 22}{text 230 88 52 5}"
        "{group 0}"
        "{text 16 136 52 6}{textentry 70 136 150 18 52 5 7}"
        "{htmlgump 20 162 200 30 8 0 0}"
        "{button 250 190 2436 2436 0 2 0}"
        "{button 40 226 1153 1154 1 0 1}"
        "{button 120 226 1150 1151 1 0 2}"
        "{page 2}"
        "{text 20 90 52 9}"
        "{button 250 190 2435 2435 0 1 0}";
    return layout;
}

// The order is the index the layout uses: the entry's last number, 7, picks the empty string, so
// its field starts blank.
const std::vector<std::u16string>& Strings() {
    static const std::vector<std::u16string> strings{
        u"Brannoc's forge",
        u"Iron, steel and every tool a smith could ask for, made to order",
        u"Tongs",
        u"Bellows",
        u"Iron",
        u"Steel",
        u"Name:",
        u"",
        u"<B>Good steel</B> lasts a lifetime.",
        u"Ask again tomorrow for the new blades.",
    };
    return strings;
}

void AddSampleGenericArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // A round button on a clear ground; the checked one holds a light dot.
    GumpPicture off(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Doubled coordinates put the centre between pixels 7 and 8. On row 7, x = 1 gives 169
            // + 1 = 170, rim; x = 2 gives 122, face; x = 0 gives 226, left clear.
            const int dx = 2 * x - 15, dy = 2 * y - 15, r = dx * dx + dy * dy;
            if (r < 225) off.at(x, y) = r > 144 ? 0x0842 : 0x3DEF;
        }
    GumpPicture on = off;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int dx = 2 * x - 15, dy = 2 * y - 15;
            if (dx * dx + dy * dy < 49) on.at(x, y) = 0x7FFF;
        }
    // The options window's radio arts are these numbers too: arts already there are kept.
    if (!gumps.has(RADIO_OFF)) AddGumpArt(gumps, RADIO_OFF, off);
    if (!gumps.has(RADIO_ON)) AddGumpArt(gumps, RADIO_ON, on);
}

}  // namespace SampleGeneric

}  // namespace kvtest
