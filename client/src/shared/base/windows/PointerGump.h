// The arrow that marks a map cell the server names. It stands over the cell's place in the game
// view, held inside the view, and its art turns to show the direction from the player to the
// cell; every eleventh frame it flashes. Releasing a button on it answers the server.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CPointerGump : public CGump {
public:
    CPointerGump(int32_t x, int32_t y, int32_t kind);

    void Draw(const KVRect& dirty) override;
    // Inside the bitmap on a pixel that is not 0.
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void Update() override;
    bool IsClosable() const override { return false; }
    bool IsPointerGump() const override { return true; }

    void SetTarget(int32_t tx, int32_t ty);
    // The first arrow art of the kind (the eight arts from it point round the compass).
    int firstArt() const;

    int32_t kind = 0;
    int32_t targetX = 0, targetY = 0;
    int32_t flashCounter = 0;
    // The art and hue the last update drew (hue 0 for the plain copy).
    int shownArt = 0;
    uint16_t shownHue = 0;
};
