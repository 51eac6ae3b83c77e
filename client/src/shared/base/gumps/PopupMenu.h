// A popup menu of our own: rows in the unicode font on a plain frame at the pointer, submenus
// opening beside their rows, separators, and "&" letters drawn underlined and taken as keys.
// The chosen item's id goes to the callback once; Escape or a press outside every open level
// chooses nothing. The menu holds the mouse capture and the input focus while it is open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gumps/gumps.h"

struct PopupMenuItem {
    std::string text;  // "&" before the item's key letter
    int id = 0;        // 0 for a separator or a submenu
    bool enabled = true;
    std::vector<PopupMenuItem> children;  // a submenu when not empty

    PopupMenuItem() = default;
    PopupMenuItem(std::string t, int i) : text(std::move(t)), id(i) {}
    static PopupMenuItem separator() { return PopupMenuItem(); }
    static PopupMenuItem submenu(std::string t, std::vector<PopupMenuItem> items) {
        PopupMenuItem m(std::move(t), 0);
        m.children = std::move(items);
        return m;
    }
    bool isSeparator() const { return text.empty(); }
};

// The text without its "&" marks, and the index of the key letter in it (-1 for none).
std::u16string PopupMenuLabel(const std::string& text, int* keyIndex);

class CPopupMenuGump : public CGump {
public:
    static constexpr int32_t ROW_HEIGHT = 18, SEPARATOR_HEIGHT = 7, PAD = 6, ARROW = 14;
    static constexpr uint16_t BACK = 0x6318, EDGE = 0x1084, INK = 0x0421, GREY = 0x4210, BAR = 0x0D5A,
                              BAR_INK = 0x7FFF;

    CPopupMenuGump(std::vector<PopupMenuItem> items, int32_t x, int32_t y, std::function<void(int)> chosen);

    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonDown(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t, int32_t) override {}
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override { HandleMouseMove(x, y); }
    void HandleKey(int32_t key) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    bool IsClosable() const override { return true; }

    // An open level: its items, its place in the gump and the highlighted row (-1 none).
    struct Level {
        const std::vector<PopupMenuItem>* items;
        KVRect rect;
        int highlighted = -1;
    };
    const std::vector<Level>& levels() const { return m_levels; }
    // The row of the level at the gump point, -1 for none (separators count as rows).
    int RowAt(const Level& level, int32_t px, int32_t py) const;
    // The rectangle of a row of a level, in gump coordinates.
    KVRect RowRect(const Level& level, int row) const;
    // Ends the menu: the id (0 for nothing) goes to the callback.
    void Finish(int id);

private:
    void openLevel(const std::vector<PopupMenuItem>* items, int32_t lx, int32_t ly);
    // Highlights a row of a level; a submenu row opens its submenu beside it, others close
    // the levels after it.
    void highlight(size_t level, int row);
    // The row's action: a submenu opens, an item is chosen.
    void activate(size_t level, int row);
    void render();

    std::vector<PopupMenuItem> m_items;
    std::vector<Level> m_levels;
    std::function<void(int)> m_chosen;
    bool m_done = false;
};

// Opens a menu at the screen point; chosen receives the item's id, or nothing when none is chosen.
CPopupMenuGump* OpenPopupMenu(std::vector<PopupMenuItem> items, int32_t x, int32_t y, std::function<void(int)> chosen);
