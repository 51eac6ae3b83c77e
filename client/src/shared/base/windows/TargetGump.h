// The small health bars drawn under a mobile: the selected mobile's and the combatant's. Not
// built yet: the operations the packet handlers call note their calls.
#pragma once

#include <cstdint>

class CMobile;

class CTargetGump {
public:
    // The bar of the mobile chosen as a target; the mobile becomes the last target.
    static void OpenSelected(CMobile* mobile);
    // Closes the overhead health bars of a kind (1 selected, 2 combatant, 3 last target).
    static void CloseKind(int kind);
    // Every health bar of the mobile shows the hits and maximum; every bar closes.
    static void SetHits(CMobile* mobile, int32_t hits, int32_t maxHits);
    static void CloseAll();
    // The combatant's health bar.
    static void OpenCombatant(CMobile* mobile);
};

// A skill's value changed: the change adds up and is told once it is large enough.
void ReportSkillChange(int number, int value);
