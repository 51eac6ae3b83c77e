// The header list of a bulletin board apart from its window: one header per message in list
// order (each top-level message followed by its replies), their rows in board coordinates,
// which replies are folded, which headers fit the list area and which one stands at its top.
// The board window mirrors it into its header gumps; tests drive it alone.
//
// A reply whose parent message has a header on the board is threaded under that thread's
// top-level header and folds with it; a reply to a reply joins the same thread, so threads are
// one level deep. A reply whose parent has no header goes to the end of the list and stands
// there like a top-level message (indented, but nothing folds it).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct BBHeader {
    uint32_t message = 0;
    uint32_t parent = 0;
    int32_t y = 0;
    // -1 no replies, 0 replies folded, 1 replies shown (threads' top-level headers only).
    int32_t replyState = -1;
    // Listed under a top-level header of this board (folds with it).
    bool threaded = false;
    // Fits the list area and is not folded away.
    bool shown = false;
    bool isReply() const { return parent != 0; }
};

class BBHeaderList {
public:
    static constexpr int32_t LINE_HEIGHT = 18;
    static constexpr int32_t LIST_LEFT = 109, LIST_TOP = 159, LIST_RIGHT = 354, LIST_BOTTOM = 324;
    static constexpr int32_t REPLY_INDENT = 20;

    // What the window hears of a change: a header's reply state changed (its box is redrawn),
    // and a message gained its first reply (its open message window loses the remove button).
    std::function<void(uint32_t message)> replyStateChanged;
    std::function<void(uint32_t message)> gainedFirstReply;

    const std::vector<BBHeader>& headers() const { return m_headers; }
    int32_t count() const { return int32_t(m_headers.size()); }
    // The index of the header of a message, -1 when it has none.
    int32_t IndexOf(uint32_t message) const;
    const BBHeader* Find(uint32_t message) const;
    // The message of the header at the top of the list, 0 for none.
    uint32_t topLine() const { return m_top; }

    // Adds the header of a message (parent 0 for a top-level message); the y below the new
    // header.
    int32_t Add(uint32_t message, uint32_t parent);
    // Takes a message's header out (nothing for a message without one).
    void Remove(uint32_t message);
    // A click on a header at (x, y) of the header: the replies of a top-level header with
    // replies fold or unfold when the point lies in its box (boxWidth x boxHeight).
    bool ToggleReplies(uint32_t message, int32_t x, int32_t y, int32_t boxWidth, int32_t boxHeight);
    // The up and down buttons: the listed header before or after the top line becomes it.
    bool ScrollUp();
    bool ScrollDown();
    // The thumb at position of range: the listed header at that share becomes the top line.
    void ScrollTo(int32_t position, int32_t range);
    // Where the thumb stands for the top line: its index among the listed headers and the
    // number of listed headers - 1 (at least minimumListed - 1).
    void ThumbPosition(int32_t& position, int32_t& range, int32_t minimumListed = 1) const;

    // Not folded away: a top-level header, a reply standing alone, or a reply whose thread is
    // unfolded.
    bool IsListed(int32_t index) const;
    int32_t NextListed(int32_t index) const;
    int32_t PrevListed(int32_t index) const;
    int32_t ListedCount() const;
    int32_t ShownCount() const;
    void Clear();

private:
    int32_t rootOf(int32_t index) const;
    void moveFrom(int32_t first, int32_t dy);
    void recompute();
    bool fits(int32_t y) const { return y >= LIST_TOP && y + LINE_HEIGHT <= LIST_BOTTOM; }

    std::vector<BBHeader> m_headers;
    uint32_t m_top = 0;
};
