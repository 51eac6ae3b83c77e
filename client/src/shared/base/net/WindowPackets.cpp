// The server's packets that open windows and prompts: the paperdoll, course maps and their pins,
// books and their pages, bulletin boards and messages, vendor price and sell lists, pickers, text
// prompts, web pages, tips, text entry queries, server-described windows, secure trade and the
// pop-up help of an object. Each handler decodes its packet, finds its object by serial and
// calls the window.
//
// Bad input: a packet shorter than its fixed fields is dropped with a report. A list stops at
// the packet's end with a report and what was read is used. A text is cut at its field, at its
// length and at the packet's end, and is always terminated.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/ByteOrder.h"
#include "app/ConfigOptions.h"
#include "app/DefTables.h"
#include "app/IntroMovies.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/config.h"
#include "app/multcli.h"
#include "gumps/FontManager.h"
#include "gumps/InputWindow.h"
#include "gumps/TextManager.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/Packet.h"
#include "net/PacketManager.h"
#include "windows/PlayWindows.h"
#include "world/GraphicManager.h"
#include "world/Mobiles.h"
#include "world/objects.h"

namespace {

// The payload bytes left after the offset.
size_t remaining(const PacketView& packet, size_t offset) {
    const size_t at = packet.headerSize() + offset;
    return at < packet.length() ? packet.length() - at : 0;
}

// A text field of n bytes at the offset, cut at its first 0 byte, at cap bytes and at the
// packet's end; the offset moves past all n bytes (so a text cut by the end leaves the fields
// after it short).
std::string takeText(PacketView& packet, size_t& offset, size_t n, size_t cap = SIZE_MAX) {
    const size_t have = std::min({n, remaining(packet, offset), cap});
    std::string text;
    if (have > 0) {
        const char* at = reinterpret_cast<const char*>(packet.data() + packet.headerSize() + offset);
        text.assign(at, strnlen(at, have));
    }
    offset += n;
    return text;
}

// The rest of the packet as a text (to its first 0 byte).
std::string takeRest(PacketView& packet, size_t& offset) { return takeText(packet, offset, remaining(packet, offset)); }

// A text ended by a 0 byte: false, and the offset at the packet's end, when the packet ends
// before the 0. The text keeps at most cap bytes.
bool takeZeroEnded(PacketView& packet, size_t& offset, size_t cap, std::string& out) {
    const size_t have = remaining(packet, offset);
    out.clear();
    if (have == 0) return false;
    const char* at = reinterpret_cast<const char*>(packet.data() + packet.headerSize() + offset);
    const size_t n = strnlen(at, have);
    out.assign(at, std::min(n, cap));
    if (n == have) {
        offset += have;
        return false;
    }
    offset += n + 1;
    return true;
}

// n big-endian 16-bit units at the offset in host order, cut at the packet's end (an odd last
// byte is not a unit).
std::u16string takeUnits(PacketView& packet, size_t& offset, size_t n) {
    const size_t have = std::min(n, remaining(packet, offset) / 2);
    std::u16string text;
    text.reserve(have);
    for (size_t i = 0; i < have; ++i)
        text += char16_t(ByteOrder::readBE16(packet.data() + packet.headerSize() + offset + 2 * i));
    offset += 2 * n;
    return text;
}

// A list that the packet's end cut: what was read is used.
void reportListCut(const char* handler, size_t read, size_t announced) {
    KVReport::warning("%s: %u entries announced, %u present; the rest are not read.\n", handler, unsigned(announced),
                      unsigned(read));
}

// The object of a serial: the player for the player's serial, else the store's.
CObj* findObject(uint32_t serial) {
    CPlayerMobile* player = CObjectManager::Player();
    if (player && serial == player->serial()) return player;
    return CObjectManager::FindObject(serial);
}

// The first top-level window of the kind (its type test) that belongs to the object.
template <typename Gump>
Gump* openWindowOf(const CObj* obj, bool (CGump::*isKind)() const) {
    if (!obj || !CGumpManager::isStarted()) return nullptr;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if ((g->*isKind)() && g->owner() == obj)
            if (auto* window = dynamic_cast<Gump*>(g)) return window;
    return nullptr;
}

constexpr int kPlayerPaperdollArt = 10;
constexpr int kOtherPaperdollArt = 11;
constexpr int kFirstCourseArt = 5021;
constexpr int kBookArt = 510;
constexpr int kTipWidth = 214;
constexpr int kTipFont = 6;
constexpr size_t kTipLineBytes = 80;
constexpr size_t kTipLines = 100;

// The lines of a tip text for the tips window: carriage returns end pieces; a piece wider than
// the window wraps at its last blank (the blank dropped). Every line takes at least one
// character and at most 79 bytes (the rest goes on in the next line); 100 lines at most.
std::vector<std::string> CutTipLines(const std::string& bytes) {
    std::vector<std::string> lines;
    if (bytes.size() < 2) return lines;
    std::string text = bytes;
    std::replace(text.begin(), text.end(), '\r', '\0');
    size_t at = 0;
    while (at < text.size() && lines.size() < kTipLines) {
        const char* piece = text.c_str() + at;
        const size_t pieceLength = strnlen(piece, text.size() - at);
        const std::pair<int, int> wrap = FontManager::FindWrapPoint(kTipFont, piece, kTipWidth);
        size_t take = pieceLength;
        bool wrapped = false;
        if (wrap.second > kTipWidth) {
            take = wrap.first >= 0 ? size_t(wrap.first) + 1 : 1;
            wrapped = true;
        }
        if (take > kTipLineBytes - 1) {
            take = kTipLineBytes - 1;
            wrapped = true;
        }
        lines.emplace_back(piece, take);
        at += take;
        if (!wrapped) ++at;  // the piece's 0 byte
        else if (at < text.size() && text[at] == ' ') ++at;
    }
    return lines;
}

}  // namespace

namespace PacketManager {

// 0x88: the paperdoll of a mobile, with its title and war flag. An open one is restored and
// raised instead of opening a second.
void HandleOpenPaperdoll(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t flags = 0;
    Packet_GetLong(packet, offset, serial);
    const std::string title = takeText(packet, offset, 60);
    Packet_GetByte(packet, offset, flags);
    if (Packet_DroppedShort(packet, "HandleOpenPaperdoll") || !CGumpManager::isStarted()) return;
    CObj* mobile = findObject(serial);
    if (!mobile || !mobile->IsMobile()) return;
    if (CGump* open = CGumpManager::FindGumpForObject(mobile, 1, 0, CGumpManager::Front(), 0)) {
        if (open->minimised) open->Restore();
        open->ClampToScreen();
        open->BringToFront(0);
        return;
    }
    int32_t w = 0, h = 0;
    GetGumpArtSize(mobile->IsPlayer() ? kPlayerPaperdollArt : kOtherPaperdollArt, &w, &h);
    auto* doll = new CPaperdollGump(GraphicManager::screenWidth - w, 0, w, h, mobile, title.c_str(), flags);
    doll->Attach(nullptr);
    if (mobile->IsPlayer()) CGumpManager::TakeRestoreEntry(CGumpManager::DSK_PAPERDOLL, doll);
    if (CGumpManager::placeBesideView) {
        doll->MoveOutOfGameArea();
        CGumpManager::placeBesideView = false;
    }
}

// 0x90: a course map of a map item, for the course arts only; a picture larger than the window
// takes opens none.
void HandleCourseMap(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t art = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, w = 0, h = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, art);
    Packet_GetShort(packet, offset, x1);
    Packet_GetShort(packet, offset, y1);
    Packet_GetShort(packet, offset, x2);
    Packet_GetShort(packet, offset, y2);
    Packet_GetShort(packet, offset, w);
    Packet_GetShort(packet, offset, h);
    if (Packet_DroppedShort(packet, "HandleCourseMap") || !CGumpManager::isStarted()) return;
    CObj* map = findObject(serial);
    if (!map || !map->IsMapObj() || art < kFirstCourseArt || !CCourseGump::PictureFits(w, h)) return;
    (new CCourseGump(0, 0, art, map, x1, y1, x2, y2, w, h))->Attach(nullptr);
}

// 0x56: the pins of an open course map (1-5 edit the list at the window's border offset), its
// edit mode (7) and the refusal (8).
void HandleMapPlot(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t action = 0, pin = 0;
    uint16_t px = 0, py = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetByte(packet, offset, action);
    Packet_GetByte(packet, offset, pin);
    Packet_GetShort(packet, offset, px);
    Packet_GetShort(packet, offset, py);
    if (Packet_DroppedShort(packet, "HandleMapPlot")) return;
    CObj* obj = findObject(serial);
    if (!obj || !obj->IsMapObj()) return;
    auto* map = static_cast<CMapObj*>(obj);
    CCourseGump* course = openWindowOf<CCourseGump>(map, &CGump::IsCourseGump);
    if (!course) return;
    switch (action) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        map->EditPinList(action, pin, uint16_t(px + 24), uint16_t(py + 31));
        course->RedrawMap();
        break;
    case 7: course->SetEditMode(pin == 1); break;
    case 8: ShowSystemBark(0, 3, "Request to edit denied."); break;
    default: break;
    }
}

// 0x93: a book's title and author; an open book takes them into its buffers, else the book opens.
void HandleBookHeader(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t writable = 0, editable = 0;
    uint16_t pages = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetByte(packet, offset, writable);
    Packet_GetByte(packet, offset, editable);
    Packet_GetShort(packet, offset, pages);
    const std::string title = takeText(packet, offset, 60);
    const std::string author = takeText(packet, offset, 30);
    if (Packet_DroppedShort(packet, "HandleBookHeader") || !CGumpManager::isStarted()) return;
    CObj* book = findObject(serial);
    if (!book) return;
    if (CBookGump* open = FindOpenBook(book)) {
        open->SetTitleAndAuthor(title, author);
        return;
    }
    (new CBookGump(0, 0, kBookArt, book, title.c_str(), author.c_str(), pages, writable, editable))->Attach(nullptr);
}

// 0x66: page texts for an open book. Each page fills its record (20 lines of 79 characters at
// most); a page the window keeps no record for is read and skipped.
void HandleBookPages(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t count = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, count);
    if (Packet_DroppedShort(packet, "HandleBookPages")) return;
    CBookGump* window = FindOpenBook(findObject(serial));
    if (!window) return;
    for (size_t done = 0; done < count; ++done) {
        uint16_t pageNumber = 0, lineCount = 0;
        Packet_GetShort(packet, offset, pageNumber);
        Packet_GetShort(packet, offset, lineCount);
        if (packet.isShort()) {
            reportListCut("HandleBookPages", done, count);
            return;
        }
        CBookGump::PageRecord* record = window->ReceivedPage(pageNumber);
        std::vector<std::string> lines;
        bool whole = true;
        for (size_t line = 0; line < lineCount; ++line) {
            std::string text;
            whole = takeZeroEnded(packet, offset, CBookGump::LINE_LENGTH, text);
            if (lines.size() < size_t(CBookGump::LINES)) lines.push_back(text);
            if (!whole) break;
        }
        if (record) {
            record->lines = std::move(lines);
            window->RenderPages();
        }
        if (!whole) {
            reportListCut("HandleBookPages", done + 1, count);
            return;
        }
    }
}

namespace {

// Three texts of a bulletin packet, each a one-byte length and its bytes.
struct BulletinTexts {
    std::string poster, subject, time;
};
BulletinTexts takeBulletinTexts(PacketView& packet, size_t& offset) {
    BulletinTexts t;
    std::string* fields[] = {&t.poster, &t.subject, &t.time};
    for (std::string* field : fields) {
        uint8_t n = 0;
        Packet_GetByte(packet, offset, n);
        *field = takeText(packet, offset, n);
    }
    return t;
}

}  // namespace

// 0x71: a bulletin board (0), a message summary on its open board (1) or a message (2).
void HandleBulletinBoard(PacketView& packet) {
    size_t offset = 0;
    uint8_t sub = 0;
    uint32_t boardSerial = 0;
    Packet_GetByte(packet, offset, sub);
    Packet_GetLong(packet, offset, boardSerial);
    if (sub > 2 || Packet_DroppedShort(packet, "HandleBulletinBoard") || !CGumpManager::isStarted()) return;
    if (sub == 0) {
        const std::string title = takeRest(packet, offset);
        CObj* board = findObject(boardSerial);
        if (!board) return;
        if (CBBGump* open = openWindowOf<CBBGump>(board, &CGump::IsBBGump)) {
            open->BringToFront(0);
            open->ClampToScreen();
            return;
        }
        (new CBBGump(board, title.c_str()))->Attach(nullptr);
        return;
    }
    uint32_t messageSerial = 0;
    Packet_GetLong(packet, offset, messageSerial);
    if (sub == 1) {
        uint32_t parentSerial = 0;
        Packet_GetLong(packet, offset, parentSerial);
        const BulletinTexts t = takeBulletinTexts(packet, offset);
        if (Packet_DroppedShort(packet, "HandleBulletinBoard")) return;
        CObj* board = findObject(boardSerial);
        CObj* message = findObject(messageSerial);
        if (!board || !board->IsContainer() || !message) return;
        if (CBBGump* open = openWindowOf<CBBGump>(board, &CGump::IsBBGump))
            open->AddLine(message, findObject(parentSerial), t.poster.c_str(), t.subject.c_str(), t.time.c_str());
        return;
    }
    const BulletinTexts t = takeBulletinTexts(packet, offset);
    CBBMsgGump::Unread unread;
    uint8_t pairs = 0;
    Packet_GetShort(packet, offset, unread.first);
    Packet_GetShort(packet, offset, unread.second);
    Packet_GetByte(packet, offset, pairs);
    if (Packet_DroppedShort(packet, "HandleBulletinBoard")) return;
    CObj* message = findObject(messageSerial);
    if (!message) return;
    size_t read = 0;
    for (; read < size_t(pairs) * 2 && remaining(packet, offset) >= 2; ++read) {
        uint16_t v = 0;
        Packet_GetShort(packet, offset, v);
        unread.pairs.push_back(v);
    }
    std::vector<std::string> body;
    uint8_t lineCount = 0;
    if (read < size_t(pairs) * 2) {
        reportListCut("HandleBulletinBoard", read / 2, pairs);
    } else if (Packet_GetByte(packet, offset, lineCount)) {
        for (size_t i = 0; i < lineCount; ++i) {
            uint8_t n = 0;
            if (!Packet_GetByte(packet, offset, n) || remaining(packet, offset) < n) {
                reportListCut("HandleBulletinBoard", i, lineCount);
                if (n) body.push_back(takeText(packet, offset, n));
                break;
            }
            body.push_back(takeText(packet, offset, n));
        }
    }
    auto* window = new CBBMsgGump(message, CBBMsgGump::requestedReplyTo, t.poster.c_str(), t.subject.c_str(),
                                  t.time.c_str(), unread);
    CBBMsgGump::requestPending = false;
    for (size_t i = 0; i < body.size() && i < size_t(CBBMsgGump::MAX_BODY_LINES); ++i)
        window->AddBodyLine(body[i].c_str());
    window->RedrawBody();
    window->Attach(nullptr);
}

// 0x74: prices and names onto a vendor container's goods, entry i to content item i in list
// order. No window opens here.
void HandleBuyList(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t count = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetByte(packet, offset, count);
    if (Packet_DroppedShort(packet, "HandleBuyList")) return;
    CObj* obj = findObject(serial);
    if (!obj || !obj->IsContainer()) return;
    auto* vendor = static_cast<CContainerObj*>(obj);
    for (CObj* c = vendor->contents.head; c; c = c->placed.next)
        if (auto* item = dynamic_cast<CItemObj*>(c)) item->priceList.reset();
    CObj* c = vendor->contents.head;
    for (size_t i = 0; i < count && c; ++i, c = c->placed.next) {
        uint32_t price = 0;
        uint8_t n = 0;
        Packet_GetLong(packet, offset, price);
        Packet_GetByte(packet, offset, n);
        if (packet.isShort() || remaining(packet, offset) < n) {
            reportListCut("HandleBuyList", i, count);
            return;
        }
        // The name's last byte is its terminator.
        std::string name = takeText(packet, offset, n, n ? n - 1u : 0u);
        if (auto* item = dynamic_cast<CItemObj*>(c)) {
            item->priceList = std::make_unique<PriceList>();
            item->priceList->price = price;
            item->priceList->name = std::move(name);
        }
    }
}

// 0x9E: what a vendor buys from the player, in the selling vendor window. Graphics the art
// definitions translate are shown as their translation (with its hue when the entry has none).
void HandleSellList(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t count = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, count);
    if (Packet_DroppedShort(packet, "HandleSellList") || count == 0 || serial == 0 || !CGumpManager::isStarted())
        return;
    std::vector<SellEntry> entries;
    const DefTable* art = DefTables::Get(DefTables::ART);
    for (size_t i = 0; i < count; ++i) {
        SellEntry e;
        uint16_t n = 0;
        Packet_GetLong(packet, offset, e.serial);
        Packet_GetShort(packet, offset, e.graphic);
        Packet_GetShort(packet, offset, e.hue);
        Packet_GetShort(packet, offset, e.amount);
        Packet_GetShort(packet, offset, e.price);
        Packet_GetShort(packet, offset, n);
        if (packet.isShort() || remaining(packet, offset) < n) {
            reportListCut("HandleSellList", i, count);
            break;
        }
        e.name = takeText(packet, offset, n);
        if (const DefEntry* def = art ? art->Find(e.graphic + 0x4000) : nullptr) {
            if (e.hue == 0) e.hue = uint16_t(def->value & 0xFFFF);
            e.graphic = uint16_t(art->Translate(e.graphic + 0x4000, 0) - 0x4000);
        }
        entries.push_back(std::move(e));
    }
    CObj* vendor = findObject(serial);
    if (!vendor || !vendor->IsMobile()) return;
    if (CGump* open = CGumpManager::FindGumpForObject(vendor, 0, 1, CGumpManager::Front(), 0)) open->Close();
    auto* shop = new CShopGump(100, 0, vendor, int32_t(entries.size()), entries);
    shop->Attach(nullptr);
    if (CGump* bill = shop->companion.get()) bill->BringToFront(0);
}

// 0x3B: the vendor's windows are refreshed (flag 1) or closed with their bills (flag 0).
void HandleVendorClose(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint8_t flag = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetByte(packet, offset, flag);
    if (Packet_DroppedShort(packet, "HandleVendorClose") || flag > 1 || !CGumpManager::isStarted()) return;
    CObj* vendor = findObject(serial);
    if (!vendor) return;
    std::vector<GumpRef> shops;
    for (CGump* g = CGumpManager::Front(); g; g = g->next)
        if (g->IsShopGump() && g->owner() == vendor) shops.emplace_back(g);
    if (flag == 1) {
        for (const GumpRef& ref : shops) {
            auto* shop = static_cast<CShopGump*>(ref.get());
            if (!shop) continue;
            shop->Refresh();
        }
        return;
    }
    const int before = CGumpManager::deletingChildren.exchange(1);
    for (const GumpRef& ref : shops) {
        auto* shop = static_cast<CShopGump*>(ref.get());
        if (!shop) continue;
        shop->noUpdate = true;
        if (CGump* bill = shop->companion.get()) bill->Close();
        shop->Close();
    }
    CGumpManager::deletingChildren = before;
}

// 0x7C: a menu of pictures (its first entry has a graphic) or of texts (the modal box).
void HandlePickerMenu(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    uint16_t menuId = 0;
    uint8_t titleLength = 0, count = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, menuId);
    Packet_GetByte(packet, offset, titleLength);
    const std::string title = takeText(packet, offset, titleLength);
    Packet_GetByte(packet, offset, count);
    if (Packet_DroppedShort(packet, "HandlePickerMenu") || !CGumpManager::isStarted()) return;
    std::vector<uint16_t> graphics, hues;
    std::vector<std::string> texts;
    for (size_t i = 0; i < count; ++i) {
        uint16_t graphic = 0, hue = 0;
        uint8_t n = 0;
        Packet_GetShort(packet, offset, graphic);
        Packet_GetShort(packet, offset, hue);
        Packet_GetByte(packet, offset, n);
        if (packet.isShort() || remaining(packet, offset) < n) {
            reportListCut("HandlePickerMenu", i, count);
            break;
        }
        graphics.push_back(graphic);
        hues.push_back(hue);
        texts.push_back(takeText(packet, offset, n));
    }
    const int32_t n = int32_t(graphics.size());
    if (!graphics.empty() && graphics[0] != 0) {
        (new CObjPickerGump(0, 0, title.c_str(), serial, menuId, n, graphics, hues, texts))->Attach(nullptr);
        return;
    }
    auto* picker = new CStringPickerGump(title.c_str(), serial, menuId, n, graphics, texts);
    picker->Attach(nullptr);
    CGumpManager::waitingGump = picker;
}

namespace {

// 0x9A and 0xC2: the next line the player enters answers the prompt.
void EnterPromptMode(PacketView& packet, const char* handler, bool unicode) {
    size_t offset = 0;
    uint32_t serial = 0, promptId = 0, type = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetLong(packet, offset, promptId);
    Packet_GetLong(packet, offset, type);
    if (Packet_DroppedShort(packet, handler)) return;
    CInputWindow* line = CApp::inputWindow;
    if (!line) return;
    line->promptPending = true;
    line->promptSerial = serial;
    line->promptId = promptId;
    if (unicode) line->unicodePrompt = true;
}

}  // namespace

void HandlePrompt(PacketView& packet) { EnterPromptMode(packet, "HandlePrompt", false); }

void HandleUnicodePrompt(PacketView& packet) { EnterPromptMode(packet, "HandleUnicodePrompt", true); }

// 0xA5: a web page in the desktop's browser (http and https only), after leaving full screen.
void HandleOpenWebPage(PacketView& packet) {
    size_t offset = 0;
    const std::string url = takeRest(packet, offset);
    ExitFullScreenIfActive();
    OpenURLInBrowser(url.c_str());
}

// 0xA6: a tip (0), a notice (1, remembered as the current version, no window) or another text.
void HandleTipWindow(PacketView& packet) {
    size_t offset = 0;
    uint8_t kind = 0;
    uint32_t number = 0;
    uint16_t n = 0;
    Packet_GetByte(packet, offset, kind);
    Packet_GetLong(packet, offset, number);
    Packet_GetShort(packet, offset, n);
    if (Packet_DroppedShort(packet, "HandleTipWindow")) return;
    const size_t have = std::min<size_t>(n, remaining(packet, offset));
    const std::string text =
        have ? std::string(reinterpret_cast<const char*>(packet.data() + packet.headerSize() + offset), have) : "";
    if (kind != 1 && CGumpManager::isStarted()) {
        const std::vector<std::string> lines = CutTipLines(text);
        if (CApp::largeScreenLayout && GraphicManager::screenWidth >= 800 && GraphicManager::screenHeight >= 600) {
            auto* tips = new CTipsGump(450, 500, lines, kind == 0);
            tips->Attach(nullptr);
            tips->MoveOutOfGameArea();
        } else {
            (new CTipsGump(200, 100, lines, kind == 0))->Attach(nullptr);
        }
    }
    char value[16];
    std::snprintf(value, sizeof value, "%d", int32_t(number));
    if (kind == 0) {
        Config.lastTip = int32_t(number);
        saveConfigDirective(CFG_LastTip, value);
    } else if (kind == 1) {
        Config.currentVer = int32_t(number);
        saveConfigDirective(CFG_CurrentVer, value);
    }
}

// 0xAB: the server asks for a line of text.
void HandleTextEntryQuery(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0, maxLength = 0;
    uint16_t parentId = 0, n = 0, descriptionLength = 0;
    uint8_t cancel = 0, style = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetShort(packet, offset, parentId);
    Packet_GetShort(packet, offset, n);
    const std::string text = takeText(packet, offset, n);
    Packet_GetByte(packet, offset, cancel);
    Packet_GetByte(packet, offset, style);
    Packet_GetLong(packet, offset, maxLength);
    Packet_GetShort(packet, offset, descriptionLength);
    if (Packet_DroppedShort(packet, "HandleTextEntryQuery") || !CGumpManager::isStarted()) return;
    const std::string description = takeRest(packet, offset);
    (new CStringQueryGump(serial, parentId, text.c_str(), cancel, style, maxLength, description.c_str()))
        ->Attach(nullptr);
}

// 0xB0: a server-described window: its layout text and its strings in host order. Its place
// passes as sent: the window bounds it.
void HandleGenericGump(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0, typeId = 0, x = 0, y = 0;
    uint16_t layoutLength = 0, count = 0;
    Packet_GetLong(packet, offset, serial);
    Packet_GetLong(packet, offset, typeId);
    Packet_GetLong(packet, offset, x);
    Packet_GetLong(packet, offset, y);
    Packet_GetShort(packet, offset, layoutLength);
    const std::string layout = takeText(packet, offset, layoutLength);
    Packet_GetShort(packet, offset, count);
    if (Packet_DroppedShort(packet, "HandleGenericGump") || !CGumpManager::isStarted()) return;
    std::vector<std::u16string> strings;
    for (size_t i = 0; i < count; ++i) {
        uint16_t units = 0;
        if (!Packet_GetShort(packet, offset, units) || remaining(packet, offset) < size_t(units) * 2) {
            reportListCut("HandleGenericGump", i, count);
            break;
        }
        strings.push_back(takeUnits(packet, offset, units));
    }
    new GenericGump(int32_t(x), int32_t(y), layout.c_str(), strings, serial, int32_t(typeId));
}

// 0x6F: a trade opens (an ignored partner's is cancelled at once), closes or shows its checks.
void HandleSecureTrade(PacketView& packet) {
    size_t offset = 0;
    uint8_t action = 0, nameFlag = 0;
    uint32_t serial = 0, first = 0, second = 0;
    Packet_GetByte(packet, offset, action);
    Packet_GetLong(packet, offset, serial);
    Packet_GetLong(packet, offset, first);
    Packet_GetLong(packet, offset, second);
    Packet_GetByte(packet, offset, nameFlag);
    if (Packet_DroppedShort(packet, "HandleSecureTrade") || !CGumpManager::isStarted()) return;
    CObj* obj = findObject(serial);
    if (!obj) return;
    if (action == 0) {
        if (!obj->IsMobile()) return;
        if (CApp::IsIgnored(serial)) {
            uint8_t bytes[17];
            PacketBuffer reply(bytes);
            BuildSecureTrade(reply, 1, first, 0, 0);
            CClientSock::SendPacket(CApp::gameConnection, reply);
            return;
        }
        const std::string name = nameFlag ? takeRest(packet, offset) : std::string();
        (new CTradeGump(obj, first, second, nameFlag ? name.c_str() : nullptr))->Attach(nullptr);
        return;
    }
    if ((action != 1 && action != 2) || !obj->IsContainer()) return;
    // The trade window of the trade container: the one its window belongs to.
    CTradeGump* trade = TradeGumpOf(serial);
    if (!trade) return;
    if (action == 1) trade->Close();
    else trade->SetChecks(first != 0, second != 0);
}

// 0xB7: the pop-up help text of an object at the pointer, the single help popup.
void HandleObjectHelp(PacketView& packet) {
    size_t offset = 0;
    uint32_t serial = 0;
    Packet_GetLong(packet, offset, serial);
    if (Packet_DroppedShort(packet, "HandleObjectHelp") || !CGumpManager::isStarted()) return;
    const std::u16string text = takeUnits(packet, offset, remaining(packet, offset) / 2);
    if (!findObject(serial)) return;
    InitLanguageFlag();
    if (!PopupHelp.enabled) return;
    if (CGump* open = CGumpManager::helpTextGump.get()) {
        if (PopupHelp.persistent) return;
        open->Close();
    }
    int mx = 0, my = 0;
    MouseManager::GetCursorPos(mx, my);
    auto* popup = new CUnicodeTextGump(serial, mx, my, 160, 100, text);
    popup->Attach(nullptr);
    CGumpManager::helpTextGump = popup;
    if (!PopupHelp.sticky) popup->MoveBy(-popup->width / 2, -popup->height / 2, 1);
}

}  // namespace PacketManager
