/*
 * Shows the map on which the player picks a starting city, then completes the new character's
 * record and sends it. Mouse input is turned into a table position by CityAt; Select stores it and
 * rebuilds the description, and Redraw repaints the frame from the selected and hovered state.
 * IsOffered decides which positions can be seen, hit or sent, so drawing, hit testing and creation
 * agree. CreateCharacter takes the look from the owner screen, which must still be open for that,
 * and Back makes that screen visible again.
 */
#include "frontend/VeldMapGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/UnicodeString.h"
#include "app/config.h"
#include "app/multcli.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "frontend/ProfessionGump.h"
#include "gumps/Bitmap16.h"
#include "gumps/FontManager.h"
#include "gumps/HTMLBox.h"
#include "gumps/mouse.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "src/LanguageSection.h"
#include "world/SkipDrawHandler.h"

GumpRef CityMapScreen;

// The order of this table matters: a position here also indexes CharacterListInfo.CityIndexes and
// picks the description block in the language section. Moving a row changes which city is sent and
// which text is shown.
const CVeldMapGump::City CVeldMapGump::CITIES[CITY_COUNT] = {
    {"Saltmere", 101, 143, 101, 143},    {"Tarnwick", 247, 96, 247, 96},     {"Brackenford", 173, 203, 173, 203},
    {"Holloway", 335, 160, 395, 160},    {"Duskport", 200, 307, 200, 307},   {"Greywater", 335, 252, 335, 252},
    {"Emberly", 161, 396, 161, 396},     {"Fennick", 99, 247, 99, 247},      {"Stonereach", 277, 133, 277, 133},
};

namespace {

constexpr const char* kSection = "citytext";
constexpr const char* kBlockEnd = ".END";
constexpr const char* kFiveCharacters = "You already have 5 characters.";
constexpr int32_t DESC_X = 452, DESC_Y = 60, DESC_W = 173, DESC_H = 367;
constexpr int32_t DESCRIPTION_COLOUR = 0x6F7B;

// A missing text or buffer counts as an empty entry, so callers need no null test.
std::u16string entry(const LanguageSection* s, int32_t i) {
    const CUnicodeString* text = s->getStr(i, true);
    return text && text->GetBuffer() ? std::u16string(text->GetBuffer()) : std::u16string();
}

// The first offered position, or -1 when none is.
int32_t firstOffered() {
    for (int32_t i = 0; i < CVeldMapGump::CITY_COUNT; ++i)
        if (CVeldMapGump::IsOffered(i)) return i;
    return -1;
}

}  // namespace

CVeldMapGump::CVeldMapGump(int32_t art, CGump* owner) : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    nameTag = "map gump";
    mapArt = art;
    ownerScreen = GumpRef(owner);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    const GumpRef self(this);
    AddScreenButton(this, 610, 445, 5540, 5542, 5541, -1, [self] {
        if (auto* s = static_cast<CVeldMapGump*>(self.get())) s->CreateCharacter();
    });
    AddScreenButton(this, 586, 445, 5537, 5539, 5538, -1, [self] {
        if (auto* s = static_cast<CVeldMapGump*>(self.get())) s->Back();
    });
    // The start stands on position 2 unless the list leaves it out; then on the first offered.
    const int32_t start = IsOffered(2) ? 2 : firstOffered();
    // The start can be -1: with no custom profession and a CityCount of 1, positions 1 to 4 all
    // lie past the list. Nothing is then highlighted and no description is built.
    selected = highlighted = hovered = start;
    if (start >= 0) std::snprintf(selectedName, sizeof selectedName, "%s", CITIES[start].name);
    RebuildDescription();
    Redraw();
}

CVeldMapGump::~CVeldMapGump() {
    if (CityMapScreen.id() == id()) CityMapScreen.reset();
}

void CVeldMapGump::CloseSteps() {
    if (CityMapScreen.is(this)) CityMapScreen.reset();
    CGump::CloseSteps();
}

// Two filters apply. Without the custom choice only positions 1 to 4 pass; a CityCount above 0
// also demands a place in the server's list. With a count of 3 and three indexes, a preset
// profession is offered positions 1 and 2. A count of 0 or less lifts the second filter only.
bool CVeldMapGump::IsOffered(int32_t position) {
    if (position < 0 || position >= CITY_COUNT) return false;
    if (!CustomProfessionChosen && (position < 1 || position > 4)) return false;
    const int32_t count = CharacterListInfo.CityCount;
    return count <= 0 || (position < count && size_t(position) < CharacterListInfo.CityIndexes.size());
}

// The hit area is the name's width and reaches one text height above and below its point: for y
// 143 and a height of 12, from 131 to 155. Where areas overlap, the lowest position wins.
int32_t CVeldMapGump::CityAt(int32_t px, int32_t py) {
    for (int32_t i = 0; i < CITY_COUNT; ++i) {
        if (!IsOffered(i)) continue;
        int w = 0, h = 0, baseline = 0;
        FontManager::CalcInfo(NAME_FONT, CITIES[i].name, &w, &h, &baseline);
        const City& c = CITIES[i];
        if (px >= c.x && px <= c.x + w && py >= c.y - h && py <= c.y + h) return i;
    }
    return -1;
}

// Entries form blocks closed by an ".END" entry, and block 0 belongs to no city, so position 2
// reads the block after the third ".END". An empty block that has its end mark counts as found and
// gives empty text. On failure the caller's text is left unchanged.
bool CVeldMapGump::DescriptionOf(int32_t position, std::u16string& text) {
    if (position < 0 || !LanguageManager::isStarted()) return false;
    const LanguageSection* s = LanguageManager::loadSection(kSection, nullptr, kSection);
    if (!s) return false;
    const std::u16string end(kBlockEnd, kBlockEnd + std::strlen(kBlockEnd));
    int32_t block = 0;
    bool found = false;
    std::u16string joined;
    for (int32_t i = 0; i < s->getCount(); ++i) {
        const std::u16string e = entry(s, i);
        if (e == end) {
            if (block == position + 1) {
                found = true;
                break;
            }
            ++block;
            continue;
        }
        if (block != position + 1) continue;
        if (!joined.empty()) joined += u"\n\n";
        joined += e;
        found = true;
    }
    if (!found) return false;
    text = joined;
    return true;
}

void CVeldMapGump::RebuildDescription() {
    std::u16string text;
    // When no text is found the previous description stays on screen.
    if (!DescriptionOf(selected, text)) return;
    if (description) description->Close();
    // The text is held in a member, so the pointer given to SetHTML stays valid after this method
    // returns.
    descriptionText = text;
    description = new HTMLBox(this, 0, DESCRIPTION_FLAGS, 0, 1);
    description->SetRect(DESC_X, DESC_Y, DESC_W, DESC_H);
    description->SetHTML(descriptionText.c_str(), DESCRIPTION_COLOUR);
}

void CVeldMapGump::Select(int32_t position) {
    // A miss from CityAt (-1) keeps the current selection, and an unchanged position skips the
    // rebuild, which matters because the idle handler calls this repeatedly. The range is checked
    // here but not IsOffered; CityAt has already done that for the mouse handlers.
    if (position < 0 || position >= CITY_COUNT || position == selected) return;
    std::snprintf(selectedName, sizeof selectedName, "%s", CITIES[position].name);
    selected = highlighted = position;
    RebuildDescription();
}

void CVeldMapGump::Redraw() {
    Bitmap16* face = frame(0);
    if (!face) return;
    // The frame is repainted in full each time. Clearing it first removes the old hues and
    // markers, and the map must go down before the names that lie on it.
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    DrawGumpArt(CopySpan, mapArt, 57, 49, face->data(), face->width, face->height);
    DrawGumpArt(CopySpan, EDGE_ART, 0, 4, face->data(), face->width, face->height);
    for (int32_t i = 0; i < CITY_COUNT; ++i) {
        if (!IsOffered(i)) continue;
        const City& c = CITIES[i];
        DrawGumpArt(CopySpan, i == highlighted ? MARKER_LIT_ART : MARKER_ART, c.markerX, c.markerY, face->data(),
                    face->width, face->height);
        // The highlight takes precedence over hovering, so the selected city keeps its hue under
        // the pointer.
        const int hue = i == highlighted ? HUE_HIGHLIGHTED : i == hovered ? HUE_HOVERED : HUE_PLAIN;
        int w = 0, h = 0, baseline = 0;
        FontManager::CalcInfo(NAME_FONT, c.name, &w, &h, &baseline);
        // The point is the name's baseline, the marker hangs below it.
        const int32_t top = std::max(c.y - baseline, 0);
        const KVRect clip{c.x, top, face->width, std::min<int32_t>(c.y - baseline + std::max(h, 1), face->height)};
        FontManager::DrawStringBufEllips(c.x, c.y, NAME_FONT, hue, c.name, face->data(), face->width, clip);
    }
}

void CVeldMapGump::Draw(const KVRect& dirty) {
    // The screen's own frame, then only its shown children (each once).
    if (!visible) return;
    DrawFrameBitmap(0, dirty, IsTransparent());
    for (CGump* c = lastChild; c; c = c->previous)
        if (c->visible) c->Draw(dirty);
}

bool CVeldMapGump::IsPointInside(int32_t px, int32_t py) {
    const Bitmap16* b = frame(0);
    return b && px >= 0 && py >= 0 && px < b->width + 200 && py < b->height + 150;
}

void CVeldMapGump::HandleMouseMove(int32_t px, int32_t py) {
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    hovered = CityAt(px, py);
    Redraw();
}

// clickCount runs from 1 at the first press to 2 at a second press made before the idle handler
// clears it; the release then creates the character. The place of the presses is not compared, so
// a double click on empty map creates with the city already selected.
void CVeldMapGump::HandleLButtonDown(int32_t px, int32_t py) {
    const int32_t city = CityAt(px, py);
    if (city >= 0) Select(city);
    Redraw();
    pressX = px;
    pressY = py;
    pressed = 1;
    BringToFront(0);
    if (clickCount == 1) {
        clickCount = 2;
    } else {
        clickCount = 1;
        pressTick = kvp::backend().clock().tickCount();
    }
}

void CVeldMapGump::HandleMouseIdle() {
    const kvp::ClockService& clock = kvp::backend().clock();
    // Once the double-click time has passed the count starts over. If the button is still down the
    // press becomes a hold, and its release will not count as a click.
    if (clickCount == 1 && clock.tickCount() - pressTick > clock.doubleClickTimeMs()) {
        clickCount = 0;
        if (pressed) held = 1;
    }
    // The counter advances only while the button is down, so every second idle call selects again
    // from the point of the press, not from the pointer's present place.
    if (pressed && (++idleCounter % 2) == 0) Select(CityAt(pressX, pressY));
    Redraw();
}

void CVeldMapGump::HandleLButtonUp(int32_t, int32_t) {
    pressed = 0;
    // The reference is taken before CreateCharacter, in case that call closes this screen; the
    // capture is then released through whatever the reference still finds.
    const GumpRef self(this);
    if (held) {
        held = 0;
        clickCount = 0;
    } else if (clickCount == 2) {
        clickCount = 0;
        CreateCharacter();
    }
    MouseManager::ReleaseCapture(self.get());
}

void CVeldMapGump::CreateCharacter() {
    // The slot: the lowest one no row of the character screen holds. Keys outside the five
    // slots mark nothing.
    bool taken[CharacterListRecord::SLOTS] = {};
    // Without an open character screen no slot is marked and slot 0 is taken. Rows holding slots
    // 0, 1 and 3 give slot 2.
    if (const auto* rows = static_cast<const CCharSelectGump*>(CharScreen.get()))
        for (int32_t key : rows->slotKeys)
            if (key >= 0 && key < CharacterListRecord::SLOTS) taken[key] = true;
    int32_t slot = -1;
    for (int32_t i = 0; i < CharacterListRecord::SLOTS && slot < 0; ++i)
        if (!taken[i]) slot = i;
    // This test comes before any record is written, so with all slots taken only the message
    // appears and nothing is changed or sent.
    if (slot < 0) {
        CGumpManager::OpenWaitingGump(kFiveCharacters, this, 1, 0, 0);
        return;
    }
    // If the owner screen is gone, NewCharacter keeps the look it already had. Hues are sent one
    // higher than the screen stores them, so a stored 0 goes out as 1.
    if (const auto* look = static_cast<const CCharCreationGump*>(ownerScreen.get())) {
        NewCharacter.Female = uint8_t(look->female);
        NewCharacter.SkinHue = uint16_t(look->hues[CCharCreationGump::SKIN] + 1);
        NewCharacter.HairStyle = look->hairItem;
        NewCharacter.HairHue = uint16_t(look->hues[CCharCreationGump::HAIR] + 1);
        NewCharacter.FacialHairStyle = look->female ? 0 : look->facialItem;
        NewCharacter.FacialHairHue = uint16_t(look->hues[CCharCreationGump::FACIAL] + 1);
        NewCharacter.ShirtHue = uint16_t(look->hues[CCharCreationGump::SHIRT] + 1);
        NewCharacter.PantsHue = uint16_t(look->hues[CCharCreationGump::PANTS] + 1);
    }
    if (CharacterListInfo.CityCount > 0) {
        // The server expects its own city index, not the table position: position 2 with the
        // indexes 4, 7, 9 sends 9. A selection that is no longer offered falls back to the first
        // offered position, and 255 goes out when the list has no index for it.
        int32_t position = selected >= 0 ? selected : 0;
        if (!IsOffered(position)) position = std::max(firstOffered(), 0);
        const bool inList = size_t(position) < CharacterListInfo.CityIndexes.size();
        NewCharacter.StartCity = inList ? uint8_t(CharacterListInfo.CityIndexes[size_t(position)] & 0xFF) : 255;
    } else {
        NewCharacter.StartCity = 255;
    }
    NewCharacter.SelectedSlot = uint32_t(slot);
    LoginSession.SelectedSlot = slot;
    char* name = CharacterListInfo.CharacterNames[slot];
    std::strncpy(name, LoginSession.PlayerName, CharacterListRecord::NAME_SIZE - 1);
    // strncpy adds no terminator when the name fills the space, so the last byte is set by hand.
    name[CharacterListRecord::NAME_SIZE - 1] = '\0';
    LoginSession.EmoteHue = 90;
    LoginSession.SpeechHue = 549;
    saveConfigDirective(CFG_PlayerName, LoginSession.PlayerName);
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(slot));
    saveConfigDirective(CFG_DefaultChar, number);
    // Sending comes last because the slot, look and city must all be in NewCharacter by then.
    CApp::SendCreateCharacter(LoginSession.PlayerName, NewCharacter);
}

void CVeldMapGump::Back() {
    // The owner screen was only hidden, so its choices are still there when it is shown again.
    // Close stands last, as no member may be used once it has run.
    if (CGump* look = ownerScreen.get()) look->visible = 1;
    visible = 0;
    CityMapScreen.reset();
    Close();
}
