/*
 * Gives three scrolls a picture and a tile-data row each, and writes two word lists.
 * AddSampleScrollTiles and WriteSampleScrolls share no state, only the graphic numbers that pair a
 * scroll's row with its picture. The pictures differ in the seal's colour alone.
 */
#include "support/SampleScrolls.h"

#include "app/WordLists.h"
#include "support/ArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/TempDir.h"
#include "support/TileDataWriter.h"
#include "support/WordListWriter.h"

namespace kvtest {

namespace {

// Item pictures follow the land tiles in artidx.mul, so graphic 3827 is stored at 16384 + 3827 =
// 20211.
constexpr int ART_ITEMS = 0x4000;
// A tile-data flag, unrelated to ART_ITEMS despite the equal value.
constexpr uint32_t ARTICLE_A = 0x4000;

uint16_t rgb(int r, int g, int b) { return uint16_t(r << 10 | g << 5 | b); }

// A rolled scroll lying on the ground: a pale sheet between two darker rolls, tied with a seal
// of its own colour.
ArtPicture scroll(uint16_t seal) {
    ArtPicture p(26, 14);
    for (int32_t y = 0; y < 14; ++y) {
        for (int32_t x = 0; x < 26; ++x) {
            const bool roll = x < 4 || x >= 22;
            // The rolls' top and bottom rows stay unset, which leaves them two pixels shorter than
            // the sheet.
            if (roll && (y == 0 || y == 13)) continue;
            p.set(x, y, roll ? rgb(20, 16, 9) : rgb(29, 27, 20));
        }
    }
    for (int32_t y = 4; y < 10; ++y)
        for (int32_t x = 10; x < 16; ++x) p.set(x, y, seal);
    return p;
}

ItemTile scrollRow(const char* name) {
    ItemTile t;
    t.flags = ARTICLE_A;
    t.weight = 1;
    t.height = 1;
    t.name = name;
    return t;
}

}  // namespace

const std::vector<std::u16string>& sampleObsceneWords() {
    static const std::vector<std::u16string> words = {u"bogwort", u"grumblesnatch"};
    return words;
}

void AddSampleScrollTiles(TileDataWriter& tiles) {
    tiles.setItem(SampleScrolls::PLACE_SCROLL, scrollRow("scroll of marking"));
    tiles.setItem(SampleScrolls::PLAIN_SCROLL, scrollRow("scroll of calling"));
    tiles.setItem(SampleScrolls::CREATURE_SCROLL, scrollRow("scroll of naming"));
}

bool WriteSampleScrolls(DataSetWriter& data, const std::string& folder) {
    IndexedFileWriter& art = data.pair("artidx.mul");
    art.add(ART_ITEMS + SampleScrolls::PLACE_SCROLL, encodeItemArt(scroll(SampleScrolls::PLACE_SEAL)));
    art.add(ART_ITEMS + SampleScrolls::PLAIN_SCROLL, encodeItemArt(scroll(SampleScrolls::PLAIN_SEAL)));
    art.add(ART_ITEMS + SampleScrolls::CREATURE_SCROLL, encodeItemArt(scroll(SampleScrolls::CREATURE_SEAL)));
    // The art is already added by now, so false does not mean that nothing changed. If the first
    // write fails, the ignore list is not attempted.
    return writeFile(folder + "/" + WordLists::OBSCENE_FILE, ObsceneWordFile(sampleObsceneWords(), WordLists::WORD_SHIFT)) &&
           writeFile(folder + "/" + WordLists::IGNORE_FILE, IgnoreListFile({}));
}

}  // namespace kvtest
