// The secure trade window between the player and another mobile: the two trade containers as
// child container windows (the player's offer and the partner's), the two names and one check
// box per side. Ticking the own box only asks the server; the server's answer sets both boxes.
// A right click asks the server to cancel.
#pragma once

#include <cstdint>

#include "gumps/gumps.h"

class CContainerGump;
class CToggleControlGump;

class CTradeGump : public CGump {
public:
    static constexpr int32_t ART = 2150, CONTAINER_ART = 82;
    static constexpr int32_t OWN_BOX_ART = 2151, OWN_BOX_HOVER = 2152, TICKED_ART = 2153, TICKED_HOVER = 2154;
    static constexpr int32_t TEXT_FONT = 1, TEXT_HUE = 902;
    static constexpr int32_t PARTNER_NAME_RIGHT = 260;
    // The partner name holds at most this many characters (longer names are cut).
    static constexpr size_t NAME_CHARS = 31;

    CTradeGump(CObj* partner, uint32_t ownSerial, uint32_t partnerSerial, const char* name);

    void Draw(const KVRect& dirty) override;
    bool IsPointInside(int32_t x, int32_t y) override;
    void HandleLButtonDown(int32_t x, int32_t y) override;
    void HandleLButtonUp(int32_t x, int32_t y) override;
    void HandleRButtonUp(int32_t x, int32_t y) override;
    void HandleMouseDrag(int32_t x, int32_t y) override;
    void HandleChildClick(CGump* child) override;
    bool IsClosable() const override { return false; }
    bool IsTradeGump() const override { return true; }

    // The server's action 2: both boxes set and redrawn.
    void SetChecks(bool own, bool partner);
    // The partner mobile went: the cancel is sent when there is an own container, then the
    // window closes.
    void PartnerGone();

    CContainerGump* ownContainer() const;
    CContainerGump* partnerContainer() const;
    CToggleControlGump* ownBox() const;
    CToggleControlGump* partnerBox() const;
    // The serial of the own trade container (0 when its window is gone).
    uint32_t ownSerial() const;

    char partnerName[32] = {};
    int32_t moving = 0;
    GumpRef ownWindow, partnerWindow, ownCheck, partnerCheck;

protected:
    void CloseSteps() override;

private:
    void send(uint8_t action, uint32_t value);
};

// The trade window a trade container belongs to (through its window), or null.
CTradeGump* TradeGumpOf(uint32_t containerSerial);
