/*
 * Draws and runs the skill list window, the lock button on its rows and a small box that renames
 * or deletes a group. Rows() flattens the shared skill table, the open flags and any drag in
 * progress into one list, and drawing, hit testing and scrolling all index that list. The top row
 * is kept twice, by identity in first and by index in scroll, so a change to the groups or open
 * flags has to be followed by setScrollFromFirst() before Redraw() and updateThumb(). A press is
 * recorded on button down and becomes a click, double click or drag in the later up, drag and idle
 * calls. Edits to the groups end in SaveSkillGroups().
 */
#include "windows/SkillGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputControls.h"
#include "gumps/TextManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "windows/Macros.h"
#include "windows/SkillGroups.h"
#include "windows/SkillNames.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

constexpr int32_t NAME_FONT = 6, SKILL_FONT = 9, TOTAL_FONT = 3, TOGGLE_FONT = 1;
constexpr int32_t NAME_HUE = 0, SKILL_HUE = 648, TOTAL_HUE = 101, TOGGLE_HUE = 902;
constexpr int32_t USE_SKILL_COMMAND = 0x24;
// Pixel widths for hit testing: a header press within ARROW_ZONE of the list's left edge opens or
// closes the group, HEADER_PAST_NAME extends a header's clickable span past its name, and
// WIDE_CLICK lengthens that of skills flagged for it.
constexpr int32_t ARROW_ZONE = 20, HEADER_PAST_NAME = 50, WIDE_CLICK = 30;
constexpr int32_t VALUE_RIGHT_MARGIN = 74, HIGHLIGHT_RIGHT_MARGIN = 50;

// The sizes start at zero, so art for which GetGumpArtSize writes nothing measures 0. The
// constructor relies on a zero width to choose its other background.
int32_t artHeight(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return h;
}

int32_t artWidth(int32_t art) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return w;
}

int32_t textWidth(int32_t font, const char* text) {
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(font, text, &w, &h, &b);
    return w;
}

// Callers add this to the top y of a row or line before drawing, so that texts of different fonts
// sit correctly below that top.
int32_t baselineOf(int32_t font, const char* text) {
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(font, text, &w, &h, &b);
    return b;
}

// Skill values are held in tenths: 755 gives "75.5" and 40 gives "4.0". The buffer has room for
// any two ints and the point.
std::string tenths(int32_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%d.%d", value / 10, value % 10);
    return text;
}

// The skill number at a position of the sorted order.
int32_t skillAt(int32_t position) {
    // Rows hold positions in the sorted order, while the table's arrays are indexed by skill
    // number, so positions pass through here first. A position outside the order gives -1, which
    // callers must test before indexing.
    if (position < 0 || position >= SkillTable::sortedCount()) return -1;
    return SkillTable::sorted()[size_t(position)];
}

// Takes a skill number, not a sorted position. A bad number, including the -1 of skillAt(), or a
// stored group that does not exist counts as group 0, so every listed skill has a header to appear
// under.
int32_t groupOfSkill(int32_t skill) {
    if (skill < 0 || skill >= SkillTable::SKILL_COUNT) return 0;
    const int32_t g = SkillTable::groups()[size_t(skill)];
    return g >= 0 && g < SkillTable::groupCount() ? g : 0;
}

void sendSkillRequest(uint16_t skill, uint8_t state) {
    uint8_t bytes[16];
    PacketBuffer packet(bytes);
    PacketManager::BuildSkillRequest(packet, skill, state);
    CClientSock::SendPacket(CApp::gameConnection, packet);
}

}  // namespace

// ---- Groups ----

int32_t DeleteSkillGroup(int32_t group, bool* openFlags) {
    const int32_t count = SkillTable::groupCount();
    // Group 0 takes in the skills of deleted groups and so cannot go itself. A refusal returns -1
    // with nothing changed, which is distinct from 0, a deleted group that had no skills.
    if (group <= 0 || group >= count) return -1;
    int32_t moved = 0;
    // Group numbers are indexes, so those above the deleted one close the gap. Deleting group 2 of
    // 5 sends its skills to 0, turns 3 into 2 and 4 into 3, and leaves 0 and 1 alone.
    auto& groups = SkillTable::groups();
    for (int32_t& g : groups) {
        if (g == group) {
            g = 0;
            ++moved;
        } else if (g > group) {
            --g;
        }
    }
    // Names and open flags shift down in step with the numbers above, or headers would carry
    // another group's name or state. openFlags may be null when no window is open; otherwise it
    // needs at least count entries.
    auto& names = SkillTable::groupNames();
    for (int32_t g = group; g + 1 < count; ++g) {
        names[size_t(g)] = names[size_t(g + 1)];
        if (openFlags) openFlags[g] = openFlags[g + 1];
    }
    // The slot left over at the end is cleared, and the count drops only after the loops that use
    // the old one.
    names[size_t(count - 1)] = SkillTable::GroupName{};
    if (openFlags) openFlags[count - 1] = false;
    SkillTable::groupCount() = count - 1;
    return moved;
}

// ---- The window ----

CSkillGump::CSkillGump(int32_t px, int32_t py, bool otherList)
    : CGump(px, py, nullptr, nullptr, 2, 1, HEIGHT), other(otherList) {
    nameTag = "skill gump";
    // The names are loaded before makeFrame() at the end of the constructor, since its redraw
    // already lists the skills.
    LoadSkillNames();
    // Without a usable background art the scroll art takes over, with a fixed width instead of a
    // measured one.
    artId = artWidth(BACKGROUND_ART) > 0 ? BACKGROUND_ART : SCROLL_ART;
    width = artId == BACKGROUND_ART ? artWidth(BACKGROUND_ART) : SCROLL_WIDTH;
    // The bitmap's row pitch is the width rounded up to a multiple of 8, for example 345 becomes
    // 352. Drawing must therefore use the bitmap's own width for pitch and the window's width for
    // layout.
    stride = (width + 7) & ~7;
    GetGumpArtSize(MINIMISED_ART, &minimisedWidth, &minimisedHeight);
    first = Row{false, 0};

    // Button callbacks hold a GumpRef and test it instead of keeping a bare this, so an action
    // that runs after the window has gone does nothing. The call helper wraps a member function in
    // that test.
    const GumpRef self(this);
    auto call = [self](void (CSkillGump::*op)()) {
        return [self, op] {
            if (auto* g = static_cast<CSkillGump*>(self.get())) (g->*op)();
        };
    };
    const int32_t grip = artHeight(GRIP_ART);
    auto* minimise = new CButtonGump(137, 0, this, CButtonGump::PUSH, 0,
                                     [self] {
                                         if (CGump* g = self.get()) g->Minimize();
                                     },
                                     MINIMISE_ART, MINIMISE_ART, 0);
    minimise->Attach(this);
    (new CButtonGump(294, 56, this, CButtonGump::AUTO_REPEAT, 0, call(&CSkillGump::ScrollUp), UP_ART, UP_ART, 0))
        ->Attach(this);
    (new CButtonGump(60, height - 56, this, CButtonGump::PUSH, 0, call(&CSkillGump::NewGroup), NEW_GROUP_ART,
                     NEW_GROUP_ART, 0))
        ->Attach(this);
    (new CButtonGump(294, height - grip - 66, this, CButtonGump::AUTO_REPEAT, 0, call(&CSkillGump::ScrollDown),
                     DOWN_ART, DOWN_ART, 0))
        ->Attach(this);
    auto* sizer = new CButtonGump(137, height - grip - 3, this, CButtonGump::PUSH, 0,
                                  [self] {
                                      if (CGump* g = self.get()) VerticalGrip(g);
                                  },
                                  GRIP_ART, GRIP_ART, 0);
    sizer->hoverArt = GRIP_LIT_ART;
    sizer->Attach(this);
    auto* bar = new CThumbGump(width - 50, 72, 1, height - grip - 70, this, THUMB_ART);
    bar->Attach(this);
    // Position 0 of range 1 puts the thumb at the top until updateThumb() supplies the real row
    // count.
    bar->SetPosition(0, 1);
    thumb = bar;
    auto* real = new CToggleControlGump(200, 32, this, 210, 211, TOGGLE_FONT, TOGGLE_HUE, "Show Real", 0, 0, 0);
    real->Attach(this);
    toggle = real;
    makeFrame();
}

// Frame 0 is the full window and frame 1 the minimised picture. Sizes are raised to at least 1 so
// that missing art or a tiny height still gives a valid bitmap. Redraw() comes last because it
// draws into the new frame 0.
void CSkillGump::makeFrame() {
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(std::max(height, 1))));
    auto small = std::make_unique<Bitmap16>(uint16_t(std::max(minimisedWidth, 1)), uint16_t(std::max(minimisedHeight, 1)));
    DrawGumpArt(CopySpan, MINIMISED_ART, 0, 0, small->data(), small->width, small->height);
    setFrame(1, std::move(small));
    Redraw(-1);
}

// The open window also claims points over children that reach outside its rectangle; the minimised
// one answers for its small picture alone.
bool CSkillGump::IsPointInside(int32_t px, int32_t py) {
    if (px < 0 || py < 0) return false;
    if (minimised) return px < minimisedWidth && py < minimisedHeight;
    return (px < width && py < height) || HitTestChildren(px, py);
}

// This is the same y at which Redraw() draws the lower rule, so the two offsets have to change
// together.
int32_t CSkillGump::ListBottom() const { return height - artHeight(GRIP_ART) - 70; }

// Counts whole rows only, so a partly fitting last row is neither drawn nor clickable. A window
// too short for the list gives 0 rather than a negative count.
int32_t CSkillGump::VisibleRows() const { return std::max((ListBottom() - LIST_TOP) / ROW_HEIGHT, 0); }

// With listFlag set the values come from this window's own copy, filled by SetSkill(); otherwise
// from the shared table. The result is a reference, so a bad number is answered with a static
// all-zero record that outlives the call.
const SkillTable::Skill& CSkillGump::ValueOf(int32_t skill) const {
    static const SkillTable::Skill none{};
    if (skill < 0 || skill >= SkillTable::SKILL_COUNT) return none;
    return listFlag ? shown[size_t(skill)] : SkillTable::skills()[size_t(skill)];
}

// A header's item is its group and a skill row's item is its sorted position. During a drag the
// dragged skill reports the group under the pointer, which makes the list preview the move while
// the table stays unchanged until dropSkill().
int32_t CSkillGump::GroupOfRow(const Row& r) const {
    if (!r.skill) return r.item;
    if (dragging && r.item == dragSkill && targetGroup >= 0) return targetGroup;
    return groupOfSkill(skillAt(r.item));
}

// The list is built afresh on each call and follows the table at that moment. With group 0 open
// and holding two skills and group 1 closed, it is header 0, skill, skill, header 1. The other
// kind of list has every skill in sorted order and no headers.
std::vector<CSkillGump::Row> CSkillGump::Rows() const {
    std::vector<Row> rows;
    if (other) {
        for (int32_t p = 0; p < SkillTable::sortedCount(); ++p) rows.push_back(Row{true, p});
        return rows;
    }
    for (int32_t g = 0; g < SkillTable::groupCount(); ++g) {
        rows.push_back(Row{false, g});
        if (!open[size_t(g)]) continue;
        for (int32_t p = 0; p < SkillTable::sortedCount(); ++p)
            if (GroupOfRow(Row{true, p}) == g) rows.push_back(Row{true, p});
    }
    return rows;
}

// Finds the top row again after the list has changed. If it stood at index 7 and a group of three
// skills above it closes, scroll becomes 4. If the row itself is no longer listed, the view
// returns to the top.
void CSkillGump::setScrollFromFirst() {
    const std::vector<Row> rows = Rows();
    const auto it = std::find(rows.begin(), rows.end(), first);
    if (it == rows.end()) {
        first = rows.empty() ? Row{} : rows.front();
        scroll = 0;
    } else {
        scroll = int32_t(it - rows.begin());
    }
}

// The range is the last row's index, kept at 1 or more so that a list of one row or none does not
// give the thumb a range of zero.
void CSkillGump::updateThumb() {
    if (auto* t = static_cast<CThumbGump*>(thumb.get())) t->SetPosition(scroll, std::max(int32_t(Rows().size()) - 1, 1));
}

// The outer bounds are generous because wide-click rows may reach past LIST_RIGHT; the text widths
// below then narrow the span for the row in question. The out row is written only when the result
// is true.
bool CSkillGump::RowAt(int32_t px, int32_t py, Row& out) const {
    if (px < LIST_LEFT || px >= LIST_RIGHT + WIDE_CLICK + 60 || py < LIST_TOP || py >= ListBottom()) return false;
    const std::vector<Row> rows = Rows();
    const int32_t index = scroll + (py - LIST_TOP) / ROW_HEIGHT;
    if (index < 0 || index >= int32_t(rows.size()) || (py - LIST_TOP) / ROW_HEIGHT >= VisibleRows()) return false;
    const Row r = rows[size_t(index)];
    if (!r.skill) {
        const char* name = SkillTable::groupNames()[size_t(r.item)].text;
        const int32_t right = LIST_LEFT + 16 + textWidth(NAME_FONT, name) + HEADER_PAST_NAME;
        if (px < LIST_LEFT + 2 || px > right) return false;
    } else {
        const int32_t skill = skillAt(r.item);
        if (skill < 0) return false;
        const auto& n = SkillTable::names()[size_t(skill)];
        // A skill's span starts at its name and is as long as the name and value texts together,
        // so it can change a little when showReal switches the value.
        int32_t right = LIST_LEFT + 22 + textWidth(SKILL_FONT, n.text) +
                        textWidth(SKILL_FONT, tenths(showReal ? ValueOf(skill).base : ValueOf(skill).value).c_str());
        if (n.flags & SkillTable::FLAG_WIDE_CLICK) right += WIDE_CLICK;
        if (px < LIST_LEFT + 22 || px > right) return false;
    }
    out = r;
    return true;
}

// The list's empty space under its last row: the rows move as the dragged skill changes
// groups, and a pointer that a move left there keeps the target it had (else a still pointer
// would change the target every frame).
bool CSkillGump::belowTheRows(int32_t px, int32_t py) const {
    if (px < LIST_LEFT || px >= LIST_RIGHT || py < LIST_TOP || py >= ListBottom()) return false;
    return scroll + (py - LIST_TOP) / ROW_HEIGHT >= int32_t(Rows().size());
}

// Changes only where ValueOf() reads from; the window looks the same until the next Redraw().
void CSkillGump::SetListFlag(int flag) { listFlag = flag; }

// Fills this window's own copy, which is visible only while listFlag is set. Nothing is repainted
// here, so a caller can set many skills and redraw once.
void CSkillGump::SetSkill(int number, uint16_t value, uint16_t base, uint8_t lock) {
    if (number < 0 || number >= SkillTable::SKILL_COUNT) return;
    shown[size_t(number)] = SkillTable::Skill{value, base, lock};
}

void CSkillGump::Redraw(int) {
    // A single row repaints the whole list: the list is at most some sixty rows.
    Bitmap16* b = frame(0);
    if (!b) return;
    // Everything is drawn over a cleared bitmap, since rows that moved or vanished would otherwise
    // leave their old pixels behind.
    std::fill(b->pixels.begin(), b->pixels.end(), uint16_t(0));
    const int32_t top = artHeight(MINIMISE_ART);
    const int32_t grip = artHeight(GRIP_ART);
    DrawVerticalScroll(artId, 2, *b, top - 1, grip);
    DrawGumpArt(CopySpan, TITLE_ART, 118, top + 10, b->data(), b->width, b->height);
    DrawGumpArt(CopySpan, FOOT_ART, 30, height - grip - 56, b->data(), b->width, b->height);
    DrawGumpArt(CopySpan, RULE_ART, 30, top + 36, b->data(), b->width, b->height);
    DrawGumpArt(CopySpan, RULE_ART, 31, height - grip - 70, b->data(), b->width, b->height);
    drawRows(*b);
    // The total adds the base values whichever value the rows are showing, so the toggle does not
    // alter it.
    int32_t total = 0;
    for (int32_t s = 0; s < SkillTable::SKILL_COUNT; ++s) total += ValueOf(s).base;
    const std::string sum = tenths(total);
    const KVRect all{0, 0, width, height};
    FontManager::Drawstring(width - 110, height - 42 + baselineOf(TOTAL_FONT, sum.c_str()), TOTAL_FONT, TOTAL_HUE,
                            sum.c_str(), b->data(), b->width, all);
    // The buttons on the rows are child gumps, not pixels, and have to be replaced whenever the
    // rows may have moved.
    rebuildRowControls();
}

void CSkillGump::drawRows(Bitmap16& b) {
    const std::vector<Row> rows = Rows();
    const int32_t bottom = ListBottom();
    // The lower limits keep the clip rectangles from turning inside out when the window is very
    // small. Names are cut at the x where the right-aligned values end.
    const KVRect clip{LIST_LEFT, LIST_TOP, std::min(LIST_RIGHT, width), std::max(bottom, LIST_TOP)};
    const KVRect rowClip{LIST_LEFT, LIST_TOP, std::max(width - VALUE_RIGHT_MARGIN, LIST_LEFT), clip.bottom};
    const uint16_t light = GraphicManager::MakeColor(169, 152, 99);
    for (int32_t i = 0; i < VisibleRows() && scroll + i < int32_t(rows.size()); ++i) {
        const Row r = rows[size_t(scroll + i)];
        const int32_t y = LIST_TOP + i * ROW_HEIGHT;
        if (!r.skill) {
            const int32_t g = r.item;
            const char* name = SkillTable::groupNames()[size_t(g)].text;
            const int32_t nameRight = LIST_LEFT + 16 + textWidth(NAME_FONT, name);
            // A closed group does not show the dragged skill among its rows, so lighting its
            // header is the only sign that the skill would land there.
            if (g == selected || (dragging && g == targetGroup && !open[size_t(g)])) {
                // During a rename the light runs across the whole list, and the name is not drawn
                // because the edit field lies over it.
                const int32_t left = renaming && g == selected ? LIST_LEFT : LIST_LEFT + 16;
                const int32_t right = renaming && g == selected ? LIST_RIGHT : nameRight;
                FillBitmapRect(left, y, std::min(right, int32_t(b.width) - 1), y + ROW_HEIGHT - 2, light, b);
            }
            // The arrow appears only for a group that has skills. GroupOfRow() is asked, so a
            // skill dragged in or out counts at once.
            bool hasSkills = false;
            for (int32_t p = 0; p < SkillTable::sortedCount() && !hasSkills; ++p)
                hasSkills = GroupOfRow(Row{true, p}) == g;
            if (hasSkills)
                DrawGumpArtClipped(CopySpan, open[size_t(g)] ? OPEN_ART : CLOSED_ART, clip, LIST_LEFT, y, b.data(),
                                   b.width, b.height);
            if (!(renaming && g == selected))
                FontManager::DrawStringBufEllips(LIST_LEFT + 16, y + baselineOf(NAME_FONT, name), NAME_FONT, NAME_HUE,
                                                 name, b.data(), b.width, clip);
            // The minimum of 1 matters: with missing art the step would be zero and the loop below
            // would never end.
            const int32_t dots = std::max(artWidth(DOTS_ART), 1);
            for (int32_t x = nameRight + 2; x + dots <= LIST_RIGHT; x += dots)
                DrawGumpArtClipped(CopySpan, DOTS_ART, clip, x, y + ROW_HEIGHT - 6, b.data(), b.width, b.height);
        } else {
            const int32_t skill = skillAt(r.item);
            if (skill < 0) continue;
            if (dragging && r.item == dragSkill)
                FillBitmapRect(LIST_LEFT + 20, y, std::max(width - HIGHLIGHT_RIGHT_MARGIN, LIST_LEFT + 20), y + ROW_HEIGHT - 2,
                               light, b);
            const char* name = SkillTable::names()[size_t(skill)].text;
            FontManager::DrawStringBufEllips(LIST_LEFT + 22, y + baselineOf(SKILL_FONT, name), SKILL_FONT, SKILL_HUE, name,
                                             b.data(), b.width, rowClip);
            const SkillTable::Skill& v = ValueOf(skill);
            const std::string value = tenths(showReal ? v.base : v.value);
            const KVRect valueClip{0, LIST_TOP, width, clip.bottom};
            FontManager::Drawstring(width - VALUE_RIGHT_MARGIN - textWidth(SKILL_FONT, value.c_str()),
                                    y + baselineOf(SKILL_FONT, value.c_str()), SKILL_FONT, SKILL_HUE, value.c_str(),
                                    b.data(), b.width, valueClip);
        }
    }
}

void CSkillGump::rebuildRowControls() {
    // The buttons are gathered first and closed afterwards, because closing a child may unlink it
    // from the very list being walked.
    std::vector<CGump*> old;
    for (CGump* c = firstChild; c; c = c->next)
        if (c->IsSkillStateButton() || (c->IsButtonGump() && static_cast<CButtonGump*>(c)->downArt == USE_ART))
            old.push_back(c);
    for (CGump* c : old) c->Close();
    // The other kind of list and the minimised window have no row buttons, but this test comes
    // after the closing so that old ones still go.
    if (other || minimised) return;
    const std::vector<Row> rows = Rows();
    const GumpRef self(this);
    for (int32_t i = 0; i < VisibleRows() && scroll + i < int32_t(rows.size()); ++i) {
        const Row r = rows[size_t(scroll + i)];
        if (!r.skill) continue;
        const int32_t skill = skillAt(r.item);
        if (skill < 0) continue;
        const int32_t y = LIST_TOP + i * ROW_HEIGHT;
        (new SkillStateButton(LIST_RIGHT + 24, y, skill))->Attach(this);
        if (SkillTable::names()[size_t(skill)].flags & SkillTable::FLAG_USABLE) {
            // The callback captures the skill number, not the row, and so stays right whatever is
            // scrolled or sorted later.
            auto* use = new CButtonGump(LIST_LEFT + 8, y, this, CButtonGump::PUSH, 0,
                                        [self, skill] {
                                            if (auto* g = static_cast<CSkillGump*>(self.get())) g->OnUseSkill(skill);
                                        },
                                        USE_ART, USE_ART, 0);
            use->hoverArt = USE_LIT_ART;
            use->Attach(this);
        }
    }
}

void CSkillGump::OnUseSkill(int32_t skill) {
    // The command's text is the skill number and a zero: skill 21 is sent as "21 0".
    char text[24];
    std::snprintf(text, sizeof text, "%d %d", skill, 0);
    uint8_t bytes[40];
    PacketBuffer packet(bytes);
    PacketManager::BuildTextCommand(packet, USE_SKILL_COMMAND, text);
    CClientSock::SendPacket(CApp::gameConnection, packet);
    macroMemory().lastSkill = skill;
}

// ---- The mouse ----

void CSkillGump::HandleLButtonDown(int32_t px, int32_t py) {
    // Raising the window could end it, so the reference is tested before any member is touched.
    const GumpRef self(this);
    BringToFront(0);
    if (!self) return;
    buttonDown = true;
    movingWindow = false;
    pressX = px;
    pressY = py;
    lastPointerY = py;
    const auto& clock = kvp::backend().clock();
    // A clicks value of 1 means one press is waiting for a second, and 2 means the second has come
    // and its release is a double click. The start time is taken on the first press only, as
    // HandleMouseIdle() measures from there.
    if (clicks == 1) {
        clicks = 2;
    } else {
        clicks = 1;
        firstClickTime = clock.tickCount();
    }
    Row r;
    // What was pressed is remembered here, because the release and the idle handler act on the
    // pressed row, not on the one under the pointer by then.
    pressedHeader = pressedSkill = false;
    pressedItem = -1;
    if (!minimised && RowAt(px, py, r)) {
        pressedHeader = !r.skill;
        pressedSkill = r.skill;
        pressedItem = r.item;
    }
    // A header acts on its release.
    if (pressedHeader) clicks = 0;
}

// A pressed skill starts a skill drag, and a press elsewhere moves the window, as does one in the
// other kind of list. FinishRename() must run before selected is cleared, since it uses selected
// to know which group gets the typed name.
void CSkillGump::startDrag() {
    FinishRename();
    selected = -1;
    if (pressedSkill && !other) {
        dragging = true;
        dragSkill = pressedItem;
        // The target starts as the skill's own group, so the list does not change until the
        // pointer reaches another one.
        targetGroup = groupOfSkill(skillAt(pressedItem));
        Redraw(-1);
    } else {
        movingWindow = true;
    }
    clicks = 0;
}

void CSkillGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!buttonDown) return;
    lastPointerY = py;
    if (movingWindow) {
        MoveBy(px - pressX, py - pressY, 1);
        return;
    }
    if (!dragging) {
        // Small movements up to DRAG_SLOP still count as a click. Once past it, a window move
        // takes effect in this same call.
        if (clicks > 0 && (std::abs(px - pressX) > DRAG_SLOP || std::abs(py - pressY) > DRAG_SLOP)) startDrag();
        if (movingWindow) MoveBy(px - pressX, py - pressY, 1);
        if (!dragging) return;
    }
    // Outside the rows the target falls back to the skill's own group, so a drop there changes
    // nothing. Over the dragged row itself the current target stays, since that row has already
    // moved to it.
    const int32_t own = groupOfSkill(skillAt(dragSkill));
    int32_t target = own;
    Row r;
    if (RowAt(px, py, r)) target = r.skill && r.item == dragSkill ? targetGroup : GroupOfRow(r);
    else if (belowTheRows(px, py)) target = targetGroup;
    // The list stays where it is while the target changes; the drop keeps the first row.
    if (target != targetGroup) {
        targetGroup = target;
        Redraw(-1);
    }
}

void CSkillGump::HandleMouseIdle() {
    const auto& clock = kvp::backend().clock();
    // A single press is decided only when the double-click time has run out: if the button is
    // still held it becomes a drag, and if it was released it becomes a single click.
    if (clicks == 1 && !dragging && clock.tickCount() - firstClickTime > clock.doubleClickTimeMs()) {
        if (buttonDown) {
            startDrag();
        } else {
            clicks = 0;
            SingleClick();
        }
        return;
    }
    // Holding the dragged skill above or below the list scrolls it. The last known pointer y is
    // used, as a still pointer sends no drag calls.
    if (dragging) {
        if (lastPointerY < LIST_TOP) ScrollUp();
        else if (lastPointerY >= ListBottom()) ScrollDown();
    }
}

void CSkillGump::dropSkill() {
    const int32_t skill = skillAt(dragSkill);
    if (first.skill && first.item == dragSkill) {
        // The next row takes the dragged skill's place at the top.
        dragging = false;
        // With dragging off, Rows() lists the skill under its old group, and the row after it
        // there becomes the new top. If the skill is last or not listed, first stays as it is.
        const std::vector<Row> rows = Rows();
        const auto it = std::find(rows.begin(), rows.end(), first);
        if (it != rows.end() && it + 1 != rows.end()) first = *(it + 1);
        dragging = true;
    }
    if (skill >= 0 && targetGroup >= 0 && targetGroup < SkillTable::groupCount())
        SkillTable::groups()[size_t(skill)] = targetGroup;
    // The drag state is cleared before the scroll index is worked out, so that Rows() reads the
    // group just stored and no longer the preview.
    dragging = false;
    dragSkill = -1;
    targetGroup = -2;
    setScrollFromFirst();
    SaveSkillGroups();
    Redraw(-1);
    updateThumb();
}

void CSkillGump::HandleLButtonUp(int32_t, int32_t) {
    buttonDown = false;
    movingWindow = false;
    MouseManager::ReleaseCapture();
    if (dragging) {
        dropSkill();
        clicks = 0;
        return;
    }
    // A value of 2 is a double click. A value of 0 is a header's release or the end of a window
    // move, handled at once. A value of 1 does nothing here and is left to HandleMouseIdle(),
    // which waits for a possible second press.
    if (clicks == 2) {
        clicks = 0;
        DoubleClick();
    } else if (clicks == 0) {
        SingleClick();
    }
}

void CSkillGump::DoubleClick() {
    if (minimised) {
        Restore();
        return;
    }
    if (pressedHeader && pressedItem > 0 && !other) (new CEditGroupGump(pressedItem))->Attach(nullptr);
}

void CSkillGump::SingleClick() {
    // A click away from the headers stores any rename in progress and drops the selection.
    if (other || !pressedHeader) {
        FinishRename();
        selected = -1;
        Redraw(-1);
        return;
    }
    const int32_t g = pressedItem;
    if (g < 0 || g >= SkillTable::groupCount()) return;
    if (pressX < LIST_LEFT + ARROW_ZONE) {
        FinishRename();
        selected = -1;
        open[size_t(g)] = !open[size_t(g)];
        // Closing a group can hide the top row or shift its index, so the index is found again
        // before drawing.
        setScrollFromFirst();
        Redraw(-1);
        updateThumb();
        return;
    }
    // Ending a rename also clears selected. On one header, the first click thus selects it, the
    // second opens the edit field, and another that reaches the header stores the name and selects
    // it again.
    FinishRename();
    if (selected == g) {
        renaming = true;
        const int32_t rowY = LIST_TOP + (scroll >= 0 ? 0 : 0);
        const std::vector<Row> rows = Rows();
        const auto it = std::find(rows.begin(), rows.end(), Row{false, g});
        // The field goes over the header's visible row: index 5 with scroll 3 is two rows below
        // the list's top, raised by 8 pixels to fit the taller field.
        const int32_t y = rowY + int32_t(it - rows.begin() - scroll) * ROW_HEIGHT - 8;
        auto* field = new CInputControlGump(CInputControlGump::Sized{}, LIST_LEFT + 13, y, this, LIST_RIGHT - LIST_LEFT,
                                            ROW_HEIGHT + 8, 0, RENAME_LIMIT, NAME_FONT, NAME_HUE, 1, 0, 0);
        field->Attach(this);
        field->SetText(SkillTable::groupNames()[size_t(g)].text);
        field->HandleKey(KEY_END);
        renameEntry = field;
        CGumpManager::SetInputFocus(field);
    } else {
        selected = g;
        // The window takes the input focus so that Delete reaches HandleKey() for the selected
        // group.
        CGumpManager::SetInputFocus(this);
    }
    Redraw(-1);
}

void CSkillGump::FinishRename() {
    if (!renaming) return;
    // Cleared first, so that a call back into this method while the field closes or the window
    // redraws returns at once.
    renaming = false;
    if (auto* field = static_cast<CInputControlGump*>(renameEntry.get())) {
        // An empty text keeps the old name.
        const char* text = field->GetText();
        if (text && text[0] && selected >= 0 && selected < SkillTable::groupCount())
            SkillTable::SetGroupName(selected, text);
        renameEntry.reset();
        field->Close();
    }
    selected = -1;
    // CloseSteps() also comes through here, when there may be no open window left to repaint.
    if (IsOpen()) Redraw(-1);
    SaveSkillGroups();
}

// ---- Keys, buttons, scrolling ----

void CSkillGump::HandleKey(int32_t key) {
    // During a rename Delete belongs to the text being edited and must not remove the group.
    if (key == KEY_DELETE && selected >= 0 && !renaming) DeleteSelectedGroup();
    else if (key == KEY_ENTER) FinishRename();
}

void CSkillGump::DeleteSelectedGroup() {
    if (selected == 0) {
        CGumpManager::OpenWaitingGump("Cannot delete this group.", this, 0, 0, 0);
        return;
    }
    const int32_t moved = DeleteSkillGroup(selected, open.data());
    if (moved < 0) return;
    // Headers are known by group number, which has just shifted: after deleting group 2, a top
    // header 4 becomes 3. If the deleted header was itself on top, the one before it takes over.
    if (!first.skill && first.item >= selected) first = Row{false, std::max(first.item - 1, 0)};
    selected = -1;
    setScrollFromFirst();
    Redraw(-1);
    updateThumb();
    SaveSkillGroups();
    if (moved > 0) ShowSystemBark(0, 3, "Skills moved to Miscellaneous.");
}

// The old count is the index of the new group: with groups 0 to 3 it becomes 4. It joins the end
// of the list, so it is made the top row to bring it into view.
void CSkillGump::NewGroup() {
    FinishRename();
    const int32_t count = SkillTable::groupCount();
    if (count > SkillTable::MAX_GROUPS - 1) {
        CGumpManager::OpenWaitingGump("Too many skill groups.", this, 0, 0, 0);
        return;
    }
    SkillTable::groupCount() = count + 1;
    SkillTable::SetGroupName(count, "New Group");
    open[size_t(count)] = false;
    first = Row{false, count};
    setScrollFromFirst();
    Redraw(-1);
    updateThumb();
    SaveSkillGroups();
}

// The last row may become the top one, so scrolling stops only there and can leave empty space
// below. Storing first along with scroll keeps the position through later changes of the list.
void CSkillGump::ScrollDown() {
    FinishRename();
    const std::vector<Row> rows = Rows();
    if (scroll + 1 >= int32_t(rows.size())) return;
    first = rows[size_t(++scroll)];
    Redraw(-1);
    updateThumb();
}

void CSkillGump::ScrollUp() {
    FinishRename();
    if (scroll <= 0) return;
    const std::vector<Row> rows = Rows();
    // The limit matters if the list has become shorter than the old index since the last scroll.
    scroll = std::min(scroll - 1, int32_t(rows.size()) - 1);
    first = rows[size_t(std::max(scroll, 0))];
    Redraw(-1);
    updateThumb();
}

void CSkillGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    // The thumb's share of its range is applied to the rows. With 20 rows and range 100, position
    // 50 gives row 10, and position 100 gives 20, which is cut to 19. The product is taken in 64
    // bits so that it cannot overflow.
    const std::vector<Row> rows = Rows();
    // A track of no length shows the top.
    int32_t index = range > 0 ? int32_t(int64_t(position) * int64_t(rows.size()) / range) : 0;
    index = std::clamp(index, 0, std::max(int32_t(rows.size()) - 1, 0));
    scroll = index;
    if (!rows.empty()) first = rows[size_t(index)];
    Redraw(-1);
}

void CSkillGump::HandleChildClick(CGump* child) {
    if (child && child == toggle.get()) {
        showReal = !showReal;
        Redraw(-1);
    }
}

void CSkillGump::Resize(int32_t newWidth, int32_t newHeight, int32_t) {
    // Only the frame's row pitch rounds up to eight pixels; the window keeps the width asked
    // for, so that a size saved on the desktop comes back as it was.
    MoveChildrenForResize(*this, newWidth, newHeight);
    // The new size is stored only after the children are placed, as that step is given the new
    // size while the window still holds the old one.
    width = newWidth;
    height = newHeight;
    stride = (width + 7) & ~7;
    makeFrame();
}

// The rename is stored before the base class closes the window, so a name still being typed is
// kept.
void CSkillGump::CloseSteps() {
    FinishRename();
    CGump::CloseSteps();
}

// Takes the first match from the front and passes over lists of the other kind. Null when none is
// open, which callers have to test.
CSkillGump* PlayerSkillGump() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsSkillGump() && !static_cast<CSkillGump*>(g)->other) return static_cast<CSkillGump*>(g);
    return nullptr;
}

// ---- The lock button ----

int32_t SkillStateButton::ArtOf(uint8_t lock) { return lock == 1 ? DOWN_ART : lock == 2 ? LOCKED_ART : UP_ART; }

SkillStateButton::SkillStateButton(int32_t px, int32_t py, int32_t number)
    : CSimpleButton(px, py, 0, 0, 0, nullptr, 0), skill(number) {
    nameTag = "skill state button";
    // The number is limited to the table before indexing; a button with a bad number can be built,
    // but its click is refused below.
    const uint8_t lock = SkillTable::skills()[size_t(std::clamp(number, 0, SkillTable::SKILL_COUNT - 1))].lock;
    normalArt = hoverArt = pressedArt = ArtOf(lock);
    int32_t w = 0, h = 0;
    GetGumpArtSize(normalArt, &w, &h);
    width = std::max(w, 1);
    height = std::max(h, 1);
    stride = (width + 7) & ~7;
    Redraw();
}

void SkillStateButton::HandleLButtonUp(int32_t px, int32_t py) {
    pressed = 0;
    if (skill < 0 || skill >= SkillTable::SKILL_COUNT) return;
    SkillTable::Skill& s = SkillTable::skills()[size_t(skill)];
    // Each click steps the state from 0 (up) to 1 (down) to 2 (locked) and back to 0.
    s.lock = uint8_t((s.lock + 1) % 3);
    if (parent && parent->IsSkillGump()) {
        auto* window = static_cast<CSkillGump*>(parent);
        // A window showing its own values gets the same state, or its copy would differ from the
        // table.
        if (window->listFlag) window->shown[size_t(skill)].lock = s.lock;
    }
    // Only this button is repainted. The window's Redraw() would close and replace the row
    // buttons, including the one whose method is still running.
    normalArt = hoverArt = pressedArt = ArtOf(s.lock);
    Redraw();
    sendSkillRequest(uint16_t(skill), s.lock);
    ReleaseCaptureHandler(px, py);
    MouseManager::ReleaseCapture();
}

// ---- The group box ----

CEditGroupGump::CEditGroupGump(int32_t g) : CGump(0, 0, nullptr, nullptr, 1, WIDTH, HEIGHT), group(g) {
    nameTag = "edit group gump";
    // The box is centred on the gameplay window, not on the skill window.
    x = GraphicManager::getGameplayWindowCenterX() - WIDTH / 2;
    y = GraphicManager::getGameplayWindowCenterY() - HEIGHT / 2;
    auto b = std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(HEIGHT));
    DrawResizableFrame(0, 0, WIDTH, HEIGHT, FRAME_ART, *b, 1);
    const KVRect all{0, 0, WIDTH, HEIGHT};
    FontManager::Drawstring(20, 20, TOGGLE_FONT, TOGGLE_HUE, "Group Name:", b->data(), b->width, all);
    FontManager::Drawstring(16, HEIGHT - 50, TOGGLE_FONT, TOGGLE_HUE, "Rename", b->data(), b->width, all);
    FontManager::Drawstring(84, HEIGHT - 50, TOGGLE_FONT, TOGGLE_HUE, "Delete", b->data(), b->width, all);
    FontManager::Drawstring(140, HEIGHT - 50, TOGGLE_FONT, TOGGLE_HUE, "Cancel", b->data(), b->width, all);
    setFrame(0, std::move(b));
    auto* field = new CInputControlGump(20, 28, this, FIELD_ART, FIELD_BAR_ART, 0, 12, TOGGLE_FONT, TOGGLE_HUE, 1, 0, 160);
    field->Attach(this);
    if (g >= 0 && g < SkillTable::groupCount()) field->SetText(SkillTable::groupNames()[size_t(g)].text);
    entry = field;
    const GumpRef self(this);
    auto call = [self](void (CEditGroupGump::*op)()) {
        return [self, op] {
            if (auto* e = static_cast<CEditGroupGump*>(self.get())) (e->*op)();
        };
    };
    (new CButtonGump(20, HEIGHT - 40, this, CButtonGump::PUSH, 0, call(&CEditGroupGump::ApplyRename), RENAME_ART,
                     RENAME_LIT_ART, 0))
        ->Attach(this);
    (new CButtonGump(84, HEIGHT - 40, this, CButtonGump::PUSH, 0, call(&CEditGroupGump::DeleteGroup), OTHER_ART,
                     OTHER_LIT_ART, 0))
        ->Attach(this);
    (new CButtonGump(144, HEIGHT - 40, this, CButtonGump::PUSH, 0,
                     [self] {
                         if (CGump* e = self.get()) e->Close();
                     },
                     OTHER_ART, OTHER_LIT_ART, 0))
        ->Attach(this);
}

void CEditGroupGump::HandleLButtonDown(int32_t px, int32_t py) {
    held = true;
    pressX = px;
    pressY = py;
}

void CEditGroupGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (held) MoveBy(px - pressX, py - pressY, 1);
}

void CEditGroupGump::HandleLButtonUp(int32_t, int32_t) {
    held = false;
    MouseManager::ReleaseCapture();
}

void CEditGroupGump::ApplyRename() {
    auto* field = static_cast<CInputControlGump*>(entry.get());
    // The group number was fixed when the box opened, and groups may have been deleted since, so
    // it is checked again. An empty name changes nothing, but the box closes all the same.
    if (field && field->GetText()[0] && group >= 0 && group < SkillTable::groupCount()) {
        SkillTable::SetGroupName(group, field->GetText());
        if (CSkillGump* w = PlayerSkillGump()) w->Redraw(-1);
        SaveSkillGroups();
    }
    Close();
}

void CEditGroupGump::DeleteGroup() {
    CSkillGump* w = PlayerSkillGump();
    // The open window's flags are passed along so that they shift with the groups; without a
    // window only the table changes.
    if (DeleteSkillGroup(group, w ? w->open.data() : nullptr) >= 0) {
        if (w) {
            // The selection and the top row may refer to numbers that have shifted, so the window
            // drops both and starts again from the top.
            w->selected = -1;
            w->first = CSkillGump::Row{};
            w->scroll = 0;
            w->Redraw(-1);
        }
        SaveSkillGroups();
    }
    Close();
}
