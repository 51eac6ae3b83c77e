// The small health bars drawn under a mobile: one for the selected mobile (kind 1) and one for
// the current combatant (kind 2). The frame takes the mobile's notoriety hue, the fill shows
// hits against maximum hits. Every bar is also in the health bar list, in creation order.
#pragma once

#include <cstdint>
#include <vector>

#include "gumps/Bitmap16.h"
#include "gumps/gumps.h"

class CMobile;

class CTargetGump : public CGump {
public:
    // The bar of the mobile, not yet linked (kind 0); asks the server for the mobile's status.
    explicit CTargetGump(CMobile* mobile);
    ~CTargetGump() override;

    void Draw(const KVRect& dirty) override;
    // A bar takes no clicks: each button only lets the capture go.
    void HandleLButtonDown(int32_t, int32_t) override;
    void HandleLButtonUp(int32_t, int32_t) override;
    void HandleRButtonDown(int32_t, int32_t) override;
    void HandleRButtonUp(int32_t, int32_t) override;
    void Update() override;
    bool IsTargetGump() const override { return true; }

    // The frame in the notoriety hue and the fill of hits against maximum hits.
    void Redraw();

    // The selected mobile's bar in place of the old one; the mobile becomes the last target.
    static void OpenSelected(CMobile* mobile);
    // The combatant's bar in place of the old one.
    static void OpenCombatant(CMobile* mobile);
    // Closes the first bar of that kind; nothing when there is none.
    static void CloseKind(int32_t kind);
    // Every bar of the mobile takes the hits and maximum hits and is drawn again.
    static void SetHits(CMobile* mobile, int32_t hits, int32_t maxHits);
    // Every bar closes.
    static void CloseAll();
    // The first bar of the serial, else null.
    static CTargetGump* FindBySerial(uint32_t serial);
    // Every bar, in creation order.
    static const std::vector<CTargetGump*>& List();

    int32_t kind = 0;
    int32_t maxHits = 1;
    int32_t hits = 1;
    uint32_t serial = 0;

protected:
    void CloseSteps() override;

private:
    static CTargetGump* open(CMobile* mobile, int32_t kind);
    void leave();
    bool m_left = false;
};

// Copies the bitmap to the gump's screen place through the row copy, cut to the dirty rectangle
// and the screen (the bars and the pointer arrow).
void BlitGumpBitmap(const CGump& gump, const Bitmap16& bitmap, const KVRect& dirty, SpanHandler rowCopy);
