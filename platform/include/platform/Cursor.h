// The pointer's image on the screen: cursor images made from 16-bit pixels with a hot spot, one
// of which is shown in place of the system arrow while the main window hides the system cursor
// (WindowService::showSystemCursor). Images are made and freed on the main thread; any thread
// (the cursor timer among them) may choose the one shown, and the back end applies the choice
// on its main thread at the next event poll or present, waking a wait for events to do so.
#pragma once

#include <cstdint>

#include "platform/Display.h"

namespace kvp {

class CursorService {
public:
    // 0 is no image: nothing is shown while the system cursor is hidden.
    using ImageId = uint32_t;

    virtual ~CursorService() = default;
    // Main thread only. width x height pixels row after row in the given format; pixel value 0
    // is transparent, every other pixel opaque. The hot spot is the pixel at the pointer, kept
    // inside the image. 0 when the image cannot be made (no pixels, a bad size, the device
    // refused it).
    virtual ImageId makeImage(const uint16_t* pixels, int width, int height, PixelFormat format, int hotX,
                              int hotY) = 0;
    // Main thread only. A chosen image that is freed is no longer shown (the choice becomes 0).
    virtual void freeImage(ImageId id) = 0;
    // Any thread: the image shown from the next poll or present on.
    virtual void choose(ImageId id) = 0;
    // The image last chosen.
    virtual ImageId chosen() const = 0;
};

}  // namespace kvp
