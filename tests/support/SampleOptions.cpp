/*
 * Builds the test options window in two independent halves, its text and its pictures. The text is
 * a flat list of UTF-16 strings in which meaning depends on position, assembled by two small
 * helpers and then packed as a language section and written to disk. The pictures are drawn pixel
 * by pixel and added to the gump pair of the data set under fixed art numbers. Both halves take
 * shared labels, sizes and colours from the header.
 */
#include "support/SampleOptions.h"

#include "support/GumpArtWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace kvtest {

namespace {

using Strings = std::vector<std::u16string>;

// Appends four strings per tab, so digit '3' yields "##", "#TAB3", the caption and the
// description. The digit is a character and not a number: passing 3 would append the control
// character U+0003.
void tab(Strings& out, char16_t digit, const char16_t* caption, const char16_t* description) {
    out.insert(out.end(), {u"##", std::u16string(u"#TAB") + digit, caption, description});
}

// Appends exactly two strings, the label first and its directive second.
void item(Strings& out, const char16_t* label, const char16_t* directive) { out.insert(out.end(), {label, directive}); }

// The rim replaces the outermost pixels, so the picture stays w by h. Both sizes must be at least
// 1, because column w - 1 and row h - 1 are written.
GumpPicture rimmedPicture(int w, int h, uint16_t face, uint16_t rim) {
    GumpPicture p(w, h, face);
    for (int x = 0; x < w; ++x) p.at(x, 0) = p.at(x, h - 1) = rim;
    for (int y = 0; y < h; ++y) p.at(0, y) = p.at(w - 1, y) = rim;
    return p;
}

}  // namespace

// Inserting a string shifts the index of everything after it. The notice is entry 0 and the first
// tab takes entries 1 to 4, which puts the "Always run" label at 5 and its directive at 6.
std::vector<std::u16string> SampleOptionsStrings() {
    Strings s = {u"Some of these changes take effect when the game starts again."};
    tab(s, u'0', u"General", u"How you move and what you see.");
    item(s, SAMPLE_ALWAYS_RUN, u"#CHECKBOX%AlwaysRun");
    item(s, u"Find a path to where you double-click", u"#CHECKBOX%AllowPathfind");
    item(s, u"Hold Tab for combat", u"#CHECKBOX%HoldTabForCombat");
    item(s, u"Show the names of those who come near", u"#CHECKBOX%ShowIncomingNames");
    item(s, u"Dark nights", u"#CHECKBOX%DarkNights");
    tab(s, u'1', u"Sound", u"Sound effects and music.");
    item(s, u"Sound effects", u"#CHECKBOX%Sound");
    item(s, u"Sound volume", u"#SLIDER[0-255]%SoundVol");
    item(s, u"Music", u"#CHECKBOX%Music");
    item(s, u"Music volume", u"#SLIDER[0-255]%MusicVol");
    item(s, u"Footsteps", u"#CHECKBOX%Footsteps");
    tab(s, u'2', u"Chat", u"The colours and font of the chat window.");
    item(s, u"Chat font", u"#UNIFONT%ChatFontNumber");
    item(s, u"Text colour", u"#COLOR%ChatColorText");
    item(s, u"Own name colour", u"#COLOR%ChatColorSelfName");
    tab(s, u'3', u"Display", u"The game window and its effects.");
    item(s, u"Game window size", u"#RADIO[640x480|800x600]%GamePlayWindowSize");
    item(s, u"Tree canopies", u"#CHECKBOX%TreeCanopies");
    item(s, u"Coloured lighting", u"#CHECKBOX%ColoredLighting");
    item(s, u"Use the 5-6-5 screen format", u"#CHECKBOX%Use565$");
    tab(s, u'4', u"Macros", u"Keys that say or do things for you.");
    // A placeholder directive that names no option still fills the second slot of the pair.
    item(s, u"Key", u"#DUMMY");
    tab(s, u'5', u"Windows", u"How windows open and close.");
    item(s, u"Offset windows as they open", u"#CHECKBOX%OffsetGumps");
    item(s, u"Arrange minimised windows", u"#CHECKBOX%AutoArrangeMinimized");
    tab(s, u'6', u"Names", u"The colours that tell friend from foe.");
    item(s, u"Innocent", u"#HUE%HighlightColorInnocent");
    item(s, u"Friend", u"#HUE%HighlightColorFriend");
    item(s, u"Enemy", u"#HUE%HighlightColorEnemy");
    tab(s, u'7', u"Help", u"Tooltips and popup help.");
    item(s, u"Tooltips", u"#CHECKBOX%UseToolTips");
    item(s, u"Tooltip font", u"#UNIFONT%ToolTipFont");
    item(s, u"Popup help", u"#CHECKBOX%PopupHelpEnabled");
    tab(s, u'8', u"Journal", u"What the journal keeps.");
    item(s, u"Save the journal", u"#CHECKBOX%SaveJournal");
    item(s, u"Save it as unicode", u"#CHECKBOX%JournalSaveUnicode");
    tab(s, u'9', u"Filter", u"Words to hide and people to ignore.");
    item(s, u"Obscenity filter", u"#DUMMY");
    item(s, u"Ignore list", u"#DUMMY");
    item(s, u"Password", u"#DUMMY");
    // The end marker stays last, so new tabs and items go above it.
    s.push_back(u"#END");
    return s;
}

bool WriteSampleOptions(const std::string& folder) {
    LanguageSectionContent content;
    content.name = "options";
    // Two bytes per character, matching the char16_t strings.
    content.charSize = 2;
    content.strings = SampleOptionsStrings();
    return writeFile(folder + "/options.enu", writeLanguageSection(content));
}

void AddSampleOptionsArt(DataSetWriter& data) {
    IndexedFileWriter& gumps = data.pair("gumpidx.mul");
    const uint16_t rim = 0x0842;
    // The side pieces that size the window.
    AddGumpArt(gumps, 202, rimmedPicture(SAMPLE_OPTIONS_SIDE_WIDTH, 20, 0x2108, rim));
    // Both side pieces share one width, which by the header's formula gives a window 42 + 42 + 555
    // = 639 wide.
    AddGumpArt(gumps, 203, rimmedPicture(SAMPLE_OPTIONS_SIDE_WIDTH, 20, 0x2108, rim));
    // Radio buttons: an empty ring and a filled one.
    GumpPicture ring(14, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) {
            // The centre lies between pixels at 6.5, so coordinates are doubled to stay in whole
            // numbers. Pixel (1, 6) gives 121 + 1 = 122 and joins the ring, (3, 6) gives 49 + 1 =
            // 50 and is face, and the corner's 338 leaves it unpainted.
            const int d = (2 * x - 13) * (2 * x - 13) + (2 * y - 13) * (2 * y - 13);
            if (d <= 169 && d >= 100) ring.at(x, y) = 0x6318;
            else if (d < 100) ring.at(x, y) = 0x1084;
        }
    AddGumpArt(gumps, 208, ring);
    // The dot goes onto the same picture, so this must follow the adding of art 208, or the empty
    // button would show it too. The limit of 36 gives a dot six pixels across, columns 4 to 9.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            if ((2 * x - 13) * (2 * x - 13) + (2 * y - 13) * (2 * y - 13) < 36) ring.at(x, y) = 0x7FFF;
    AddGumpArt(gumps, 209, ring);
    // The swatch: a rim round a clear middle the colour fills.
    GumpPicture swatch(20, 16, 0);
    for (int x = 0; x < 20; ++x) swatch.at(x, 0) = swatch.at(x, 15) = 0x6318;
    for (int y = 0; y < 16; ++y) swatch.at(0, y) = swatch.at(19, y) = 0x6318;
    AddGumpArt(gumps, 212, swatch);
    // The slider: track ends, middle and knob.
    AddGumpArt(gumps, 213, rimmedPicture(10, 12, 0x294A, rim));
    AddGumpArt(gumps, 214, GumpPicture(40, 12, 0x294A));
    AddGumpArt(gumps, 215, rimmedPicture(10, 12, 0x294A, rim));
    AddGumpArt(gumps, 216, rimmedPicture(8, 12, 0x7E00, rim));
    // The tabs: the shown and the other art of each tab, a short bar per tab number telling
    // them apart.
    constexpr int TAB_ARTS[10][2] = {{217, 218}, {219, 220}, {221, 222}, {223, 224}, {236, 237},
                                     {225, 226}, {227, 228}, {229, 230}, {231, 232}, {234, 235}};
    // Art numbers are looked up because they do not run in step with the tabs: tab 3 uses 223 and
    // 224, tab 4 jumps to 236 and 237, and tab 5 returns to 225.
    for (int number = 0; number < 10; ++number)
        for (int shown = 0; shown < 2; ++shown) {
            // Here 0 means the shown art and 1 the other, since the variable is the column of
            // TAB_ARTS and not a truth value.
            GumpPicture t = rimmedPicture(44, 60, shown == 0 ? SAMPLE_TAB_SHOWN : SAMPLE_TAB_OTHER, rim);
            // Tab n gets n + 1 bars, each three rows high with two rows between. Tab 9's last bar
            // covers rows 50 to 52 of 60; a twelfth bar would start at row 60, outside the
            // picture.
            for (int i = 0; i <= number; ++i)
                for (int y = 5 + 5 * i; y < 8 + 5 * i; ++y)
                    for (int x = 10; x < 34; ++x) t.at(x, y) = 0x7FFF;
            AddGumpArt(gumps, TAB_ARTS[number][shown], t);
        }
    // The unshown tab face without bars, under a number that TAB_ARTS does not use.
    AddGumpArt(gumps, 233, rimmedPicture(44, 60, SAMPLE_TAB_OTHER, rim));
    // The order inside each set matters and is not ascending: Cancel is 243, 241, 242.
    for (const SampleCaptionedButton& b : SAMPLE_OPTIONS_BUTTONS)
        AddCaptionedButton(gumps, b.set, b.width, b.height, b.colour, b.caption);
    // The filter page: toggles (off, on and their disabled forms), the lists, the entry and the
    // page buttons (normal, pressed, lit).
    AddGumpArt(gumps, 2151, rimmedPicture(16, 16, 0x1084, 0x6318));
    AddGumpArt(gumps, 2152, rimmedPicture(16, 16, 0x1084, 0x318C));
    GumpPicture ticked = rimmedPicture(16, 16, 0x1084, 0x6318);
    // Two crossing diagonals: i = 3 marks (3, 3) and (12, 3), i = 12 marks (12, 12) and (3, 12),
    // all inside the rim.
    for (int i = 3; i < 13; ++i) ticked.at(i, i) = ticked.at(15 - i, i) = 0x7FFF;
    AddGumpArt(gumps, 2153, ticked);
    AddGumpArt(gumps, 2154, rimmedPicture(16, 16, 0x318C, 0x318C));
    AddGumpArt(gumps, 2430, GumpPicture(152, 200, 0x18C6));
    AddGumpArt(gumps, 2431, rimmedPicture(152, 200, 0x18C6, 0x6318));
    AddGumpArt(gumps, 2433, rimmedPicture(152, 90, 0x18C6, 0x6318));
    AddGumpArt(gumps, 2434, GumpPicture(152, 90, 0x18C6));
    AddGumpArt(gumps, 2440, rimmedPicture(140, 22, 0x0842, 0x6318));
    for (int set : {2450, 2472}) {
        const auto faces = ButtonPictures(50, 22, 0x2529);
        for (int i = 0; i < 3; ++i) AddGumpArt(gumps, set + i, faces[size_t(i)]);
    }
    // This button's numbers run backwards, with the first face at 2455 and the last at 2453, so it
    // cannot join the loop above.
    const auto back = ButtonPictures(50, 22, 0x4A52);
    AddGumpArt(gumps, 2455, back[0]);
    AddGumpArt(gumps, 2454, back[1]);
    AddGumpArt(gumps, 2453, back[2]);
}

}  // namespace kvtest
