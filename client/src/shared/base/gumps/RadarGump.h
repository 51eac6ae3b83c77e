// The radar window. Not built yet: no radar window is ever open.
#pragma once

class CRadarGump {
public:
    // The open radar window, null when none is open.
    static CRadarGump* Open();
    // Renders the window's map again.
    void Render();
};
