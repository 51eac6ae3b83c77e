/*
 * Draws a spellbook as pairs of facing pages and turns mouse input on it, and on loose spell
 * icons, into cast commands. Spells() reads the spell numbers from the owner container at each
 * call, RenderPages paints the current spread into frame 0, and the hit tests use the same layout
 * constants to map a point back to a spell. Containers and sent commands number spells from 1 to
 * 64, while the tables, icon arts and LastCastSpell count from 0. LastCastSpell is shared by books
 * and icons and places the bookmark.
 */
#include "windows/Spellbook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/KVReport.h"
#include "app/multcli.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"
#include "world/objects.h"

// ---- The spell tables ----

namespace Spells {

namespace {

struct SpellRow {
    const char* text;
    const char* abbreviation;
    // One digit per reagent, each turned into a name by ReagentName: "67" picks entries 5 and 6 of
    // kReagentNames, Spiders' silk and Sulfurous ash.
    const char* reagents;
};

// The row number is the spell index. It also selects the icon art, the circle and, plus one, the
// number sent to the server, so moving a row changes which spell is cast.
constexpr SpellRow kSpells[COUNT] = {
    {"Clumsy (Ostra Murn)", "O M", "67"},
    {"Create Food (Aelu Thren)", "A T", "23"},
    {"Feeblemind (Lio Aelu)", "L A", "14"},
    {"Heal (Thren Tauv)", "T T", "17"},
    {"Magic Arrow (Drath Thren)", "D T", "17"},
    {"Night Sight (Jorra Lio Kasso)", "J L K", "46"},
    {"Reactive Armor (Urre Lio Aelu)", "U L A", "17"},
    {"Weaken (Drath Aelu Grav)", "D A G", "38"},
    {"Agility (Tauv Murn Grav)", "T M G", "58"},
    {"Cunning (Jorra Caeth Ilo Kasso)", "J C I K", "1345"},
    {"Cure (Ytha Thren Lio Aelu)", "Y T L A", "4568"},
    {"Harm (Tauv Hesk Ostra Rukka)", "T H O R", "2378"},
    {"Magic Trap (Wyl Ilo Ytha Hesk)", "W I Y H", "25"},
    {"Magic Untrap (Balu Emen)", "B E", "468"},
    {"Protection (Balu Peshu)", "B P", "25"},
    {"Strength (Tauv Ilo)", "T I", "347"},
    {"Bless (Aelu Caeth)", "A C", "36"},
    {"Fireball (Ytha Fyr Peshu)", "Y F P", "178"},
    {"Magic Lock (Quen Zhal Ytha)", "Q Z Y", "1236"},
    {"Poison (Urre Lio Caeth)", "U L C", "456"},
    {"Telekinesis (Caeth Fyr Vor)", "C F V", "256"},
    {"Teleport (Kasso Zhal Aelu Sevra)", "K Z A S", "236"},
    {"Unlock (Nelo Ebbe Zhal Thren)", "N E Z T", "48"},
    {"Wall of Stone (Grav Quen Murn Jorra)", "G Q M J", "456"},
    {"Arch Cure (Fyr Caeth Nelo Drath)", "F C N D", "28"},
    {"Arch Protection (Murn Drath Caeth Vor)", "M D C V", "378"},
    {"Curse (Vor Murn)", "V M", "567"},
    {"Fire Field (Ostra Murn)", "O M", "1456"},
    {"Greater Heal (Nelo Kasso)", "N K", "127"},
    {"Lightning (Thren Sevra)", "T S", "138"},
    {"Mana Drain (Peshu Aelu Kasso)", "P A K", "35"},
    {"Recall (Kasso Fyr Peshu)", "K F P", "27"},
    {"Blade Spirits (Sevra Peshu Nelo)", "S P N", "35"},
    {"Dispel Field (Peshu Fyr Zhal)", "P F Z", "27"},
    {"Incognito (Zhal Rukka Balu Thren)", "Z R B T", "26"},
    {"Magic Reflection (Ostra Domm Quen Zhal)", "O D Q Z", "1235"},
    {"Mind Blast (Emen Fyr Murn Ytha)", "E F M Y", "1357"},
    {"Paralyze (Urre Ebbe Thren Ytha)", "U E T Y", "236"},
    {"Poison Field (Hesk Drath)", "H D", "2568"},
    {"Summ. Creature (Wyl Hesk)", "W H", "47"},
    {"Dispel (Nelo Domm)", "N D", "45"},
    {"Energy Bolt (Zhal Fyr)", "Z F", "1348"},
    {"Explosion (Quen Sevra Ytha)", "Q S Y", "3468"},
    {"Invisibility (Fyr Thren Drath)", "F T D", "48"},
    {"Mark (Sevra Ostra Zhal)", "S O Z", "1346"},
    {"Mass Curse (Wyl Urre Thren)", "W U T", "2468"},
    {"Paralyze Field (Zhal Ilo Tauv)", "Z I T", "1468"},
    {"Reveal (Rukka Nelo Domm Thren)", "R N D T", "1237"},
    {"Chain Lightning (Murn Lio Rukka Wyl)", "M L R W", "3457"},
    {"Energy Field (Caeth Fyr Murn Grav)", "C F M G", "1367"},
    {"Flame Strike (Emen Domm Murn Tauv)", "E D M T", "14"},
    {"Gate Travel (Quen Sevra)", "Q S", "457"},
    {"Mana Vampire (Ostra Quen)", "O Q", "1278"},
    {"Mass Dispel (Domm Fyr)", "D F", "578"},
    {"Meteor Swarm (Murn Grav)", "M G", "17"},
    {"Polymorph (Rukka Hesk Ilo)", "R H I", "1267"},
    {"Earthquake (Murn Zhal Peshu)", "M Z P", "1235"},
    {"Energy Vortex (Caeth Emen Grav)", "C E G", "125"},
    {"Resurrection (Drath Sevra Quen)", "D S Q", "25"},
    {"Air Elemental (Rukka Grav Vor Hesk)", "R G V H", "38"},
    {"Summon Daemon (Peshu Emen Sevra Ytha)", "P E S Y", "578"},
    {"Earth Elemental (Wyl Zhal Emen Drath)", "W Z E D", "2458"},
    {"Fire Elemental (Murn Tauv Kasso Nelo)", "M T K N", "168"},
    {"Water Elemental (Drath Tauv)", "D T", "46"},
};

constexpr const char* kCircleNames[CIRCLES] = {"First Circle", "Second Circle", "Third Circle",   "Fourth Circle",
                                               "Fifth Circle", "Sixth Circle",  "Seventh Circle", "Eighth Circle"};
constexpr const char* kReagentNames[8] = {"Bloodmoss",    "Nightshade",     "Garlic",        "Ginseng",
                                          "Mandrake root", "Spiders' silk", "Sulfurous ash", "Black pearl"};

}  // namespace

// Lists one field of every row, so the three public arrays are built as constants from the single
// table above. The row numbers are written out by hand: if COUNT grew without new entries here,
// the uncovered array elements would be null pointers.
#define KV_SPELL_COLUMN(field)                                                                                     \
    kSpells[0].field, kSpells[1].field, kSpells[2].field, kSpells[3].field, kSpells[4].field, kSpells[5].field,    \
        kSpells[6].field, kSpells[7].field, kSpells[8].field, kSpells[9].field, kSpells[10].field,                 \
        kSpells[11].field, kSpells[12].field, kSpells[13].field, kSpells[14].field, kSpells[15].field,             \
        kSpells[16].field, kSpells[17].field, kSpells[18].field, kSpells[19].field, kSpells[20].field,             \
        kSpells[21].field, kSpells[22].field, kSpells[23].field, kSpells[24].field, kSpells[25].field,             \
        kSpells[26].field, kSpells[27].field, kSpells[28].field, kSpells[29].field, kSpells[30].field,             \
        kSpells[31].field, kSpells[32].field, kSpells[33].field, kSpells[34].field, kSpells[35].field,             \
        kSpells[36].field, kSpells[37].field, kSpells[38].field, kSpells[39].field, kSpells[40].field,             \
        kSpells[41].field, kSpells[42].field, kSpells[43].field, kSpells[44].field, kSpells[45].field,             \
        kSpells[46].field, kSpells[47].field, kSpells[48].field, kSpells[49].field, kSpells[50].field,             \
        kSpells[51].field, kSpells[52].field, kSpells[53].field, kSpells[54].field, kSpells[55].field,             \
        kSpells[56].field, kSpells[57].field, kSpells[58].field, kSpells[59].field, kSpells[60].field,             \
        kSpells[61].field, kSpells[62].field, kSpells[63].field

const char* const SpellText[COUNT + 1] = {KV_SPELL_COLUMN(text), ""};
const char* const SpellAbbreviation[COUNT] = {KV_SPELL_COLUMN(abbreviation)};
const char* const SpellReagents[COUNT] = {KV_SPELL_COLUMN(reagents)};

#undef KV_SPELL_COLUMN

const char* CircleName(int32_t circle) { return circle >= 0 && circle < CIRCLES ? kCircleNames[circle] : "Bad Circle"; }

const char* ReagentName(char digit) { return digit >= '1' && digit <= '8' ? kReagentNames[digit - '1'] : "Bad reagent"; }

// The index counts from 0, so callers holding a spell number subtract 1 first; an index outside
// the table gives an empty string.
std::string SpellName(int32_t index) {
    return index >= 0 && index < COUNT ? SpellNameFromText(SpellText[index]) : std::string();
}

}  // namespace Spells

// Cuts the words in parentheses and the space before them: in "Heal (Thren Tauv)" the bracket is
// at 5, so 4 characters are kept. A text that begins with the bracket has length 0 and is handled
// apart, because length - 1 would wrap to a huge size.
std::string SpellNameFromText(const char* text) {
    if (!text || !*text) return {};
    const char* open = std::strchr(text, '(');
    const size_t length = open ? size_t(open - text) : std::strlen(text);
    return length == 0 ? std::string() : std::string(text, length - 1);
}

// Index of the last spell cast from a book or an icon, or -1 before the first cast. A container's
// spell numbers are one higher, hence the + 1 and - 1 wherever the two are compared.
int32_t LastCastSpell = -1;

// ---- The spellbook ----

namespace {

constexpr int32_t kOpenSound = CBookGump::TURN_SOUND;
constexpr int32_t kExtraHeight = 20;
// Page n up to CIRCLES lists circle n - 1; the single-spell pages follow. The spell at list
// position 0 is therefore on page 9 and the one at position 3 on page 12.
constexpr int32_t kFirstSpellPage = Spells::CIRCLES + 1;
// The page rectangles (left, top, right, bottom; both edges included for the hit tests).
constexpr int32_t kLeftX = 62, kLeftRight = 182, kRightX = 225, kRightRight = 348;
constexpr int32_t kPageTop = 10, kPageBottom = 194;
constexpr int32_t kIndexTitleY = 10, kLeftIndexTitleX = 106, kRightIndexTitleX = 269;
constexpr int32_t kCircleTitleY = 30, kFirstLineY = 46, kLineBase = 48;
constexpr int32_t kIconY = 40, kNameY = 34;
constexpr int32_t kPreviousCornerX = 50, kNextCornerX = 321, kCornerY = 8;
constexpr int32_t kTabY = 175;
constexpr int32_t kTabX[Spells::CIRCLES] = {58, 93, 130, 164, 227, 260, 297, 332};
// The minimise button's rectangle (both corners included).
constexpr int32_t kMinimiseLeft = 3, kMinimiseTop = 100, kMinimiseRight = 21, kMinimiseBottom = 118;

uint32_t now() { return kvp::backend().clock().tickCount(); }
uint32_t doubleClickTime() { return kvp::backend().clock().doubleClickTimeMs(); }

struct Size {
    int32_t w = 0, h = 0;
};
// Both sizes start at 0, so if the lookup writes nothing the art counts as empty, and callers can
// test for that before making a bitmap.
Size artSize(int32_t art) {
    Size s;
    GetGumpArtSize(art, &s.w, &s.h);
    return s;
}

struct FontLine {
    int32_t height = 0, baseline = 0;
};
// Measures a capital and a letter with a descender to get the full line height. A font that
// CalcInfo rejects gives 0 for both values, which SpellAtPoint checks before it divides.
FontLine lineOf(int font) {
    int w = 0, h = 0, b = 0;
    FontLine l;
    if (FontManager::CalcInfo(font, "Aq", &w, &h, &b)) l = {h, b};
    return l;
}

int32_t textWidth(int font, const char* text) {
    return FontManager::GetStringWidthN(font, int(std::strlen(text)), text);
}

// A spell number's circle (0 to 7).
int32_t circleOf(int32_t number) { return (number - 1) / Spells::PER_CIRCLE; }

// Without a connection nothing is sent, but the callers still record the spell as the last one
// cast.
void sendCast(int kind, const char* text) {
    if (CApp::gameConnection) CApp::SendTextAction(kind, text);
}

// What a page draws into: the frame's pixels and their clip.
struct Canvas {
    // Held by reference, so a Canvas must not be used after its bitmap is gone.
    Bitmap16& b;
    void art(int32_t number, int32_t ax, int32_t ay, const KVRect& clip, SpanHandler copy = CopySpan) const {
        DrawGumpArtClipped(copy, number, clip, ax, ay, b.data(), b.width, b.height);
    }
    // Callers pass the top of the line; the font's baseline is added here because the font manager
    // draws from the baseline.
    void text(int32_t tx, int32_t top, int font, int hue, const char* s, const KVRect& clip) const {
        FontManager::Drawstring(tx, top + lineOf(font).baseline, font, hue, s, b.data(), b.width, clip);
    }
    void ellipsis(int32_t tx, int32_t top, int font, int hue, const char* s, const KVRect& clip) const {
        FontManager::DrawStringBufEllips(tx, top + lineOf(font).baseline, font, hue, s, b.data(), b.width, clip);
    }
};

}  // namespace

CSpellbookGump::CSpellbookGump(int32_t px, int32_t py, CObj* container) : CBookGump() {
    nameTag = "spellbook gump";
    allocateFrames(2);
    setOwner(container);
    artId = BOOK_ART;
    const Size book = artSize(BOOK_ART), small = artSize(MINIMISED_ART);
    width = book.w;
    // A book without art keeps height 0, which makes RenderPages stop before it creates a bitmap;
    // adding the extra rows regardless would defeat that test.
    height = book.h > 0 ? book.h + kExtraHeight : 0;
    // Rounds up to a multiple of 8: a width of 403 gives a stride of 408, and 400 stays 400.
    stride = (width + 7) & ~7;
    minimisedWidth = small.w;
    minimisedHeight = small.h;
    // Every frame is drawn with the gump's stride: the minimised art goes into rows as wide.
    if (small.w > 0 && small.h > 0 && stride >= small.w) {
        auto minimisedFrame = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(small.h));
        DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, minimisedFrame->data(), minimisedFrame->width,
                    minimisedFrame->height);
        setFrame(1, std::move(minimisedFrame));
    }
    // An x of -1 alone asks for centring; py is then ignored. The sizes must already be set, since
    // half of each is subtracted from the centre of the game area.
    if (px == -1) {
        x = GraphicManager::getGameplayWindowCenterX() - width / 2;
        y = GraphicManager::getGameplayWindowCenterY() - height / 2;
    } else {
        x = px;
        y = py;
    }
    if (container && container->IsContainer()) static_cast<CContainerObj*>(container)->containerWindow = id();

    spread = 1;
    if (LastCastSpell >= 0) {
        const std::vector<int32_t> spells = Spells();
        // The list holds spell numbers, so the index is raised by 1 for the search. If this book
        // has the spell, its circle is placed on the left page; otherwise the book opens at its
        // first spread.
        if (std::find(spells.begin(), spells.end(), LastCastSpell + 1) != spells.end())
            spread = uint16_t(LastCastSpell / Spells::PER_CIRCLE + 1);
    }
    pressedSpell = -1;
    // The callback keeps a pointer to this book, so the button must not outlive it.
    auto* minimise = new CButtonGump(kMinimiseLeft, kMinimiseTop, kMinimiseRight, kMinimiseBottom, this,
                                     CButtonGump::PUSH, 0, [this] { Minimize(); }, 0);
    minimise->Attach(this);
    // Runs after the owner, the size and the spread are set, because it reads all three.
    RenderPages();
    PlayBookSound(kOpenSound);
}

// Gives 0 when there is no owner or the owner is not dynamic; the test must come before the cast,
// as other objects are not treated as CItemObj.
uint32_t CSpellbookGump::containerSerial() const {
    const CObj* obj = owner();
    return obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0;
}

// Each item's amount is its spell number, and the result keeps the order of the container's list.
// Positions in it decide the page of each spell, so a position is good only for the contents it
// was taken from: adding or removing an item can shift the later ones.
std::vector<int32_t> CSpellbookGump::Spells() const {
    std::vector<int32_t> spells;
    const CObj* obj = owner();
    if (!obj || !obj->IsContainer()) return spells;
    const auto* container = static_cast<const CContainerObj*>(obj);
    bool bad = false;
    for (const CObj* item = container->contents.head; item; item = item->placed.next) {
        if (item->amount >= 1 && item->amount <= Spells::COUNT) spells.push_back(item->amount);
        else bad = true;
    }
    // An amount outside the spell numbers would index the tables and the icon arts past their
    // ends: such an item is no spell.
    if (bad && !m_reportedBadSpell) {
        m_reportedBadSpell = true;
        KVReport::warning("CSpellbookGump: spellbook 0x%08X holds items whose amounts are no spell number (1-64); "
                          "they are not shown.\n",
                          unsigned(containerSerial()));
    }
    return spells;
}

// ---- Drawing ----

void CSpellbookGump::RenderPages() {
    const std::vector<int32_t> spells = Spells();
    // The last page number, counted from 1: with 8 index pages and 5 spells it is 13. It is
    // refreshed before the size test below, so turning has a current limit even when nothing can
    // be drawn.
    pageCount = uint16_t(indexPages + int32_t(spells.size()));
    page = uint8_t(std::min<int32_t>(spread, 0xFF));
    if (width <= 0 || height <= 0) return;
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height));
    const Canvas c{*bitmap};
    const KVRect whole{0, 0, width, height};
    c.art(BOOK_ART, 0, 0, whole);
    if (spread > 1) c.art(PREVIOUS_CORNER_ART, kPreviousCornerX, kCornerY, whole);
    // The right page is spread + 1, so a further spread exists when that number is below
    // pageCount: with 13 pages, spread 11 shows pages 11 and 12 and gets the corner, spread 13
    // does not.
    if (spread + 1 < pageCount) c.art(NEXT_CORNER_ART, kNextCornerX, kCornerY, whole);
    for (int32_t i = 0; i < Spells::CIRCLES; ++i) c.art(FIRST_TAB_ART + i, kTabX[i], kTabY, whole);

    const KVRect leftClip{kLeftX, kPageTop, kLeftRight, kPageBottom};
    const KVRect rightClip{kRightX, kPageTop, kRightRight, kPageBottom};
    // The top piece stays at a fixed height and the second piece moves to markY, the height of the
    // last cast spell's line or icon.
    auto bookmark = [&](bool right, int32_t markY) {
        if (right) {
            c.art(BOOKMARK_RIGHT_TOP_ART, 203, 3, whole);
            c.art(BOOKMARK_RIGHT_ART, 203, markY, whole);
        } else {
            c.art(BOOKMARK_LEFT_TOP_ART, 184, 2, whole);
            c.art(BOOKMARK_LEFT_ART, 184, markY, whole);
        }
    };

    if (spread <= indexPages) {
        const int32_t lh = lineOf(LINE_FONT).height;
        c.text(kLeftIndexTitleX, kIndexTitleY, TITLE_FONT, TITLE_HUE, "INDEX", whole);
        c.text(kRightIndexTitleX, kIndexTitleY, TITLE_FONT, TITLE_HUE, "INDEX", whole);
        for (int side = 0; side < 2; ++side) {
            // Page numbers start at 1 and circles at 0: spread 3 has circle 2, "Third Circle", on
            // the left and circle 3 on the right.
            const int32_t circle = spread + side - 1;
            const int32_t px = side ? kRightX : kLeftX;
            const KVRect& clip = side ? rightClip : leftClip;
            c.text(px, kCircleTitleY, TITLE_FONT, TITLE_HUE, Spells::CircleName(circle), whole);
            // Counts just this circle's spells, so its lines have no gaps; SpellAtPoint filters
            // the list in the same way to find the spell under a line.
            int32_t line = 0;
            for (int32_t number : spells) {
                if (circleOf(number) != circle) continue;
                const int32_t lineY = kFirstLineY + line * lh;
                c.ellipsis(px, lineY, LINE_FONT, LINE_HUE, Spells::SpellName(number - 1).c_str(), clip);
                if (number - 1 == LastCastSpell) bookmark(side == 1, lineY + 6);
                ++line;
            }
        }
    } else {
        const Size icon = artSize(FIRST_ICON_ART);
        // The icon's size sets the rest of the page: the name starts beyond W, and the rule and
        // the reagents hang below H. With an icon 44 high, the rule is at 88, the heading at 92
        // and the first reagent at 108, with 14 pixels from one reagent to the next.
        const int32_t W = icon.w + 4, H = icon.h;
        const Size corner = artSize(PREVIOUS_CORNER_ART), rule = artSize(RULE_ART);
        for (int side = 0; side < 2; ++side) {
            const int32_t position = spread - kFirstSpellPage + side;
            // With an odd number of spells left, the last spread has a left page and an empty
            // right one.
            if (position < 0 || position >= int32_t(spells.size())) continue;
            const int32_t index = spells[size_t(position)] - 1;
            const bool right = side == 1;
            const int32_t px = right ? kRightX : kLeftX;
            const KVRect& clip = right ? rightClip : leftClip;
            const char* circleName = Spells::CircleName(index / Spells::PER_CIRCLE);
            const int32_t cw = textWidth(LINE_FONT, circleName);
            int32_t cx = 0;
            if (right) {
                // Centres the name on the page but ends it by x 321, where the next corner begins,
                // and never starts left of the page. A name 80 wide would be centred at 246 and is
                // pulled back to 241.
                cx = std::max(kRightX, std::min((123 - cw) / 2 + kRightX, 321 - cw));
            } else {
                // The left page has its corner on the near side, so here the limit is a smallest
                // x: an 80 wide name is centred at 82, but moves to 90 if the corner is 40 wide.
                cx = std::max((120 - cw) / 2 + kLeftX, 50 + corner.w);
            }
            c.ellipsis(cx, kPageTop, TITLE_FONT, TITLE_HUE, circleName, clip);
            const std::string name = Spells::SpellName(index);
            const int32_t nameX = right ? 227 + W : 64 + W;
            // Start and wrap width add up to the page's right edge, 227 + 121 = 348 on the right
            // and 64 + 118 = 182 on the left, so W cancels out and the name wraps inside the page
            // for any icon width.
            const int32_t wrap = right ? 121 - W : 118 - W;
            const int32_t advance = FontManager::DrawstringBuf(nameX, kNameY, TITLE_FONT, TITLE_HUE, name.c_str(), wrap,
                                                               bitmap->data(), bitmap->width, clip, 0, 0, false);
            // The advance returned for the name is added to the height, so the abbreviation takes
            // account of how the name was laid out.
            c.text(nameX, 38 + advance, ABBREVIATION_FONT, LINE_HUE, Spells::SpellAbbreviation[index], clip);
            // Needs the icon arts to be numbered in the same order as the rows of kSpells.
            c.art(FIRST_ICON_ART + index, px, kIconY, clip, CopyPixels16);
            const int32_t ruleEnd = right ? kRightRight : kLeftRight;
            const KVRect ruleClip{px, 0, ruleEnd, height};
            // Repeats the rule art across the page and lets the clip cut the last piece at the
            // edge. The test on its width keeps the loop from running forever when the art is
            // empty.
            for (int32_t rx = px; rule.w > 0 && rx < ruleEnd; rx += rule.w) c.art(RULE_ART, rx, H + 44, ruleClip);
            c.text(px, H + 48, TITLE_FONT, TITLE_HUE, "Reagents:", clip);
            int32_t ry = H + 64;
            for (const char* d = Spells::SpellReagents[index]; *d; ++d, ry += 14)
                c.text(px, ry, LINE_FONT, LINE_HUE, Spells::ReagentName(*d), clip);
            if (index == LastCastSpell) bookmark(right, kIconY);
        }
    }
    // The new bitmap becomes frame 0 after it is fully painted; the early return above leaves the
    // earlier frame in place.
    setFrame(0, std::move(bitmap));
}

// ---- Turning ----

void CSpellbookGump::turnTo(int32_t newSpread, bool sound) {
    spread = uint16_t(std::clamp(newSpread, 0, 0xFFFF));
    RenderPages();
    if (sound) PlayBookSound(kOpenSound);
}

void CSpellbookGump::ShowSpread(int32_t newSpread) { turnTo(newSpread, false); }

// Steps by two pages, so an odd spread stays odd and the same pages keep facing each other. From
// 11 of 13 pages it goes to 13 and then stops.
void CSpellbookGump::NextSpread() {
    if (spread + 1 < pageCount) turnTo(spread + 2, true);
}

void CSpellbookGump::PrevSpread() {
    if (spread >= 2) turnTo(spread - 2, true);
}

// ---- Hit tests ----

int32_t CSpellbookGump::SpellAtPoint(int32_t px, int32_t py) const {
    if (spread < 1 || spread > indexPages || py < kPageTop || py > kPageBottom) return -1;
    int32_t circle = 0;
    if (px >= kLeftX && px <= kLeftRight) circle = spread - 1;
    else if (px >= kRightX && px <= kRightRight) circle = spread;
    else return -1;
    // The circle's lines: the list positions of its spells in list order.
    const std::vector<int32_t> spells = Spells();
    std::vector<int32_t> lines;
    for (size_t k = 0; k < spells.size(); ++k)
        if (circleOf(spells[k]) == circle) lines.push_back(int32_t(k));
    // A font without height has no lines, and a point above the first line or below the last
    // is on none.
    const int32_t lh = lineOf(LINE_FONT).height;
    if (lh <= 0) return -1;
    // With a line height of 14, a point at y 76 gives (76 - 48) / 14 = 2, the third spell listed
    // for the circle.
    const int32_t line = (py - kLineBase) / lh;
    if (line < 0 || line >= int32_t(lines.size())) return -1;
    return lines[size_t(line)];
}

// Unlike SpellAtPoint, this gives the spell index itself, from 0, ready for cast() and for the
// icon arts. It answers -1 on index pages, beside the icons and on a page with no spell.
int32_t CSpellbookGump::iconSpellAt(int32_t px, int32_t py, const std::vector<int32_t>& spells) const {
    if (spread <= indexPages) return -1;
    const Size icon = artSize(FIRST_ICON_ART);
    if (py < kIconY || py > kIconY + icon.h) return -1;
    int32_t position = -1;
    if (px >= kLeftX && px <= kLeftX + icon.w) position = spread - kFirstSpellPage;
    else if (px >= kRightX && px <= kRightX + icon.w) position = spread - kFirstSpellPage + 1;
    if (position < 0 || position >= int32_t(spells.size())) return -1;
    return spells[size_t(position)] - 1;
}

// A pixel of value 0 counts as outside, so clicks pass by the empty parts of the art. Rows are
// stepped by the bitmap's own width, which is the padded stride and not the width of the art.
bool CSpellbookGump::IsPointInside(int32_t px, int32_t py) {
    const Bitmap16* b = frame(minimised ? 1 : 0);
    return b && px >= 0 && py >= 0 && px < b->width && py < b->height &&
           b->pixels[size_t(py) * b->width + size_t(px)] != 0;
}

// ---- Clicks ----

void CSpellbookGump::HandleClick(int32_t px, int32_t py) {
    const Size tab = artSize(FIRST_TAB_ART);
    if (py > kTabY - 1 && py < kTabY + tab.h) {
        int32_t circle = 0;
        for (int32_t i = 0; i < Spells::CIRCLES; ++i)
            if (px > kTabX[i] - 1 && px < kTabX[i] + tab.w) circle = i + 1;
        if (circle > 0) {
            // Moves to the odd page of the pair: circle 4 is on the right page of spread 3, and
            // circle 3 on its left.
            turnTo(circle % 2 == 0 ? circle - 1 : circle, false);
            return;
        }
    }
    const Size previous = artSize(PREVIOUS_CORNER_ART), next = artSize(NEXT_CORNER_ART);
    if (px > kPreviousCornerX - 1 && px < kPreviousCornerX + previous.w && py > kCornerY - 1 &&
        py < kCornerY + previous.h) {
        PrevSpread();
        return;
    }
    if (px > kNextCornerX - 1 && px < kNextCornerX + next.w && py > kCornerY - 1 && py < kCornerY + next.h) {
        NextSpread();
        return;
    }
    if (spread <= indexPages) {
        const int32_t k = SpellAtPoint(px, py);
        if (k < 0) return;
        const int32_t target = kFirstSpellPage + k;
        // Position 3 is on page 12, so the book turns to spread 11 and the spell appears on the
        // right.
        turnTo(target % 2 == 0 ? target - 1 : target, false);
    }
}

// The minimised book is handled first because the page coordinates below have no meaning on the
// small art.
void CSpellbookGump::HandleDoubleClick(int32_t px, int32_t py) {
    if (minimised) {
        Restore();
        return;
    }
    const Size previous = artSize(PREVIOUS_CORNER_ART), next = artSize(NEXT_CORNER_ART);
    if (spread > 1 && px > kPreviousCornerX - 1 && px < kPreviousCornerX + previous.w && py > kCornerY - 1 &&
        py < kCornerY + previous.h) {
        turnTo(1, true);
        return;
    }
    if (px > kNextCornerX - 1 && px < kNextCornerX + next.w && py > kCornerY - 1 && py < kCornerY + next.h) {
        // The last spread begins on an odd page: 14 pages and 13 pages both lead to spread 13.
        turnTo(pageCount % 2 == 0 ? pageCount - 1 : pageCount, true);
        return;
    }
    const std::vector<int32_t> spells = Spells();
    if (spread > indexPages) {
        const int32_t index = iconSpellAt(px, py, spells);
        if (index >= 0) cast(index);
        return;
    }
    const int32_t k = SpellAtPoint(px, py);
    if (k >= 0) cast(spells[size_t(k)] - 1);
}

void CSpellbookGump::cast(int32_t index) {
    char text[32];
    // The spell number, then the container's serial as a signed decimal, so a serial of 0x80000001
    // is written as -2147483647. Both numbers fit the buffer at their longest.
    std::snprintf(text, sizeof text, "%d %d", int(index + 1), int(int32_t(containerSerial())));
    sendCast(CAST_FROM_BOOK, text);
    Minimize();
    // Set before the redraw, so that the bookmark moves to this spell.
    LastCastSpell = index;
    RenderPages();
}

// ---- Mouse ----

void CSpellbookGump::HandleLButtonDown(int32_t px, int32_t py) {
    CBookGump::HandleLButtonDown(px, py);
    // Remembers the spell whose icon was pressed, or -1; HandleMouseDrag uses it to choose between
    // pulling out an icon and moving the book.
    pressedSpell = minimised ? -1 : iconSpellAt(px, py, Spells());
}

void CSpellbookGump::HandleLButtonUp(int32_t px, int32_t py) { CBookGump::HandleLButtonUp(px, py); }

void CSpellbookGump::HandleMouseIdle() { CBookGump::HandleMouseIdle(); }

void CSpellbookGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!buttonHeld) return;
    if (pressedSpell >= 0) {
        // Travel along either axis is enough. Until then the press stays with the book, and a
        // press on an icon does not move the book, because of the return below.
        if (std::abs(px - pressX) >= DRAG_DISTANCE || std::abs(py - pressY) >= DRAG_DISTANCE) {
            int32_t sx = px, sy = py;
            GumpToScreenCoords(sx, sy);
            dragOut(sx, sy);
        }
        return;
    }
    if (px != pressX || py != pressY) MoveBy(px - pressX, py - pressY, 1);
}

// The pressed spell leaves the book: its open icon comes to the front, or a new one is made at
// the pointer; the icon takes the held button and the capture and follows the mouse.
void CSpellbookGump::dragOut(int32_t sx, int32_t sy) {
    CSpellIconGump* icon = FindSpellIcon(pressedSpell);
    if (icon) {
        icon->BringToFront(0);
    } else {
        icon = new CSpellIconGump(sx - 20, sy - 20, uint8_t(pressedSpell));
        icon->Attach(nullptr);
    }
    // Must follow the constructor, which sets the size that the centre is taken from. The capture
    // then sends the rest of this drag to the icon and not to the book.
    icon->HoldAtCentre();
    MouseManager::SetCapture(icon);
    // The release goes to the icon: the book's press ends here, so that a press held past the
    // double-click time does not swallow the book's next click.
    buttonHeld = 0;
    clickState = 0;
    heldPastDoubleClick = 0;
}

// ---- Spell icons ----

CSpellIconGump* FindSpellIcon(int32_t spell) {
    CSpellIconGump* found = nullptr;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsOpen() && g->IsSpellIconGump() && static_cast<CSpellIconGump*>(g)->spell == spell)
            found = static_cast<CSpellIconGump*>(g);
    return found;
}

CSpellIconGump::CSpellIconGump(int32_t px, int32_t py, uint8_t index)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), spell(index) {
    nameTag = "spell icon gump";
    if (spell >= Spells::COUNT) {
        KVReport::warning("CSpellIconGump: spell index %u is no spell (0-63); the icon stays empty.\n",
                          unsigned(spell));
        return;
    }
    const int32_t art = CSpellbookGump::FIRST_ICON_ART + spell;
    const Size s = artSize(art);
    if (s.w <= 0 || s.h <= 0) return;
    // Padded to a multiple of 8 and used as the stride too, so the bitmap's rows match it: art 44
    // wide makes an icon 48 wide.
    width = stride = (s.w + 7) & ~7;
    height = s.h;
    auto bitmap = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    DrawGumpArt(CopySpan, art, 0, 0, bitmap->data(), bitmap->width, bitmap->height);
    setFrame(0, std::move(bitmap));
}

// Makes the icon behave as if pressed at its middle, so the first drag brings its centre to the
// pointer. The click state is left alone, so on a new icon the release that ends the drag casts
// nothing.
void CSpellIconGump::HoldAtCentre() {
    buttonHeld = 1;
    pressX = width / 2;
    pressY = height / 2;
}

// The first press starts the click timer and a second one moves the state to 2, which the release
// turns into a cast. The time is not compared here: HandleMouseIdle puts the state back to 0 when
// the wait runs out.
void CSpellIconGump::HandleLButtonDown(int32_t px, int32_t py) {
    pressX = px;
    pressY = py;
    BringToFront(0);
    buttonHeld = 1;
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = now();
    }
}

void CSpellIconGump::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    // A first press held beyond the double-click time is spent: its release clears the mark, and
    // the next press counts as a first one again.
    if (heldPastDoubleClick) {
        heldPastDoubleClick = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        if (spell < Spells::COUNT) {
            char text[8];
            std::snprintf(text, sizeof text, "%d", int(spell) + 1);
            sendCast(CSpellbookGump::CAST_FROM_ICON, text);
            LastCastSpell = spell;
        }
    }
    // Runs on every path, since dragOut or a press may have left the capture with this icon.
    MouseManager::ReleaseCapture(this);
}

void CSpellIconGump::HandleMouseIdle() {
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ticks.
    if (clickState == 1 && now() - clickTime > doubleClickTime()) {
        clickState = 0;
        if (buttonHeld) heldPastDoubleClick = 1;
    }
}

void CSpellIconGump::HandleMouseDrag(int32_t px, int32_t py) {
    // Moves by the pointer's distance from the pressed point, which keeps that point of the icon
    // under the pointer.
    if (buttonHeld && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}
