// The window of an open container (a backpack, a box, a corpse, a game board): its art with the
// items drawn in at the places the server gave them, the clicks on them (name request, target,
// use, pick-up), the hover highlight, the drop of the held item into it, its closing (the
// contents are forgotten but a corpse's) and the two-frame animation of art 9.
//
// The container is the window's owner (a handle); the container object names the window by its
// id (containerWindow), set here and cleared when the window closes. A container inside a secure
// trade window knows that window by a checked handle (tradeOwner).
#pragma once

#include <cstdint>

#include "gumps/gumps.h"
#include "world/CObj.h"
#include "world/SkipDrawHandler.h"

class CContainerGump : public CGump {
public:
    // The arts that open and close with sounds, the small-piece arts and the art of the
    // minimise mark.
    static constexpr int32_t MINIMISABLE_ART = 60, MINIMISED_ART = 80, ANIMATED_ART = 9;
    static constexpr int32_t SMALL_PIECE_ART = 2330, SMALL_PIECE_ART_2 = 2350;
    static constexpr int32_t SMALL_PIECE_OFFSET = 11369;
    static constexpr uint16_t HOT_HUE = 53;
    static constexpr int32_t STACK_OFFSET = 5;
    static constexpr int32_t CLICK_SLACK = 4;

    // Draws the art and the contents, remembers the window as the bank box's when the container
    // is worn by the player on layer 29, and plays the open sound. Art 60 gets a second frame
    // (art 80, the minimised look) and the minimise mark.
    CContainerGump(int32_t x, int32_t y, CGump* parent, CObj* container, int32_t frameCount, int32_t width,
                   int32_t height, int32_t art);

    // Redraws a rectangle of the window (window coordinates, right and bottom excluded) from the
    // art and the contents; nothing while a contents packet is being applied.
    void RedrawContents(const KVRect& rect);
    // Fits the item into the window's item area, stores its new place and redraws it.
    void GetItemRect(CObj* item);
    // The drop of the held item at a point of the window: false when refused.
    bool DropItem(int32_t x, int32_t y);

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseMove(int32_t x, int32_t y) override;
    void HandleMouseMoveAway() override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleMouseIdle() override;
    CObj* GetObjectAt(int32_t x, int32_t y) override;
    void Update() override;
    bool IsDropTarget() const override { return true; }
    bool IsTransparent() const override { return true; }
    bool IsClosable() const override { return true; }
    bool IsContainerGump() const override { return true; }

    // The container shown, null once it went (or when the owner is no container).
    CContainerObj* container() const;
    bool smallPieces() const { return IsSmallPieceArt(artId); }
    static bool IsSmallPieceArt(int32_t art) { return art == SMALL_PIECE_ART || art == SMALL_PIECE_ART_2; }
    // The open and close sounds of an art; -1 for none.
    static int32_t OpenSound(int32_t art);
    static int32_t CloseSound(int32_t art);
    // The picture an item shows in a container of the art: the gump art (display graphic -
    // 11369) of a small-piece container when that number is not negative and the art exists;
    // else -1, and the item's own art is drawn and hit.
    static int32_t ItemGumpArt(int32_t art, const CObj& item);
    // The threshold all art-9 windows share, and its start value.
    static int32_t animationThreshold;
    static constexpr int32_t FIRST_THRESHOLD = 20;

    int32_t topMargin = 0;
    ObjHandle hotItem;
    int32_t leftDown = 0;
    int32_t dragStarted = 0;
    // The secure-trade window this container belongs to; empty for none.
    GumpRef tradeOwner;
    int32_t animationCounter = 0;
    int32_t animationFrame = 0;

protected:
    void CloseSteps() override;

private:
    // The trade window this belongs to, when this is its partner's side.
    bool isPartnerSide() const;
    // The pick-up of the hot item at the end of a press (drag or hold).
    void pickUpHot();
    // The name request or the target for the hot item.
    void clickHot();
    void redrawItem(const CObj* item);
    bool m_bankBox = false;
};

// The span handler an item is drawn with in a container window and as the held item (its hue
// index made current when hued): hue 53 when hot, the hue (through the table's range) fully or
// partially (tile flag 0x40000), censored blood, else plain. Gump art rows hold 0 between their
// pixels, so with gumpArt the skipping handlers are taken.
SpanHandler ItemDrawHandler(uint16_t drawHue, uint32_t tileFlags, int32_t graphic, bool hot, bool gumpArt);

// The world links of the container windows and the drag: the contents redraw by container
// serial, the fitting of an item by window id, and the drag gump made from a pick-up.
void ConnectContainerLinks();
