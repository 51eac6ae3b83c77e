/*
 * Runs two party windows: a manifest that lists the members and manages the party, and a resizable
 * window for party chat. The manifest's buttons each carry a number that HandleButtonPress turns
 * into a packet, a prepared speech line or a close, with PartyList as the shared record of
 * members, leadership and loot permission. Its background, slots and texts go into frame 0, while
 * the loot line has frame 1 to itself so that it can be wiped separately. The chat window is
 * assembled from child controls placed by one layout routine, and it registers itself with
 * CGumpManager so that later calls find it.
 */
#include "windows/PartyGump.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/InputWindow.h"
#include "gumps/TextManager.h"
#include "gumps/mouse.h"
#include "net/PartyPackets.h"
#include "windows/PartyList.h"
#include "windows/ScrollBarFraction.h"
#include "world/GraphicManager.h"

namespace {

constexpr int BACKGROUND_ART = 2600;
constexpr int SLOT_ART = 1141;
constexpr int LEFT_EDGE_ART = 202, RIGHT_EDGE_ART = 203;
constexpr int ADD_ART = 4008;
constexpr int LOOT_OFF_ART = 4002, LOOT_ON_ART = 4009;
constexpr int TEXT_FONT = 2, SMALL_FONT = 1;
constexpr int BARK_FONT = 3;
// The tell buttons, kick buttons and slot pictures all use these two values, which keeps a row
// aligned: index 2 lies at 50 + 25 * 2 = 100.
constexpr int32_t SLOT_TOP = 50, SLOT_STEP = 25;

// The loot state the overlay was last drawn for, kept for the process (-1: none yet).
int g_lootDrawn = -1;

// One line of hue 902 with its top at y: the baseline is y plus the font's offset.
void drawLine(Bitmap16& b, int font, int32_t x, int32_t y, const char* text) {
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(font, text, &w, &h, &baseline);
    const KVRect clip{0, 0, b.width, b.height};
    FontManager::Drawstring(x, y + baseline, font, PartyGump::TEXT_HUE, text, b.data(), b.width, clip);
}

// Empty slots carry serial 0, so a player without a serial must not be looked up, or an empty slot
// could pass for membership.
bool playerIsMember() { return CApp::playerSerial != 0 && PartyList::Find(CApp::playerSerial); }

void bark(const char* text) { ShowSystemBark(0, BARK_FONT, text); }

// The speech line made ready for a party message: the text (8-bit or UTF-16 as the line's form
// is), mode 11, its prompt shown, the recall's dropped character forgotten.
void fillSpeechLine(const char* text) {
    CInputWindow* line = CApp::inputWindow;
    if (!line) return;
    int n = 0;
    // The cast to uint8_t keeps bytes above 0x7F from being sign-extended where char is signed:
    // 0xE9 becomes 0x00E9 and not 0xFFE9. At most MAX_LENGTH characters are copied, and the
    // terminator needs one place more. Whatever was typed before is replaced.
    for (; text[n] && n < CInputWindow::MAX_LENGTH; ++n) line->text[n] = char16_t(uint8_t(text[n]));
    line->text[n] = 0;
    line->length = n;
    line->SetMode(CInputWindow::PARTY);
    line->UpdatePrompt();
    line->skipNextChar = 0;
}

}  // namespace

// ---- The manifest ----

PartyGump::PartyGump()
    : CGump(0, 0, nullptr, nullptr, 2, BASE_WIDTH + GumpArtWidth(LEFT_EDGE_ART) + GumpArtWidth(RIGHT_EDGE_ART), HEIGHT) {
    nameTag = "PartyGump";
    // The window is centred, but never starts left of or above the screen when it is larger than
    // it: 500 wide on 800 gives x = 150.
    x = std::max<int32_t>(0, (GraphicManager::screenWidth - width) / 2);
    y = std::max<int32_t>(0, (GraphicManager::screenHeight - height) / 2);
    restoreX = minimisedX = x;
    restoreY = minimisedY = y;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    setFrame(1, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    RedrawBackground();

    for (int i = 0; i < PartyList::MEMBER_COUNT; ++i)
        addButton(35, SLOT_TOP + SLOT_STEP * i, 4029, 4031, 4030, TELL + i);
    // The kick buttons and the add button exist only for a leader. Building them clears frame 0,
    // which is one reason the texts are rendered last.
    if (PartyList::isLeader) RebuildEntries();
    addButton(70, 310, 4029, 4031, 4030, MESSAGE);
    lootToggle = new CToggleControlGump(70, 335, this, LOOT_OFF_ART, LOOT_ON_ART, TEXT_FONT, TEXT_HUE, nullptr,
                                        PartyList::canLoot ? 1 : 0, 0, 0);
    lootToggle->tooltipNumber = 0;
    lootToggle->Attach(this);
    addButton(70, 360, 4014, 4016, 4015, LEAVE);
    if (PartyList::isLeader) CreateLeaderButton();
    const int32_t w249 = GumpArtWidth(249), w243 = GumpArtWidth(243);
    // OK sits one button width to the left of the centred position; Cancel is measured back from x
    // 425 by three of its own widths.
    addButton((BACKGROUND_WIDTH - w249) / 2 - w249, 430, 249, 248, 247, OK);
    addButton(425 - 3 * w243, 430, 243, 241, 0, CANCEL);
    // This is the value the OK button compares with to decide whether the loot setting has
    // changed.
    lootAtOpen = PartyList::canLoot ? 1 : 0;
    renderTexts();
}

CButtonGump* PartyGump::addButton(int32_t bx, int32_t by, int32_t up, int32_t down, int32_t over, int32_t value) {
    // The callback holds a plain pointer to the window, so the button must not outlive it;
    // attaching it as a child ties the two together. The press itself says nothing more, and value
    // tells the buttons apart.
    auto* b = new CButtonGump(bx, by, this, CButtonGump::PUSH, 0, [this] { ForwardButtonPress(this); }, up, down, 0);
    b->hoverArt = over;
    b->value = value;
    b->copyOption = 1;
    b->tooltipNumber = 0;
    b->Attach(this);
    return b;
}

void PartyGump::RebuildEntries() {
    // Removing the old set first keeps a second call from stacking new kick buttons over the
    // existing ones. Every slot gets a button, including empty ones, which HandleButtonPress
    // answers with a message.
    DeleteEntries();
    for (int i = 0; i < PartyList::MEMBER_COUNT; ++i)
        m_kick[i] = addButton(80, SLOT_TOP + SLOT_STEP * i, 4017, 4019, 4018, KICK + i);
    RedrawBackground();
}

void PartyGump::DeleteEntries() {
    for (CButtonGump*& b : m_kick) {
        if (b) b->Close();
        // Clearing the pointer makes a repeated call harmless, since only buttons still recorded
        // here are closed.
        b = nullptr;
    }
    RedrawBackground();
}

void PartyGump::CreateLeaderButton() {
    DeleteLeaderButton();
    m_addMember = addButton(70, 385, ADD_ART, 4010, 4009, ADD_MEMBER);
}

void PartyGump::DeleteLeaderButton() {
    if (m_addMember) m_addMember->Close();
    m_addMember = nullptr;
    RedrawBackground();
}

void PartyGump::RedrawBackground() {
    Bitmap16* b = frame(0);
    if (!b) return;
    // This wipes the slots and texts along with the frame. They come back through renderTexts,
    // which Draw calls each time after blitting, so they show from the following blit on.
    FillBitmap16(*b, 0);
    DrawResizableFrame(0, 0, BACKGROUND_WIDTH, HEIGHT, BACKGROUND_ART, *b, 1);
}

void PartyGump::ClearLootOverlay() {
    if (Bitmap16* b = frame(1)) FillBitmap16(*b, 0);
}

void PartyGump::renderTexts() {
    Bitmap16* b = frame(0);
    Bitmap16* overlay = frame(1);
    if (!b || !overlay) return;
    int32_t slotW = 0, slotH = 0;
    GetGumpArtSize(SLOT_ART, &slotW, &slotH);
    // The slot picture is centred on the background and then moved 45 to the right, clear of the
    // tell and kick buttons on the left.
    const int32_t slotX = (BACKGROUND_WIDTH - slotW) / 2 + 45;
    const auto& members = PartyList::members();
    char text[48];
    for (int i = 0; i < PartyList::MEMBER_COUNT; ++i) {
        const int32_t slotY = SLOT_TOP + SLOT_STEP * i;
        DrawGumpArt(CopySpan, SLOT_ART, slotX, slotY, b->data(), b->width, b->height);
        const std::string name = members[size_t(i)].name.substr(0, NAME_CHARS);
        // The number shown counts from 1, so index 0 with the name Ann reads "[1] Ann", and an
        // empty slot shows just its number. snprintf also cuts the text to the buffer.
        std::snprintf(text, sizeof text, "[%d] %s", i + 1, name.c_str());
        int w = 0, h = 0, baseline = 0;
        FontManager::CalcInfo(TEXT_FONT, text, &w, &h, &baseline);
        drawLine(*b, TEXT_FONT, slotX + (slotW - w) / 2, slotY + (slotH - h) / 2, text);
    }
    {
        int w = 0, h = 0, baseline = 0;
        FontManager::CalcInfo(TEXT_FONT, "Party Manifest", &w, &h, &baseline);
        drawLine(*b, TEXT_FONT, (BACKGROUND_WIDTH - w) / 2, 20, "Party Manifest");
    }
    drawLine(*b, SMALL_FONT, 40, 30, "Tell");
    // The icons stand at x 70, so the icon's width plus 80 starts the text 10 pixels to the right
    // of it.
    const int32_t left = GumpArtWidth(ADD_ART) + 80;
    drawLine(*b, TEXT_FONT, left, 307, "Send the party a message");
    const bool loot = lootToggle && lootToggle->checked;
    drawLine(*overlay, TEXT_FONT, left, 334, loot ? "Party can loot me" : "Party CANNOT loot me");
    // These lines are painted over whatever the frame holds. When leadership changes, the
    // background must be cleared first, as DeleteEntries and DeleteLeaderButton do, or the old and
    // new wording would overlap.
    if (PartyList::isLeader) {
        drawLine(*b, TEXT_FONT, left, 360, "Disband the party");
        drawLine(*b, SMALL_FONT, 80, 30, "Kick");
        drawLine(*b, TEXT_FONT, left, 385, "Add New Member");
    } else {
        drawLine(*b, TEXT_FONT, left, 360, "Leave the party");
    }
}

void PartyGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    // Frame 0, then the overlay over it, each through the base's blit of the current frame
    // (the children held back meanwhile), then the children over both.
    CGump* first = firstChild;
    CGump* last = lastChild;
    firstChild = lastChild = nullptr;
    currentFrame = 0;
    CGump::Draw(dirty);
    currentFrame = 1;
    CGump::Draw(dirty);
    currentFrame = 0;
    // The child list has to be back in place before the loop below, which starts from lastChild
    // and so draws the first child last, on top of the others.
    firstChild = first;
    lastChild = last;
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
    const int state = lootToggle && lootToggle->checked ? 1 : 0;
    // The two loot texts differ, so the overlay is wiped when the toggle changes; otherwise the
    // new line would be drawn over the old one. While the state stays the same, the same text is
    // simply drawn again.
    if (state != g_lootDrawn) {
        ClearLootOverlay();
        g_lootDrawn = state;
    }
    renderTexts();
}

void PartyGump::HandleLButtonDown(int32_t px, int32_t py) {
    grabX = px;
    grabY = py;
    moving = 1;
    BringToFront(0);
}

void PartyGump::HandleLButtonUp(int32_t, int32_t) {
    moving = 0;
    MouseManager::ReleaseCapture();
}

void PartyGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (moving) MoveBy(px - grabX, py - grabY, 1);
}

void PartyGump::HandleButtonPress(int32_t value) {
    auto& members = PartyList::members();
    // Tell and kick buttons occupy a run of MEMBER_COUNT values each, and subtracting the base
    // gives the slot index. Any value added later must stay outside both runs, because the first
    // matching branch wins.
    if (value >= TELL && value < TELL + PartyList::MEMBER_COUNT) {
        const int i = value - TELL;
        if (members[size_t(i)].serial == 0) return bark("There is no one in that party slot.");
        char text[8];
        // The line is started with the slot number and a space: the third slot, index 2, gives "3
        // ".
        std::snprintf(text, sizeof text, "%d ", i + 1);
        fillSpeechLine(text);
    } else if (value >= KICK && value < KICK + PartyList::MEMBER_COUNT) {
        const uint32_t serial = members[size_t(value - KICK)].serial;
        if (serial == 0) return bark("There is no one in that party slot.");
        // The role is checked again at the press, since it may have changed while the buttons were
        // on show.
        if (!PartyList::isLeader) return bark("You are not the party leader. You shouldn't have this button.");
        PacketManager::SendPartyRemoveMember(serial);
        // The member is removed from the local list at once, without waiting for an answer. Each
        // slot holding that serial is reset to an empty one.
        for (PartyList::Member& m : members)
            if (m.serial == serial) m = PartyList::Member{};
        RedrawBackground();
    } else if (value == ADD_MEMBER) {
        // Nothing is sent while a target cursor is already up.
        if (!CApp::targeting) PacketManager::SendPartyAddMember(0);
    } else if (value == MESSAGE) {
        if (!playerIsMember()) return bark("You are not in a party.");
        fillSpeechLine(" ");
    } else if (value == LEAVE) {
        if (!playerIsMember()) return bark("You are not in a party.");
        // Leaving uses the same packet as a kick, with the player's own serial. Unlike a kick, the
        // local list is not changed here.
        PacketManager::SendPartyRemoveMember(CApp::playerSerial);
        RedrawBackground();
    } else if (value == CANCEL) {
        // The toggle's state is dropped: only OK copies it to PartyList::canLoot.
        Close();
    } else if (value == OK) {
        const uint8_t loot = lootToggle && lootToggle->checked ? 1 : 0;
        // SendPartyFlag takes no argument, so the new setting is stored before the call. It is
        // sent only for a party member and only if it differs from the value at opening; outside a
        // party the choice is just kept locally.
        PartyList::canLoot = loot != 0;
        if (playerIsMember() && loot != lootAtOpen) {
            PacketManager::SendPartyFlag();
            lootAtOpen = loot;
        }
        Close();
    }
}

PartyGump* PartyGump::Find() {
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsPartyGump()) return static_cast<PartyGump*>(g);
    return nullptr;
}

void PartyGump::CloseSteps() {
    // The child pointers are dropped before the base takes the window down, so nothing can reach a
    // control through them afterwards.
    lootToggle = nullptr;
    m_addMember = nullptr;
    for (CButtonGump*& b : m_kick) b = nullptr;
    CGump::CloseSteps();
}

PartyGump* OpenPartyGump() {
    // A manifest that is already open is raised and reused, which keeps repeated calls from
    // opening several.
    if (PartyGump* open = PartyGump::Find()) {
        open->BringToFront(0);
        open->ClampToScreen();
        return open;
    }
    auto* window = new PartyGump;
    window->Attach(nullptr);
    window->lootAtOpen = PartyList::canLoot ? 1 : 0;
    return window;
}

// ---- The chat window ----

PartyChatGump::PartyChatGump() : PartyChatGump(1, 1, 200, 100) {}

PartyChatGump::PartyChatGump(int32_t px, int32_t py, int32_t w, int32_t h) {
    nameTag = "party chat gump";
    x = restoreX = minimisedX = px;
    y = restoreY = minimisedY = py;
    width = w;
    height = h;
    // layout uses the borders, scroll bar, text box and grip without null tests, so all of them
    // have to be created before it is called.
    for (int i = 0; i < 4; ++i) borders[i] = new ChatBorder(this);
    scrollBar = new ChatScrollBar(this);
    textBox = new ChatTextBox(this, 1, 0, MAX_LINES, 0, 1);
    grip = new CButtonGump(0, 0, this, CButtonGump::PUSH, 0, [this] { FreeGrip(this); }, GRIP_ART, GRIP_ART, 0);
    grip->Attach(this);
    layout();
    textBox->SetScrollPos(0);
    moving = 0;
    // Find, and through it OpenPartyChat, sees the window only by way of this reference;
    // CloseSteps clears it again.
    CGumpManager::partyChatGump = GumpRef(this);
}

void PartyChatGump::layout() {
    int32_t w2700 = 0, h2700 = 0, w2701 = 0, h2701 = 0, w252 = 0, h252 = 0;
    GetGumpArtSize(HORIZONTAL_BORDER_ART, &w2700, &h2700);
    GetGumpArtSize(VERTICAL_BORDER_ART, &w2701, &h2701);
    GetGumpArtSize(SCROLL_WIDTH_ART, &w252, &h252);
    // The side borders, scroll bar and text box fill the space between the top and bottom borders:
    // a height of 100 with borders 5 high leaves 90.
    const int32_t inner = height - 2 * h2700;
    borders[0]->SetLayout(0, HORIZONTAL_BORDER_ART, 0, 0, width);
    borders[1]->SetLayout(0, HORIZONTAL_BORDER_ART, 0, height - h2700, width);
    borders[2]->SetLayout(1, VERTICAL_BORDER_ART, 0, h2700, inner);
    borders[3]->SetLayout(1, VERTICAL_BORDER_ART, width - w2701, h2700, inner);
    scrollBar->SetBounds(w2701, h2700, inner);
    // The text begins after the left border and the scroll bar and ends at the right border. With
    // a width of 200, borders 5 wide and a bar 15 wide, it starts at 20 and is 175 wide.
    textBox->SetBounds(w2701 + w252, h2700, width - 2 * w2701 - w252, inner);
    // The grip is tucked into the bottom right corner inside the borders, so it follows the corner
    // at each resize.
    grip->x = width - grip->width - w2701;
    grip->y = height - grip->height - h2700;
}

void PartyChatGump::AddMessage(const std::u16string& text) {
    if (textBox) textBox->AddLine(text.c_str(), CApp::partyHue, 0, -1, -1, nullptr);
}

// An empty reference, or one to a window of another type, gives null.
PartyChatGump* PartyChatGump::Find() { return dynamic_cast<PartyChatGump*>(CGumpManager::partyChatGump.get()); }

void PartyChatGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    // The window draws no frame of its own here; everything seen comes from its children, with the
    // first child drawn last.
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

void PartyChatGump::HandleLButtonDown(int32_t px, int32_t py) {
    moving = 1;
    grabX = px;
    grabY = py;
}

void PartyChatGump::HandleLButtonUp(int32_t, int32_t) {
    moving = 0;
    MouseManager::ReleaseCapture();
}

void PartyChatGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (moving) MoveBy(px - grabX, py - grabY, 1);
}

void PartyChatGump::Resize(int32_t w, int32_t h, int32_t) {
    width = w;
    height = h;
    // The children keep their old places until layout runs, so the new size must be stored before
    // this call.
    layout();
}

void PartyChatGump::OnTextScrolled(int32_t position, int32_t range, int32_t) {
    // This and OnScrollBarMoved are the two halves of one link: scrolling the text moves the bar,
    // and moving the bar scrolls the text. Both pass a position together with its range.
    SetScrollBarFraction(scrollBar, position, range);
}

void PartyChatGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    if (textBox) textBox->SetScrollFraction(position, range);
}

void PartyChatGump::OnScrollBarStep(int32_t down, CGump*) {
    if (textBox) textBox->ScrollLine(down);
}

void PartyChatGump::CloseSteps() {
    // The shared reference is cleared only if it names this window, so closing an older one does
    // not unregister another. With textBox null, late messages and scroll calls do nothing.
    if (CGumpManager::partyChatGump.is(this)) CGumpManager::partyChatGump.reset();
    textBox = nullptr;
    scrollBar = nullptr;
    grip = nullptr;
    for (ChatBorder*& b : borders) b = nullptr;
    ChatBaseGump::CloseSteps();
}

PartyChatGump* OpenPartyChat() {
    if (PartyChatGump* open = PartyChatGump::Find()) {
        open->BringToFront(0);
        return open;
    }
    // Membership is needed only to open a new window; one already open is raised regardless.
    // Callers must expect null for a player without a party.
    if (!playerIsMember()) return nullptr;
    auto* window = new PartyChatGump(1, 1, 200, 100);
    window->Attach(nullptr);
    window->AddMessage(u"Party Chat");
    return window;
}
