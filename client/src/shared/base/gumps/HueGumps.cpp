#include "gumps/HueGumps.h"

#include <algorithm>

#include "app/hue.h"
#include "app/multcli.h"
#include "gumps/Controls.h"
#include "gumps/mouse.h"
#include "net/ClientSock.h"
#include "net/PacketManager.h"
#include "windows/PlayWindows.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"
#include "world/TileData.h"

namespace {

// The colour a cell of value v shows: colour 16 of hue-table entry v, in the display's format.
uint16_t cellColour(int32_t v) {
    const uint16_t c = HueManager::Table()[std::clamp(v, 0, HueManager::HUE_COUNT - 1)].colors[16];
    return GraphicManager::InDisplayFormat(c);
}

// Fills the w x h rectangle at (x, y) of the picture, cut to the picture.
void fillRect(Bitmap16& picture, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
    const int32_t left = std::max(x, 0), right = std::min(x + w, int32_t(picture.width));
    const int32_t top = std::max(y, 0), bottom = std::min(y + h, int32_t(picture.height));
    for (int32_t row = top; row < bottom; ++row)
        std::fill(picture.data() + int64_t(row) * picture.width + left,
                  picture.data() + int64_t(row) * picture.width + right, colour);
}

}  // namespace

CHueControlGump::Mode CHueControlGump::ModeOf(int32_t m) {
    switch (m) {
    case 1:
    case 2:
        return {8, 6, 1101, 1148};
    case 3:
    case 4:
    case 5:
        return {50, 20, 1, 1001};
    default:
        return {8, 8, 1001, 1057};
    }
}

CHueControlGump::CHueControlGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t m, CGump* owner,
                                 int32_t background, int32_t randomStart)
    : CGump(), mode(m >= 0 && m <= 5 ? m : 0), ownerWindow(owner), backgroundArt(background) {
    const Mode table = ModeOf(mode);
    rows = table.rows;
    columns = table.columns;
    firstHue = table.firstHue;
    lastHue = table.lastHue;
    // The values, row by row: the narrow modes count down the columns; the palette modes step
    // by 5 from row starts that double away from a base that grows by one.
    int32_t f = 1, g = 100;
    for (int32_t i = 0; i < rows; ++i) {
        int32_t start = firstHue + i;
        if (lastHue == 1001) {
            g *= 2;
            start = f + g;
            if (start > 1001) {
                ++f;
                g = 100;
                start = f + 100;
            }
        }
        for (int32_t j = 0; j < columns; ++j)
            values[i * MAX_CELLS + j] = std::min(start + (lastHue == 1001 ? 5 * j : 8 * j), lastHue);
    }
    if (randomStart) {
        selectedRow = GetRandom(rows);
        selectedColumn = GetRandom(columns);
    }
    selectedHue = uint16_t(Value(selectedRow, selectedColumn));
    nameTag = "hue control";
    artId = 2310;
    x = px;
    y = py;
    width = std::max(w, 0);
    height = std::max(h, 0);
    stride = width;
    cellWidth = width / columns;
    cellHeight = height / rows;
    gridWidth = columns * cellWidth;
    gridHeight = rows * cellHeight;
    leftMargin = (width - gridWidth) / 2;
    topMargin = (height - gridHeight) / 2;
    allocateFrames(1);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height)));
    DrawSwatches();
}

void CHueControlGump::DrawSwatches() {
    Bitmap16* picture = frame(0);
    if (!picture || picture->pixels.empty()) return;
    DrawTiledFill(backgroundArt, *picture);
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j)
            fillRect(*picture, leftMargin + j * cellWidth, topMargin + i * cellHeight, cellWidth, cellHeight,
                     cellColour(Value(i, j)));
    const int32_t dotX = leftMargin + selectedColumn * cellWidth + cellWidth / 2 - 1;
    const int32_t dotY = topMargin + selectedRow * cellHeight + cellHeight / 2;
    if (dotX >= 0 && dotX < picture->width && dotY >= 0 && dotY < picture->height)
        picture->pixels[size_t(dotY) * picture->width + size_t(dotX)] = 0x7FFF;
}

void CHueControlGump::SelectAt(int32_t px, int32_t py) {
    // A grid of cells 0 pixels wide or high (a control smaller than its grid) selects the first.
    const int32_t row = cellHeight > 0 ? (py - topMargin) / cellHeight : 0;
    const int32_t column = cellWidth > 0 ? (px - leftMargin) / cellWidth : 0;
    selectedRow = std::clamp(row, 0, rows - 1);
    selectedColumn = std::clamp(column, 0, columns - 1);
    selectedHue = uint16_t(Value(selectedRow, selectedColumn));
}

bool CHueControlGump::tellOwner() {
    const GumpRef self(this);
    if (CGump* owner = ownerWindow.get()) {
        GumpCodeScope scope;
        owner->HandleChildClick(this);
    }
    return bool(self);
}

void CHueControlGump::HandleLButtonDown(int32_t px, int32_t py) {
    SelectAt(px, py);
    if (!tellOwner()) return;
    visible = 0;
    DrawSwatches();
}

void CHueControlGump::HandleMouseMove(int32_t px, int32_t py) {
    SelectAt(px, py);
    DrawSwatches();
    tellOwner();
}

// ---- The hue dialog ----

int32_t CHuePickerGump::cancelled = 0;
int32_t CHuePickerGump::picking = 0;

CHuePickerGump::CHuePickerGump(int32_t px, int32_t py, int32_t previewArt, int32_t initialHue) : CGump() {
    artId = previewArt;
    selectedHue = uint16_t(initialHue);
    gumpArtPreview = 1;
    build(px, py);
}

CHuePickerGump::CHuePickerGump(uint32_t requestSerial, uint16_t value, uint16_t graphic)
    : CGump(), itemPreview(1), answerServer(1), serial(requestSerial), requestValue(value), itemGraphic(graphic) {
    artId = -1;
    selectedHue = 3;
    int32_t w = 0, h = 0;
    GetGumpArtSize(FACE_ART, &w, &h);
    build((GraphicManager::screenWidth - w) / 2, (GraphicManager::screenHeight - h) / 2);
}

void CHuePickerGump::build(int32_t px, int32_t py) {
    nameTag = "hue gump";
    x = px;
    y = py;
    GetGumpArtSize(FACE_ART, &width, &height);
    stride = width;
    // The page that shows the chosen hue (hues 2 to 1001 lie on the palette; one below 2, which
    // no pick gives, still lands on a page).
    palettePage = uint16_t(((selectedHue - 2) % 5 + 5) % 5);
    allocateFrames(1);
    auto picture = std::make_unique<Bitmap16>(uint16_t(width), uint16_t(height));
    DrawGumpArt(CopySpan, FACE_ART, 0, 0, picture->data(), width, height);
    setFrame(0, std::move(picture));
    Redraw();

    thumb = new CThumbGump(38, 142, 0, 186, this, THUMB_ART);
    thumb->hoverArt = THUMB_HOVER_ART;
    thumb->Attach(this);
    leftArrow = new CButtonGump(26, 142, 39, 158, this, CButtonGump::AUTO_REPEAT, 0, [this] { StepLeft(); }, 0);
    leftArrow->Attach(this);
    rightArrow = new CButtonGump(184, 142, 197, 158, this, CButtonGump::AUTO_REPEAT, 0, [this] { StepRight(); }, 0);
    rightArrow->Attach(this);
    auto* ok = new CButtonGump(208, 138, this, CButtonGump::PUSH, 0, [this] { DeleteSelf(); }, OK_ART, OK_ART + 1, 0);
    ok->hoverArt = OK_ART + 2;
    ok->Attach(this);
    thumb->SetPosition(palettePage, LAST_PAGE);
}

void CHuePickerGump::Redraw() {
    Bitmap16* picture = frame(0);
    if (!picture || picture->pixels.empty()) return;
    // The palette: the cell in row r and column c shows entry page + 1 + 100 r + 5 c.
    int32_t v = palettePage + 1;
    for (int32_t cy = GRID_TOP; cy <= GRID_BOTTOM; cy += CELL)
        for (int32_t cx = GRID_LEFT; cx <= GRID_RIGHT; cx += CELL, v += 5)
            fillRect(*picture, cx, cy, CELL, CELL, cellColour(v));
    // The mark: a white cross of three by three on the centre of the chosen cell.
    const int32_t s = selectedHue;
    const int32_t mx = GRID_LEFT + CELL * (((s - 2) % 100) / 5) + 4, my = GRID_TOP + CELL * ((s - 2) / 100) + 4;
    fillRect(*picture, mx - 1, my, 3, 1, 0x7FFF);
    fillRect(*picture, mx, my - 1, 1, 3, 0x7FFF);
    // The preview in the chosen hue.
    const int32_t before = GetCurrentHueIndex();
    SetCurrentHueIndex(s - 1);
    if (gumpArtPreview)
        DrawGumpArt(s == 0 ? CopySpan : HueSpanSkipZero, artId, GRID_RIGHT - 40, GRID_TOP - 70, picture->data(),
                    picture->width, picture->height);
    if (itemPreview) drawItemPreview(*picture);
    SetCurrentHueIndex(before);
}

void CHuePickerGump::drawItemPreview(Bitmap16& picture) {
    // The tile-data bit of items whose grey pixels alone take a hue.
    constexpr uint32_t PARTIAL_HUE = 0x40000;
    const ArtRecord* art = GetArtCacheItem(ART_ITEM_BASE + itemGraphic);
    if (!art) art = GetArtCacheItem(ART_ITEM_BASE);
    if (!art) return;
    const KVRect clip{200, 50, 254, 100};
    const int32_t top = picture.height / 2 - art->height() / 2;
    const int32_t left = GRID_RIGHT + (picture.width - GRID_RIGHT - art->width()) / 2;
    const DrawTarget saved = GetDrawTarget();
    if (GraphicManager::getUse565()) {
        // The hued runs are 5-5-5: drawn aside, then widened into the frame where they drew.
        std::vector<uint16_t> scratch(picture.pixels.size(), 0);
        SetDrawTarget(DrawTarget{scratch.data(), 0, picture.width, picture.width, picture.height});
        DrawRleArtClipped(HueRun, art, clip, left, top);
        for (size_t i = 0; i < scratch.size(); ++i)
            if (scratch[i]) picture.pixels[i] = GraphicManager::Widen565(scratch[i]);
    } else {
        SetDrawTarget(DrawTarget{picture.data(), 0, picture.width, picture.width, picture.height});
        const bool partial = (TileData::Item(itemGraphic).flags & PARTIAL_HUE) != 0;
        DrawRleArtClipped(partial ? PartialHueRun : HueRun, art, clip, left - 10, top);
    }
    SetDrawTarget(saved);
}

bool CHuePickerGump::pickAt(int32_t px, int32_t py) {
    if (px < GRID_LEFT || px > GRID_RIGHT || py < GRID_TOP || py > GRID_BOTTOM) return false;
    selectedHue = uint16_t((((py - GRID_TOP) / CELL) * COLUMNS + (px - GRID_LEFT) / CELL) * 5 + palettePage + 2);
    Redraw();
    return true;
}

void CHuePickerGump::turnTo(int32_t page) {
    selectedHue = uint16_t(selectedHue + page - palettePage);
    palettePage = uint16_t(page);
    Redraw();
}

void CHuePickerGump::HandleLButtonDown(int32_t px, int32_t py) {
    BringToFront(0);
    dragging = 1;
    grabX = px;
    grabY = py;
    picking = pickAt(px, py) ? 1 : 0;
    if (!picking) MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
}

void CHuePickerGump::HandleMouseDrag(int32_t px, int32_t py) {
    if (!dragging) return;
    if (picking) {
        pickAt(px, py);
        return;
    }
    MouseManager::SetCursorKind(MouseManager::KIND_NORMAL);
    MoveBy(px - grabX, py - grabY, 1);
}

void CHuePickerGump::HandleLButtonUp(int32_t px, int32_t py) {
    dragging = 0;
    ReleaseCaptureHandler(px, py);
}

void CHuePickerGump::HandleRButtonUp(int32_t px, int32_t py) {
    ReleaseCaptureHandler(px, py);
    if (answerServer) return;
    cancelled = 1;
    Close();
}

void CHuePickerGump::HandleScroll(int32_t position, int32_t range, CGump* from) {
    if (from != thumb) return;
    // A track no longer than its thumb reports a range of 0: the first page.
    const int32_t page = range > 0 ? std::clamp(position * LAST_PAGE / range, 0, int32_t(LAST_PAGE)) : 0;
    turnTo(page);
}

void CHuePickerGump::CloseSteps() {
    // Gumps close after the connections at shutdown, and the options window may have closed
    // first: each answer goes only where its receiver still exists.
    if (answerServer && CApp::gameConnection) {
        uint8_t bytes[9];
        PacketBuffer packet(bytes);
        PacketManager::BuildDyeReply(packet, serial, requestValue, selectedHue);
        CClientSock::SendPacket(CApp::gameConnection, packet);
    }
    if (optionsCallback)
        if (auto* options = dynamic_cast<OptionsGump*>(CGumpManager::optionsGump.get()))
            options->OnHuePicked(cancelled ? -1 : selectedHue);
    cancelled = 0;
    CGump::CloseSteps();
}
