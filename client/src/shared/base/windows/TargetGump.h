// The small health bars drawn under a mobile: the selected mobile's and the combatant's. Not
// built yet: the operations the packet handlers call note their calls.
#pragma once

class CMobile;

class CTargetGump {
public:
    // The bar of the mobile chosen as a target; the mobile becomes the last target.
    static void OpenSelected(CMobile* mobile);
};
