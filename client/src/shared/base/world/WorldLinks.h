// The calls that the world objects and their store make into the windows, the packet builders,
// the mouse and the application object. Each link defaults to a body that notes its call
// (CallRecord) and answers no; the program's link set-up (ConnectDisplayLinks) puts the
// modules' own operations in, and tests put recorders in.
#pragma once

#include <cstdint>

#include "world/KVRect.h"

struct PickUpRecord;
class ObjHandle;

struct WorldLinks {
    // Windows of the objects (their ids; 0 is none).
    void (*redrawContainerContents)(uint32_t containerSerial, const KVRect& area) = nullptr;
    void (*placeInContainerWindow)(uint32_t containerWindow, uint32_t itemSerial) = nullptr;
    void (*shopItemChanged)(uint32_t ownerSerial, uint32_t itemSerial) = nullptr;
    void (*redrawSpellbook)(uint32_t containerWindow) = nullptr;
    void (*invalidatePaperdolls)(uint32_t mobileSerial) = nullptr;
    void (*closeWindowsOfMobile)(uint32_t mobileSerial) = nullptr;
    // The partner of a secure trade window went (the window's id).
    void (*tradePartnerGone)(uint32_t tradeWindow) = nullptr;
    // What an attached window is: 0 other, 1 a bulletin-board line, 2 a status bar.
    int (*windowKind)(uint32_t window) = nullptr;
    void (*removeBulletinLine)(uint32_t window) = nullptr;
    void (*deleteWindow)(uint32_t window) = nullptr;
    bool (*isBulletinBoardWindow)(uint32_t window) = nullptr;
    bool (*isSpellbookWindow)(uint32_t window) = nullptr;
    // The map item's window, when open, is brought to the front: true.
    bool (*bringObjectWindowToFront)(uint32_t serial) = nullptr;
    void (*renderRadar)() = nullptr;
    void (*clearHoverObject)() = nullptr;
    // The amount chooser (gump 49) for the object: its window id, 0 when none came.
    uint32_t (*openAmountGump)(uint32_t serial) = nullptr;
    void (*setCapture)(uint32_t window) = nullptr;
    void (*startDrag)(const PickUpRecord& record) = nullptr;
    // The journal's next line kind and the unicode bark of a name over an object.
    void (*setJournalNextKind)(int kind) = nullptr;
    void (*addUnicodeBarkTrim)(const ObjHandle& obj, const char16_t* text, uint16_t hue, int font,
                               const char* language) = nullptr;

    // Packet builders.
    void (*buildPickUpItem)(uint32_t serial, uint16_t amount) = nullptr;
    void (*buildUseObject)(uint32_t serial) = nullptr;
    void (*buildBulletinBoardRequest)(int subCode, uint32_t board, uint32_t item) = nullptr;

    // The application object.
    void (*requestTargetedCommand)(const char* command, int kind, uint32_t serial) = nullptr;
    // The season (0-4) and the map cell under the pointer (false when none).
    int (*currentSeason)() = nullptr;
    bool (*pointerCell)(int32_t& x, int32_t& y) = nullptr;

    // The serial of the dynamic world object the game view shows at a screen point, 0 for none
    // (the game view's picking; the popup help of the mouse follows it).
    uint32_t (*objectUnderPointer)(int32_t x, int32_t y) = nullptr;
};

// The links in use, and back to the defaults.
WorldLinks& WorldLink();
void ResetWorldLinks();
// The defaults themselves, so that a check can tell a connected link from one left noting.
const WorldLinks& DefaultWorldLinks();
