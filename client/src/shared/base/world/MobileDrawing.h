// Creature, player and corpse drawing: the bounds over the current animation frames (body,
// shadow room, worn layers, mount), the layer order of each facing, the mount bodies, the
// highlight hues, and the drawing of the body, its shadow, the mount and the layers.
#pragma once

#include <cstdint>

class CContainerObj;
class CItemObj;
class CMobile;

// For each facing the 25 layers in drawing order; the first entry (25) is the mount, drawn
// apart. Layer 21 is never drawn.
extern const int32_t LayerDrawOrder[8][25];

// The mount body an item worn in layer 25 stands for (200 for an unlisted item), and the mount
// item whose tile data animates a body as "body.def" translated it (16031 for an unlisted body).
int32_t MountItemBody(int32_t itemGraphic);
int32_t MountItemForBody(int32_t body);
// The animation of the mount item: through its mount body and "body.def" when the table has an
// entry for that body, else the tile-data animation of the item's own graphic.
int32_t MountAnimation(const CItemObj& mount);

// Notoriety 0 to 6 gives 0, 89, 63, 946, 946, 144, 34.
extern const uint16_t NotorietyHues[7];
// 0 for none or a notoriety of 7 or more, else the notoriety's hue.
uint16_t GetNotorietyHue(const CMobile* mobile);
// The item's tile-data layer byte is 11 or 16.
bool IsTiledataLayer11Or16(const CItemObj* item);
// Bodies 21, 52, 95, 150, 151 and 221 cast no shadow.
bool BodyHasNoShadow(int32_t body);

// True where the mobile's drawing puts a pixel at the world point: the seated figure for a
// seated person, else its body, mount and shown worn layers at its walking position.
bool HitTestMobileAt(CMobile& mobile, int32_t wx, int32_t wy);

// The item a creature shows in a layer: the worn one, or while a death link hides the creature
// (bit 31 of its serial), the item of its linked corpse's layer table.
CItemObj* ShownLayerItem(const CMobile& mobile, int32_t layer);

// ---- The state of other windows that mobile drawing reads ----
// The mobile under the pointer in the game view (its serial, 0 none); the game view sets it.
extern uint32_t GameViewPointerMobile;
// The mobile selected in the staff tools (its serial, 0 none).
extern uint32_t StaffSelectedSerial;
// Layers 3 and 4 are hidden under something in layer 24, 13 and 19 under something in layer
// 22, and 11 under graphic 8270 in layer 22.
bool IsLayerHidden(int32_t layer, const CContainerObj& mobile);
