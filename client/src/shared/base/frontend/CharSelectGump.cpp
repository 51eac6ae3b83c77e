/*
 * Builds the screen that lists an account's characters and carries out what is chosen there: play,
 * delete, create, or go back. A fresh screen waits in g_pending while its rows are added; Attach
 * then closes the old screen, moves the new one to CharScreen, shows it and gives it the input
 * focus. Play and DeleteSelected act on selectedRow, so a click has to select its row first. Each
 * filled row pairs a name with a slot key, and the play and delete requests carry that key, not
 * the row's position. The play and delete boxes find the screen again through CharScreen.
 */
#include "frontend/CharSelectGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/CallRecord.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/LogOut.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ProfessionGump.h"
#include "gumps/BasicGumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "world/GraphicManager.h"

GumpRef CharScreen;

namespace {

constexpr int32_t FRAME_ART = 2600, TITLE_HUE = 847, TEXT_HUE = 902, ROW_FONT = 5, TITLE_FONT = 2;
constexpr int32_t ROW_CHARS = 30, ROW_INSET = 22, FOURTH_ROW_INSET = 11, END_OF_TEXT_KEY = 0x23;
constexpr const char* kNoLogin = "No character to login with.";
constexpr const char* kNoDelete = "No character to delete.";
constexpr const char* kFiveCharacters = "You already have 5 characters.";
constexpr const char* kDeleting = "Deleting character... ";

// The screen made by Create and not yet attached as the character screen.
GumpRef g_pending;

// The cast is unchecked, so only refs that hold a CCharSelectGump may be passed; an empty ref
// gives null.
CCharSelectGump* screenOf(const GumpRef& ref) { return static_cast<CCharSelectGump*>(ref.get()); }
// The screen the handlers work on: the one being filled, else the character screen.
CCharSelectGump* current() {
    // The pending screen wins while both exist, so rows arriving for a new list do not land in the
    // old one still on display.
    if (CCharSelectGump* s = screenOf(g_pending)) return s;
    return screenOf(CharScreen);
}

void closeWaitingBox() {
    if (CGump* box = CGumpManager::waitingGump.get()) box->Close();
}

void frameSize(int32_t& w, int32_t& h) {
    // Zeroed first, so both sizes are defined even if the lookup writes nothing.
    w = h = 0;
    GetGumpArtSize(FRAME_ART, &w, &h);
}

// The chosen character is played: the names and hues of the slot, then the play request.
void playRow(CCharSelectGump& screen, int32_t row, const char* password, bool hide) {
    // Row and key can differ: once slot 1 of slots 0, 1, 2 is removed, row 1 holds key 2. The
    // session, the hues and the request then use 2, while the config stores the row, "1". Callers
    // check rowNamed first, so the key is not negative here.
    const int32_t key = screen.slotKeys[row];
    CopyLoginText(LoginSession.PlayerName, screen.RowText(row));
    LoginSession.SelectedSlot = key;
    char index[16];
    std::snprintf(index, sizeof index, "%d", int(row));
    saveConfigDirective(CFG_PlayerName, LoginSession.PlayerName);
    saveConfigDirective(CFG_DefaultChar, index);
    saveMainConfigDirective(CFG_PlayerName, LoginSession.PlayerName);
    saveMainConfigDirective(CFG_DefaultChar, index);
    LoginSession.SpeechHue = CApp::speechHues[key];
    LoginSession.EmoteHue = CApp::emoteHues[key];
    // Play passes true; the play box passes false and leaves the screen as its own closing set it.
    if (hide) screen.visible = 0;
    (void)password;  // the play request has no password field: it stays in CharacterPassword
    CApp::SendGameLogin(LoginSession.PlayerName, key);
}

// The gate before any play or delete. The selection may rest on an empty row: with two characters
// listed, row 4 can be highlighted, and it fails here on rowCount.
bool rowNamed(const CCharSelectGump& screen, int32_t row) {
    return row >= 0 && row < screen.rowCount && screen.slotKeys[row] >= 0 && screen.RowText(row)[0] != '\0';
}

}  // namespace

// ---- The screen ----

CCharSelectGump::CCharSelectGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    nameTag = "Login gump";
    artId = 1100;
    tooltipNumber = -1;
    visible = 0;
    // A slot outside 0 to 4 falls back to row 0, so selectedRow is a valid index into rows from
    // the start.
    selectedRow = LoginSession.SelectedSlot >= 0 && LoginSession.SelectedSlot < ROWS ? LoginSession.SelectedSlot : 0;
    int32_t w = 0, h = 0;
    frameSize(w, h);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    if (Bitmap16* face = frame(0)) {
        DrawResizableFrame(160, 70, w * 2 + 320, h * 2 + 255, FRAME_ART, *face, 1);
        DrawScreenLabel(*face, w + 220, h + 60, 320, 30, TITLE_FONT, TITLE_HUE, "Character Selection");
    }
    for (int32_t row = 0; row < ROWS; ++row) {
        // Rows start at y = 150 and step by 40, so the last one begins at 310 and ends at 340,
        // just above the New and Delete buttons at 350.
        auto* field = new CFramedInputControlGump(w + 180, ROW_TOP + ROW_STEP * row, this, ROW_W, ROW_H, 0, ROW_CHARS,
                                                  ROW_FONT, TEXT_HUE, 0, 0, 0);
        field->marginX = uint8_t(row == 3 ? FOURTH_ROW_INSET : ROW_INSET);
        field->tooltipNumber = TOOLTIP_EMPTY;
        // Set before Redraw, which paints the field in its current state.
        field->highlighted = row == selectedRow ? 1 : 0;
        field->Redraw();
        field->Attach(this);
        rows[row] = field;
    }
    // The callbacks hold a ref instead of a bare pointer and look the screen up on each press; if
    // the ref is empty by then, the press does nothing.
    const GumpRef self(this);
    auto act = [self](void (CCharSelectGump::*step)()) {
        return [self, step] {
            if (auto* s = static_cast<CCharSelectGump*>(self.get())) (s->*step)();
        };
    };
    newButton = AddScreenButton(this, w + 180, 350, 5533, 5535, 5534, 100025, [] { CharSelectGump::NewCharacter(); });
    deleteButton = AddScreenButton(this, w + 398, 350, 5530, 5532, 5531, 100024, act(&CCharSelectGump::DeleteSelected));
    nextButton = AddScreenButton(this, 610, 445, 5540, 5542, 5541, 100027, act(&CCharSelectGump::Play));
    backButton = AddScreenButton(this, 586, 445, 5537, 5539, 5538, 100026, act(&CCharSelectGump::Back));
    CreateMainMenuButtons(this);
}

CCharSelectGump::~CCharSelectGump() {
    // Compared by id, so that a ref already moved on to a newer screen is left in place.
    if (CharScreen.id() == id()) CharScreen.reset();
    if (g_pending.id() == id()) g_pending.reset();
}

// Clears whatever still points at this screen before the base steps run: the input focus if the
// screen itself holds it, and both refs, so that current() no longer returns a closing screen.
void CCharSelectGump::CloseSteps() {
    if (CGumpManager::inputFocusGump.is(this)) CGumpManager::ReleaseInputFocus();
    if (CharScreen.is(this)) CharScreen.reset();
    if (g_pending.is(this)) g_pending.reset();
    CGump::CloseSteps();
}

void CCharSelectGump::Draw(const KVRect& dirty) {
    // A hidden screen draws neither itself nor its children; IsPointInside tests the same flag, so
    // it takes no clicks either.
    if (visible) DrawFrameAndChildren(dirty);
}

void CCharSelectGump::HandleMouseMove(int32_t, int32_t) {
    for (CFramedInputControlGump* row : rows)
        if (row) row->Redraw();
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
}

// Gives "" for a row out of range, not null, so callers can test the first character directly. The
// pointer leads into the field's own buffer and its content changes when the row is rewritten.
const char* CCharSelectGump::RowText(int32_t row) const {
    return row >= 0 && row < ROWS && rows[row] ? rows[row]->text : "";
}

// The row must be within 0 to 4, as it is not checked here. Null counts as empty text, and longer
// names are cut to 30 characters. The caret, scroll position and tooltip are derived from the
// text, so row text should be changed through here.
void CCharSelectGump::setRowText(int32_t row, const char* text) {
    CFramedInputControlGump* field = rows[row];
    if (!field) return;
    std::snprintf(field->text, sizeof field->text, "%.*s", int(ROW_CHARS), text ? text : "");
    field->caret = int32_t(std::strlen(field->text));
    field->firstVisible = 0;
    field->tooltipNumber = field->text[0] ? TOOLTIP_NAMED : TOOLTIP_EMPTY;
    field->Redraw();
}

// Only filled rows are searched, so the -1 that marks empty rows is not matched there. If two rows
// hold the same key, the first is returned.
int32_t CCharSelectGump::RowOfKey(int32_t slotKey) const {
    for (int32_t row = 0; row < rowCount; ++row)
        if (slotKeys[row] == slotKey) return row;
    return -1;
}

void CCharSelectGump::AddRow(const char* name, int32_t slotKey) {
    if (!name || !name[0]) return;
    if (rowCount >= ROWS) {
        KVReport::warning("CharSelectGump: five rows are filled; the character of slot %d is not listed.\n",
                          int(slotKey));
        return;
    }
    // Filled rows are kept without gaps from row 0, so the count is also the index of the next
    // free row.
    const int32_t row = rowCount;
    setRowText(row, name);
    if (CGumpManager::inputFocusGump.is(rows[row])) rows[row]->HandleKey(END_OF_TEXT_KEY);
    slotKeys[row] = slotKey;
    ++rowCount;
}

// Closes the gap to keep filled rows contiguous. With keys 0, 1, 3, removing 1 moves key 3 and its
// name to row 1, empties row 2 and leaves a count of 2. selectedRow is not changed: the highlight
// stays in place and then covers the character that moved up, or an empty row.
void CCharSelectGump::RemoveRow(int32_t slotKey) {
    const int32_t found = RowOfKey(slotKey);
    if (found < 0) return;
    for (int32_t row = found; row + 1 < rowCount; ++row) {
        setRowText(row, rows[row + 1]->text);
        slotKeys[row] = slotKeys[row + 1];
    }
    setRowText(rowCount - 1, "");
    slotKeys[rowCount - 1] = -1;
    --rowCount;
}

// Empty rows may be selected too, since the test is against ROWS and not rowCount. The old row is
// cleared before the new one is lit, so selecting the same row again leaves it highlighted.
void CCharSelectGump::SelectRow(int32_t row) {
    if (row < 0 || row >= ROWS) return;
    if (rows[selectedRow]) {
        rows[selectedRow]->highlighted = 0;
        rows[selectedRow]->Redraw();
    }
    selectedRow = row;
    rows[row]->highlighted = 1;
    rows[row]->Redraw();
}

// Gives -1 for null and for children that are not rows, such as the buttons, which lets the click
// handlers ignore them.
int32_t CCharSelectGump::rowOf(const CGump* child) const {
    for (int32_t row = 0; row < ROWS; ++row)
        if (child && rows[row] == child) return row;
    return -1;
}

void CCharSelectGump::HandleChildSelect(CGump* child) {
    const int32_t row = rowOf(child);
    if (row >= 0) SelectRow(row);
}

void CCharSelectGump::HandleChildDoubleClick(CGump* child) {
    const int32_t row = rowOf(child);
    if (row < 0) return;
    // Selected first because Play takes no argument and reads selectedRow.
    SelectRow(row);
    if (rowNamed(*this, row))
        Play();
    else
        CharSelectGump::NewCharacter();
}

// Ends in one of three ways: a notice when the row has no character, the play box when the
// character has a password, or the play request at once.
void CCharSelectGump::Play() {
    const int32_t row = selectedRow;
    if (!rowNamed(*this, row)) {
        visible = 0;
        CGumpManager::OpenWaitingGump(kNoLogin, this, 1, 0, 0);
        return;
    }
    const int32_t key = slotKeys[row];
    // The password table is indexed by slot key, not by row, hence the range test before the
    // lookup.
    if (key >= 0 && key < ROWS && CharacterListInfo.CharacterPasswords[key][0] != '\0') {
        (new CPlayCharGump(RowText(row)))->Attach(nullptr);
        return;
    }
    // Cleared because a password typed in an earlier play box would otherwise still be in the
    // session for this character.
    LoginSession.CharacterPassword = "";
    playRow(*this, row, "", true);
}

void CCharSelectGump::DeleteSelected() {
    // Hidden in both cases; when the delete box opens, its CloseSteps makes the screen visible
    // again.
    visible = 0;
    if (!rowNamed(*this, selectedRow)) {
        CGumpManager::OpenWaitingGump(kNoDelete, this, 1, 0, 0);
        return;
    }
    (new CDeleteCharGump(RowText(selectedRow)))->Attach(nullptr);
}

// Back to the shard list: the game connection closes, the login server is dialled again and
// sent the account login; the shard list that answers replaces this screen.
void CCharSelectGump::Back() { BackToShardList(this); }

void BackToShardList(CGump* screen) {
    if (!screen) return;
    if (CApp::gameConnection) CApp::gameConnection->Close();
    // The login server is dialled only once the game connection reports closed; if it is still
    // open, the screen stays as it is.
    if (CApp::gameConnection && CApp::gameConnection->isOpen()) return;
    // On failure the account login is not sent, and any waiting box is left open.
    if (!ConnectForAccountLogin(screen)) return;
    closeWaitingBox();
    CApp::SendAccountLogin(LoginSession.AccountName, LoginSession.AccountPassword, LoginSession.NextLoginKey);
}

void CCharSelectGump::HandleKey(int32_t key) {
    if (key == 13) HandleEnter();
    else if (key == 27) HandleEscape();
}

// Back to the main menu: the disconnect notice goes out within the flush's bound (a peer that
// stops reading cannot hold the screen), then the connection closes.
void CCharSelectGump::HandleEscape() {
    // After Close the remaining steps touch only globals and free functions, not members of this
    // screen; keep it so when adding steps.
    Close();
    CharScreen.reset();
    if (CApp::gameConnection) SendDisconnectAndClose(*CApp::gameConnection);
    OpenMainMenu();
    LoginSession.LoginPending = false;
    LoginSession.ShowShardInTitle = false;
    SetMainWindowTitle("");
}

// ---- The boxes ----

Bitmap16* CCharBoxGump::makeFace(int32_t w, int32_t h) {
    width = w;
    height = h;
    // Rounds the bitmap's row length up to a multiple of 8: a width of 268 gives 272, and 272
    // stays 272. The box keeps its true width, which is what the labels and buttons are placed by.
    stride = (w + 7) & ~7;
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    return frame(0);
}

void CCharBoxGump::addButtons(int32_t cx, int32_t cy, const int32_t (&confirmArts)[3], int32_t nx, int32_t ny,
                              const int32_t (&cancelArts)[3]) {
    // As on the screen, both buttons go through a ref, so a press after the box is gone does
    // nothing. Cancel takes the same Close as Escape and the right click.
    const GumpRef self(this);
    confirmButton = AddScreenButton(this, cx, cy, confirmArts[0], confirmArts[1], confirmArts[2], -1, [self] {
        if (auto* box = static_cast<CCharBoxGump*>(self.get())) box->Confirm();
    });
    cancelButton = AddScreenButton(this, nx, ny, cancelArts[0], cancelArts[1], cancelArts[2], -1, [self] {
        if (CGump* box = self.get()) box->Close();
    });
}

void CCharBoxGump::HandleLButtonUp(int32_t px, int32_t py) {
    dragging = 0;
    ReleaseCaptureHandler(px, py);
}

// The screen is shown again as the box closes (not when it is freed, after the dispatch).
void CCharBoxGump::CloseSteps() {
    // Runs on every way of closing, confirmation included, so code that wants the screen hidden
    // must hide it after the box's Close.
    if (CGump* screen = CharScreen.get()) screen->visible = 1;
    CGump::CloseSteps();
}

CPlayCharGump::CPlayCharGump(const char* name) : CCharBoxGump(121, 102) {
    nameTag = "PlayChar gump";
    int32_t w = 0, h = 0;
    GetGumpArtSize(ART, &w, &h);
    artId = ART;
    if (Bitmap16* face = makeFace(w, h)) {
        DrawGumpArt(CopySpan, ART, 0, 0, face->data(), face->width, face->height);
        char line[80];
        // snprintf bounds the line to 80 bytes, so an overlong name is cut.
        std::snprintf(line, sizeof line, "Play as %s?", name ? name : "");
        DrawScreenLabel(*face, 60, 50, width - 120, 30, 2, TEXT_HUE, line);
        DrawScreenLabel(*face, 60, 125 - 30, width - 120, 30, 2, TEXT_HUE, "Password");
    }
    passwordField = new CInputControlGump(60, 130, this, 1141, 0, 0, ROW_CHARS, 1, TEXT_HUE, 1, 0, 0);
    passwordField->password = 1;
    passwordField->emptyArt = 1141;
    passwordField->hoverArt = 1142;
    passwordField->highlightArt = 1143;
    passwordField->Attach(this);
    addButtons(117, 190, {1147, 1148, 1149}, 204, 190, {1144, 1145, 1146});
    // The focus goes to the field so that the password can be typed at once.
    CGumpManager::SetInputFocus(passwordField);
}

void CPlayCharGump::Confirm() {
    CCharSelectGump* screen = screenOf(CharScreen);
    // Checked again because rows can change while the box is open: the row selected now is the one
    // played, not the name printed in the box.
    if (!screen || !rowNamed(*screen, screen->selectedRow)) {
        if (screen) screen->visible = 0;
        CGumpManager::OpenWaitingGump(kNoLogin, screen, 1, 0, 0);
        Close();
        return;
    }
    // Read before Close, since the field is a child of the box being closed.
    LoginSession.CharacterPassword = passwordField ? passwordField->text : "";
    const std::string typed = LoginSession.CharacterPassword.c_str();
    Close();
    playRow(*screen, screen->selectedRow, typed.c_str(), false);
}

CDeleteCharGump::CDeleteCharGump(const char* name) : CCharBoxGump(0, 0) {
    nameTag = "DeleteChar gump";
    int32_t fw = 0, fh = 0;
    frameSize(fw, fh);
    // makeFace sets width and height, which the centring below needs; that is why the base
    // constructor is given 0, 0 as a provisional position.
    Bitmap16* face = makeFace(fw * 2 + 268, fh * 2 + 124);
    x = GraphicManager::getGameplayWindowCenterX() - width / 2;
    y = GraphicManager::getGameplayWindowCenterY() - height / 2;
    if (face) {
        DrawResizableFrame(0, 0, width, height, FRAME_ART, *face, 1);
        char line[80];
        std::snprintf(line, sizeof line, "Permanently delete %s?", name ? name : "");
        DrawScreenLabel(*face, 60, 50, width - 120, 30, 2, TEXT_HUE, line);
    }
    int32_t bw = 0, bh = 0;
    GetGumpArtSize(BUTTON_ART, &bw, &bh);
    // Centres a block four button widths wide, with confirm in the first quarter and cancel in the
    // last. For a width of 300 and buttons of 60, x0 is 30 and cancel starts at 210, leaving 30 on
    // either side. Both sit one button height above the bottom edge.
    const int32_t x0 = (width - 4 * bw) / 2;
    addButtons(x0, height - 2 * bh, {1153, 1155, 1154}, x0 + 3 * bw, height - 2 * bh, {1150, 1152, 1151});
}

// The request carries the account password in its password field; the screen stays hidden
// until the answer (the new list or a refusal) arrives.
void CDeleteCharGump::Confirm() {
    CCharSelectGump* screen = screenOf(CharScreen);
    if (!screen || !rowNamed(*screen, screen->selectedRow)) {
        CGumpManager::OpenWaitingGump(kNoDelete, screen, 1, 0, 0);
        Close();
        return;
    }
    // Any earlier waiting box goes before the deleting notice opens. Close shows the screen again,
    // so it is hidden after that call, not before.
    closeWaitingBox();
    Close();
    screen->visible = 0;
    CGumpManager::OpenWaitingGump(kDeleting, screen, 0, 0, 0);
    // The field has a fixed size and is padded with zeros. The copy stops at that size, so a
    // password that fills it completely has no terminating zero.
    uint8_t field[PacketManager::LOGIN_BLOCK_SIZE] = {};
    std::memcpy(field, LoginSession.AccountPassword,
                std::min(sizeof field, std::strlen(LoginSession.AccountPassword)));
    uint8_t bytes[64];
    PacketBuffer request(bytes);
    // Sends the slot key of the row; the row number would name the wrong character once earlier
    // slots are empty.
    PacketManager::BuildDeleteCharacter(request, field, uint32_t(screen->slotKeys[screen->selectedRow]));
    if (CApp::gameConnection) CClientSock::SendPacket(CApp::gameConnection, request);
    // The box's deletion showed the screen again; it waits hidden for the answer.
    screen->visible = 0;
}

// ---- The character screen of the handlers ----

namespace CharSelectGump {

// First step of the sequence Create, AddCharacter for each character, Attach. The screen joins the
// gumps here but stays hidden; CharScreen and the screen on display are not touched yet.
void Create() {
    CallRecord::note("CharSelectGump::Create");
    if (CGump* old = g_pending.get()) old->Close();
    auto* screen = new CCharSelectGump;
    screen->CGump::Attach(nullptr);
    g_pending = screen;
}

bool Exists() { return current() != nullptr; }

void AddCharacter(const char* name, const char*, int slot) {
    CallRecord::note("CharSelectGump::AddCharacter");
    if (CCharSelectGump* s = current()) s->AddRow(name, slot);
}

void RemoveCharacter(int slot) {
    CallRecord::note("CharSelectGump::RemoveCharacter");
    if (CCharSelectGump* s = current()) s->RemoveRow(slot);
}

int RowCount() {
    const CCharSelectGump* s = current();
    // 0 stands both for an empty list and for no screen; Exists tells them apart.
    return s ? s->rowCount : 0;
}

std::string RowName(int slot) {
    const CCharSelectGump* s = current();
    const int32_t row = s ? s->RowOfKey(slot) : -1;
    // Returns a copy, so the result stays valid when the row is rewritten or the screen closes.
    return row < 0 ? std::string() : std::string(s->RowText(row));
}

int Selected() {
    const CCharSelectGump* s = current();
    return s ? s->selectedRow : 0;
}

void SetSelected(int row) {
    if (CCharSelectGump* s = current()) s->SelectRow(row);
}

// Does nothing unless Create has made a screen since the last Attach.
void Attach() {
    CallRecord::note("CharSelectGump::Attach");
    CCharSelectGump* fresh = screenOf(g_pending);
    if (!fresh) return;
    if (CGump* old = CharScreen.get(); old && old != fresh) old->Close();
    // Emptied because Create closes whatever g_pending holds; a ref left here would make the next
    // Create close the screen on display.
    g_pending.reset();
    CharScreen = fresh;
    fresh->visible = 1;
    fresh->BringToFront(0);
    CGumpManager::SetInputFocus(fresh);
}

void Show() {
    CallRecord::note("CharSelectGump::Show");
    if (CCharSelectGump* s = current()) s->visible = 1;
}

void NewCharacter() {
    CallRecord::note("CharSelectGump::NewCharacter");
    CCharSelectGump* s = current();
    if (s && s->rowCount >= CCharSelectGump::ROWS) {
        CGumpManager::OpenWaitingGump(kFiveCharacters, s, 1, 0, 0);
        return;
    }
    // A screen still pending becomes the character screen first, so CharScreen refers to it while
    // the profession screen is up. Attach makes it visible, so the hiding has to come after.
    if (s && g_pending.is(s)) Attach();
    if (s) s->visible = 0;
    if (CGump* old = ProfessionScreen.get()) old->Close();
    auto* screen = new ProfessionGump;
    screen->Attach(nullptr);
    ProfessionScreen = screen;
    CGumpManager::SetInputFocus(screen);
}

// Closes both the pending and the attached screen, either of which may be absent. Close may
// already empty the refs through CloseSteps; resetting them again does no harm.
void Delete() {
    CallRecord::note("CharSelectGump::Delete");
    if (CGump* p = g_pending.get()) p->Close();
    if (CGump* s = CharScreen.get()) s->Close();
    g_pending.reset();
    CharScreen.reset();
}

void HandleEnter() {
    CallRecord::note("CharSelectGump::HandleEnter");
    if (CCharSelectGump* s = current()) s->Play();
}

}  // namespace CharSelectGump
