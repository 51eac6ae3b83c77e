// The transparency circle around the player.
#pragma once

class CircleTrans {
public:
    // Radius 2 to 256; other values are brought into that range.
    static void SetRadius(int radius);
    // The centre inside the gameplay window; other values are brought inside it.
    static void SetCenter(int x, int y);
    static int GetRadius();
    static int GetCenterX();
    static int GetCenterY();

private:
    static int s_radius;
    static int s_centerX;
    static int s_centerY;
};
