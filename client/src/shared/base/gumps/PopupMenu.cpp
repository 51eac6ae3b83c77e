/*
 * Shows a menu as a stack of open levels, the root first and each submenu after its parent, all
 * painted into one bitmap. The pointer handlers search the stack from the deepest level back and
 * pass the row they find to highlight or activate, while keys work on the deepest level. Both
 * change m_levels and then render the whole picture again. A choice, Escape or a press off the
 * rows ends in Finish, which closes the gump before it calls the callback. Levels point into
 * m_items, so that tree must stay unchanged while the menu lives.
 */
#include "gumps/PopupMenu.h"

#include <algorithm>
#include <memory>

#include "app/UnicodeString.h"
#include "gumps/Bitmap16.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/mouse.h"

namespace {

// Keys from here up are not characters: HandleKey matches the few it knows by exact value and
// drops the rest, so they don't reach the key letter search.
constexpr int32_t KEY_SPECIAL = 0xE000;

// Folds ASCII letters only; an accented key letter must be typed in the same case.
char16_t folded(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; }

// The widest label plus PAD on both sides and the ARROW column, which is reserved even when no row
// has a submenu: a widest label of 50 gives 50 + 12 + 14 = 76.
int32_t levelWidth(const std::vector<PopupMenuItem>& items) {
    int32_t widest = 0;
    for (const PopupMenuItem& item : items) {
        if (item.isSeparator()) continue;
        const std::u16string label = PopupMenuLabel(item.text, nullptr);
        widest = std::max(widest, int32_t(UnicodeStringWidth(label.c_str())));
    }
    return widest + 2 * CPopupMenuGump::PAD + CPopupMenuGump::ARROW;
}

int32_t rowHeight(const PopupMenuItem& item) {
    return item.isSeparator() ? CPopupMenuGump::SEPARATOR_HEIGHT : CPopupMenuGump::ROW_HEIGHT;
}

// Right and bottom are exclusive, and the rectangle is clipped to the bitmap, so a part that lies
// outside is not written.
void fillRect(Bitmap16& b, const KVRect& r, uint16_t colour) {
    for (int32_t y = std::max(r.top, 0); y < std::min<int32_t>(r.bottom, b.height); ++y)
        for (int32_t x = std::max(r.left, 0); x < std::min<int32_t>(r.right, b.width); ++x)
            b.pixels[size_t(y) * b.width + size_t(x)] = colour;
}

}  // namespace

// "S&ave" gives "Save" with key 1. A doubled "&&" gives one plain "&", and an "&" at the very end
// stays as text because nothing follows it. Only the first marked letter becomes the key; later
// marks are dropped from the text just the same.
std::u16string PopupMenuLabel(const std::string& text, int* keyIndex) {
    // One slot more than the text, so that the loop below finds a closing zero.
    std::vector<char16_t> wide(text.size() + 1);
    UnicodeFromAnsi(wide.data(), text.c_str(), int(wide.size()));
    std::u16string out;
    int key = -1;
    for (size_t i = 0; wide[i]; ++i) {
        if (wide[i] == u'&' && wide[i + 1]) {
            ++i;
            if (wide[i] != u'&' && key < 0) key = int(out.size());
        }
        out += wide[i];
    }
    if (keyIndex) *keyIndex = key;
    return out;
}

CPopupMenuGump::CPopupMenuGump(std::vector<PopupMenuItem> items, int32_t px, int32_t py,
                               std::function<void(int)> chosen)
    : m_items(std::move(items)), m_chosen(std::move(chosen)) {
    nameTag = "popup menu";
    x = px;
    y = py;
    allocateFrames(1);
    LoadUnicodeFontIfPresent();
    // Needs the frame slot and the font from the lines above, because opening a level measures its
    // labels and draws at once.
    openLevel(&m_items, 0, 0);
}

void CPopupMenuGump::openLevel(const std::vector<PopupMenuItem>* items, int32_t lx, int32_t ly) {
    // The 2 is the one-pixel edge above and below: two items and a separator give 2 + 18 + 18 + 7
    // = 45.
    int32_t h = 2;
    for (const PopupMenuItem& item : *items) h += rowHeight(item);
    m_levels.push_back(Level{items, KVRect{lx, ly, lx + levelWidth(*items), ly + h}, -1});
    render();
}

// Adds up the heights of the rows before it, since separators are lower than items: in a level at
// top 0, the row after an item and a separator starts at 1 + 18 + 7 = 26. A row past the end gives
// an empty rectangle. A negative row must not be passed, as the index is checked only against the
// upper end.
KVRect CPopupMenuGump::RowRect(const Level& level, int row) const {
    int32_t top = level.rect.top + 1;
    for (int i = 0; i < row && i < int(level.items->size()); ++i) top += rowHeight((*level.items)[size_t(i)]);
    const int32_t h = row < int(level.items->size()) ? rowHeight((*level.items)[size_t(row)]) : 0;
    return KVRect{level.rect.left + 1, top, level.rect.right - 1, top + h};
}

// Inside the level only the height is compared with the rows, so the left and right edge pixels
// belong to the row beside them, while the top and bottom edge lines give -1.
int CPopupMenuGump::RowAt(const Level& level, int32_t px, int32_t py) const {
    if (px < level.rect.left || px >= level.rect.right || py < level.rect.top || py >= level.rect.bottom) return -1;
    for (int i = 0; i < int(level.items->size()); ++i) {
        const KVRect r = RowRect(level, i);
        if (py >= r.top && py < r.bottom) return i;
    }
    return -1;
}

// Tests the levels one by one, since the bitmap spans them all and has areas beside the shorter
// ones that belong to no level.
bool CPopupMenuGump::IsPointInside(int32_t px, int32_t py) {
    for (const Level& level : m_levels)
        if (px >= level.rect.left && px < level.rect.right && py >= level.rect.top && py < level.rect.bottom)
            return true;
    return false;
}

void CPopupMenuGump::render() {
    int32_t w = 1, h = 1;
    for (const Level& level : m_levels) {
        w = std::max(w, level.rect.right);
        h = std::max(h, level.rect.bottom);
    }
    // Rounds the width up to a multiple of 8: 121 becomes 128.
    w = (w + 7) & ~7;
    auto b = std::make_unique<Bitmap16>(uint16_t(w), uint16_t(h));
    for (const Level& level : m_levels) {
        fillRect(*b, level.rect, EDGE);
        fillRect(*b, KVRect{level.rect.left + 1, level.rect.top + 1, level.rect.right - 1, level.rect.bottom - 1}, BACK);
        for (int i = 0; i < int(level.items->size()); ++i) {
            const PopupMenuItem& item = (*level.items)[size_t(i)];
            const KVRect r = RowRect(level, i);
            if (item.isSeparator()) {
                const int32_t mid = (r.top + r.bottom) / 2;
                fillRect(*b, KVRect{r.left + 2, mid, r.right - 2, mid + 1}, GREY);
                continue;
            }
            // A disabled row can be the highlighted one but gets no bar.
            const bool lit = i == level.highlighted && item.enabled;
            if (lit) fillRect(*b, r, BAR);
            const uint16_t ink = !item.enabled ? GREY : lit ? BAR_INK : INK;
            int key = -1;
            const std::u16string label = PopupMenuLabel(item.text, &key);
            UnicodeDrawString(b->data(), b->width, label.c_str(), r.left + PAD, r.top, ink, r);
            if (key >= 0) {
                const int32_t kx = r.left + PAD + UnicodeSubstringWidth(key, label.c_str());
                // At least one pixel, so that a key letter without a width still shows its mark.
                const int32_t kw = std::max(UnicodeCharWidth(label[size_t(key)]), 1);
                fillRect(*b, KVRect{kx, r.bottom - 2, kx + kw, r.bottom - 1}, ink);
            }
            if (!item.children.empty()) {
                // A small arrow pointing to the submenu.
                const int32_t ax = r.right - ARROW + 4, ay = (r.top + r.bottom) / 2;
                // Four columns, 7, 5, 3 and 1 pixels high, narrow to the right around the middle
                // of the row.
                for (int32_t k = 0; k < 4; ++k) fillRect(*b, KVRect{ax + k, ay - 3 + k, ax + k + 1, ay + 4 - k}, ink);
            }
        }
    }
    width = b->width;
    height = b->height;
    stride = b->width;
    setFrame(0, std::move(b));
}

// Cuts the stack back to this level first, so a submenu opened from another row goes away. A row
// of -1 leaves the level without a highlight.
void CPopupMenuGump::highlight(size_t levelIndex, int row) {
    if (levelIndex >= m_levels.size()) return;
    m_levels.resize(levelIndex + 1);
    Level& level = m_levels[levelIndex];
    level.highlighted = row;
    const PopupMenuItem* item = row >= 0 && row < int(level.items->size()) ? &(*level.items)[size_t(row)] : nullptr;
    if (item && item->enabled && !item->children.empty()) {
        const KVRect r = RowRect(level, row);
        // Starting on the parent's right edge pixel and one pixel above the row makes the two
        // levels share an edge and puts the submenu's first row level with the row that opened it.
        // The call can move the storage of m_levels, so the level reference must not be used after
        // it.
        openLevel(&item->children, level.rect.right - 1, r.top - 1);
        return;
    }
    render();
}

void CPopupMenuGump::activate(size_t levelIndex, int row) {
    if (levelIndex >= m_levels.size()) return;
    const Level& level = m_levels[levelIndex];
    if (row < 0 || row >= int(level.items->size())) return;
    const PopupMenuItem& item = (*level.items)[size_t(row)];
    if (item.isSeparator() || !item.enabled) return;
    if (!item.children.empty()) {
        highlight(levelIndex, row);
        // There is a further level only when highlight opened one; lighting its first row lets the
        // arrow keys go on from there.
        if (m_levels.size() > levelIndex + 1) m_levels.back().highlighted = 0;
        render();
        return;
    }
    Finish(item.id);
}

// Acts once however often it is called, so the callback can't run twice.
void CPopupMenuGump::Finish(int id) {
    if (m_done) return;
    m_done = true;
    const GumpRef self(this);
    MouseManager::ReleaseCapture(this);
    if (CGumpManager::inputFocusGump.is(this)) CGumpManager::inputFocusGump.reset();
    // Taken out of the menu before Close, so that the call at the end needs no member of a closed
    // gump.
    std::function<void(int)> chosen = std::move(m_chosen);
    Close();
    if (id && chosen) chosen(id);
}

// Looks at the deepest level first because a submenu overlaps its parent by a pixel. Off the rows,
// the highlight and the open submenus stay as they are. A row already highlighted is left alone,
// as highlighting it again would close the levels after it.
void CPopupMenuGump::HandleMouseMove(int32_t px, int32_t py) {
    for (size_t i = m_levels.size(); i-- > 0;) {
        const int row = RowAt(m_levels[i], px, py);
        if (row < 0) continue;
        if (m_levels[i].highlighted != row) highlight(i, row);
        return;
    }
}

// A press opens submenus but chooses nothing; the choice comes with the release, so the pointer
// can still be dragged to another row. A press on no row ends the menu.
void CPopupMenuGump::HandleLButtonDown(int32_t px, int32_t py) {
    for (size_t i = m_levels.size(); i-- > 0;) {
        const int row = RowAt(m_levels[i], px, py);
        if (row < 0) continue;
        const PopupMenuItem& item = (*m_levels[i].items)[size_t(row)];
        if (!item.children.empty()) highlight(i, row);
        MouseManager::SetCapture(this);
        return;
    }
    Finish(0);
}

void CPopupMenuGump::HandleRButtonDown(int32_t px, int32_t py) {
    if (!IsPointInside(px, py)) Finish(0);
}

// A release over a row without children goes to activate, which ignores separators and disabled
// items. On a submenu row or off the rows the menu stays open and takes the capture again.
void CPopupMenuGump::HandleLButtonUp(int32_t px, int32_t py) {
    for (size_t i = m_levels.size(); i-- > 0;) {
        const int row = RowAt(m_levels[i], px, py);
        if (row < 0) continue;
        const PopupMenuItem& item = (*m_levels[i].items)[size_t(row)];
        if (item.children.empty()) {
            activate(i, row);
            return;
        }
        break;
    }
    // The menu keeps the mouse until an item is chosen or a press falls outside it.
    if (!m_done) MouseManager::SetCapture(this);
}

void CPopupMenuGump::HandleKey(int32_t key) {
    if (m_levels.empty()) return;
    const size_t last = m_levels.size() - 1;
    Level& level = m_levels[last];
    const int count = int(level.items->size());
    if (key == 27) {
        Finish(0);
        return;
    }
    // Moves with wrap-around to the next row that can be chosen: in a level of 4, a step down from
    // row 3 gives (3 + 1 + 4) % 4 = 0. It makes at most count moves, so a level without such a row
    // ends the loop too.
    auto step = [&](int direction) {
        int row = level.highlighted;
        for (int n = 0; n < count; ++n) {
            row = (row + direction + count) % count;
            const PopupMenuItem& item = (*level.items)[size_t(row)];
            if (!item.isSeparator() && item.enabled) break;
        }
        level.highlighted = row;
        m_levels.resize(last + 1);
        render();
    };
    if (key == KEY_SPECIAL + 0x28) return step(1);
    if (key == KEY_SPECIAL + 0x26) return step(-1);
    // Closes the deepest submenu and keeps the parent's highlight; the root level stays open.
    if (key == KEY_SPECIAL + 0x25) {
        if (last > 0) {
            m_levels.pop_back();
            render();
        }
        return;
    }
    // With nothing highlighted the row is -1, which activate ignores.
    if (key == 13 || key == KEY_SPECIAL + 0x27) return activate(last, level.highlighted);
    if (key <= 0 || key >= KEY_SPECIAL) return;
    for (int i = 0; i < count; ++i) {
        int k = -1;
        const std::u16string label = PopupMenuLabel((*level.items)[size_t(i)].text, &k);
        // The first row with the letter takes the key, even when it is disabled and activate then
        // does nothing. Separators have no key letter and are passed over.
        if (k >= 0 && folded(label[size_t(k)]) == folded(char16_t(key))) return activate(last, i);
    }
}

// The capture and the input focus taken here are given back in Finish.
CPopupMenuGump* OpenPopupMenu(std::vector<PopupMenuItem> items, int32_t px, int32_t py,
                              std::function<void(int)> chosen) {
    auto* menu = new CPopupMenuGump(std::move(items), px, py, std::move(chosen));
    menu->Attach(nullptr);
    MouseManager::SetCapture(menu);
    CGumpManager::ReleaseInputFocus();
    CGumpManager::SetInputFocus(menu);
    return menu;
}
