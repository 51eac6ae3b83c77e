// The vendor windows: the shop list (CShopGump) of what a vendor sells, or of what it buys from
// the player, and below it the bill (CBillGump) with the chosen amounts, their prices, the total
// and the player's gold. The two move, rise and close together. The order itself (ShopOrder)
// is a class of its own: its lines, the amount rules, the step of repeated changes and the total,
// which tests drive without any window.
//
// Goods for sale are the contents of the vendor's two containers worn in layers 26 (goods in
// stock: an item's amount is the stock) and 27 (single pieces); each item's price and name come
// from its price list (the vendor's 0x74). Order lines keep the item's serial and find the item
// through the object store each time, so a good that went while an order was on its way is
// left out of the drawing, the total and the order until its line is removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gumps/gumps.h"

class CBillGump;
class CThumbGump;

// One entry of a vendor's list of what it buys from the player (the vendor's 0x9E).
struct SellEntry {
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint16_t hue = 0;
    uint16_t amount = 0;
    uint16_t price = 0;
    std::string name;
};

// The goods containers' layers.
namespace ShopLayer {
constexpr uint8_t STOCK = 26;
constexpr uint8_t SINGLE = 27;
}  // namespace ShopLayer

// One line of an order, in choice order: the layer and item serial (purchase), or the offered
// record's index and serial (sale), and the chosen amount (1 to 999).
struct OrderLine {
    uint8_t layer = 0;
    uint32_t serial = 0;
    int32_t offer = -1;
    uint16_t amount = 0;
};

class ShopOrder {
public:
    static constexpr int32_t MAX_AMOUNT = 999;
    static constexpr int32_t MAX_COUNTER = 100;

    // A purchase from the vendor (its goods containers looked up by serial each time), or a sale
    // of the offered records.
    explicit ShopOrder(uint32_t vendorSerial);
    ShopOrder(uint32_t vendorSerial, std::vector<SellEntry> offers);

    bool sale() const { return m_sale; }
    uint32_t vendorSerial() const { return m_vendor; }
    const std::vector<OrderLine>& lines() const { return m_lines; }
    const std::vector<SellEntry>& offers() const { return m_offers; }
    // The bill's first shown line (an index into lines(); 0 when there are none).
    int32_t firstShown = 0;

    // The step of a repeated change: the counter grows by one (to at most 100) and the step is 1
    // while it is below 10, 2 below 20, 5 below 50, else 10.
    static int32_t NextStep(int32_t& counter);

    // The vendor's container of a layer; null when the vendor or the container is missing.
    CContainerObj* Container(uint8_t layer) const;
    // The purchase line's item while it is still in its layer's container; null once gone.
    CItemObj* ItemOf(const OrderLine& line) const;
    // The line is still backed by its item (purchase) or offered record (sale).
    bool Live(const OrderLine& line) const;
    // What a line costs a piece and what it is called on the bill.
    uint32_t UnitPrice(const OrderLine& line) const;
    std::string LineName(const OrderLine& line) const;

    // The order rules. Both return true when the order changed.
    bool ChangeBuyAmount(uint8_t layer, uint32_t serial, int32_t change);
    bool ChangeSellAmount(int32_t index, int32_t change);
    // The amount on the order of a purchase item / an offered record (0 for none).
    int32_t AmountOf(uint32_t serial) const;
    int32_t AmountOfOffer(int32_t index) const;
    // The line of a serial; -1 for none.
    int32_t Find(uint32_t serial) const;
    // Every line removed.
    void Clear();
    // Sum of amount x unit price over the live lines, in 64 bits.
    int64_t ComputeTotal() const;

    // A notice of a changed or gone purchase item: the line follows the stock, or goes with its
    // item, and every other line whose item is gone goes too. Returns the lines to tell the
    // player ("%s dropped to quantity (%d).", "Item removed from shopping list.").
    std::vector<std::string> ItemAmountChanged(uint32_t serial);
    // Removes the lines whose item or offered record is gone; the number removed.
    int32_t RemoveGone();

private:
    void removeLine(size_t index);

    uint32_t m_vendor = 0;
    bool m_sale = false;
    std::vector<SellEntry> m_offers;
    std::vector<OrderLine> m_lines;
};

class ArtRecord;
// Draws an item picture into the bitmap inside the clip, hued when the hue word names one.
void drawItemArt(const ArtRecord* art, uint16_t hue, Bitmap16& bitmap, const KVRect& clip, int32_t x, int32_t y);

// The shop list (gump 48 for a purchase; a sale window from the vendor's 0x9E).
class CShopGump : public CGump {
public:
    // List area of the window.
    static constexpr int32_t LIST_LEFT = 30, LIST_TOP = 58, LIST_RIGHT = 228, LIST_BOTTOM = 236;
    static constexpr int32_t PURCHASE_ART = 2160, SALE_ART = 2162;
    static constexpr int32_t THUMB_ART = 2088, SEPARATOR_ART = 57;
    static constexpr int32_t FONT = 9, HUE_SELECTED = 33, HUE_OTHER = 543;
    // The bill stands this far right of and below the shop.
    static constexpr int32_t BILL_DX = 170, BILL_DY = 214;

    CShopGump(int32_t x, int32_t y, CObj* vendor);
    CShopGump(int32_t x, int32_t y, CObj* vendor, int32_t count, const std::vector<SellEntry>& entries);
    ~CShopGump() override;

    bool IsShopGump() const override { return true; }
    bool IsDropTarget() const override { return true; }

    // One entry of the list as shown: a purchase item (layer and serial) or an offered record.
    struct Entry {
        uint8_t layer = 0;
        uint32_t serial = 0;
        int32_t offer = -1;
    };
    // The entries in list order: the layer-26 items, then the layer-27 items (a missing
    // container counts as empty), or the offered records.
    std::vector<Entry> Entries() const;
    // The index of the first shown and of the selected entry in Entries(); -1 for none.
    int32_t FirstShownIndex() const;
    int32_t SelectedIndex() const;

    void DrawItemList();
    void ItemAmountChanged(uint32_t serial);
    void ChangeBuyAmount(uint8_t layer, uint32_t serial, int32_t change);
    void ChangeSellAmount(int32_t index, int32_t change);
    void IncreaseAmount();
    void ScrollUp();
    void ScrollDown();
    void SendOrder();
    // The bill's list again (the player's gold changed).
    void RedrawBill();
    // The server's refresh after an order (0x3B flag 1): changes pass again, lines of goods that
    // went meanwhile go, and both lists are drawn again.
    void Refresh();

    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;

    CBillGump* bill() const;
    // The entry's height as drawn and hit: the largest of 44, its art's height and its text's
    // height wrapped at 100 pixels.
    int32_t EntryHeight(const Entry& e) const;
    // The text of an entry ("%s at %dgp") and the amount still to be had.
    std::string EntryText(const Entry& e) const;
    int32_t EntryAvailable(const Entry& e) const;

    ShopOrder order;
    bool selling = false;
    int32_t count = 0;
    std::vector<SellEntry> entries;
    // The first shown and the selected entry.
    Entry firstShown, selected;
    // The last press hit an entry.
    bool entryPressed = false;
    // Set while an order is on its way and while the window goes: changed goods pass it by, and
    // the order does not change until the server's refresh.
    bool noUpdate = false;
    // The player's gold (a purchase bill shows it), all 32 bits; a window opens with the gold of
    // the player's last status, which comes before the window.
    uint32_t gold = 0;
    static uint32_t playerGold;
    GumpRef thumb;
    GumpRef companion;

protected:
    void CloseSteps() override;

private:
    void build(int32_t art);
    bool entryAt(int32_t px, int32_t py, Entry& hit) const;
    void setThumb();
    void placeBill();
    const class ArtRecord* entryArt(const Entry& e) const;
    int32_t m_art = PURCHASE_ART;
    // The background art, decoded once.
    Bitmap16 m_background;
    int32_t m_pressX = 0, m_pressY = 0;
    uint32_t m_vendorSerial = 0;
};

// The bill beside a shop.
class CBillGump : public CGump {
public:
    static constexpr int32_t LIST_LEFT = 32, LIST_TOP = 66, LIST_RIGHT = 228, LIST_BOTTOM = 156;
    static constexpr int32_t PURCHASE_ART = 2161, SALE_ART = 2163;
    static constexpr int32_t PLUS_ART = 55, MINUS_ART = 56;
    static constexpr int32_t LINE_PITCH = 28;
    static constexpr int32_t FONT = 9, HUE = 543, TOTAL_HUE = 902;
    static constexpr int32_t SIGNATURE_FONT = 5, SIGNATURE_X = 72, SIGNATURE_Y = 194, SIGNATURE_MOST = 124;
    static constexpr int32_t SIGNATURE_STEP = 6;

    CBillGump(int32_t x, int32_t y, CShopGump* shop, bool sale);

    bool IsBillGump() const override { return true; }

    void ComputeTotal();
    void DrawList();
    void UpdateLineButtons();
    // One step of the signature (the bill's per-frame update while signing).
    void DrawSignature();
    void Sign();
    void ClearOrder();
    void IncreaseLine(uint32_t serial);
    void DecreaseLine(uint32_t serial);
    void ScrollUp();
    void ScrollDown();

    void Update() override;
    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    void HandleScroll(int32_t position, int32_t range, CGump* thumb) override;

    CShopGump* shop() const;
    // The plus and minus buttons of a line on view; null when it has none.
    CGump* PlusButton(uint32_t serial) const;
    CGump* MinusButton(uint32_t serial) const;

    bool selling = false;
    GumpRef shopRef;
    int64_t total = 0;
    GumpRef thumb;
    bool signing = false;
    int32_t signatureWidth = 0;
    bool pressedOnList = false;

protected:
    void CloseSteps() override;

private:
    struct LineButtons {
        uint32_t serial = 0;
        GumpRef plus, minus;
    };
    void changeLine(uint32_t serial, int32_t sign);
    std::vector<LineButtons> m_buttons;
    int32_t m_art = PURCHASE_ART;
    Bitmap16 m_background;
};

// The world model's notices of changed goods reach the vendor windows of the goods' owner.
void ConnectShopWorldLinks();
