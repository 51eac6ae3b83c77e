// Bulletin boards: the board window with its scrolled list of message headers (CBBGump, one
// CBBLineGump per message, replies folded under the message they answer), and the message
// window (CBBMsgGump) that shows a message or composes one. The list itself is BBHeaderList,
// the body BBBody; the gumps draw them and take the input.
//
// Links: the board object's container-window link names the board while it is open, a message
// object's window link its header, and the message-window link (the object's second window)
// the message window of a message (or, while composing, of the board). Each window clears its
// link when it closes.
//
// The client asks for one message at a time: a double click on a header sends the request and
// sets the request-pending flag, which the message's answer clears, and so does the closing of
// the board (an answer that never comes would otherwise block every board for the session).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/gumps.h"
#include "windows/BulletinBody.h"
#include "windows/BulletinHeaders.h"

class CThumbGump;
class CButtonGump;
class CInputControlGump;
class CBBLineGump;
class CBBMsgGump;

// Draws an art again and again from x rightward on row y up to the clip's right edge, the last
// copy cut there.
void TileArtToRightEdge(int32_t x, int32_t y, int art, Bitmap16& bitmap, const KVRect& clip);

class CBBGump : public CGump {
public:
    static constexpr int BOARD_ART = 2170;
    static constexpr int32_t LINE_HEIGHT = BBHeaderList::LINE_HEIGHT;

    CBBGump(CObj* board, const char* name);
    bool IsBBGump() const override { return true; }

    // Adds the header of a message; the y below it.
    int32_t AddLine(CObj* message, CObj* parent, const char* author, const char* subject, const char* time);
    // Takes the header out (its message left the world); nothing while the board closes.
    void RemoveLine(CBBLineGump* line);
    // A compose window for a new message (reply-to 0) or a reply.
    CBBMsgGump* OpenPostGump(uint32_t replyTo, const char* subject);
    void ScrollUp();
    void ScrollDown();

    const BBHeaderList& list() const { return m_list; }
    BBHeaderList& editList() { return m_list; }
    // The header gump of a message, or null.
    CBBLineGump* LineOf(uint32_t message) const;
    CBBLineGump* TopLine() const { return LineOf(m_list.topLine()); }
    int32_t lineCount() const { return m_list.count(); }
    // Brings the header gumps to the list's places and states and (unless it is being dragged)
    // the thumb to the top line.
    void SyncLines(int32_t minimumListed = 1, bool placeThumb = true);
    CThumbGump* thumb() const { return m_thumb; }
    uint32_t boardSerial() const { return m_serial; }
    // The board of a board object, open, or null.
    static CBBGump* Of(const CObj* board);

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFramePixel(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    // The thumb dragged: the listed header at its share of the track becomes the top line.
    void HandleScroll(int32_t position, int32_t range, CGump* source) override;

    std::string name;
    bool closing = false;
    int32_t pressX = 0, pressY = 0;

protected:
    void CloseSteps() override;

private:
    BBHeaderList m_list;
    CThumbGump* m_thumb = nullptr;
    CButtonGump* m_up = nullptr;
    CButtonGump* m_down = nullptr;
    uint32_t m_serial = 0;
};

class CBBLineGump : public CGump {
public:
    static constexpr int HEADER_ART = 5411, BOX_SIZE_ART = 5401, FOLDED_ART = 55, SHOWN_ART = 56;
    static constexpr int FONT = 9, HUE = 902;

    CBBLineGump(int32_t x, int32_t y, int32_t width, CObj* message, CObj* parent, const char* author,
                const char* subject, const char* time);
    bool IsBBLineGump() const override { return true; }

    void ToggleReplies(int32_t x, int32_t y);
    void DrawExpandBox();
    bool IsVisible() const;
    CBBLineGump* NextVisible() const;
    CBBLineGump* PrevVisible() const;
    CBBGump* board() const;
    uint32_t messageSerial() const { return m_serial; }
    int32_t replyState() const;

    void Draw(const KVRect& dirty) override { DrawFrameOnly(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void HandleRButtonUp(int32_t x, int32_t y) override;

    uint32_t parentSerial = 0;
    std::string author, subject, time;
    int32_t heldPastDoubleClick = 0;
    int32_t pressX = 0, pressY = 0;

protected:
    void CloseSteps() override;

private:
    void render();
    uint32_t m_serial = 0;
};

class CBBMsgGump : public CGump {
public:
    static constexpr int32_t MAX_BODY_LINES = BBBody::MAX_LINES;
    static constexpr int32_t AUTHOR_CHARS = 29, SUBJECT_CHARS = 79, TIME_CHARS = 39, SUBJECT_ENTRY_CHARS = 60;
    static constexpr int SCROLL_ART = 2080, THUMB_ART = 2088, RULE_ART = 2091, GRIP_ART = 2094, LINE_ART = 2101;
    static constexpr int UP_ART = 2084, DOWN_ART = 2085, COMPOSE_ART = 2179, REPLY_ART = 2180, REMOVE_ART = 2181,
                         POST_ART = 2182;
    static constexpr int LABEL_FONT = 6, TEXT_FONT = 9, TEXT_HUE = 902, CARET_HUE = 8, ENTRY_HUE = 8;
    static constexpr int32_t TEXT_LEFT = 30, TEXT_TOP = 120, TEXT_RIGHT = 245, START_HEIGHT = 300;

    // The values of the message packet that the window passes on unread.
    struct Unread {
        uint16_t first = 0, second = 0;
        std::vector<uint16_t> pairs;
    };
    CBBMsgGump(CObj* owner, uint32_t replyTo, const char* author, const char* subject, const char* time,
               bool compose);
    // A received message (the 0x71 answer).
    CBBMsgGump(CObj* message, uint32_t replyTo, const char* author, const char* subject, const char* time,
               const Unread& unread);
    bool IsBBMsgGump() const override { return true; }

    void AddBodyLine(const char* line);
    void RedrawBody();
    bool WrapLine(int32_t line) { return body.WrapLine(line); }
    // The remove button goes (the message gained a reply).
    void DropRemoveButton();
    void Post();
    void Reply();
    void Remove();
    void ScrollBodyUp();
    void ScrollBodyDown();
    bool HasKeyboard() const { return CGumpManager::inputFocusGump.is(this); }
    int32_t textBottom() const;
    CButtonGump* removeButton() const { return m_remove; }
    CButtonGump* actionButton() const { return m_action; }
    CButtonGump* gripButton() const { return m_grip; }
    CThumbGump* thumb() const { return m_thumb; }
    CInputControlGump* subjectEntry() const { return m_subjectEntry; }
    // The board object of the message (its container), or the board itself while composing.
    CObj* boardObject() const;

    void Draw(const KVRect& dirty) override { DrawFrameAndChildren(dirty); }
    bool IsPointInside(int32_t x, int32_t y) override { return HitTestFrameBounds(x, y); }
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleScroll(int32_t position, int32_t range, CGump* source) override;
    void Resize(int32_t width, int32_t height, int32_t extra) override;
    void HandleKey(int32_t key) override;

    bool compose = false;
    uint32_t replyTo = 0;
    char author[AUTHOR_CHARS + 1] = {};
    char subject[SUBJECT_CHARS + 1] = {};
    char time[TIME_CHARS + 1] = {};
    Unread unread;
    BBBody body;
    int32_t pressX = 0, pressY = 0;

    // Client-wide: a message was asked for and its body has not come; the parent serial of the
    // requested message's header.
    static bool requestPending;
    static uint32_t requestedReplyTo;

protected:
    void CloseSteps() override;

private:
    void build();
    void drawBackground();
    void addChildren();
    void setThumb();
    uint32_t m_serial = 0;
    std::unique_ptr<Bitmap16> m_background;
    CThumbGump* m_thumb = nullptr;
    CButtonGump* m_action = nullptr;
    CButtonGump* m_remove = nullptr;
    CButtonGump* m_grip = nullptr;
    CButtonGump* m_up = nullptr;
    CButtonGump* m_down = nullptr;
    CInputControlGump* m_subjectEntry = nullptr;
};
