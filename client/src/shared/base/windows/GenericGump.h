// The server-described window: a layout text in a small block language ("{keyword numbers}")
// and a list of UTF-16 strings become a tree of elements (pictures, frames, texts, entries,
// buttons, checkboxes, radio buttons, HTML boxes) on pages and in nested groups. The player
// works the window locally; a reply button, a right-click or a close request from the server
// ends it with one 0xB1 reply (the button, the checked boxes and the texts of every entry).
//
// Everything in the layout comes from the server, so every number is bounded: numbers saturate
// at 32 bits, a block longer than MAX_BLOCK characters or with too few numbers is skipped, a
// string index outside the list gives an empty text, groups nest at most MAX_GROUP_DEPTH deep,
// the frame is at most MAX_FRAME pixels each way (what reaches further is cut), sums such as
// x + width are taken in 64 bits and the reply never passes REPLY_CAPACITY bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/gumps.h"
#include "net/Packet.h"

class GenericGump;

class GenericGumpElement {
public:
    enum Kind : int32_t {
        GROUP = 0,
        PICTURE = 1,
        TILE_PICTURE = 2,
        FRAME = 3,
        TEXT = 4,
        BUTTON = 5,
        CHECKBOX = 6,
        RADIO = 7,
        TEXT_ENTRY = 8,
        CROPPED_TEXT = 9,
        HTML = 10,
    };
    enum : int32_t { FLAG_REPLY = 1, FLAG_PAGE = 2 };

    // Copies the text when one is given (the caller keeps its own).
    GenericGumpElement(int32_t kind, int32_t x, int32_t y, int32_t width, int32_t height, int32_t page,
                       int32_t groupNumber, const char16_t* text = nullptr);
    // Deletes the children (each list walked in a loop, so long lists use no stack).
    virtual ~GenericGumpElement();
    GenericGumpElement(const GenericGumpElement&) = delete;
    GenericGumpElement& operator=(const GenericGumpElement&) = delete;

    // Draws the element into the window's frame.
    virtual void Draw(GenericGump& window);
    // The element under the point, or null: the last answering child shown on the group's page
    // wins; other kinds answer themselves inside their rectangle.
    virtual GenericGumpElement* HitTest(int32_t x, int32_t y);
    virtual void Hover(int32_t, int32_t) {}
    // Both answer whether the window's walk goes on (false once the window closed).
    virtual bool Press(int32_t x, int32_t y, GenericGump& window);
    virtual bool Release(int32_t x, int32_t y, GenericGump& window);

    // The first element of the subtree below this one, an element before its children, whose
    // group number matches; null when none.
    GenericGumpElement* FindGroup(int32_t number);
    // The key handling of a focused text entry.
    void HandleKey(int32_t key, GenericGump& window);
    bool Inside(int32_t px, int32_t py) const;
    // Shown on a list showing page p.
    bool OnPage(int32_t p) const { return page == 0 || page == p; }

    GenericGumpElement* parentGroup = nullptr;
    int32_t page = 0;
    int32_t currentPage = 1;
    int32_t groupNumber = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t art = 0;
    int32_t secondArt = 0;
    GenericGumpElement* firstChild = nullptr;
    GenericGumpElement* nextSibling = nullptr;
    int32_t kind = 0;
    bool hasText = false;
    std::u16string text;
    int32_t buttonFlags = 0;
    int32_t id = 0;
    int32_t parameter = 0;
    int32_t state = 0;
};

// An HTML text: its own HTML box, a child gump of the window at the element's rectangle; the
// element draws nothing into the frame. Without a text there is no box and nothing is hit.
class GenericGumpHtmlElement : public GenericGumpElement {
public:
    GenericGumpHtmlElement(int32_t x, int32_t y, int32_t width, int32_t height, int32_t page, int32_t groupNumber,
                           const char16_t* text, int32_t background, int32_t scroll, GenericGump& window);
    ~GenericGumpHtmlElement() override;
    void Draw(GenericGump&) override {}
    GenericGumpElement* HitTest(int32_t x, int32_t y) override;
    void Hover(int32_t x, int32_t y) override;
    bool Press(int32_t x, int32_t y, GenericGump& window) override;
    bool Release(int32_t x, int32_t y, GenericGump& window) override;
    // The box, or null (none made, or closed with the window).
    CGump* box() const { return m_box.get(); }
    void Show(bool on);

private:
    GumpRef m_box;
};

class GenericGump : public CGump {
public:
    static constexpr int32_t MAX_BLOCK = 1023;
    static constexpr int32_t MAX_HTML_UNITS = 1023;
    static constexpr int32_t ENTRY_LIMIT = 239;
    static constexpr int32_t MAX_GROUP_DEPTH = 64;
    static constexpr int32_t MAX_FRAME = 4096;
    static constexpr int64_t MAX_RESIZE_PIXELS = 959998;
    static constexpr size_t REPLY_CAPACITY = 7768;
    // The colour (of 0 to 31) of a text's hue, and the outline's.
    static constexpr int TEXT_LEVEL = 30;
    static constexpr uint16_t OUTLINE = 1;

    // Builds the window from the layout (8-bit, 0-terminated) and strings, renders it and links
    // it at the front of the top-level list. Nothing of the two is kept.
    GenericGump(int32_t x, int32_t y, const char* layout, const std::vector<std::u16string>& strings,
                uint32_t serial, int32_t typeId);
    // Deletes the element tree; sends nothing.
    ~GenericGump() override;

    // The window of that type id sends its reply with the button and closes; others nothing.
    void CloseWithButton(int32_t typeId, int32_t button);
    // The window lost the keyboard: the focused entry loses its "_".
    void ReleaseFocus();
    // Sends 0xB1 on the game connection; nothing with serial 0 or without a connection.
    void SendReply(int32_t button);
    // The reply's bytes as SendReply sends them (empty when they could not be built).
    std::vector<uint8_t> BuildReply(int32_t button) const;
    // Rebuilds the frame: sized once to the drawn elements' reach, then drawn.
    void Render();
    // The same pixels for a change inside one element's rectangle, drawn only there.
    void RenderElement(const GenericGumpElement* changed);
    // Makes the frame at least that large (at most MAX_FRAME), keeping its pixels.
    void GrowFrame(int32_t width, int32_t height);

    // One per keyword: the keyword's numbers (texts resolved), the page and group the block
    // stands in. Each finds its list and appends the new element (null when dropped).
    GenericGumpElement* AddGumpPic(int32_t x, int32_t y, int32_t art, int32_t page, int32_t group);
    GenericGumpElement* AddTilePic(int32_t x, int32_t y, int32_t art, int32_t page, int32_t group);
    GenericGumpElement* AddResizePic(int32_t x, int32_t y, int32_t art, int32_t w, int32_t h, int32_t page,
                                     int32_t group);
    GenericGumpElement* AddText(int32_t x, int32_t y, int32_t hue, const char16_t* text, int32_t page, int32_t group);
    GenericGumpElement* AddCroppedText(int32_t x, int32_t y, int32_t w, int32_t h, int32_t hue, const char16_t* text,
                                       int32_t page, int32_t group);
    GenericGumpElement* AddTextEntry(int32_t x, int32_t y, int32_t w, int32_t h, int32_t hue, int32_t entryId,
                                     const char16_t* text, int32_t page, int32_t group);
    GenericGumpElement* AddButton(int32_t x, int32_t y, int32_t up, int32_t down, int32_t reply, int32_t toPage,
                                  int32_t buttonId, int32_t page, int32_t group);
    GenericGumpElement* AddCheckbox(int32_t x, int32_t y, int32_t off, int32_t on, int32_t initial, int32_t boxId,
                                    int32_t page, int32_t group);
    GenericGumpElement* AddRadio(int32_t x, int32_t y, int32_t off, int32_t on, int32_t initial, int32_t boxId,
                                 int32_t page, int32_t group);
    GenericGumpElement* AddHtml(int32_t x, int32_t y, int32_t w, int32_t h, const char16_t* text, int32_t background,
                                int32_t scroll, int32_t page, int32_t group);
    // A group node for the number in the running group's list (null when none is made).
    GenericGumpElement* AddGroup(int32_t number, int32_t page, int32_t group);

    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonDown(int32_t, int32_t) override {}
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleKey(int32_t key) override;
    bool IsGenericGump() const override { return true; }
    bool IsTransparent() const override { return true; }
    bool IsClosable() const override { return disposable != 0; }

    // Draws into the frame (the elements' drawing): gump art at (x, y) and the non-zero pixels
    // of a w x h 5-5-5 bitmap at (x, y), widened for 5-6-5; both cut at the frame's edges.
    void DrawArtAt(int32_t art, int32_t x, int32_t y);
    void CopyNonZero(const uint16_t* pixels, int32_t w, int32_t h, int32_t x, int32_t y, bool widen);
    // The part of a w x h rectangle at (x, y) inside the frame, as a scratch rectangle; false
    // when nothing of it lies inside.
    bool VisiblePart(int32_t x, int32_t y, int32_t w, int32_t h, KVRect& part) const;
    // The same, not cut to a changed rectangle.
    bool FramePart(int32_t x, int32_t y, int32_t w, int32_t h, KVRect& part) const;
    // The pressed element and the focused entry (set by the elements' Press and Release).
    GenericGumpElement* pressedElement = nullptr;
    GenericGumpElement* focusedEntry = nullptr;

    int32_t currentPage = 1;
    int32_t pressed = 0;
    int32_t pressX = 0, pressY = 0;
    int32_t movable = 1;
    int32_t disposable = 1;
    int32_t closable = 1;
    uint32_t serial = 0;
    int32_t typeId = 0;
    GenericGumpElement* elements = nullptr;

private:
    void parse(const char* layout, const std::vector<std::u16string>& strings);
    void block(const char* text, size_t length, const std::vector<std::u16string>& strings);
    // Appends to the running group's list (found once per group block), or the top level.
    GenericGumpElement* append(GenericGumpElement* element, int32_t group);
    void setRunningGroup(int32_t number);
    void deleteTree();
    void collect(std::vector<GenericGumpElement*>& drawn, int32_t& w, int32_t& h);
    bool buildReply(int32_t button, PacketBuffer& packet) const;

    int32_t m_page = 0;
    int32_t m_group = 0;
    GenericGumpElement* m_groupNode = nullptr;
    GenericGumpElement* m_groupTail = nullptr;
    GenericGumpElement* m_topTail = nullptr;
    bool m_depthReported = false;
    // While set, drawing is cut to the changed rectangle.
    KVRect m_clip;
    bool m_clipping = false;
};
