/*
 * Runs a vendor's shop as two joined windows, a list of goods and a bill, for buying or for
 * selling. Both work on one ShopOrder owned by the list window: a changed amount goes through that
 * window into the order, and the bill then recomputes its total and redraws. Signing the bill
 * plays the signature step by step and then sends the order, which raises noUpdate and blocks
 * further changes until Refresh. Every redraw starts from a cached background, so a window always
 * draws its whole content again. Closing either window closes the other.
 */
#include "windows/ShopGump.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/multcli.h"
#include "frontend/WindowCallbacks.h"
#include "gumps/Bitmap16.h"
#include "gumps/Controls.h"
#include "gumps/FontManager.h"
#include "gumps/TextManager.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "world/SkipDrawHandler.h"
#include "world/WorldLinks.h"
#include "world/objects.h"

namespace {

// Entries and their separators as the list draws and hits them.
constexpr int32_t ENTRY_MIN_HEIGHT = 44;
constexpr int32_t SEPARATOR_HEIGHT = 18;
// EntryHeight measures the text at this same width, so an entry is as tall as its wrapped name
// needs.
constexpr int32_t TEXT_WRAP = 100;
constexpr int32_t TEXT_X = 50;

// Gives 0 for no object or one that is not dynamic, so the cast is made only on an item.
uint32_t serialOfObj(const CObj* obj) {
    return obj && obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0;
}

// "%s at %dgp": an entry of the shop list.
std::string entryText(const std::string& name, long long price) {
    char text[320];
    // A name that fills the buffer is cut, and the price after it lost, rather than written past
    // the end.
    std::snprintf(text, sizeof text, "%s at %lldgp", name.c_str(), price);
    return text;
}

std::string number(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// The frame bitmap a window draws into, made the size of its art, with its background art
// laid in: the art is decoded once into the kept copy, and every redraw starts from that copy.
Bitmap16* startFrame(CGump& g, int32_t art, Bitmap16& background) {
    Bitmap16* b = g.frame(0);
    // The bitmap is as wide as the stride, not the width: a width of 253 has a stride of 256. The
    // drawing code uses the bitmap's width as its row length.
    const int32_t pitch = g.stride > 0 ? g.stride : g.width;
    if (pitch <= 0 || g.height <= 0) return nullptr;
    if (!b || b->width != pitch || b->height != g.height) {
        g.setFrame(0, std::make_unique<Bitmap16>(uint16_t(pitch), uint16_t(g.height)));
        b = g.frame(0);
    }
    // Only a change of size refills the cache, so one cache must serve one piece of art; each
    // window here keeps its own.
    if (background.width != b->width || background.height != b->height) {
        background = Bitmap16(b->width, b->height);
        DrawGumpArt(CopySpan, art, 0, 0, background.data(), background.width, background.height);
    }
    // Copying the whole picture wipes what the last redraw left, old amounts and selection
    // included.
    b->pixels = background.pixels;
    return b;
}

// Callers add this to the top edge of a text to get the y that Drawstring is given.
int32_t textAscent(int font, const char* text) {
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(font, text, &w, &h, &baseline);
    return baseline;
}

void sendOn(PacketBuffer& packet) {
    // A packet that outgrew its buffer is not sent at all, so the server never gets half an order.
    if (!packet.overflowed()) CClientSock::SendPacket(CApp::gameConnection, packet);
}

}  // namespace

// Draws through the global draw target and hue index. Both are put back afterwards, since other
// drawing code shares them; a new return path between the two target calls would have to restore
// them too.
void drawItemArt(const ArtRecord* art, uint16_t hue, Bitmap16& bitmap, const KVRect& clip, int32_t x, int32_t y) {
    if (!art) return;
    const DrawTarget saved = GetDrawTarget();
    SetDrawTarget(DrawTarget{bitmap.data(), 0, bitmap.width, bitmap.width, bitmap.height});
    // Only the low 14 bits choose the hue. 0 means undyed and takes the plain copy below; hue 1
    // uses index 0, hue 2 index 1 and so on.
    const uint16_t h = NormalizeHue(hue) & 0x3FFF;
    if (h) {
        const int32_t before = GetCurrentHueIndex();
        SetCurrentHueIndex(int32_t(h) - 1);
        DrawRleArtClipped(HueRun, art, clip, x, y);
        SetCurrentHueIndex(before);
    } else {
        DrawRleArtClipped(CopyPixels16, art, clip, x, y);
    }
    SetDrawTarget(saved);
}

// ---- The order ----

ShopOrder::ShopOrder(uint32_t vendorSerial) : m_vendor(vendorSerial) {}

// A sale keeps its own copy of the offers. Its lines point into that copy by index, so the offers
// must keep their places while lines exist.
ShopOrder::ShopOrder(uint32_t vendorSerial, std::vector<SellEntry> offers)
    : m_vendor(vendorSerial), m_sale(true), m_offers(std::move(offers)) {}

// Speeds up a repeated press. The caller keeps the counter: values 1 to 9 give a step of 1, 10 to
// 19 a step of 2, 20 to 49 a step of 5 and higher ones 10. MAX_COUNTER stops it from growing
// without end.
int32_t ShopOrder::NextStep(int32_t& counter) {
    counter = std::min(counter + 1, MAX_COUNTER);
    if (counter < 10) return 1;
    if (counter < 20) return 2;
    if (counter < 50) return 5;
    return 10;
}

// Looks the vendor up by serial at every call instead of keeping a pointer. The result is null
// when the vendor is not found, is no container itself, or has no container on that layer.
CContainerObj* ShopOrder::Container(uint8_t layer) const {
    CItemObj* vendor = CObjectManager::FindObject(m_vendor);
    if (!vendor || !vendor->IsContainer()) return nullptr;
    CItemObj* c = static_cast<CContainerObj*>(vendor)->Equipment(layer);
    return c && c->IsContainer() ? static_cast<CContainerObj*>(c) : nullptr;
}

// An item counts only while it lies directly in the vendor's container of the line's layer. One
// that was moved elsewhere gives null even though it still exists.
CItemObj* ShopOrder::ItemOf(const OrderLine& line) const {
    if (m_sale) return nullptr;
    CItemObj* item = CObjectManager::FindObject(line.serial);
    const CContainerObj* holder = Container(line.layer);
    return item && holder && item->owner == holder ? item : nullptr;
}

// The one test of whether a line still stands: a valid offer index for a sale, an item still in
// its place for a purchase. The total, the bill, the sent order and RemoveGone all rely on it.
bool ShopOrder::Live(const OrderLine& line) const {
    if (m_sale) return line.offer >= 0 && size_t(line.offer) < m_offers.size();
    return ItemOf(line) != nullptr;
}

// A dead line, or an item without a price list, costs 0.
uint32_t ShopOrder::UnitPrice(const OrderLine& line) const {
    if (m_sale) return Live(line) ? m_offers[size_t(line.offer)].price : 0;
    const CItemObj* item = ItemOf(line);
    return item && item->priceList ? item->priceList->price : 0;
}

std::string ShopOrder::LineName(const OrderLine& line) const {
    if (m_sale) return Live(line) ? m_offers[size_t(line.offer)].name : std::string();
    const CItemObj* item = ItemOf(line);
    if (!item) return {};
    // The name from the vendor's price list wins over the item's own; an empty one falls back to
    // GetName.
    return item->priceList && !item->priceList->name.empty() ? item->priceList->name : item->GetName();
}

// ChangeBuyAmount searches here before it adds a line, which keeps a purchase to one line per
// serial.
int32_t ShopOrder::Find(uint32_t serial) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].serial == serial) return int32_t(i);
    return -1;
}

int32_t ShopOrder::AmountOf(uint32_t serial) const {
    const int32_t i = Find(serial);
    return i < 0 ? 0 : m_lines[size_t(i)].amount;
}

// Sale lines are matched by offer index, not by serial as in AmountOf.
int32_t ShopOrder::AmountOfOffer(int32_t index) const {
    for (const OrderLine& l : m_lines)
        if (l.offer == index) return l.amount;
    return 0;
}

void ShopOrder::removeLine(size_t index) {
    if (index >= m_lines.size()) return;
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(index));
    // The first shown line: the next takes its place, or the previous one when it was last.
    const int32_t i = int32_t(index);
    if (i < firstShown || (i == firstShown && i >= int32_t(m_lines.size()))) --firstShown;
    // Removing the only line brings firstShown to -1 first.
    if (firstShown < 0) firstShown = 0;
}

// Adds change, which may be negative, to a purchase line; the line is created when missing and
// removed when it falls to 0. An item that does not lie in the container of the given layer is
// refused.
bool ShopOrder::ChangeBuyAmount(uint8_t layer, uint32_t serial, int32_t change) {
    if (m_sale) return false;
    CContainerObj* holder = Container(layer);
    CItemObj* item = CObjectManager::FindObject(serial);
    if (!holder || !item || item->owner != holder) return false;
    const int32_t at = Find(serial);
    if (at >= 0) {
        OrderLine& line = m_lines[size_t(at)];
        // Reckoned in 32 bits because the sum can be negative: 3 with a change of -10 is -7, which
        // a uint16_t would turn into 65529.
        int32_t amount = int32_t(line.amount) + change;
        if (layer == ShopLayer::SINGLE) amount = std::min(amount, 1);
        else amount = std::min(amount, int32_t(item->amount));
        // A stock that has run down to 0 ends here too, since the limit above brings the amount to
        // 0 whatever the change was.
        if (amount <= 0) {
            removeLine(size_t(at));
            return true;
        }
        amount = std::min(amount, MAX_AMOUNT);
        const bool changed = amount != line.amount;
        line.amount = uint16_t(amount);
        // A single piece's line stays at 1, and its bill is still drawn again.
        return changed || layer == ShopLayer::SINGLE;
    }
    // Only a positive change opens a new line, so a decrease of something not ordered does
    // nothing. The item's amount matters for stock only, not for single pieces.
    if (change <= 0 || (layer != ShopLayer::SINGLE && item->amount == 0)) return false;
    // A single piece starts at 1 whatever the step. For stock, a step of 5 with 3 pieces left
    // starts the line at 3.
    int32_t amount = layer == ShopLayer::SINGLE ? 1 : std::min(change, int32_t(item->amount));
    amount = std::min(amount, MAX_AMOUNT);
    if (m_lines.empty()) firstShown = 0;
    m_lines.push_back(OrderLine{layer, serial, -1, uint16_t(amount)});
    return true;
}

// Follows the purchase rules, but finds its line by offer index and takes the offer's amount as
// the limit.
bool ShopOrder::ChangeSellAmount(int32_t index, int32_t change) {
    if (!m_sale || index < 0 || size_t(index) >= m_offers.size()) return false;
    const SellEntry& offer = m_offers[size_t(index)];
    for (size_t i = 0; i < m_lines.size(); ++i) {
        OrderLine& line = m_lines[i];
        if (line.offer != index) continue;
        int32_t amount = std::min(int32_t(line.amount) + change, int32_t(offer.amount));
        amount = std::min(amount, MAX_AMOUNT);
        if (amount <= 0) {
            // The reference to the line is invalid once the line is erased, so the method must
            // return without touching it again.
            removeLine(i);
            return true;
        }
        const bool changed = amount != line.amount;
        line.amount = uint16_t(amount);
        return changed;
    }
    if (change <= 0 || offer.amount == 0) return false;
    const int32_t amount = std::min({change, int32_t(offer.amount), MAX_AMOUNT});
    if (m_lines.empty()) firstShown = 0;
    m_lines.push_back(OrderLine{0, offer.serial, index, uint16_t(amount)});
    return true;
}

void ShopOrder::Clear() {
    m_lines.clear();
    firstShown = 0;
}

int64_t ShopOrder::ComputeTotal() const {
    // The sum and each product are 64 bits wide: 60000 pieces at 100000 each make 6000000000, more
    // than 32 bits hold.
    int64_t total = 0;
    for (const OrderLine& l : m_lines)
        if (Live(l)) total += int64_t(l.amount) * int64_t(UnitPrice(l));
    return total;
}

// Fits the order to a changed item and returns the messages for the player. An empty result means
// that no line was changed or removed, and the caller depends on that to skip redrawing the bill.
std::vector<std::string> ShopOrder::ItemAmountChanged(uint32_t serial) {
    std::vector<std::string> told;
    if (m_sale) return told;
    const int32_t at = Find(serial);
    if (at >= 0) {
        OrderLine& line = m_lines[size_t(at)];
        if (const CItemObj* item = ItemOf(line)) {
            // Only a drop below the ordered amount matters. With 10 ordered and 4 left the line
            // falls to 4; with 12 left it stays at 10 and nothing is told.
            if (line.layer == ShopLayer::STOCK && item->amount < line.amount) {
                char text[320];
                std::snprintf(text, sizeof text, "%s dropped to quantity (%d).", item->GetName().c_str(), int(item->amount));
                told.emplace_back(text);
                // A stock of none leaves nothing to buy: the line goes rather than stand at 0.
                if (item->amount == 0) removeLine(size_t(at));
                else line.amount = item->amount;
            }
        } else {
            removeLine(size_t(at));
            told.emplace_back("Item removed from shopping list.");
        }
    }
    // The changed item may not be the only one that went, so all the lines are checked, with one
    // message for each that is removed.
    for (int32_t n = RemoveGone(); n > 0; --n) told.emplace_back("Item removed from shopping list.");
    return told;
}

int32_t ShopOrder::RemoveGone() {
    int32_t removed = 0;
    // Goes from the last line to the first, so erasing one does not shift those still to be
    // checked. Testing before the decrement also ends the loop at once for an empty order.
    for (size_t i = m_lines.size(); i-- > 0;)
        if (!Live(m_lines[i])) {
            removeLine(i);
            ++removed;
        }
    return removed;
}

// ---- The shop list ----

uint32_t CShopGump::playerGold = 0;

// Opens a purchase. The goods are read from the vendor's containers, so there is a first shown and
// selected entry only if these are already filled.
CShopGump::CShopGump(int32_t px, int32_t py, CObj* vendor)
    : CGump(px, py, nullptr, vendor, 1, 0, 0), order(serialOfObj(vendor)), m_vendorSerial(serialOfObj(vendor)) {
    build(PURCHASE_ART);
    const std::vector<Entry> list = Entries();
    if (!list.empty()) firstShown = selected = list.front();
    DrawItemList();
    // The bill comes last because its constructor already reads this window's order and gold to
    // draw itself.
    auto* b = new CBillGump(x + BILL_DX, y + BILL_DY, this, false);
    companion = b;
    b->Attach(nullptr);
}

// Opens a sale. The count n is held between 0 and the size of the list before anything is copied:
// -1 gives no offers, and 50 with a list of three gives three.
CShopGump::CShopGump(int32_t px, int32_t py, CObj* vendor, int32_t n, const std::vector<SellEntry>& list)
    : CGump(px, py, nullptr, vendor, 1, 0, 0),
      order(serialOfObj(vendor),
            std::vector<SellEntry>(list.begin(), list.begin() + std::ptrdiff_t(std::min(size_t(std::max(n, 0)), list.size())))),
      selling(true), m_art(SALE_ART), m_vendorSerial(serialOfObj(vendor)) {
    // The same sequence as in the order, so a place in entries is also the offer index that the
    // order's lines carry.
    entries = order.offers();
    count = int32_t(entries.size());
    build(SALE_ART);
    if (count > 0) {
        firstShown.offer = selected.offer = 0;
        firstShown.serial = selected.serial = entries[0].serial;
    }
    DrawItemList();
    auto* b = new CBillGump(x + BILL_DX, y + BILL_DY, this, true);
    companion = b;
    b->Attach(nullptr);
}

CShopGump::~CShopGump() = default;

void CShopGump::build(int32_t art) {
    nameTag = "shop gump";
    // The bill shows this copy of the purse, taken from the static playerGold when the window
    // opens.
    gold = playerGold;
    m_art = art;
    artId = art;
    GetGumpArtSize(art, &width, &height);
    // Rounds the width up to a multiple of 8; startFrame makes the bitmap this wide.
    stride = (width + 7) & ~7;
    // The vendor's window link points here (its second link when the first is taken).
    if (CObj* v = owner(); v && v->IsDynamic()) {
        auto* item = static_cast<CItemObj*>(v);
        // If both links are taken the window stays unlinked. CloseSteps clears a link only when it
        // holds this window's id.
        if (!item->window) item->window = id();
        else if (!item->secondWindow) item->secondWindow = id();
    }
    auto* t = new CThumbGump(236, 66, 1, 188, this, THUMB_ART);
    t->Attach(this);
    t->SetPosition(0, 1);
    thumb = t;
    (new CButtonGump(232, 48, 251, 61, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); }, 0))->Attach(this);
    (new CButtonGump(234, 192, 252, 206, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollDown(); }, 0))
        ->Attach(this);
}

// Null when the bill is gone, so every use tests it first.
CBillGump* CShopGump::bill() const { return dynamic_cast<CBillGump*>(companion.get()); }

// Built afresh from the vendor's containers at each call, stock before single pieces. Places can
// therefore shift between calls, which is why the top entry and the selection are kept as entries
// and looked up again instead of being stored as indexes.
std::vector<CShopGump::Entry> CShopGump::Entries() const {
    std::vector<Entry> list;
    if (selling) {
        for (size_t i = 0; i < entries.size(); ++i) list.push_back(Entry{0, entries[i].serial, int32_t(i)});
        return list;
    }
    for (uint8_t layer : {ShopLayer::STOCK, ShopLayer::SINGLE})
        if (const CContainerObj* c = order.Container(layer))
            for (CObj* o = c->contents.head; o; o = o->placed.next)
                if (o->IsDynamic()) list.push_back(Entry{layer, static_cast<CItemObj*>(o)->serial(), -1});
    return list;
}

namespace {

// Compares layer, serial and offer together; -1 means that the entry is no longer in the list.
int32_t indexOf(const std::vector<CShopGump::Entry>& list, const CShopGump::Entry& e) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].offer == e.offer && list[i].serial == e.serial && list[i].layer == e.layer) return int32_t(i);
    return -1;
}

}  // namespace

int32_t CShopGump::FirstShownIndex() const { return indexOf(Entries(), firstShown); }
int32_t CShopGump::SelectedIndex() const { return indexOf(Entries(), selected); }

// Null for an offer index out of range or an item that is gone. The list then draws no picture,
// and the entry keeps at least the minimum height.
const ArtRecord* CShopGump::entryArt(const Entry& e) const {
    if (selling) return e.offer >= 0 && size_t(e.offer) < entries.size()
                            ? GetArtCacheItem(ART_ITEM_BASE + entries[size_t(e.offer)].graphic)
                            : nullptr;
    const CItemObj* item = CObjectManager::FindObject(e.serial);
    return item ? item->GetArt() : nullptr;
}

std::string CShopGump::EntryText(const Entry& e) const {
    if (selling) {
        if (e.offer < 0 || size_t(e.offer) >= entries.size()) return {};
        const SellEntry& s = entries[size_t(e.offer)];
        return entryText(s.name, s.price);
    }
    const CItemObj* item = CObjectManager::FindObject(e.serial);
    if (!item) return {};
    // The same choice of name as ShopOrder::LineName makes, so the list and the bill call a good
    // by the same name.
    const std::string name = item->priceList && !item->priceList->name.empty() ? item->priceList->name : item->GetName();
    return entryText(name, item->priceList ? (long long)item->priceList->price : 0LL);
}

// Counts what the order leaves over: 20 in stock with 5 ordered gives 15. A single piece counts as
// 1 whatever amount the item carries.
int32_t CShopGump::EntryAvailable(const Entry& e) const {
    if (selling) {
        if (e.offer < 0 || size_t(e.offer) >= entries.size()) return 0;
        return int32_t(entries[size_t(e.offer)].amount) - order.AmountOfOffer(e.offer);
    }
    const CItemObj* item = CObjectManager::FindObject(e.serial);
    if (!item) return 0;
    const int32_t stock = e.layer == ShopLayer::SINGLE ? 1 : int32_t(item->amount);
    return stock - order.AmountOf(e.serial);
}

// The tallest of the minimum, the art and the wrapped text: art 30 high with a short name gives
// 44, art 60 high gives 60. Drawing and hit testing both step by this value, so it must not differ
// between them.
int32_t CShopGump::EntryHeight(const Entry& e) const {
    const ArtRecord* art = entryArt(e);
    int w = 0, h = 0, baseline = 0;
    const std::string text = EntryText(e);
    FontManager::CalcInfoWrap(FONT, text.c_str(), TEXT_WRAP, &w, &h, &baseline, 0);
    return std::max({ENTRY_MIN_HEIGHT, art ? int32_t(art->height()) : ENTRY_MIN_HEIGHT, int32_t(h)});
}

void CShopGump::DrawItemList() {
    Bitmap16* b = startFrame(*this, m_art, m_background);
    if (!b) return;
    const KVRect clip{LIST_LEFT + 2, LIST_TOP + 2, LIST_RIGHT - 2, LIST_BOTTOM - 2};
    const std::vector<Entry> list = Entries();
    int32_t first = indexOf(list, firstShown);
    // When the top entry has gone the list is drawn from its start, while firstShown itself keeps
    // the old entry.
    if (first < 0) first = 0;
    const int32_t sel = indexOf(list, selected);
    int32_t y = LIST_TOP + 8;
    for (size_t i = size_t(first); i < list.size() && y < LIST_BOTTOM; ++i) {
        const Entry& e = list[i];
        if (int32_t(i) != first) {
            // Without room for a whole separator the list ends here, so no entry is drawn straight
            // below another.
            if (y + SEPARATOR_HEIGHT > LIST_BOTTOM) break;
            DrawHorizontalBarClipped(LIST_LEFT, y, SEPARATOR_ART, *b, clip);
            y += SEPARATOR_HEIGHT;
        }
        const int hue = int32_t(i) == sel ? HUE_SELECTED : HUE_OTHER;
        const std::string text = EntryText(e);
        FontManager::DrawstringBuf(LIST_LEFT + TEXT_X, y + 2, FONT, hue, text.c_str(), TEXT_WRAP, b->data(), b->width,
                                   clip, 0, 0, false);
        const int32_t h = EntryHeight(e);
        const std::string left = number(EntryAvailable(e));
        int w = 0, th = 0, baseline = 0;
        FontManager::CalcInfo(FONT, left.c_str(), &w, &th, &baseline);
        // The remaining count is set flush right by taking its measured width off the right edge,
        // and is placed from the entry's bottom so that it moves down with a tall entry.
        FontManager::Drawstring(LIST_RIGHT - 2 - w, y + h - 29 + baseline, FONT, hue, left.c_str(), b->data(),
                                b->width, clip);
        if (const ArtRecord* art = entryArt(e)) {
            const int32_t ah = art->height();
            // Low art is centred in the minimum height: art 20 high starts 12 below the entry's
            // top.
            const int32_t ay = ah < ENTRY_MIN_HEIGHT ? y + (ENTRY_MIN_HEIGHT - ah) / 2 : y;
            uint16_t itemHue = 0;
            // The offer index needs no test here, since entryArt gives a picture only for an index
            // in range.
            if (selling) itemHue = entries[size_t(e.offer)].hue;
            else if (const CItemObj* item = CObjectManager::FindObject(e.serial)) itemHue = item->hue;
            drawItemArt(art, itemHue, *b, clip, LIST_LEFT, ay);
        }
        y += h;
    }
    // Closes the list with a bar below the last entry if a whole one still fits.
    if (y + SEPARATOR_HEIGHT <= LIST_BOTTOM) DrawHorizontalBarClipped(LIST_LEFT, y, SEPARATOR_ART, *b, clip);
}

// Shows the total as it was last computed; after a change to the order, ComputeTotal has to run
// first.
void CShopGump::RedrawBill() {
    if (CBillGump* b = bill()) b->DrawList();
}

// Passes a change in the vendor's goods to the order and tells the player what it did. Nothing is
// done for a sale, whose offers do not follow the world's items, or while an order is on its way.
void CShopGump::ItemAmountChanged(uint32_t serial) {
    if (noUpdate || selling) return;
    const std::vector<std::string> told = order.ItemAmountChanged(serial);
    for (const std::string& line : told) ShowSystemBark(0, 0, line.c_str());
    if (told.empty()) return;
    if (CBillGump* b = bill()) {
        b->ComputeTotal();
        b->DrawList();
    }
}

void CShopGump::ChangeBuyAmount(uint8_t layer, uint32_t serial, int32_t change) {
    // One order at a time: nothing changes while one is on its way.
    if (noUpdate) return;
    order.ChangeBuyAmount(layer, serial, change);
    if (CBillGump* b = bill()) {
        // Must come before DrawList, which prints the stored total and does not compute it.
        b->ComputeTotal();
        b->DrawList();
    }
}

void CShopGump::ChangeSellAmount(int32_t index, int32_t change) {
    if (noUpdate) return;
    order.ChangeSellAmount(index, change);
    if (CBillGump* b = bill()) {
        b->ComputeTotal();
        b->DrawList();
    }
}

// Adds the selected entry to the order, in steps that grow as pressFlag climbs. Refused while the
// bill is being signed, so the order cannot change between the signature and the sending.
void CShopGump::IncreaseAmount() {
    const CBillGump* b = bill();
    if ((b && b->signing) || noUpdate) return;
    // For a purchase the selected item may have left the vendor since it was clicked, so it is
    // looked up in the present list.
    if (selling ? count == 0 : SelectedIndex() < 0) return;
    const int32_t step = ShopOrder::NextStep(pressFlag);
    if (selling) ChangeSellAmount(selected.offer, step);
    else ChangeBuyAmount(selected.layer, selected.serial, step);
    // The amount left beside the entry has changed with the order.
    DrawItemList();
}

void CShopGump::setThumb() {
    auto* t = dynamic_cast<CThumbGump*>(thumb.get());
    if (!t) return;
    const int32_t n = int32_t(Entries().size());
    // An empty list gives position 0 of range 1, so the thumb never gets a negative position or a
    // range of 0.
    t->SetPosition(std::max(FirstShownIndex(), 0), std::max(n, 1));
}

void CShopGump::ScrollUp() {
    const CBillGump* b = bill();
    if (b && b->signing) return;
    const std::vector<Entry> list = Entries();
    const int32_t i = indexOf(list, firstShown);
    // At the top, or when the top entry is no longer in the list, firstShown stays as it is.
    if (i > 0) firstShown = list[size_t(i - 1)];
    DrawItemList();
    setThumb();
}

void CShopGump::ScrollDown() {
    const CBillGump* b = bill();
    if (b && b->signing) return;
    const std::vector<Entry> list = Entries();
    const int32_t i = indexOf(list, firstShown);
    // The last entry may come to stand at the top. Testing i first keeps a -1 from being turned
    // into a huge size_t.
    if (i >= 0 && size_t(i) + 1 < list.size()) firstShown = list[size_t(i + 1)];
    DrawItemList();
    setThumb();
}

// Turns a thumb position into the top entry by proportion.
void CShopGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    const std::vector<Entry> list = Entries();
    if (list.empty() || range <= 0) return;
    const int64_t n = int64_t(list.size());
    // With 10 entries, position 61 of range 122 gives entry 5. Position 122 would give 10 and is
    // held to 9, the last one. The product is made in 64 bits so that a long list cannot overflow
    // it.
    const int64_t at = std::clamp<int64_t>(int64_t(position) * n / range, 0, n - 1);
    firstShown = list[size_t(at)];
    DrawItemList();
}

void CShopGump::SendOrder() {
    // Raised before the lines are gathered; from here on the order takes no changes until Refresh.
    noUpdate = true;
    std::vector<OrderLine> lines;
    // Works on a copy without the dead lines; the order itself keeps all its lines.
    for (const OrderLine& l : order.lines())
        if (order.Live(l)) lines.push_back(l);
    // A line is 7 bytes (a sale's 6); the packet's length is 16 bits.
    const size_t most = (0xFFFF - 9) / 7;
    // The limit comes to 9360 lines, and lines past it are left out of the packet.
    if (lines.size() > most) lines.resize(most);
    // Sized for the longer purchase line, so a sale fits as well.
    std::vector<uint8_t> bytes(16 + lines.size() * 7);
    PacketBuffer packet(bytes.data(), bytes.size());
    if (selling) {
        std::vector<PacketManager::SellLine> sell;
        for (const OrderLine& l : lines) sell.push_back({l.serial, l.amount});
        PacketManager::BuildSellReply(packet, m_vendorSerial, sell.data(), uint16_t(sell.size()));
    } else {
        std::vector<PacketManager::BuyLine> buy;
        for (const OrderLine& l : lines) buy.push_back({l.layer, l.serial, l.amount});
        PacketManager::BuildBuyReply(packet, m_vendorSerial, 2, buy.data(), buy.size());
    }
    sendOn(packet);
}

// Opens the order for changes again. Item changes were ignored while noUpdate was up, so lines
// whose goods went in that time are dropped now, before the list and the bill are drawn.
void CShopGump::Refresh() {
    noUpdate = false;
    order.RemoveGone();
    DrawItemList();
    if (CBillGump* b = bill()) {
        b->ComputeTotal();
        b->DrawList();
    }
}

bool CShopGump::IsPointInside(int32_t px, int32_t py) {
    return HitTestFramePixel(px, py) || HitTestChildren(px, py);
}

// Walks the entries from the top one down, as DrawItemList lays them out, and has to be changed
// together with it. Each band takes in the separator below its entry, so there are no gaps: with
// entries 44 high, offsets 0 to 61 from the first band hit the first entry and 62 to 123 the
// second.
bool CShopGump::entryAt(int32_t px, int32_t py, Entry& hit) const {
    if (px < LIST_LEFT || px > LIST_RIGHT || py < LIST_TOP + 6 || py > LIST_BOTTOM) return false;
    const std::vector<Entry> list = Entries();
    int32_t first = indexOf(list, firstShown);
    if (first < 0) first = 0;
    int32_t y = LIST_TOP + 6;
    for (size_t i = size_t(first); i < list.size() && y <= LIST_BOTTOM; ++i) {
        const int32_t band = EntryHeight(list[i]) + SEPARATOR_HEIGHT;
        if (py >= y && py < y + band) {
            hit = list[i];
            return true;
        }
        y += band;
    }
    return false;
}

void CShopGump::HandleLButtonDown(int32_t px, int32_t py) {
    // Coming to the front can run other code that ends this window, so the reference is tested
    // before any member is touched.
    const GumpRef self(this);
    BringToFront(0);
    if (!self) return;
    entryPressed = false;
    buttonHeld = 1;
    m_pressX = grabX = px;
    m_pressY = grabY = py;
    // State 1 is a first press still waiting, and 2 a second press that came before
    // HandleMouseIdle ended the wait.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = kvp::backend().clock().tickCount();
    }
    Entry hit;
    if (entryAt(px, py, hit)) {
        selected = hit;
        entryPressed = true;
        DrawItemList();
    }
    // The capture brings the later drag and release here even when the mouse has left the window.
    MouseManager::SetCapture(this);
}

// Releasing the second press of a double click on an entry adds it to the order. After a first
// press clickState stays at 1, so a second one can still follow; after a drag it goes back to 0.
void CShopGump::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    if (moved) {
        moved = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        if (entryPressed) IncreaseAmount();
    }
    MouseManager::ReleaseCapture();
}

void CShopGump::HandleRButtonUp(int32_t, int32_t) {
    // Given up while the window still exists, before Close can end it.
    MouseManager::ReleaseCapture();
    Close();
}

// Sets the bill's place from this window's own position, not by the distance moved, so small
// differences cannot add up.
void CShopGump::placeBill() {
    if (CBillGump* b = bill()) {
        b->x = x + BILL_DX;
        b->y = y + BILL_DY;
    }
}

void CShopGump::HandleMouseDrag(int32_t px, int32_t py) {
    // A hand that shakes by up to 4 pixels still clicks; from 5 pixels on, in either direction,
    // the press becomes a drag and the click is lost.
    if (buttonHeld && clickState != 0 && (std::abs(px - m_pressX) > 4 || std::abs(py - m_pressY) > 4)) {
        moved = 1;
        clickState = 0;
    }
    // A press that began on an entry never moves the window. The grab point stays the same during
    // a drag because the mouse position is measured inside the window, which moves along with it.
    if (buttonHeld && !entryPressed) {
        MoveBy(px - grabX, py - grabY, 1);
        placeBill();
    }
}

// Settles a first press once the double-click time has passed without a second one.
void CShopGump::HandleMouseIdle() {
    const kvp::ClockService& clock = kvp::backend().clock();
    if (clickState != 1 || clock.tickCount() - clickTime <= clock.doubleClickTimeMs()) return;
    clickState = 0;
    if (buttonHeld) {
        // Still held after that time, the press counts as a drag, so its release is no click.
        moved = 1;
        return;
    }
    // A single click on a good for sale answers an open target request with that item. A sale's
    // offers are not looked up in the world, so they cannot be targeted.
    if (entryPressed && CApp::targeting && !selling && CApp::targetCallback)
        if (CItemObj* item = CObjectManager::FindObject(selected.serial)) CApp::targetCallback(item);
}

void CShopGump::CloseSteps() {
    // Goes up first, so that deleting the goods below does not come back through shopItemChanged
    // as changes to this order.
    noUpdate = true;
    if (CGump* b = companion.get()) b->Close();
    if (CObj* v = owner(); v && v->IsDynamic()) {
        auto* item = static_cast<CItemObj*>(v);
        if (item->window == id()) item->window = 0;
        if (item->secondWindow == id()) item->secondWindow = 0;
    }
    // The goods are forgotten until the vendor sends them again.
    CContainerObj* stock = order.Container(ShopLayer::STOCK);
    CContainerObj* single = order.Container(ShopLayer::SINGLE);
    // The lines and entries go before the items they name are deleted.
    order.Clear();
    entries.clear();
    count = 0;
    // The goods are deleted only when both containers were found; with one missing, the other
    // keeps its contents.
    if (stock && single) {
        stock->DeleteContents();
        single->DeleteContents();
    }
    CGump::CloseSteps();
}

// ---- The bill ----

CBillGump::CBillGump(int32_t px, int32_t py, CShopGump* shopGump, bool sale)
    : CGump(px, py, nullptr, shopGump ? shopGump->owner() : nullptr, 1, 0, 0), selling(sale), shopRef(shopGump),
      m_art(sale ? SALE_ART : PURCHASE_ART) {
    nameTag = "bill gump";
    artId = m_art;
    GetGumpArtSize(m_art, &width, &height);
    stride = (width + 7) & ~7;
    auto* t = new CThumbGump(236, 66, 1, 154, this, CShopGump::THUMB_ART);
    t->Attach(this);
    t->SetPosition(0, 1);
    thumb = t;
    (new CButtonGump(232, 50, 251, 62, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); }, 0))->Attach(this);
    (new CButtonGump(232, 156, 251, 171, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollDown(); }, 0))
        ->Attach(this);
    (new CButtonGump(34, 196, 54, 218, this, CButtonGump::PUSH, 0, [this] { Sign(); }, 0))->Attach(this);
    (new CButtonGump(207, 200, 223, 215, this, CButtonGump::PUSH, 0, [this] { ClearOrder(); }, 0))->Attach(this);
    // DrawList also creates the line buttons, through UpdateLineButtons.
    ComputeTotal();
    DrawList();
}

// Null when the list window is gone. The bill has no order of its own, so without the shop it
// shows no lines and a total of 0.
CShopGump* CBillGump::shop() const { return dynamic_cast<CShopGump*>(shopRef.get()); }

void CBillGump::ComputeTotal() {
    const CShopGump* s = shop();
    total = s ? s->order.ComputeTotal() : 0;
}

// Redraws the bill from its background, which also wipes a signature drawn on the frame.
void CBillGump::DrawList() {
    Bitmap16* b = startFrame(*this, m_art, m_background);
    if (!b) return;
    const CShopGump* s = shop();
    if (s) {
        const KVRect clip{LIST_LEFT + 2, LIST_TOP + 2, LIST_RIGHT - 2, LIST_BOTTOM - 2};
        // Names end 42 short of the list's right edge, where the plus button stands.
        const KVRect nameClip{clip.left, clip.top, LIST_RIGHT - 42, clip.bottom};
        const int32_t ascent = textAscent(FONT, "Aq");
        const std::vector<OrderLine>& lines = s->order.lines();
        int32_t y = LIST_TOP + 2;
        for (size_t i = size_t(std::max(s->order.firstShown, 0)); i < lines.size() && y <= LIST_BOTTOM - 2; ++i) {
            const OrderLine& l = lines[i];
            // A good that went while the flag was set is left out until its line goes.
            if (!s->order.Live(l)) continue;
            const std::string amount = number(l.amount);
            const std::string name = s->order.LineName(l);
            char price[48];
            std::snprintf(price, sizeof price, "at %lld g.p.", (long long)s->order.UnitPrice(l));
            FontManager::Drawstring(LIST_LEFT + 2, y + ascent, FONT, HUE, amount.c_str(), b->data(), b->width, clip);
            FontManager::DrawStringBufEllips(LIST_LEFT + 32, y + ascent, FONT, HUE, name.c_str(), b->data(), b->width,
                                             nameClip);
            FontManager::Drawstring(LIST_LEFT + 32, y + 13 + ascent, FONT, HUE, price, b->data(), b->width, clip);
            y += LINE_PITCH;
        }
        // The sums stand below the list area, so they are clipped to the whole bitmap instead.
        const KVRect whole{0, 0, b->width, b->height};
        const std::string sum = number(total);
        if (selling) {
            FontManager::Drawstring(188, 172 + textAscent(FONT, sum.c_str()), FONT, TOTAL_HUE, sum.c_str(), b->data(),
                                    b->width, whole);
        } else {
            // Only a purchase shows the player's gold; a sale prints its total in that place.
            const std::string purse = number(s->gold);
            FontManager::Drawstring(70, 171 + textAscent(FONT, sum.c_str()), FONT, TOTAL_HUE, sum.c_str(), b->data(),
                                    b->width, whole);
            FontManager::Drawstring(188, 171 + textAscent(FONT, purse.c_str()), FONT, TOTAL_HUE, purse.c_str(),
                                    b->data(), b->width, whole);
        }
    }
    // Runs even without a shop, in which case it closes the buttons that remain.
    UpdateLineButtons();
}

// Matches the plus and minus buttons to the lines in view. Existing buttons are reused, because a
// press on one leads back here through the redraw: replacing it would close the button being held
// and end its repeat.
void CBillGump::UpdateLineButtons() {
    const CShopGump* s = shop();
    std::vector<LineButtons> kept;
    if (s) {
        const std::vector<OrderLine>& lines = s->order.lines();
        int32_t y = LIST_TOP + 10;
        for (size_t i = size_t(std::max(s->order.firstShown, 0)); i < lines.size() && y <= LIST_BOTTOM - 2; ++i) {
            const OrderLine& l = lines[i];
            // Skips the same lines as DrawList, and like it leaves y alone, so the buttons stay
            // beside their text.
            if (!s->order.Live(l)) continue;
            // A button is 17 high, or less near the bottom: with 12 pixels left to the edge it
            // gets 10.
            const int32_t h = std::min(17, LIST_BOTTOM - y - 2);
            LineButtons lb;
            lb.serial = l.serial;
            for (LineButtons& old : m_buttons)
                if (old.serial == l.serial && old.plus && old.minus) {
                    lb = old;
                    // Emptied because the pair now belongs to the new list; otherwise the last
                    // loop would close it.
                    old.serial = 0;
                    old.plus.reset();
                    old.minus.reset();
                }
            if (!lb.plus || !lb.minus) {
                // The buttons remember the serial, not the line's place, since places shift when a
                // line is removed.
                const uint32_t serial = l.serial;
                auto* plus = new CButtonGump(LIST_RIGHT - 42, y, this, CButtonGump::AUTO_REPEAT, 0,
                                             [this, serial] { IncreaseLine(serial); }, PLUS_ART, 0, 0);
                auto* minus = new CButtonGump(LIST_RIGHT - 22, y, this, CButtonGump::AUTO_REPEAT, 0,
                                              [this, serial] { DecreaseLine(serial); }, MINUS_ART, 0, 0);
                plus->value = minus->value = int32_t(serial);
                plus->Attach(this);
                minus->Attach(this);
                lb.plus = plus;
                lb.minus = minus;
            }
            for (CGump* g : {lb.plus.get(), lb.minus.get()}) {
                g->y = y;
                g->height = std::max(h, 0);
            }
            kept.push_back(lb);
            y += LINE_PITCH;
        }
    }
    // Buttons of lines off the view or gone from the order go.
    for (LineButtons& old : m_buttons) {
        if (CGump* g = old.plus.get()) g->Close();
        if (CGump* g = old.minus.get()) g->Close();
    }
    m_buttons = std::move(kept);
}

// Null also for an ordered line that is scrolled out of view, as only the lines shown have
// buttons.
CGump* CBillGump::PlusButton(uint32_t serial) const {
    for (const LineButtons& lb : m_buttons)
        if (lb.serial == serial) return lb.plus.get();
    return nullptr;
}

CGump* CBillGump::MinusButton(uint32_t serial) const {
    for (const LineButtons& lb : m_buttons)
        if (lb.serial == serial) return lb.minus.get();
    return nullptr;
}

// Carries a press on plus or minus to the list window, which changes the order and has this bill
// redrawn. Does nothing during the signature or while an order is on its way.
void CBillGump::changeLine(uint32_t serial, int32_t sign) {
    CShopGump* s = shop();
    if (signing || !s || s->noUpdate) return;
    const int32_t at = s->order.Find(serial);
    if (at < 0) return;
    // A copy, because the change below may erase the line from the order.
    const OrderLine line = s->order.lines()[size_t(at)];
    // The bill counts its presses in its own pressFlag: a minus press that brings the counter to
    // 20 takes off 5.
    const int32_t step = ShopOrder::NextStep(pressFlag) * sign;
    const GumpRef self(this);
    if (selling) s->ChangeSellAmount(line.offer, step);
    else s->ChangeBuyAmount(line.layer, line.serial, step);
    // The amounts left in the list have changed, but the list is drawn only if both windows
    // outlived the change.
    if (self && s->IsOpen()) s->DrawItemList();
}

void CBillGump::IncreaseLine(uint32_t serial) { changeLine(serial, 1); }
void CBillGump::DecreaseLine(uint32_t serial) { changeLine(serial, -1); }

// Empties the order without closing the windows. The list is drawn again as well, since the
// ordered goods count as available once more.
void CBillGump::ClearOrder() {
    CShopGump* s = shop();
    if (signing || !s || s->noUpdate) return;
    s->order.Clear();
    ComputeTotal();
    DrawList();
    s->DrawItemList();
    if (auto* t = dynamic_cast<CThumbGump*>(thumb.get())) t->SetPosition(0, 1);
}

void CBillGump::ScrollUp() {
    CShopGump* s = shop();
    if (signing || !s) return;
    // Moves the order's own firstShown, which removeLine keeps valid when lines go.
    if (s->order.firstShown > 0) --s->order.firstShown;
    DrawList();
    if (auto* t = dynamic_cast<CThumbGump*>(thumb.get()))
        t->SetPosition(s->order.firstShown, std::max(int32_t(s->order.lines().size()), 1));
}

void CBillGump::ScrollDown() {
    CShopGump* s = shop();
    if (signing || !s) return;
    // With three lines this stops at 2, the last one at the top. With none, 1 < 0 fails and
    // nothing moves.
    if (s->order.firstShown + 1 < int32_t(s->order.lines().size())) ++s->order.firstShown;
    DrawList();
    if (auto* t = dynamic_cast<CThumbGump*>(thumb.get()))
        t->SetPosition(s->order.firstShown, std::max(int32_t(s->order.lines().size()), 1));
}

void CBillGump::HandleScroll(int32_t position, int32_t range, CGump*) {
    CShopGump* s = shop();
    if (!s || range <= 0 || s->order.lines().empty()) return;
    const int64_t n = int64_t(s->order.lines().size());
    // The same proportion as in the shop list, held to the last line at the far end of the track.
    s->order.firstShown = int32_t(std::clamp<int64_t>(int64_t(position) * n / range, 0, n - 1));
    DrawList();
}

void CBillGump::Sign() {
    const CShopGump* s = shop();
    // One order at a time: the pen does nothing until the server answered the last one.
    if (signing || !s || s->noUpdate) return;
    // Only starts the signature: each Update then draws a further piece, and the order is sent
    // when the name is complete.
    signing = true;
    signatureWidth = 0;
}

void CBillGump::Update() {
    if (signing) DrawSignature();
}

// Shows SIGNATURE_STEP more columns of the player's name at each call, and sends the order with
// the call that reaches the full width.
void CBillGump::DrawSignature() {
    if (!signing) return;
    if (CApp::name[0] == 0) std::snprintf(CApp::name, sizeof CApp::name, "%s", "NoName");
    const char* name = CApp::name;
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(SIGNATURE_FONT, name, &w, &h, &baseline);
    // A long name is cut at SIGNATURE_MOST, which also limits how many steps the signature takes.
    const int32_t full = std::min(int32_t(w) + 2, SIGNATURE_MOST);
    const int32_t before = signatureWidth;
    signatureWidth = std::min(signatureWidth + SIGNATURE_STEP, full);
    Bitmap16* b = frame(0);
    if (b && full > 0 && h > 0) {
        Bitmap16 scratch{uint16_t(full), uint16_t(h)};
        FontManager::Drawstring(0, baseline, SIGNATURE_FONT, TOTAL_HUE, name, scratch.data(), scratch.width,
                                KVRect{0, 0, full, h});
        // Copies from column 0 at every step, so the part already written comes back if DrawList
        // wiped it in between. Pixels of value 0 are skipped and let the bill show through.
        for (int32_t row = 0; row < h && SIGNATURE_Y + row < b->height; ++row)
            for (int32_t col = 0; col < signatureWidth && SIGNATURE_X + col < b->width; ++col)
                if (uint16_t p = scratch.pixels[size_t(row) * scratch.width + size_t(col)])
                    b->pixels[size_t(SIGNATURE_Y + row) * b->width + size_t(SIGNATURE_X + col)] = p;
    }
    // Stands outside the drawing block, so the order is sent even when there is no bitmap to sign
    // on.
    if (before + SIGNATURE_STEP >= full) {
        // Lowered just before SendOrder raises noUpdate, so no press can change the order in
        // between.
        signing = false;
        if (CShopGump* s = shop()) s->SendOrder();
    }
}

// Goes through the children itself because the line buttons need a narrower clip than the rest.
void CBillGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    const Bitmap16* b = frame(0);
    if (b) DrawFrameOnly(dirty);
    int32_t sx = 0, sy = 0;
    GumpToScreenCoords(sx, sy);
    // The line buttons are cut to the list area.
    KVRect list;
    ClipRect(KVRect{sx + LIST_LEFT, sy + LIST_TOP, sx + LIST_RIGHT, sy + LIST_BOTTOM}, dirty, list);
    // Runs from the last child to the first, so where two overlap the earlier one is drawn on top.
    for (CGump* c = lastChild; c; c = c->previous) {
        bool lineButton = false;
        for (const LineButtons& lb : m_buttons) lineButton = lineButton || lb.plus.is(c) || lb.minus.is(c);
        if (!lineButton) c->Draw(dirty);
        else if (!list.empty()) c->Draw(list);
    }
}

bool CBillGump::IsPointInside(int32_t px, int32_t py) {
    return HitTestFramePixel(px, py) || HitTestChildren(px, py);
}

void CBillGump::HandleLButtonDown(int32_t px, int32_t py) {
    const GumpRef self(this);
    // The list window is brought forward, not the bill by itself; the check after it covers this
    // window ending meanwhile.
    if (CShopGump* s = shop()) s->BringToFront(0);
    if (!self) return;
    pressedOnList = px >= LIST_LEFT && px <= LIST_RIGHT && py >= LIST_TOP && py <= LIST_BOTTOM;
    buttonHeld = 1;
    grabX = px;
    grabY = py;
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = kvp::backend().clock().tickCount();
    }
    MouseManager::SetCapture(this);
}

void CBillGump::HandleLButtonUp(int32_t, int32_t) {
    buttonHeld = 0;
    if (moved) moved = 0;
    // Every release ends the click here, so unlike in the shop list a double click does nothing.
    clickState = 0;
    pressedOnList = false;
    MouseManager::ReleaseCapture();
}

void CBillGump::HandleRButtonUp(int32_t, int32_t) {
    MouseManager::ReleaseCapture();
    Close();
}

void CBillGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (buttonHeld && clickState != 0 && (std::abs(px - grabX) > 4 || std::abs(py - grabY) > 4)) {
        moved = 1;
        clickState = 0;
    }
    if (!buttonHeld) return;
    // The bill moves wherever it was grabbed, its list included.
    MoveBy(px - grabX, py - grabY, 1);
    if (CShopGump* s = shop()) {
        // The reverse of placeBill. The position is set directly, so the two windows do not keep
        // moving each other.
        s->x = x - CShopGump::BILL_DX;
        s->y = y - CShopGump::BILL_DY;
    }
}

void CBillGump::HandleMouseIdle() {
    const kvp::ClockService& clock = kvp::backend().clock();
    if (clickState == 1 && clock.tickCount() - clickTime > clock.doubleClickTimeMs()) {
        clickState = 0;
        // As in the shop list, a press held past the double-click time counts as a drag.
        if (buttonHeld) moved = 1;
    }
}

void CBillGump::CloseSteps() {
    // A signature that is not finished must not send its order after the close.
    signing = false;
    for (LineButtons& lb : m_buttons) lb = LineButtons{};
    m_buttons.clear();
    if (CGump* s = shopRef.get()) s->Close();
    CGump::CloseSteps();
}

// ---- Links ----

void ConnectShopWorldLinks() {
    WorldLink().shopItemChanged = [](uint32_t ownerSerial, uint32_t itemSerial) {
        // Without a running gump manager there are no windows to walk.
        if (!CGumpManager::isStarted()) return;
        // The matching windows are gathered first, since the calls below may close windows and
        // change the chain being walked. The references show which of them are still there.
        std::vector<GumpRef> shops;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsShopGump()) {
                const CObj* o = g->owner();
                if (o && o->IsDynamic() && static_cast<const CItemObj*>(o)->serial() == ownerSerial) shops.emplace_back(g);
            }
        GumpCodeScope scope;
        for (const GumpRef& ref : shops) {
            auto* shop = static_cast<CShopGump*>(ref.get());
            // A shop waiting for its order is passed over whole; Refresh draws its list later.
            if (!shop || shop->noUpdate) continue;
            shop->ItemAmountChanged(itemSerial);
            // Tested again because the call above may have ended the window. The list is drawn
            // even when the order did not change, as the goods themselves did.
            if (ref) shop->DrawItemList();
        }
    };
}
