/*
 * Writes the table of sample skills into the skills file and paints the four gumps of the scroll
 * background. A row's position in the table is its skill number, so the order of the rows is part
 * of the data. The art takes its numbers and sizes from SAMPLE_SCROLL_ARTS by index, and two
 * painters, one for the wooden roll and one for parchment, fill the pictures before they are
 * added. The two public functions write to different file pairs and do not depend on each other.
 */
#include "support/SampleSkills.h"

#include <algorithm>
#include <cmath>

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/SkillFileWriter.h"

namespace kvtest {

// Numbered as the server numbers them (0x3A counts from 1, so number n + 1 is entry n), in no
// order of their names.
const SampleSkill SAMPLE_SKILLS[49] = {
    {"Hedgecraft", 0},
    {"Beastspeech", SKILL_USABLE},
    {"Bladework", 0},
    {"Stonesong", 0},
    {"Brewing", 0},
    {"Candlemaking", 0},
    {"Charting", 0},
    {"Cliffclimbing", 0},
    {"Coinreading", 0},
    {"Dowsing", SKILL_USABLE},
    {"Dyeworking", 0},
    {"Emberlore", 0},
    {"Falconry", 0},
    {"Feltmaking", 0},
    {"Fletchwork", 0},
    {"Glassblowing", 0},
    {"Gravesong", 0},
    {"Bonesetting", SKILL_USABLE},
    {"Hornblowing", 0},
    {"Icewalking", 0},
    {"Inkmaking", 0},
    {"Jesting", 0},
    {"Kilnwork", 0},
    {"Knotting", 0},
    {"Lampwright", 0},
    {"Leechcraft", 0},
    {"Masonry", 0},
    {"Mistwalking", SKILL_USABLE},
    {"Netmending", 0},
    {"Oarwork", 0},
    {"Pathfinding", SKILL_USABLE},
    {"Peatcutting", 0},
    {"Quillwork", 0},
    {"Ropewalking", 0},
    {"Runecasting", SKILL_USABLE},
    {"Saltcuring", 0},
    {"Shieldwall", 0},
    {"Skyreading", SKILL_USABLE},
    {"Slingwork", 0},
    {"Starwatching", 0},
    {"Bannercraft", 0},
    {"Thatching", 0},
    {"Tidereading", 0},
    {"Trapcraft", SKILL_USABLE},
    {"Wardsetting", 0},
    {"Waxwork", 0},
    {"Wheelwright", 0},
    {"Whittling", 0},
    {"Windcalling", SKILL_USABLE | SKILL_WIDE_CLICK},
};

void AddSampleSkills(DataSetWriter& data) {
    IndexedFileWriter& skills = data.pair("skills.idx");
    for (int i = 0; i < SAMPLE_SKILL_COUNT; ++i) AddSkillRecord(skills, i, SAMPLE_SKILLS[i].flags, SAMPLE_SKILLS[i].name);
}

namespace {

// Packs three 5-bit channels, red highest. The clamp holds a value such as 40 at 31, where it
// would otherwise spill into the neighbouring channel.
uint16_t rgb(int r, int g, int b) {
    auto c = [](int v) { return std::clamp(v, 0, 31); };
    return uint16_t(c(r) << 10 | c(g) << 5 | c(b));
}

// The wooden roll across the whole width, rows from..from + 23, lit along its middle; darker
// knobs at both ends.
void drawRoll(GumpPicture& p, int from) {
    for (int y = 0; y < 24; ++y) {
        // The light t runs from about 0.04 on the outer rows to 0.96 on rows 11 and 12. Red on row
        // 11 is int(21.3) + 1 = 22, and 13 on the knobs; without the + 1, blue would drop to 0 on
        // the knobs' outer rows.
        const double t = 1.0 - std::fabs(y - 11.5) / 12.0;
        for (int x = 0; x < p.width; ++x) {
            const bool knob = x < 6 || x >= p.width - 6;
            const double k = knob ? 0.6 : 1.0;
            p.at(x, from + y) = rgb(int((6 + t * 16) * k) + 1, int((3 + t * 11) * k) + 1, int((1 + t * 6) * k) + 1);
        }
    }
}

// Parchment in columns left .. left + width - 1 of rows from .. to - 1: a darker rim of two
// columns each side, fibre lines on the rows given and a scatter of specks (salt varies it).
void drawParchment(GumpPicture& p, int left, int width, int from, int to, std::initializer_list<int> fibres, int salt) {
    for (int y = from; y < to; ++y)
        for (int x = left; x < left + width; ++x) {
            const int c = x - left;
            uint16_t colour = rgb(28, 26, 20);
            // The fibre rows are rows of the picture, not counted from `from`. Later tests
            // overwrite earlier ones: a speck beats a fibre line and the rim beats both.
            if (std::find(fibres.begin(), fibres.end(), y) != fibres.end()) colour = rgb(26, 24, 18);
            // One speck in 31 columns of a row: with salt 5, row 0 has them at columns 17, 48 and
            // so on, row 1 at 24, 55 and so on.
            if ((c * 7 + y * 13 + salt) % 31 == 0) colour = rgb(25, 22, 16);
            if (c < 2 || c >= width - 2) colour = rgb(20, 17, 11);
            p.at(x, y) = colour;
        }
}

}  // namespace

void AddSampleSkillScrollArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    const SampleScrollArt& top = SAMPLE_SCROLL_ARTS[0];
    const SampleScrollArt& middle = SAMPLE_SCROLL_ARTS[1];
    // (345 - 329) / 2 = 8 columns at either side, used for the top and the bottom piece.
    const int inset = (top.width - middle.width) / 2;

    GumpPicture head(top.width, top.height);
    drawRoll(head, 0);
    drawParchment(head, inset, middle.width, 24, top.height, {30, 38}, 0);
    // Has to follow drawParchment, which paints row 24 as well.
    for (int x = inset + 2; x < inset + middle.width - 2; ++x) head.at(x, 24) = rgb(18, 15, 9);  // the roll's shadow
    AddGumpArt(gumps, top.art, head);

    GumpPicture first(middle.width, middle.height);
    drawParchment(first, 0, middle.width, 0, middle.height, {10, 23}, 5);
    AddGumpArt(gumps, middle.art, first);
    const SampleScrollArt& second = SAMPLE_SCROLL_ARTS[2];
    GumpPicture other(second.width, second.height);
    drawParchment(other, 0, second.width, 0, second.height, {6, 17}, 11);
    AddGumpArt(gumps, second.art, other);

    const SampleScrollArt& bottom = SAMPLE_SCROLL_ARTS[3];
    GumpPicture foot(bottom.width, bottom.height);
    // These 16 rows and the roll's 24 make up the height of 40 in the table, so a change of that
    // height needs new numbers here.
    drawParchment(foot, inset, middle.width, 0, 16, {8}, 17);
    drawRoll(foot, 16);
    AddGumpArt(gumps, bottom.art, foot);
}

}  // namespace kvtest
