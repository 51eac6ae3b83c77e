/*
 * Runs the chat window: a frame of child gumps (text boxes, scroll bars, borders, buttons) and two
 * drop-down panes for conferences and commands. Buttons, rows, text boxes and dialogs call back
 * into the window, which edits the input line or sends a chat command. Pane sizes are kept as
 * distances from the right and bottom edges, and each change of size goes through clampPanes
 * before layout. Closing a pane or sending a command can lead back into the window, so handlers
 * hold a GumpRef to it and test that before touching members again. The minimised picture,
 * drawing, hit-test and translation helpers take any window of the family.
 */
#include "chat/ChatGump.h"

#include <algorithm>

#include "app/ConfigOptions.h"
#include "app/UnicodeString.h"
#include "app/multcli.h"
#include "chat/ChatPackets.h"
#include "chat/ChatWindowGeometry.h"
#include "chat/GMChatGump.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/LanguageTranslationServer.h"
#include "windows/ScrollBarFraction.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

// A reference instead of a plain pointer, so that Current gives null once the window is gone. The
// constructor sets it and CloseSteps clears it.
GumpRef g_current;

int32_t colour(ColorOption option) { return Option(option); }

// The text and name colours of a line's status (a 0xB3 line's kind).
void statusColours(int32_t status, int32_t& text, int32_t& name) {
    switch (status) {
    // Status 1 and 3 share the operator colours, as the digits 1 and 3 do in AddMember.
    case 1:
    case 3:
        text = colour(ColorOption::ChatColorOpsText);
        name = colour(ColorOption::ChatColorOpsName);
        return;
    case 2:
        text = colour(ColorOption::ChatColorMutedText);
        name = colour(ColorOption::ChatColorMutedName);
        return;
    case 4:
        text = colour(ColorOption::ChatColorSelfText);
        name = colour(ColorOption::ChatColorSelfName);
        return;
    case 5:
        text = name = colour(ColorOption::ChatColorSystemMessage);
        return;
    default:
        text = colour(ColorOption::ChatColorText);
        name = colour(ColorOption::ChatColorName);
        return;
    }
}

// Left and top edges count as inside, right and bottom do not: a part at x 10 with width 5 covers
// 10 to 14. A null part contains nothing.
bool inside(const CGump* part, int32_t px, int32_t py) {
    return part && px >= part->x && py >= part->y && px < part->x + part->width && py < part->y + part->height;
}

// The translated line of a clicked message arrives here, the window found again by its id.
void onClickTranslated(void*, uint32_t windowId, const char16_t* prefix, const char16_t* text) {
    // The window may have closed while the translation was under way. The lookup then gives null,
    // both casts give null and the text is dropped.
    CGump* g = GumpRef::fromId(windowId).get();
    ChatTextBox* box = nullptr;
    if (auto* chat = dynamic_cast<ChatGump*>(g)) box = chat->messages;
    if (auto* gm = dynamic_cast<GMChatGump*>(g)) box = gm->messages;
    if (box) ChatTranslationCallback(box, prefix, text);
}

}  // namespace

// The line colours by status, shared with the GM chat window.
void ChatLineColours(int32_t status, int32_t& text, int32_t& name) { statusColours(status, text, name); }

// Works only with the translation server on and its automatic mode off, when lines are translated
// on a click.
void TranslateLineUnderPointer(CGump& window, ChatTextBox* box) {
    if (!box || !Option(BoolOption::TranslationServer) || Option(BoolOption::TranslationServerAutomatic)) return;
    int32_t top = 0;
    const ChatTextBox::Line* line = box->GetLineAtCursor(&top);
    if (!line) return;
    // Four characters are copied and the fifth stays zero, so the code is terminated even when the
    // line's own four bytes are all used.
    char language[5] = {};
    std::copy(line->language, line->language + 4, language);
    // A copy, so that the request does not depend on the line staying in the box.
    const std::u16string text = line->text;
    if (LanguageTranslationServer::setPartnerLanguage(language))
        LanguageTranslationServer::requestTranslation(nullptr, text.c_str(), onClickTranslated, nullptr, window.id());
}

// Draws frame 1 of a minimised window of the chat family at its place, cut to the dirty area.
void DrawChatMinimised(const CGump& window, const KVRect& dirty) {
    const Bitmap16* b = window.frame(1);
    if (!b || b->pixels.empty()) return;
    int32_t sx = 0, sy = 0;
    window.GumpToScreenCoords(sx, sy);
    KVRect area{sx, sy, sx + b->width, sy + b->height}, r, on;
    ClipRect(area, dirty, r);
    // The second clip is needed because a window can hang over the screen's edge; without it the
    // row copy would run outside the screen.
    ClipRect(r, KVRect{0, 0, GraphicManager::screenWidth, GraphicManager::screenHeight}, on);
    if (on.empty()) return;
    for (int32_t row = on.top; row < on.bottom; ++row) {
        uint16_t* target = CGumpManager::ScreenPixel(on.left, row);
        if (!target) return;
        // Clipping moves the start within the picture too: with the window at 100 and the visible
        // part starting at 110, copying begins at column 10.
        const uint16_t* source = b->data() + size_t(row - sy) * b->width + size_t(on.left - sx);
        CopyRows16(1, on.right - on.left, target, source, 0, 0);
    }
}

// The point is relative to the window. Pixels of value 0 count as outside, so the hit area follows
// the shape of the picture and not its rectangle.
bool ChatMinimisedHit(const CGump& window, int32_t px, int32_t py) {
    const Bitmap16* b = window.frame(1);
    if (!b || px < 0 || py < 0 || px >= b->width || py >= b->height) return false;
    return b->pixels[size_t(py) * b->width + size_t(px)] != 0;
}

// Builds frame 1 from the minimised art, with the alert art over it when asked.
void BuildChatMinimised(CGump& window, bool alert) {
    // At least 1 x 1, so that art without a size still gives a valid bitmap.
    const int32_t w = std::max(GumpArtWidth(ChatGump::MINIMISED_ART), 1), h = std::max(GumpArtHeight(ChatGump::MINIMISED_ART), 1);
    auto b = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
    DrawGumpArt(CopySpan, ChatGump::MINIMISED_ART, 0, 0, b->data(), b->width, b->height);
    if (alert) DrawGumpArt(CopySpan, ChatGump::ALERT_ART, 0, 0, b->data(), b->width, b->height);
    window.setFrame(1, std::move(b));
}

// ---- The list pane ----

ChatListPane::ChatListPane(ChatGump* chat, const std::vector<std::pair<std::u16string, std::u16string>>& list,
                           int32_t background)
    : window(chat) {
    nameTag = "chat list pane";
    for (ChatBorder*& b : borders) b = new ChatBorder(this);
    rows = new ChatTextBox(this, 0, 1, 2048, 0, background);
    scrollBar = new ChatScrollBar(this);
    rowCount = int32_t(list.size());
    {
        ChatTextSettings settings;
        for (const auto& row : list) {
            int w = 0, h = 0, baseline = 0;
            UnicodeCalcInfo(row.first.c_str(), &w, &h, &baseline);
            // Only the shown text is measured; the second string of a row is its command and does
            // not appear. Fit takes the pane's width from this maximum.
            widest = std::max<int32_t>(widest, w);
        }
    }
    for (const auto& row : list)
        rows->AddLine(row.first.c_str(), colour(ColorOption::ChatColorMenuOption),
                      colour(ColorOption::ChatColorMenuOption), -1, -1, nullptr);
    // Comes last, because it needs widest and rowCount and lays out the borders, bar and rows made
    // above.
    Fit(true);
}

// Sizes the pane to its rows within the chat window. The first fit takes the wanted size; later
// ones can only shrink it, so a pane narrowed along with the window stays narrow until it is
// opened again.
void ChatListPane::Fit(bool firstTime) {
    ChatGump* chat = static_cast<ChatGump*>(window.get());
    const int32_t bh = GumpArtHeight(ChatGump::HORIZONTAL_ART), bw = GumpArtWidth(ChatGump::VERTICAL_ART);
    const int32_t sw = GumpArtWidth(ChatGump::DROP_ART), sh = GumpArtHeight(ChatGump::DROP_ART);
    int32_t w = widest + 2 * bw + sw + 4;
    int32_t h = 2 * bh + ChatTextBox::MIN_LINE_HEIGHT * std::min(rowCount, MOST_ROWS_SHOWN);
    // A short list still gets the height that the scroll bar needs for its thumb and both ends.
    h = std::max(h, GumpArtHeight(ChatScrollBar::THUMB_ART) + 2 * bh + 2 * sh);
    if (!firstTime) {
        w = std::min(w, width);
        h = std::min(h, height);
    }
    if (chat) {
        w = std::min(w, chat->width);
        // The pane hangs below the title row, at y = bh + sh, so this height ends it level with
        // the window's bottom edge.
        h = std::min(h, chat->height - sh - bh);
    }
    makeBitmap(std::max(w, 1), std::max(h, 1));
    Layout();
}

void ChatListPane::Layout() {
    const int32_t bh = GumpArtHeight(ChatGump::HORIZONTAL_ART), bw = GumpArtWidth(ChatGump::VERTICAL_ART);
    const int32_t sw = GumpArtWidth(ChatGump::DROP_ART);
    borders[0]->SetLayout(0, ChatGump::HORIZONTAL_ART, 0, 0, width);
    borders[1]->SetLayout(0, ChatGump::HORIZONTAL_ART, 0, height - bh, width);
    borders[2]->SetLayout(1, ChatGump::VERTICAL_ART, 0, bh, height - 2 * bh);
    borders[3]->SetLayout(1, ChatGump::VERTICAL_ART, width - bw, bh, height - 2 * bh);
    // The scroll bar stands left of the rows, which therefore start at bw + sw. A new layout also
    // puts the rows back to the top.
    scrollBar->SetBounds(bw, bh, height - 2 * bh);
    rows->SetBounds(bw + sw, bh, width - 2 * bw - sw, height - 2 * bh);
    rows->SetScrollPos(0);
}

void ChatListPane::Draw(const KVRect& dirty) {
    // Goes from the last child to the first, so that a child nearer the start of the list is
    // painted over the others.
    for (CGump* c = lastChild; c; c = c->previous)
        if (c->visible) c->Draw(dirty);
}

void ChatListPane::OnRowChosen(const char16_t* text, CGump*) {
    // The pane passes itself as the source, which is how the window tells a conference row from a
    // command row. A window already gone is skipped.
    if (auto* chat = static_cast<ChatGump*>(window.get())) chat->OnRowChosen(text, this);
}

void ChatListPane::OnTextScrolled(int32_t position, int32_t total, int32_t) {
    SetScrollBarFraction(scrollBar, position, total);
}

// The counterpart of OnTextScrolled: there the text moves the bar, here the bar moves the text.
void ChatListPane::OnScrollBarMoved(int32_t position, int32_t range, CGump*) { rows->SetScrollFraction(position, range); }

void ChatListPane::OnScrollBarStep(int32_t direction, CGump*) { rows->ScrollLine(direction); }

void ChatListPane::CloseSteps() {
    // The window drops its reference before the base class goes on with closing, so that the next
    // button press opens a new pane.
    if (auto* chat = static_cast<ChatGump*>(window.get())) chat->OnPaneClosed(this);
    ChatBaseGump::CloseSteps();
}

// ---- The window ----

ChatGump* ChatGump::Current() { return static_cast<ChatGump*>(g_current.get()); }

namespace {

// The least room right of the divider (the command title keeps a width) and below the input
// separator (the input line keeps a height).
int32_t rightLeast() {
    // With paneWidth at this value the command title keeps exactly 1 pixel: layout takes both
    // borders, the two buttons and the drop button from it.
    return 2 * GumpArtWidth(ChatGump::VERTICAL_ART) + GumpArtWidth(ChatGump::CLOSE_ART) + GumpArtWidth(ChatGump::MINIMISE_ART) +
           GumpArtWidth(ChatGump::DROP_ART) + 1;
}

// The input line's height is paneHeight - 2 * bh, so this least value leaves it 1 pixel.
int32_t bottomLeast() { return 2 * GumpArtHeight(ChatGump::HORIZONTAL_ART) + 1; }

}  // namespace

// Adds the least room on both sides of the divider. GetDividerX and GetDividerY do not go below
// their floors, so in a smaller window the divider would eat into the right and lower parts.
void ChatGump::LeastSize(int32_t& w, int32_t& h) {
    const int32_t bh = GumpArtHeight(HORIZONTAL_ART), bw = GumpArtWidth(VERTICAL_ART);
    const int32_t sw = GumpArtWidth(DROP_ART), sh = GumpArtHeight(DROP_ART);
    // Left of the divider the conference title and message box keep a width, above the
    // separator the message box keeps a height; the floors stand at least there.
    w = std::max(DIVIDER_LEAST_X, sw + bw + 1) + rightLeast();
    h = std::max(DIVIDER_LEAST_Y, 2 * bh + sh + 1) + bottomLeast();
}

ChatGump* ChatGump::Open(const char16_t* chatName) {
    if (ChatGump* old = Current()) {
        // Must be set before Close: CloseSteps reads it and then does not tell the server that the
        // player left the chat, which goes on in the new window.
        old->replaced = true;
        old->Close();
    }
    const SavedChatGeometry& g = ChatWindowGeometry::chat();
    // An x of -1 means that no geometry was saved; the window then opens at 0, 0 with 640 x 480.
    const bool saved = g.x != -1;
    auto* window = saved ? new ChatGump(g.x, g.y, g.width, g.height, chatName) : new ChatGump(0, 0, 640, 480, chatName);
    if (saved && g.minimised) window->Minimize();
    return window;
}

ChatGump::ChatGump(int32_t px, int32_t py, int32_t w, int32_t h, const char16_t* name) : chatName(name ? name : u"") {
    nameTag = "chat gump";
    x = px;
    y = py;
    const SavedChatGeometry& g = ChatWindowGeometry::chat();
    // Without saved geometry the pane sizes keep the defaults of the class. firstLayout is the
    // height and secondLayout the width, the same pairing as in keepGeometry.
    if (g.x != -1) {
        paneHeight = g.firstLayout;
        paneWidth = g.secondLayout;
    }
    allocateFrames(2);
    // Frame 1 holds the minimised picture, so the frames must have been allocated first.
    BuildChatMinimised(*this, false);
    auto button = [this](int up, int down, ButtonCallback callback, int32_t value) {
        auto* b = new CButtonGump(0, 0, this, CButtonGump::PUSH, 0, std::move(callback), up, down, 0);
        b->value = value;
        b->copyOption = 1;
        b->Attach(this);
        return b;
    };
    minimiseButton = button(MINIMISE_ART, MINIMISE_PRESSED_ART, [this] { Minimize(); }, 0);
    grip = button(GRIP_ART, GRIP_ART, [this] { FreeGrip(this); }, 0);
    dividerHandle = button(GRIP_ART, GRIP_ART, [this] { StartDivider(); }, 0);
    closeButton = button(CLOSE_ART, CLOSE_PRESSED_ART, [this] { Close(); }, 0);
    // The two drop buttons share one callback and differ in their value: HandleButtonPress opens
    // the conferences for 0 and the commands for 1.
    conferenceButton = button(DROP_ART, DROP_PRESSED_ART, [this] { ForwardButtonPress(this); }, 0);
    commandButton = button(DROP_ART, DROP_PRESSED_ART, [this] { ForwardButtonPress(this); }, 1);
    conferenceTitle = new ChatTextBox(this, 0, 0, 1, CONFERENCE_TITLE, colour(ColorOption::ChatColorConferenceMenuBackground));
    commandTitle = new ChatTextBox(this, 0, 0, 1, COMMAND_TITLE, colour(ColorOption::ChatColorCommandMenuBackground));
    // The ids given to the boxes, such as MESSAGES and MEMBERS, come back in OnTextScrolled and
    // select the scroll bar to move.
    messages = new ChatTextBox(this, 1, 0, 256, MESSAGES, colour(ColorOption::ChatColorTextBackground));
    input = new ChatTextBox(this, 1, 0, 12, INPUT, colour(ColorOption::ChatColorInputBackground));
    members = new ChatTextBox(this, 0, 1, 3000, MEMBERS, colour(ColorOption::ChatColorUserListBackground));
    messageBar = new ChatScrollBar(this);
    memberBar = new ChatScrollBar(this);
    for (ChatBorder*& b : borders) b = new ChatBorder(this);
    // Row 0 is the entry that opens the dialog for a new conference and has no command.
    // AddConference and RemoveConference start at 1, so a conference of the same name cannot
    // change or remove it.
    conferences.emplace_back(ChatText(0), u"");
    // Each pair gives the text numbers of the shown row and of its command. The order matters:
    // dialog ids are made from the row index, prompts are counted over the rows before the chosen
    // one, and row 0 gets an ending of its own in OnDialogDone.
    for (const auto& [shown, command] :
         {std::pair{3, 68}, {4, 71}, {5, 84}, {6, 83}, {7, 80}, {9, 72}, {10, 73}, {11, 75}, {12, 76}, {14, 85}})
        commands.emplace_back(ChatText(shown), ChatText(command));
    // A size from a saved desktop is raised to the least one at which every part stays positive.
    makeBitmap(w, h);
    // The divider position used by layout comes from the pane sizes, so these are brought into
    // range first.
    clampPanes();
    layout();
    const int32_t system = colour(ColorOption::ChatColorSystemMessage);
    messages->AddLine(ChatText(94).c_str(), system, system, -1, -1, nullptr);
    const int32_t inputColour = colour(ColorOption::ChatColorInput);
    input->AddLine(u"", inputColour, inputColour, -1, -1, nullptr);
    const int32_t menu = colour(ColorOption::ChatColorMenuOption);
    conferenceTitle->AddLine(ChatText(1).c_str(), menu, menu, -1, -1, nullptr);
    commandTitle->AddLine(ChatText(2).c_str(), menu, menu, -1, -1, nullptr);
    // Registered after the parts exist, so that whoever calls Current gets a window with all its
    // boxes.
    g_current = GumpRef(this);
    Attach(nullptr);
}

void ChatGump::clampPanes() {
    // Pane values that would leave no room right of the divider or below the separator are
    // raised, and the window to the least size at which every part stays positive.
    paneWidth = std::max(paneWidth, rightLeast());
    paneHeight = std::max(paneHeight, bottomLeast());
    int32_t leastW = 0, leastH = 0;
    LeastSize(leastW, leastH);
    // Only ever enlarges the window; a side that is already large enough keeps its size.
    if (width < leastW || height < leastH) makeBitmap(std::max(width, leastW), std::max(height, leastH));
}

// With width 640 and paneWidth 200 the divider stands at 440, unless the floor is higher. As the
// pane is measured from the right edge, widening the window gives the new room to the messages and
// leaves the member list as it was.
int32_t ChatGump::GetDividerX() const { return std::max(width - paneWidth, DIVIDER_LEAST_X); }
int32_t ChatGump::GetDividerY() const { return std::max(height - paneHeight, DIVIDER_LEAST_Y); }

void ChatGump::layout() {
    const int32_t bh = GumpArtHeight(HORIZONTAL_ART), bw = GumpArtWidth(VERTICAL_ART);
    const int32_t sw = GumpArtWidth(DROP_ART), sh = GumpArtHeight(DROP_ART);
    const int32_t dx = GetDividerX(), dy = GetDividerY();
    // Borders 0, 1, 4 and 5 are the outer frame, 2 runs under the title row, 3 separates messages
    // from input, 6 is the divider, and 7 and 8 lie at the places of the two drop buttons.
    borders[0]->SetLayout(0, HORIZONTAL_ART, 0, 0, width);
    borders[1]->SetLayout(0, HORIZONTAL_ART, 0, height - bh, width);
    borders[2]->SetLayout(0, HORIZONTAL_ART, bw, bh + sh, width - 2 * bw);
    borders[3]->SetLayout(0, HORIZONTAL_ART, bw, dy, dx - bw);
    borders[4]->SetLayout(1, VERTICAL_ART, 0, bh, height - 2 * bh);
    borders[5]->SetLayout(1, VERTICAL_ART, width - bw, bh, height - 2 * bh);
    borders[6]->SetLayout(1, VERTICAL_ART, dx, bh, height - 2 * bh);
    borders[7]->SetLayout(1, TRACK_ART, bw, bh, sh);
    borders[8]->SetLayout(1, TRACK_ART, dx + bw, bh, sh);
    conferenceButton->x = bw;
    conferenceButton->y = bh;
    conferenceTitle->SetBounds(bw + sw, bh, dx - sw - bw, sh);
    commandButton->x = dx + bw;
    commandButton->y = bh;
    // Placed from the right edge inwards: the minimise button takes its x from the close button,
    // and the command title gets the width left between them and the drop button.
    closeButton->x = width - closeButton->width - bw;
    closeButton->y = bh;
    minimiseButton->x = closeButton->x - minimiseButton->width;
    minimiseButton->y = bh;
    commandTitle->SetBounds(dx + sw + bw, bh, width - 2 * bw - closeButton->width - minimiseButton->width - dx - sw,
                            sh);
    messageBar->SetBounds(bw, 2 * bh + sh, dy - 2 * bh - sh);
    messages->SetBounds(bw + sw, sh + 2 * bh, dx - sw - bw, dy - 2 * bh - sh);
    input->SetBounds(bw, dy + bh, dx - bw, height - 2 * bh - dy);
    memberBar->SetBounds(dx + bw, 2 * bh + sh, height - 3 * bh - sh);
    members->SetBounds(dx + sw + bw, 2 * bh + sh, width - 2 * bw - dx - sw, height - 3 * bh - sh);
    // Each layout puts the member list back to its top, while the message box is only given new
    // bounds.
    members->SetScrollPos(0);
    grip->x = width - bw - grip->width;
    grip->y = height - bh - grip->height;
    dividerHandle->x = dx - dividerHandle->width;
    dividerHandle->y = dy - dividerHandle->height;
    // An open command pane hangs from the divider and has to move with it; the conference pane
    // stays at the left edge.
    if (auto* pane = static_cast<ChatListPane*>(commandPane.get())) pane->x = dx;
}

// Called after a move of the divider only, so a pane size that clampPanes raised during a plain
// resize is not saved here.
void ChatGump::keepGeometry() {
    SavedChatGeometry& g = ChatWindowGeometry::chat();
    g.firstLayout = paneHeight;
    g.secondLayout = paneWidth;
}

// The first two arguments mean different things: with divider set they are the divider's new
// position, otherwise the window's new size. At width 640 a divider dropped at 440 gives paneWidth
// 200.
void ChatGump::Resize(int32_t a, int32_t b, int32_t divider) {
    if (divider) {
        paneWidth = width - a;
        paneHeight = height - b;
    } else {
        makeBitmap(a, b);
    }
    clampPanes();
    layout();
    if (divider) keepGeometry();
    // After the layout, so that the open panes are cut to the window's final size.
    for (GumpRef* ref : {&conferencePane, &commandPane})
        if (auto* pane = static_cast<ChatListPane*>(ref->get())) pane->Fit(false);
}

void ChatGump::StartDivider() {
    const int32_t dx = GetDividerX(), dy = GetDividerY();
    // The outline runs from the window's corner to just past the divider, so the corner being
    // dragged is the divider's crossing point.
    auto* outline = new CResizeGump(x, y, dx + 5, dy + 4, 39, 80, width - 60, height - 8, this, 1);
    outline->SetSize(dx + 5, dy + 4);
    outline->Attach(nullptr);
}

// ---- Lines and lists ----

void ChatGump::AddUserLine(const char16_t* line, int32_t status, int32_t nameFirst, int32_t nameLast,
                           const char* language) {
    int32_t text = 0, name = 0;
    statusColours(status, text, name);
    messages->AddLine(line, text, name, nameFirst, nameLast, language);
}

void ChatGump::AddConference(const char16_t* name, bool needsPassword) {
    const std::u16string n = name ? name : u"";
    // The last character of the command: a blank when a password is needed, else $. For Trade
    // without a password the command is text 65 followed by "Trade"$ with the quotes.
    const char16_t mark = needsPassword ? u' ' : u'$';
    for (size_t i = 1; i < conferences.size(); ++i)
        if (conferences[i].first == n) {
            // A conference already listed keeps its row, and only the mark at the end is replaced.
            // That works because the mark is one character and the last one.
            if (!conferences[i].second.empty()) conferences[i].second.back() = mark;
            return;
        }
    conferences.emplace_back(n, ChatText(65) + u'"' + n + u'"' + mark);
}

void ChatGump::RemoveConference(const char16_t* name) {
    if (conferences.size() < 2) return;
    const std::u16string n = name ? name : u"";
    for (size_t i = 1; i < conferences.size(); ++i)
        if (conferences[i].first == n) {
            conferences.erase(conferences.begin() + std::ptrdiff_t(i));
            return;
        }
}

// The first character is the status digit and the rest the name: 2Guest adds Guest in the muted
// colour. The box holds names without the digit, so RemoveMember has to be given the bare name.
void ChatGump::AddMember(const char16_t* withStatus) {
    const std::u16string s = withStatus ? withStatus : u"";
    if (s.empty()) return;
    const char16_t digit = s[0];
    const int32_t c = digit == u'1' || digit == u'3' ? colour(ColorOption::ChatColorOpsName)
                      : digit == u'2'                ? colour(ColorOption::ChatColorMutedName)
                                                     : colour(ColorOption::ChatColorName);
    members->SetLine(s.substr(1).c_str(), c, c, -1, -1, nullptr);
}

void ChatGump::RemoveMember(const char16_t* name) { members->RemoveLine(name); }

void ChatGump::ClearMembers() { members->ClearLines(); }

void ChatGump::SetConferenceTitle(const char16_t* title) {
    const int32_t menu = colour(ColorOption::ChatColorMenuOption);
    // The box shows one title, so the old line goes before the new one is added.
    conferenceTitle->ClearLines();
    conferenceTitle->AddLine(title, menu, menu, -1, -1, nullptr);
}

void ChatGump::MarkAlert() {
    // An open window shows its lines itself. alertShown keeps further messages from building the
    // same picture again; restoring the window clears it.
    if (!minimised || alertShown) return;
    alertShown = 1;
    BuildChatMinimised(*this, true);
}

void ChatGump::OnPaneClosed(ChatListPane* pane) {
    // Only the reference to the pane that is closing is dropped, as both panes can be open
    // together.
    if (conferencePane.is(pane)) conferencePane.reset();
    if (commandPane.is(pane)) commandPane.reset();
}

// ---- Drawing and hit tests ----

void DrawChatWindow(CGump& window, const KVRect& dirty) {
    if (!window.visible) return;
    if (window.minimised) {
        DrawChatMinimised(window, dirty);
        return;
    }
    for (CGump* c = window.lastChild; c; c = c->previous)
        if (c->visible) c->Draw(dirty);
}

bool ChatWindowHit(CGump& window, int32_t px, int32_t py) {
    return window.minimised ? ChatMinimisedHit(window, px, py) : window.HitTestChildren(px, py);
}

CGump* ChatWindowGumpAt(CGump& window, int32_t px, int32_t py, const CGump* excluded) {
    if (!window.IsPointInside(px, py)) return nullptr;
    // The parts still exist behind a minimised window, so the window itself must take the click.
    if (window.minimised) return &window;
    // The call names the base class on purpose: the plain virtual call would reach
    // ChatGump::GetGumpAt, which calls this function, and recurse without end.
    CGump* found = window.CGump::GetGumpAt(px, py, excluded);
    return found ? found : &window;
}

void ChatGump::Draw(const KVRect& dirty) { DrawChatWindow(*this, dirty); }
bool ChatGump::IsPointInside(int32_t px, int32_t py) { return ChatWindowHit(*this, px, py); }
CGump* ChatGump::GetGumpAt(int32_t px, int32_t py, const CGump* excluded) {
    return ChatWindowGumpAt(*this, px, py, excluded);
}

// ---- The mouse and keys ----

void ChatGump::HandleLButtonDown(int32_t px, int32_t py) { DragButtonDown(px, py); }

void ChatGump::HandleLButtonUp(int32_t px, int32_t py) {
    // Opening a pane or moving the focus below may close the window; this reference tells whether
    // its members may still be used.
    const GumpRef self(this);
    buttonHeld = 0;
    if (moved) {
        moved = 0;
        clickState = 0;
        if (minimised) {
            MouseManager::ReleaseCapture();
            return;
        }
    }
    if (minimised) {
        // A minimised window opens only when clickState has reached 2; any other release just
        // gives the mouse back.
        if (clickState != 2) {
            MouseManager::ReleaseCapture();
            return;
        }
        clickState = 0;
        Restore();
        alertShown = 0;
        // The alert has been seen, so frame 1 goes back to the plain picture for the next time the
        // window is minimised.
        BuildChatMinimised(*this, false);
    }
    clickState = 0;
    // A click on a title does the same as its drop button; anywhere else it puts the caret in the
    // input line.
    if (inside(conferenceTitle, px, py)) {
        HandleButtonPress(0);
    } else if (inside(commandTitle, px, py)) {
        HandleButtonPress(1);
    } else {
        FocusInput();
    }
    if (!self) return;
    TranslateLineUnderPointer(*this, messages);
    MouseManager::ReleaseCapture();
}

// The focus goes to the window and not to the input box, which is why HandleKey and ReleaseFocus
// pass their calls on to the box.
void ChatGump::FocusInput() {
    CGumpManager::SetInputFocus(this);
    input->MoveCaretToEnd();
}

void ChatGump::HandleKey(int32_t key) { input->HandleKey(key); }

void ChatGump::ReleaseFocus() { input->ReleaseFocus(); }

void ChatGump::HandleButtonPress(int32_t value) {
    if (value != 0 && value != 1) return;
    GumpRef& ref = value == 0 ? conferencePane : commandPane;
    // A second press closes the open pane. The reference is not reset here, because closing runs
    // OnPaneClosed, which does it.
    if (CGump* open = ref.get()) {
        open->Close();
        return;
    }
    const int32_t bh = GumpArtHeight(HORIZONTAL_ART), sh = GumpArtHeight(DROP_ART);
    // The pane takes its rows from the list as it is now; a conference added while the pane is
    // open shows up at the next opening.
    auto* pane = new ChatListPane(this, value == 0 ? conferences : commands,
                                  colour(value == 0 ? ColorOption::ChatColorConferenceMenuBackground
                                                    : ColorOption::ChatColorCommandMenuBackground));
    pane->x = value == 0 ? 0 : GetDividerX();
    pane->y = bh + sh;
    pane->Attach(this);
    ref = GumpRef(pane);
}

void ChatGump::OnRowChosen(const char16_t* text, CGump* source) {
    // Copied first, as the text may belong to a row of the pane that is closed below.
    const std::u16string t = text ? text : u"";
    const GumpRef self(this);
    if (conferencePane.is(source)) {
        for (size_t i = 0; i < conferences.size(); ++i) {
            if (conferences[i].first != t) continue;
            // The entry for a new conference: its dialog has the id -1, by which OnDialogDone
            // tells it from the command prompts.
            if (i == 0) {
                const std::u16string t18 = ChatText(18), t19 = ChatText(19), t20 = ChatText(20);
                source->Close();
                (new ChatDialog(this, -1, t18.c_str(), t19.c_str(), t20.c_str()))->FocusFirstLine();
                return;
            }
            const std::u16string command = conferences[i].second;
            source->Close();
            input->SetInputText(command.c_str());
            break;
        }
        // Reached with the pane still open when no row matched the text; the pane closes all the
        // same.
        if (source->IsOpen()) source->Close();
    } else if (commandPane.is(source)) {
        // Counts the commands before the chosen one that ask for a text, as the prompts are
        // numbered in that order from 96. For row 3 with one $ command before it the count is 2
        // and the prompt is text 98.
        int32_t count = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            const std::u16string& command = commands[i].second;
            // A command that ends in $ is complete and goes to the input line without a dialog.
            const bool atOnce = !command.empty() && command.back() == u'$';
            if (commands[i].first != t) {
                if (!atOnce) ++count;
                continue;
            }
            source->Close();
            if (atOnce) {
                // CloseSteps empties commands, so the box is given a copy and not a reference into
                // the list.
                const std::u16string copy = command;
                input->SetInputText(copy.c_str());
                break;
            }
            const std::u16string prompt = ChatText(96 + count);
            (new ChatDialog(this, int32_t(2 * i + 1), prompt.c_str(), u"", nullptr))->FocusFirstLine();
            return;
        }
        if (source->IsOpen()) source->Close();
    } else if (source == members) {
        // On an empty line a click on a member starts the command of text 68, the one in the first
        // command row, with the name and a blank; otherwise the name is added to what was typed.
        if (input->GetInputText().empty()) {
            input->AppendInputText((ChatText(68) + t + u' ').c_str());
        } else {
            input->AppendInputText(t.c_str());
        }
    } else {
        return;
    }
    if (self) FocusInput();
}

void ChatGump::OnTextScrolled(int32_t position, int32_t total, int32_t box) {
    // Only these two boxes have a scroll bar; reports from the titles and the input line fall
    // through.
    if (box == MESSAGES) SetScrollBarFraction(messageBar, position, total);
    if (box == MEMBERS) SetScrollBarFraction(memberBar, position, total);
}

int ChatGump::OnTextEntered(const char16_t* text, CGump* source) {
    if (source != input) return 1;
    const std::u16string line = text ? text : u"";
    // An empty line sends nothing and returns 0, while a sent line and text from any other source
    // return 1.
    if (line.empty()) return 0;
    SendChatCommand(ChatCommandForLine(line.c_str()));
    return 1;
}

void ChatGump::OnScrollBarMoved(int32_t position, int32_t range, CGump* source) {
    if (source == messageBar) messages->SetScrollFraction(position, range);
    if (source == memberBar) members->SetScrollFraction(position, range);
}

void ChatGump::OnScrollBarStep(int32_t direction, CGump* source) {
    if (source == messageBar) messages->ScrollLine(direction);
    if (source == memberBar) members->ScrollLine(direction);
}

void ChatGump::OnDialogDone(CGump* dialog, const char16_t* text1, const char16_t* text2) {
    const int32_t dialogId = static_cast<ChatDialog*>(dialog)->dialogId;
    const std::u16string t1 = text1 ? text1 : u"", t2 = text2 ? text2 : u"";
    if (dialogId == -1) {
        // The texts Trade and blue give cTrade{blue}; without a second text the braces are left
        // out.
        std::u16string command = u"c" + t1;
        if (!t2.empty()) command += u"{" + t2 + u"}";
        SendChatCommand(command);
    } else {
        // Undoes the 2 * i + 1 of OnRowChosen: id 7 is row 3.
        const size_t row = size_t((dialogId - 1) / 2);
        // The test for ids below 1 is needed beside the range test, because id 0 would divide to
        // row 0. After closing, commands is empty and every row is refused.
        if (dialogId < 1 || row >= commands.size()) return;
        const GumpRef self(this);
        const std::u16string command = commands[row].second;
        input->SetInputText(command.c_str());
        // Each change to the input line may end with the window closed, so the reference is tested
        // before input is used again.
        if (!self) return;
        input->AppendInputText(t1.c_str());
        if (!self) return;
        // The first command ends in a blank, leaving room for more text behind the name; the
        // others are completed with $.
        input->AppendInputText(dialogId == 1 ? u" " : u"$");
        if (!self) return;
    }
    FocusInput();
}

void ChatGump::CloseSteps() {
    // Cleared only when it still names this window, so that another window registered meanwhile
    // stays current.
    if (g_current.is(this)) g_current.reset();
    conferences.clear();
    commands.clear();
    // Tells the server that the player left the chat. This needs a running game with a connection,
    // and is left out when a new chat window takes this one's place.
    if (!replaced && InGame && CApp::gameConnection) SendChatCommand(u"X");
    ChatBaseGump::CloseSteps();
}
