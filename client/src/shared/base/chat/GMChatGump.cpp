/*
 * Runs one chat window between the player and a GM over the GM-service link. A request is stored
 * by AskGMChatRequest, and OpenGMChat later builds the window from that stored request. The
 * constructor creates the parts, lays them out, records the window in g_current and joins the
 * session; CloseSteps leaves the session and clears the record. Typed lines go from the input box
 * through OnTextEntered to the link, while AddText puts lines into the message box. The message
 * box and the scroll bar keep each other in step through the OnTextScrolled and OnScrollBarMoved
 * callbacks.
 */
#include "chat/GMChatGump.h"

#include <algorithm>
#include <string>

#include "app/ConfigOptions.h"
#include "app/multcli.h"
#include "chat/ChatGump.h"
#include "chat/ChatWindowGeometry.h"
#include "chat/Messenger.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/mouse.h"
#include "net/GMSSock.h"
#include "windows/ScrollBarFraction.h"
#include "world/GraphicManager.h"

namespace {

GumpRef g_current;

// The right and bottom edges lie outside the part, and a null part is never hit.
bool inside(const CGump* part, int32_t px, int32_t py) {
    return part && px >= part->x && py >= part->y && px < part->x + part->width && py < part->y + part->height;
}

}  // namespace

void GMChatScrollBar::SetBounds(int32_t px, int32_t py, int32_t h) {
    // The base call comes first because the width and height used below are the ones it leaves.
    // The track is then drawn again into the new, wider bitmap.
    ChatScrollBar::SetBounds(px, py, h);
    Bitmap16* b = makeBitmap(width + EXTRA_WIDTH, height);
    DrawTiledVertical(*b, TRACK_ART, 0, 0, height);
}

GMChatRequest& PendingGMChatRequest() {
    // A single request is kept for the whole program. It stays after the window has been built
    // from it, until the next request replaces it.
    static GMChatRequest request;
    return request;
}

GMChatGump* GMChatGump::Current() { return static_cast<GMChatGump*>(g_current.get()); }

GMChatGump::GMChatGump(int32_t px, int32_t py, int32_t w, int32_t h, uint32_t session, const char16_t* name)
    : sessionId(session) {
    nameTag = "GM chat gump";
    // A null name becomes an empty one, and a long name is cut to the same limit AskGMChatRequest
    // uses.
    gmName = name ? name : u"";
    if (gmName.size() > MOST_NAME_UNITS) gmName.resize(MOST_NAME_UNITS);
    x = px;
    y = py;
    allocateFrames(2);
    BuildChatMinimised(*this, false);
    auto button = [this](int up, int down, ButtonCallback callback) {
        auto* b = new CButtonGump(0, 0, this, CButtonGump::PUSH, 0, std::move(callback), up, down, 0);
        b->Attach(this);
        return b;
    };
    minimiseButton = button(ChatGump::MINIMISE_ART, ChatGump::MINIMISE_PRESSED_ART, [this] { Minimize(); });
    grip = button(ChatGump::GRIP_ART, ChatGump::GRIP_ART, [this] { FreeGrip(this); });
    closeButton = button(ChatGump::CLOSE_ART, ChatGump::CLOSE_PRESSED_ART, [this] { Close(); });
    // Every border, box and button must exist before layout runs, since it places them all without
    // testing for null.
    for (GMChatBorder*& b : borders) b = new GMChatBorder(this);
    scrollBar = new GMChatScrollBar(this);
    title = new GMChatTextBox(this, 0, 0, 1, TITLE_BOX, Option(ColorOption::ChatColorConferenceMenuBackground));
    messages = new GMChatTextBox(this, 1, 0, 256, MESSAGE_BOX, Option(ColorOption::ChatColorTextBackground));
    input = new GMChatTextBox(this, 1, 0, 12, INPUT_BOX, Option(ColorOption::ChatColorInputBackground));
    // Sets the size that layout reads, so it has to come before it.
    makeBitmap(w, h);
    layout();
    const int32_t system = Option(ColorOption::ChatColorSystemMessage);
    // The system colour serves for both text and name, and the name range is -1 to -1 because
    // these lines have no sender.
    title->AddLine(u"KESTRAVEL ONLINE GM CHAT", system, system, -1, -1, nullptr);
    messages->AddLine(u"Welcome to Kestravel Online GM chat!", system, system, -1, -1, nullptr);
    const int32_t inputColour = Option(ColorOption::ChatColorInput);
    input->AddLine(u"", inputColour, inputColour, -1, -1, nullptr);
    // Recorded before attaching and joining, so Current already finds the window while those calls
    // run.
    g_current = GumpRef(this);
    Attach(nullptr);
    // The one join of the session: the opener does not send it again.
    CGMSSock::SendCommand(JOIN_COMMAND, SessionText().c_str());
}

std::u16string GMChatGump::SessionText() const {
    const std::string id = std::to_string(sessionId);
    // The digits are plain ASCII, so each can be widened by itself. Session 42 with the name Mira
    // gives "42 Mira".
    return std::u16string(id.begin(), id.end()) + u' ' + gmName;
}

// The input pane keeps its height and the message box takes up the change, until the separator
// reaches its least y. A height of 480 puts it at 360; a height of 200 would give 80 and is held
// at 90.
int32_t GMChatGump::SeparatorY() const { return std::max(height - paneHeight, SEPARATOR_LEAST_Y); }

// Places every part from the current size and the sizes of the border art, so it can be run again
// after any change of size. The message area gets what is left between the title row and the
// separator.
void GMChatGump::layout() {
    const int32_t bh = GumpArtHeight(ChatGump::HORIZONTAL_ART), bw = GumpArtWidth(ChatGump::VERTICAL_ART);
    const int32_t sw = GumpArtWidth(ChatGump::DROP_ART), sh = GumpArtHeight(ChatGump::DROP_ART);
    // A size too small for every part to stay positive is raised to the least one.
    const int32_t leastW = 2 * bw + closeButton->width + minimiseButton->width + sw + 3;
    // With the separator at its least y, this height leaves the input box exactly one pixel: 90 +
    // 2 * bh + 1 less the two borders and 90.
    const int32_t leastH = SEPARATOR_LEAST_Y + 2 * bh + 1;
    if (width < leastW || height < leastH) makeBitmap(std::max(width, leastW), std::max(height, leastH));
    // Read only after the size may have been raised, because the separator depends on the height.
    const int32_t py = SeparatorY();
    borders[0]->SetLayout(0, ChatGump::HORIZONTAL_ART, 0, 0, width);
    borders[1]->SetLayout(0, ChatGump::HORIZONTAL_ART, 0, height - bh, width);
    borders[2]->SetLayout(0, ChatGump::HORIZONTAL_ART, bw, bh + sh, width - 2 * bw);
    borders[3]->SetLayout(0, ChatGump::HORIZONTAL_ART, bw, py, width - 2 * bw);
    borders[4]->SetLayout(1, ChatGump::VERTICAL_ART, 0, bh, height - 2 * bh);
    borders[5]->SetLayout(1, ChatGump::VERTICAL_ART, width - bw, bh, height - 2 * bh);
    borders[6]->SetLayout(1, ChatGump::TRACK_ART, bw, bh, sh);
    closeButton->x = width - closeButton->width - bw;
    closeButton->y = bh;
    // Measured from the close button, whose x must be set first.
    minimiseButton->x = closeButton->x - minimiseButton->width;
    minimiseButton->y = bh;
    title->SetBounds(bw, bh, width - 2 * bw - closeButton->width - minimiseButton->width, sh);
    // Starts under the title row's lower border and ends at the separator. With borders 4 high, a
    // title row of 20 and a separator at 360, it starts at 28 and is 332 high.
    scrollBar->SetBounds(bw, 2 * bh + sh, py - 2 * bh - sh);
    // The left edge moves right by the bar's extra width and the box is narrowed by as much, so
    // its right edge stays at the border.
    messages->SetBounds(sw + bw + GMChatScrollBar::EXTRA_WIDTH, sh + 2 * bh,
                        width - 2 * bw - sw - GMChatScrollBar::EXTRA_WIDTH, py - 2 * bh - sh);
    input->SetBounds(bw, py + bh, width - 2 * bw, height - 2 * bh - py);
    grip->x = width - bw - grip->width;
    grip->y = height - bh - grip->height;
}

void GMChatGump::Resize(int32_t w, int32_t h, int32_t) {
    makeBitmap(w, h);
    layout();
}

void GMChatGump::AddText(const char16_t* text, int32_t type, int32_t nameFirst, int32_t nameLast,
                         const char* language) {
    int32_t textColour = 0, nameColour = 0;
    // Fills both colours from the line's type; the name colour is for the part of the line from
    // nameFirst to nameLast.
    ChatLineColours(type, textColour, nameColour);
    messages->AddLine(text, textColour, nameColour, nameFirst, nameLast, language);
}

void GMChatGump::Draw(const KVRect& dirty) { DrawChatWindow(*this, dirty); }
bool GMChatGump::IsPointInside(int32_t px, int32_t py) { return ChatWindowHit(*this, px, py); }
CGump* GMChatGump::GetGumpAt(int32_t px, int32_t py, const CGump* excluded) {
    return ChatWindowGumpAt(*this, px, py, excluded);
}

void GMChatGump::HandleLButtonUp(int32_t px, int32_t py) {
    buttonHeld = 0;
    // A release that ends a drag does not count as a click, so the click state is cleared. A
    // minimised window stops here, while a full one goes on to take the focus.
    if (moved) {
        moved = 0;
        clickState = 0;
        if (minimised) {
            MouseManager::ReleaseCapture();
            return;
        }
    }
    if (minimised) {
        // A minimised window is restored only when the click state has reached 2; any other
        // release just gives up the mouse capture. After restoring, the release carries on as for
        // a full window.
        if (clickState != 2) {
            MouseManager::ReleaseCapture();
            return;
        }
        Restore();
        BuildChatMinimised(*this, false);
    }
    clickState = 0;
    // The title acts as a button that does nothing.
    if (!inside(title, px, py)) FocusInput();
    TranslateLineUnderPointer(*this, messages);
    MouseManager::ReleaseCapture();
}

void GMChatGump::FocusInput() {
    CGumpManager::SetInputFocus(this);
    input->MoveCaretToEnd();
}

// The window holds the input focus, not the box, so keys and the loss of focus arrive here and are
// handed on to the input box.
void GMChatGump::HandleKey(int32_t key) { input->HandleKey(key); }

void GMChatGump::ReleaseFocus() { input->ReleaseFocus(); }

int GMChatGump::OnTextEntered(const char16_t* text, CGump*) {
    // The line follows the session text after a space, as in "42 Mira hello"; a null text is sent
    // as an empty one. Nothing is added to the message box here.
    CGMSSock::SendCommand(LINE_COMMAND, (SessionText() + u' ' + (text ? text : u"")).c_str());
    return 1;
}

void GMChatGump::OnRowChosen(const char16_t* text, CGump*) {
    // The text is added whether or not the window is open; only the focus and the drawing depend
    // on that.
    input->AppendInputText(text);
    if (!IsOpen()) return;
    CGumpManager::SetInputFocus(this);
    input->Draw();
}

void GMChatGump::OnTextScrolled(int32_t position, int32_t total, int32_t box) {
    // The boxes report under their own numbers, and only the message box has a scroll bar to move.
    if (box == MESSAGE_BOX) SetScrollBarFraction(scrollBar, position, total);
}

void GMChatGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    messages->SetScrollFraction(position, range);
}

void GMChatGump::OnScrollBarStep(int32_t direction, CGump*) { messages->ScrollLine(direction); }

void GMChatGump::CloseSteps() {
    CGMSSock::SendCommand(LEAVE_COMMAND, SessionText().c_str());
    // Cleared only if the record still names this window. From here on Current returns null, so a
    // new request can be asked.
    if (g_current.is(this)) g_current.reset();
    ChatBaseGump::CloseSteps();
}

// ---- Opening ----

void AskGMChatRequest(uint32_t sessionId, const char16_t* gmName) {
    // Returning before the store leaves the pending request as it was while a window is open.
    if (GMChatGump::Current()) return;
    PendingGMChatRequest() = GMChatRequest{sessionId, std::u16string(gmName ? gmName : u"").substr(0, GMChatGump::MOST_NAME_UNITS)};
    // The question stands on the game view's middle: no GM chat window is open to place it on.
    const int32_t cx = GraphicManager::gameAreaX + GraphicManager::getGameplayWindowCenterX();
    const int32_t cy = GraphicManager::gameAreaY + GraphicManager::getGameplayWindowCenterY();
    // Half of the 150 x 100 size is taken off the middle: a centre of 400, 300 puts the corner at
    // 325, 250.
    new MessengerQuestionGump(nullptr, cx - 75, cy - 50, 150, 100, GM_CHAT_QUESTION, u"A GM is requesting a chat session.");
}

namespace CGumpManager {

void OpenGMChat() {
    if (GMChatGump* open = GMChatGump::Current()) {
        open->BringToFront(0);
        return;
    }
    if (!CApp::gmsConnection || !CApp::gmsConnection->isOpen()) return;
    const SavedWindowGeometry& g = ChatWindowGeometry::gmChat();
    const GMChatRequest& r = PendingGMChatRequest();
    // An x of -1 marks that no place was saved, so the other saved values are ignored with it.
    const bool saved = g.x != -1;
    // The constructor attaches and records the window itself, so the pointer is needed here only
    // for minimising it.
    auto* window = saved ? new GMChatGump(g.x, g.y, g.width, g.height, r.sessionId, r.gmName.c_str())
                         : new GMChatGump(0, 0, 640, 480, r.sessionId, r.gmName.c_str());
    if (saved && g.minimised) window->Minimize();
}

}  // namespace CGumpManager
