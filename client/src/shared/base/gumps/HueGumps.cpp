#include "gumps/HueGumps.h"

#include <algorithm>

#include "app/hue.h"
#include "app/multcli.h"
#include "world/GraphicManager.h"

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
    const HueEntry* hues = HueManager::Table();
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j) {
            uint16_t c = hues[Value(i, j)].colors[16];
            if (GraphicManager::getUse565()) c = uint16_t(((c & 0xFFE0) << 1) | (c & 0x1F));
            const int32_t cx = leftMargin + j * cellWidth, cy = topMargin + i * cellHeight;
            for (int32_t row = cy; row < cy + cellHeight; ++row)
                std::fill_n(picture->data() + int64_t(row) * picture->width + cx, cellWidth, c);
        }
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
