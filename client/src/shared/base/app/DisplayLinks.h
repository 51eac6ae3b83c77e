// The calls that the main window, the frame present and the frame step make into the modules
// around them (mouse, gumps, macros, the speech line, the application object, the world and
// light passes, the connection). Each link is set to its module's operation where that module
// is linked in, and is named for that operation; a link left empty does nothing (and a query
// answers no), and the start-up reports it by name. Tests put their own recorders in.
#pragma once

#include <cstdint>

#include "world/KVRect.h"

class CMapGump;

// What holds the keyboard focus, as the key steps and the paste need to know it.
enum class FocusKind {
    None,             // no gump: keys and text go to the speech entry line
    InputControl,     // a single-line text control
    OptionsKeyField,  // the key field of the options window
    OtherGump,        // any other gump
};

struct DisplayLinks {
    // Mouse manager.
    void (*mouseButton)(int button, bool down, int x, int y) = nullptr;  // button 0 left, 1 right
    void (*setCursorKind)(int kind) = nullptr;
    void (*pollCursor)() = nullptr;      // the software cursor into the back buffer
    void (*endCursorFrame)() = nullptr;  // and out again
    void (*lockDisplay)() = nullptr;     // the display lock (the cursor drawing lock)
    void (*unlockDisplay)() = nullptr;
    void (*startCursorTimer)() = nullptr;  // the 25 ms cursor timer

    // Gumps.
    void (*saveDesktop)() = nullptr;
    void (*recreateDC)() = nullptr;  // after W or H changed; recreates the back buffer
    void (*drawAllGumps)(const KVRect& area, int present) = nullptr;
    FocusKind (*focus)() = nullptr;
    void (*focusedGumpKey)(int code) = nullptr;  // CGump::HandleKey of the focused gump
    void (*optionsKeyCaptured)() = nullptr;      // the options window hears of its captured key
    bool (*mapGumpUnderCursor)() = nullptr;      // the game view gump is under the pointer

    // Macros and the speech entry line.
    bool (*findMacro)(uint16_t virtualKey, bool ctrl, bool alt, bool shift, int& number) = nullptr;
    void (*startMacro)(int number) = nullptr;
    bool (*preTranslateKey)(uint16_t virtualKey, uint32_t keyData) = nullptr;
    void (*redrawInputLine)() = nullptr;

    // Application object.
    void (*handleChar)(uint16_t character) = nullptr;
    void (*setWarMode)(int mode) = nullptr;  // 1 on, 0 off, -1 toggle
    bool (*warMode)() = nullptr;
    bool (*inWorld)() = nullptr;
    bool (*targeting)() = nullptr;
    void (*setQuiet)() = nullptr;
    const char* (*accountName)() = nullptr;
    const char* (*accountLastName)() = nullptr;

    // The first gumps: the game view gump (kept as GraphicManager::pMapGump, hidden) and the
    // main menu.
    CMapGump* (*createMapGump)() = nullptr;
    void (*createMainMenu)() = nullptr;

    // The frame step.
    bool (*gameConnection)() = nullptr;  // the game connection object exists
    void (*showDeathText)() = nullptr;   // the "You are dead." bark, centred in the gameplay window
    void (*sendDeathReply)() = nullptr;  // packet 0x2C with the byte 2 on the game connection
    void (*drawWorldInRect)(const KVRect& r) = nullptr;
    void (*drawLight)(const KVRect& r, bool colored) = nullptr;
    void (*placePreview)() = nullptr;   // the placement preview puts its pieces for this frame
    void (*removePreview)() = nullptr;  // and removes them
    bool (*previewActive)() = nullptr;

    // Server-sent art: store the record (data null and length 0 for an empty one) and refresh
    // what shows it.
    void (*storeArt)(int artIndex, const uint8_t* data, int length, uint32_t extra) = nullptr;
    void (*refreshArt)(int artIndex) = nullptr;
};

// The links in use.
DisplayLinks& Links();
// Puts the links back to the modules' own operations.
void ResetDisplayLinks();
// Reports, once per link for the life of the process, each link that is still empty (a view
// that stays black, a key that does nothing, would say nothing otherwise). Returns the number
// of empty links.
int ReportEmptyDisplayLinks();
