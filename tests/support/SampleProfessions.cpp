/*
 * Turns one table of professions into both data files and drawn pictures. EncodeProfTxt makes the
 * table into text for WriteSampleProfessions, while AddSampleProfessionArt walks the same table to
 * draw a normal and a pressed picture per record, coloured by PictureColour from the art number.
 * The texts are tied to the records by position alone, so the two tables must change together. Art
 * goes into the data set passed in and the files go straight to a folder; neither step needs the
 * other to have run.
 */
#include "support/SampleProfessions.h"

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

std::string EncodeProfTxt(const std::vector<SampleProfession>& records) {
    std::string out;
    for (const SampleProfession& r : records) {
        out += "Begin\n";
        out += "\tName\t" + r.name + "\n";
        out += "\tTrueName\t\"" + r.trueName + "\"\n";
        out += "\tDesc\t" + std::to_string(r.desc) + "\n";
        if (r.topLevel) out += "\tTopLevel\ttrue\n";
        out += "\tGump\t" + std::to_string(r.gump) + "\n";
        // A category lists its children and writes no stats or skills; a plain profession does the
        // reverse. Values set for the other kind are left out of the text without notice.
        if (r.category) {
            out += "\tType\tCategory\n\tChildren\t";
            for (size_t i = 0; i < r.children.size(); ++i) out += (i ? "," : "") + r.children[i];
            out += "\n";
        } else {
            out += "\tStat\tStr\t" + std::to_string(r.str) + "\n";
            out += "\tStat\tDex\t" + std::to_string(r.dex) + "\n";
            out += "\tStat\tInt\t" + std::to_string(r.intel) + "\n";
            for (const auto& [skill, value] : r.skills) out += "\tSkill\t" + skill + "\t" + std::to_string(value) + "\n";
        }
        out += "End\n\n";
    }
    return out;
}

const std::vector<SampleProfession>& SampleProfessionRecords() {
    static const std::vector<SampleProfession> records = [] {
        // Slots are filled by index, so a seventh record needs a larger size here. Record i has
        // desc i and art 5560 + 2 * i; the odd number after it is left for the pressed picture.
        // The stats of each plain profession add up to 65 and its skills to 100.
        std::vector<SampleProfession> r(6);
        r[0] = {"Warrior", "Warrior", 0, 5560, false, true, 40, 15, 10,
                {{"Swordsmanship", 50}, {"Tactics", 30}, {"Healing", 20}}, {}};
        r[1] = {"Mage", "Mage", 1, 5562, false, true, 15, 10, 40,
                {{"Magery", 50}, {"Meditation", 30}, {"EvaluateIntelligence", 20}}, {}};
        r[2] = {"Crafts", "Crafts", 2, 5564, true, true, 0, 0, 0, {}, {"Smith", "Tailor", "Carpenter"}};
        r[3] = {"Smith", "Smith", 3, 5566, false, false, 35, 20, 10,
                {{"Blacksmith", 50}, {"Mining", 30}, {"ArmsLore", 20}}, {}};
        r[4] = {"Tailor", "Tailor", 4, 5568, false, false, 15, 35, 15,
                {{"Tailoring", 50}, {"Camping", 30}, {"Cooking", 20}}, {}};
        r[5] = {"Carpenter", "Carpenter", 5, 5570, false, false, 30, 20, 15,
                {{"Carpentry", 50}, {"Lumberjacking", 30}, {"Tinkering", 20}}, {}};
        return r;
    }();
    return records;
}

const std::vector<std::u16string>& SampleProfessionTexts() {
    // Position carries the meaning: the record with desc n has its title at n + 1 and its
    // description at n + 10, so Smith, desc 3, owns entries 4 and 13. Inserting or removing an
    // entry shifts those after it.
    static const std::vector<std::u16string> texts = {
        u"Custom",
        u"Warrior",
        u"Mage",
        u"Crafts",
        u"Smith",
        u"Tailor",
        u"Carpenter",
        u"",
        u"Choose a <b>profession</b> for your new character, or make your own.",
        u"Set your <i>statistics</i> and choose three skills of your own.",
        u"A fighter with a <b>blade</b>, trained in tactics and the binding of wounds.",
        u"A student of <b>magery</b> who meditates and weighs the minds of others.",
        u"The trades of the town: <i>smithing</i>, <i>tailoring</i> and <i>carpentry</i>.",
        u"Works iron at the forge and digs the ore for it.",
        u"Cuts and sews cloth, and knows the open road.",
        u"Builds with wood felled by the <b>axe</b>.",
    };
    return texts;
}

namespace SampleProfessionArt {
uint16_t PictureColour(int gump) {
    // Integer division gives a picture and its pressed twin the same k. For 5563, k is 1 and the
    // colour 10, 21, 12 is halved to 5, 10, 6. A channel has five bits, so k may be 6 at most: at
    // 7 red would be 34 and spill out of its field.
    const int k = (gump - 5560) / 2;
    const bool pressed = (gump - 5560) % 2 != 0;
    const int r = 6 + 4 * k, g = 24 - 3 * k, b = 10 + 2 * k;
    return pressed ? uint16_t((r / 2) << 10 | (g / 2) << 5 | (b / 2)) : uint16_t(r << 10 | g << 5 | b);
}
}  // namespace SampleProfessionArt

namespace {

using namespace SampleProfessionArt;

// A solid picture with a one-pixel rim of its own darker colour.
GumpPicture picture(int w, int h, uint16_t colour) {
    GumpPicture p(w, h, colour);
    // Halves all three channels in one shift; the mask clears the bit that a channel would drop
    // into the top of the one below it. Channels of 26 become 13.
    const uint16_t rim = uint16_t((colour >> 1) & 0x3DEF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) p.at(x, y) = rim;
    return p;
}

}  // namespace

void AddSampleProfessionArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    // The picture frame: a rim, a face, and a clear middle where the picture goes.
    GumpPicture frame(FRAME_W, FRAME_H, FRAME_FACE);
    for (int y = 0; y < FRAME_H; ++y)
        for (int x = 0; x < FRAME_W; ++x) {
            if (x < 2 || y < 2 || x >= FRAME_W - 2 || y >= FRAME_H - 2) frame.at(x, y) = FRAME_RIM;
            else if (x >= 9 && x < 9 + PICTURE && y >= 8 && y < 8 + PICTURE) frame.at(x, y) = 0;
        }
    AddGumpArt(gumps, 1417, frame);
    AddGumpArt(gumps, 1419, picture(360, 40, HEADER));
    AddGumpArt(gumps, 5545, GumpPicture(PICTURE, PICTURE, 0x0421));
    AddGumpArt(gumps, 5504, picture(PICTURE, PICTURE, CUSTOM));
    AddGumpArt(gumps, 5506, picture(PICTURE, PICTURE, uint16_t((CUSTOM >> 1) & 0x3DEF)));
    for (const SampleProfession& r : SampleProfessionRecords())
        for (int pressed = 0; pressed < 2; ++pressed)
            AddGumpArt(gumps, r.gump + pressed, picture(PICTURE, PICTURE, PictureColour(r.gump + pressed)));
    // The up button beside the game view's 4506: an arrow, lighter under the pointer, darker
    // pressed.
    const uint16_t arrows[2] = {0x5294, 0x18C6};
    for (int i = 0; i < 2; ++i) {
        GumpPicture up(24, 24, 0);
        // The half width grows by one every two rows, from the tip at y 4 (x 12 alone) to y 19 (x
        // 5 to 19), so the arrow points up.
        for (int y = 4; y < 20; ++y)
            for (int x = 12 - (y - 4) / 2; x <= 12 + (y - 4) / 2; ++x) up.at(x, y) = arrows[i];
        AddGumpArt(gumps, 4509 + i, up);
    }
    // The slider: its two ends, the middle piece, and the thumb.
    AddGumpArt(gumps, 213, GumpPicture(SLIDER_LEFT_W, SLIDER_H, SLIDER));
    AddGumpArt(gumps, 214, picture(SLIDER_MIDDLE_W, SLIDER_H, SLIDER));
    AddGumpArt(gumps, 215, GumpPicture(SLIDER_RIGHT_W, SLIDER_H, SLIDER));
    AddGumpArt(gumps, 216, picture(THUMB_W, SLIDER_H, THUMB));
}

bool WriteSampleProfessions(const std::string& folder) {
    // Stops at the first failure: without prof.txt the texts are not written, but a failure of the
    // second file leaves the first in place.
    if (!writeFile(folder + "/prof.txt", EncodeProfTxt(SampleProfessionRecords()))) return false;
    LanguageSectionContent content;
    content.name = "professn";
    // Two bytes a character, to match the char16_t strings.
    content.charSize = 2;
    content.strings = SampleProfessionTexts();
    return writeFile(folder + "/professn.enu", writeLanguageSection(content));
}

}  // namespace kvtest
