/*
 * Plays a window, display, keyboard, mouse, clipboard and message boxes in memory, with no real
 * screen. Injected input becomes events in one queue; peek and waitUntil take them out, run script
 * steps when it is empty, and waitUntil also moves the manual clock. Frames and boxes are recorded
 * for a test to read back. stateMutex_ guards window, display and records, inputMutex_ keys,
 * pointer and focus, queueMutex_ the queue, and scriptMutex_ the script, held while a step runs
 * and takes the others. The free functions at the end forward to the running back end and do
 * nothing, or give an empty answer, when it is another kind.
 */
#include "headless/HeadlessBackend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/Internal.h"
#include "platform/Keys.h"
#include "platform/NameLookup.h"

namespace kvp {

std::unique_ptr<Backend> createHeadlessBackend() { return std::make_unique<headless::HeadlessBackend>(); }

namespace headless {

namespace {

// Bounds the memory of one frame: 8192 by 8192 pixels of two bytes are 128 MiB.
constexpr int kMaxFrameSide = 8192;
// The height of the task bar that the work area leaves out.
constexpr int kTaskBarHeight = 40;

// Key events carry the generic modifier code, as Windows messages do; the side survives in the key
// data, from which sidedVk recovers it.
uint16_t genericVk(uint16_t v) {
    switch (v) {
        case vk::LShift: case vk::RShift: return vk::Shift;
        case vk::LControl: case vk::RControl: return vk::Control;
        case vk::LMenu: case vk::RMenu: return vk::Menu;
        default: return v;
    }
}

// The side of a generic modifier, from the scan code and extended bit of its key data.
uint16_t sidedVk(uint16_t v, uint32_t keyData) {
    // Key data holds the scan code in bits 16 to 23 and the extended flag in bit 24.
    uint8_t scan = uint8_t(keyData >> 16);
    bool ext = (keyData >> 24) & 1;
    switch (v) {
        // The two Shift keys differ by scan code, whereas the right-hand Ctrl and Alt share the
        // left one's code and differ by the extended flag.
        case vk::Shift: return scan == 0x36 ? vk::RShift : vk::LShift;
        case vk::Control: return ext ? vk::RControl : vk::LControl;
        case vk::Menu: return ext ? vk::RMenu : vk::LMenu;
        default: return v;
    }
}

}  // namespace

HeadlessBackend* active() {
    Backend& b = kvp::backend();
    // The name is what vouches for the type before the cast, so no other back end may call itself
    // "headless".
    return std::string(b.name()) == "headless" ? static_cast<HeadlessBackend*>(&b) : nullptr;
}

HeadlessBackend::HeadlessBackend() {
    const char* path = std::getenv("KV_HEADLESS_SCRIPT");
    // With the variable unset or empty, no script is loaded and the usual number of frames is
    // kept, as a test that drives the back end itself needs.
    if (path && *path) {
        std::ifstream in(path, std::ios::binary);
        std::string text;
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        } else {
            // An unreadable script still ends the run: the empty script closes at once.
            std::fprintf(stderr, "headless script %s: cannot be read\n", path);
        }
        script_.load(text, path);
        if (const char* delay = std::getenv("KV_HEADLESS_RESOLVER_DELAY_MS"))
            names::setLookupDelay(uint32_t(std::strtoul(delay, nullptr, 10)));
        // A run driven by a script file is a program of its own: nothing in it reads the
        // frames back but the script, which sees only the last one.
        keptFrames_ = 1;
    }
}

// The delay belongs to the name look-up, not to this object, and would otherwise outlive it.
HeadlessBackend::~HeadlessBackend() { names::setLookupDelay(0); }

// --- window -------------------------------------------------------------------------------

bool HeadlessBackend::create(const WindowDesc& desc) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // One window at a time: a second create fails and leaves the first as it was.
    if (exists_) return false;
    // Held for as long as the window exists and released in destroy. Without a mark the window is
    // not created.
    classMark_ = internal::acquireWindowClassMark(desc.className);
    if (!classMark_) return false;
    desc_ = desc;
    exists_ = true;
    visible_ = false;
    maximised_ = false;
    {
        // The one place here that holds both locks, stateMutex_ first. Code that ever needs both
        // must keep this order, or two threads could block each other.
        std::lock_guard<std::mutex> input(inputMutex_);
        focused_ = true;
    }
    return true;
}

bool HeadlessBackend::exists() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return exists_;
}

// The description stays behind, so the getters test exists_ before they use it. Clearing locked_
// makes an unlockFrame that comes later fail instead of recording a frame for a window that is
// gone.
void HeadlessBackend::destroy() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    exists_ = false;
    fullScreen_ = false;
    locked_ = false;
    visible_ = false;
    classMark_.reset();
}

void HeadlessBackend::show(bool visible) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (exists_) visible_ = visible;
}

void HeadlessBackend::setTitle(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (exists_) desc_.title = utf8;
}

void HeadlessBackend::setPosition(int x, int y) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!exists_) return;
    desc_.x = x;
    desc_.y = y;
}

// Posts a Resize event just when the size really changes. Sizes of zero or less, or a call without
// a window, are ignored.
void HeadlessBackend::setClientSize(int width, int height) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (!exists_ || width <= 0 || height <= 0) return;
        // Comes before the comparison, so setting the size the window already has still ends the
        // maximised state.
        maximised_ = false;
        if (desc_.width == width && desc_.height == height) return;
        desc_.width = width;
        desc_.height = height;
    }
    // The system tells the window of its new size.
    Event e;
    e.type = EventType::Resize;
    e.x = width;
    e.y = height;
    post(e);
}

void HeadlessBackend::resizeWindow(int width, int height) { setClientSize(width, height); }

void HeadlessBackend::getPosition(int& x, int& y) const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    x = exists_ ? desc_.x : 0;
    y = exists_ ? desc_.y : 0;
}

void HeadlessBackend::getClientSize(int& width, int& height) const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    width = exists_ ? desc_.width : 0;
    height = exists_ ? desc_.height : 0;
}

std::string HeadlessBackend::title() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return exists_ ? desc_.title : std::string();
}

// A window that does not exist counts as hidden; a minimised one does not.
bool HeadlessBackend::hidden() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return !exists_ || !visible_;
}

bool HeadlessBackend::minimised() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return exists_ && minimised_;
}

void HeadlessBackend::minimise(bool on) {
    bool restored;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Just the step from minimised to not minimised posts Restore; minimising, or restoring
        // twice, posts nothing.
        restored = minimised_ && !on;
        minimised_ = on;
    }
    if (restored) {
        Event e;
        e.type = EventType::Restore;
        post(e);
    }
}

// A maximised window takes the desktop's work area; a size set afterwards ends the state.
void HeadlessBackend::maximise() {
    int right = 0, bottom = 0;
    desktopWorkArea(right, bottom);
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (!exists_) return;
        desc_.x = desc_.y = 0;
    }
    // Called with the lock released, as setClientSize takes the same mutex and it is not
    // recursive.
    setClientSize(right, bottom);
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Must follow setClientSize, which clears the flag.
    maximised_ = true;
}

bool HeadlessBackend::maximised() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return exists_ && maximised_;
}

bool HeadlessBackend::visible() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return visible_;
}

std::string HeadlessBackend::className() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return exists_ ? desc_.className : std::string();
}

void HeadlessBackend::cursorPosition(int& x, int& y) const {
    std::lock_guard<std::mutex> lock(inputMutex_);
    x = cursorX_;
    y = cursorY_;
}

// Answers from the events the program has already taken, not from what was injected: a key pressed
// while its event still waits in the queue reads as up.
bool HeadlessBackend::keyDown(int virtualKey) const {
    if (virtualKey < 0 || virtualKey > 255) return false;
    std::lock_guard<std::mutex> lock(inputMutex_);
    return deliveredDown_[virtualKey];
}

void HeadlessBackend::showSystemCursor(bool visible) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    systemCursor_ = visible;
}

bool HeadlessBackend::systemCursorVisible() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return systemCursor_;
}

void HeadlessBackend::captureMouse(bool on) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Capture needs a window; without one the request leaves it off.
    captured_ = on && exists_;
}

bool HeadlessBackend::mouseCaptured() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return captured_;
}

void HeadlessBackend::takeFocus() {
    bool exists;
    {
        // Reads exists_ and lets go before taking inputMutex_, so the two locks are not held
        // together.
        std::lock_guard<std::mutex> lock(stateMutex_);
        exists = exists_;
    }
    std::lock_guard<std::mutex> lock(inputMutex_);
    if (exists) focused_ = true;
}

bool HeadlessBackend::hasFocus() const {
    bool exists;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        exists = exists_;
    }
    std::lock_guard<std::mutex> lock(inputMutex_);
    return exists && focused_;
}

// --- events -------------------------------------------------------------------------------

void HeadlessBackend::post(const Event& event) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(event);
    }
    // Wakes a waitUntil that sleeps in a wait step. The lock is already free, so the woken thread
    // can take it at once.
    queueChanged_.notify_all();
}

bool HeadlessBackend::queueEmpty() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.empty();
}

// Takes the oldest event and brings the pointer, key and focus state up to date with it. Events
// must leave the queue through here, or keyDown and cursorPosition would fall behind what the
// program has seen.
bool HeadlessBackend::pop(Event& out) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) return false;
        out = queue_.front();
        queue_.pop_front();
    }
    // The state the program queries follows the events it has taken.
    std::lock_guard<std::mutex> lock(inputMutex_);
    switch (out.type) {
        case EventType::MouseMove:
        case EventType::MouseDown:
        case EventType::MouseUp:
        case EventType::MouseDoubleClick:
            cursorX_ = out.x;
            cursorY_ = out.y;
            // The bound keeps the index within the three-entry table, as an event posted through
            // inject may carry any button number.
            if (out.type != EventType::MouseMove && out.button <= MouseMiddle) {
                static const uint16_t buttonVk[] = {vk::LButton, vk::RButton, vk::MButton};
                // A double click counts as a press, since everything but MouseUp sets the button
                // down.
                deliveredDown_[buttonVk[out.button]] = out.type != EventType::MouseUp;
            }
            break;
        case EventType::KeyDown:
        case EventType::KeyUp: {
            bool down = out.type == EventType::KeyDown;
            uint16_t v = out.virtualKey & 0xFF;
            // The event names the generic modifier, so the side comes from its key data.
            uint16_t side = sidedVk(v, out.keyData);
            deliveredDown_[side] = down;
            // The generic key is down while either side is: with both Shift keys held, letting go
            // of the left one leaves Shift down.
            if (v == vk::Shift)
                deliveredDown_[v] = deliveredDown_[vk::LShift] || deliveredDown_[vk::RShift];
            else if (v == vk::Control)
                deliveredDown_[v] = deliveredDown_[vk::LControl] || deliveredDown_[vk::RControl];
            else if (v == vk::Menu)
                deliveredDown_[v] = deliveredDown_[vk::LMenu] || deliveredDown_[vk::RMenu];
            else
                deliveredDown_[v] = down;
            break;
        }
        case EventType::Activate:
            focused_ = out.active;
            break;
        default:
            break;
    }
    return true;
}

// Does not wait. Queued events go before script steps, so a step runs once the program has taken
// all that the earlier ones posted.
bool HeadlessBackend::peek(Event& out) {
    cursor_.apply();
    if (pop(out)) return true;
    std::lock_guard<std::mutex> lock(scriptMutex_);
    // While a wait step holds, no further step runs; the second pop picks up an event that has
    // arrived since the first.
    if (script_.holding(*this)) return pop(out);
    bool moved = false;
    while (script_.runStep(*this, moved)) {
        if (pop(out)) return true;
        // A step that sets moved ends this call without an event, which gives control back to the
        // program before the next step.
        if (moved) break;
    }
    return false;
}

bool HeadlessBackend::waitUntil(Event& out, uint32_t deadlineTick) {
    // The signed difference stands the tick counter's wrap: with the deadline at 5 and the tick at
    // 0xFFFFFFFB it is 10, so not yet reached. A deadline more than about 24 days ahead would read
    // as already past.
    auto reached = [&] { return int32_t(deadlineTick - clock_.tickCount()) <= 0; };
    for (;;) {
        cursor_.apply();
        if (pop(out)) return true;
        bool moved = false;
        bool stepped = false, holding;
        {
            // Held for this one look or step and released before any waiting, so loadScript is not
            // shut out for a whole wait.
            std::lock_guard<std::mutex> lock(scriptMutex_);
            holding = script_.holding(*this);
            if (!holding) stepped = script_.runStep(*this, moved);
        }
        if (holding) {
            // A wait step holds: real time passes in slices (the clock and its timers follow
            // it at each), until the deadline or an event, such as a socket's wake, comes.
            if (pop(out)) return true;
            if (reached()) return false;
            // Never sleeps past the deadline: with 3 ms left the slice is 3 ms, and with more than
            // HOLD_SLICE_MS left it is that length.
            const int32_t left = std::min(int32_t(deadlineTick - clock_.tickCount()), HOLD_SLICE_MS);
            std::unique_lock<std::mutex> lock(queueMutex_);
            // The test runs under the queue's lock before sleeping, so an event posted since the
            // last pop ends the wait at once and is not missed.
            queueChanged_.wait_for(lock, std::chrono::milliseconds(left), [this] { return !queue_.empty(); });
            continue;
        }
        if (stepped) {
            // Looks for an event before the deadline, so what the step posted is delivered even if
            // the step used up the time.
            if (pop(out)) return true;
            if (reached()) return false;
            continue;
        }
        // Nothing will come from the script: let the manual clock run to the deadline (timers
        // may post events on the way), so a wait never hangs.
        if (reached()) return false;
        clock_.advanceTo(deadlineTick, [this] { return !queueEmpty(); });
        // False when the clock's run brought no event, which the caller takes as the deadline
        // reached.
        return pop(out);
    }
}

// The caller must hold inputMutex_. The injected state is used, not the delivered one, so an event
// carries the modifiers of the moment it was made, even if earlier events still wait in the queue.
uint16_t HeadlessBackend::mouseModifiers() const {
    uint16_t m = 0;
    if (injectedDown_[vk::LButton]) m |= ModLButton;
    if (injectedDown_[vk::RButton]) m |= ModRButton;
    if (injectedDown_[vk::MButton]) m |= ModMButton;
    if (injectedDown_[vk::Shift]) m |= ModShift;
    if (injectedDown_[vk::Control]) m |= ModControl;
    return m;
}

void HeadlessBackend::mouseMove(int x, int y) {
    Event e;
    e.type = EventType::MouseMove;
    e.x = x;
    e.y = y;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        e.modifiers = mouseModifiers();
    }
    post(e);
}

void HeadlessBackend::mouseButton(uint8_t button, bool down, int x, int y, bool doubleClick) {
    // Keeps the index into the table below within its three entries.
    if (button > MouseMiddle) return;
    static const uint16_t buttonVk[] = {vk::LButton, vk::RButton, vk::MButton};
    Event e;
    // A release wins over doubleClick, so just a press can become a double click.
    e.type = !down ? EventType::MouseUp : doubleClick ? EventType::MouseDoubleClick : EventType::MouseDown;
    e.x = x;
    e.y = y;
    e.button = button;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        injectedDown_[buttonVk[button]] = down;
        e.modifiers = mouseModifiers();  // as Windows gives them: the state after the change
    }
    post(e);
}

void HeadlessBackend::wheel(int delta, int x, int y) {
    Event e;
    e.type = EventType::MouseWheel;
    e.wheel = delta;
    e.x = x;
    e.y = y;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        e.modifiers = mouseModifiers();
    }
    post(e);
}

// Tells whether typed characters count as system characters, by the same rule that key() applies:
// Alt held without Ctrl.
bool HeadlessBackend::typingIsSystem() {
    std::lock_guard<std::mutex> lock(inputMutex_);
    return injectedDown_[vk::Menu] && !injectedDown_[vk::Control];
}

// Posts the event of one key going down or up, and after it a Char event when the press also gives
// a character. Takes generic and sided modifier codes alike: Shift and LShift both move the left
// key, and the event names Shift.
void HeadlessBackend::key(uint16_t virtualKey, bool down) {
    uint16_t side = virtualKey & 0xFF;
    uint16_t generic = genericVk(side);
    // Ordinary keys get here too, as their generic code is their own; none of the three tests
    // matches and they stay unchanged.
    if (side == generic) {  // a generic modifier stands for its left-hand key
        if (side == vk::Shift) side = vk::LShift;
        if (side == vk::Control) side = vk::LControl;
        if (side == vk::Menu) side = vk::LMenu;
    }
    uint8_t scan = 0;
    bool ext = false;
    // Looked up for the side, not the generic key, because pop tells left from right by these two
    // values.
    scanCodeOf(side, scan, ext);
    Event e;
    e.type = down ? EventType::KeyDown : EventType::KeyUp;
    e.virtualKey = generic;
    char16_t character = 0;
    bool systemChar = false;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        // The state before this change goes into the key data, so a second press without a release
        // between them is marked as a repeat.
        bool wasDown = injectedDown_[side];
        injectedDown_[side] = down;
        // Works out the generic state before Alt and Ctrl are read below, so pressing Alt already
        // counts as Alt held, and releasing it counts as held just if the other Alt is still down.
        if (generic != side) {
            static const uint16_t pairs[][3] = {{vk::Shift, vk::LShift, vk::RShift},
                                                {vk::Control, vk::LControl, vk::RControl},
                                                {vk::Menu, vk::LMenu, vk::RMenu}};
            for (const auto& p : pairs)
                if (p[0] == generic) injectedDown_[generic] = injectedDown_[p[1]] || injectedDown_[p[2]];
        }
        const bool altHeld = injectedDown_[vk::Menu], ctrlHeld = injectedDown_[vk::Control];
        e.keyData = makeKeyData(scan, ext, altHeld, wasDown, !down);
        e.systemKey = isSystemKey(generic, altHeld);
        // As the system's translation of key messages does: some keys also give a character,
        // a system character while Alt is held without Ctrl (Ctrl with Alt is AltGr).
        if (down) character = controlCharacterOf(generic, ctrlHeld, altHeld);
        systemChar = altHeld && !ctrlHeld;
    }
    post(e);
    if (character != 0) {
        Event c;
        c.type = EventType::Char;
        c.character = character;
        c.systemKey = systemChar;
        post(c);
    }
}

// --- display and boxes ------------------------------------------------------------------

bool HeadlessBackend::present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format) {
    // The pitch is counted in pixels, not bytes, and may exceed the width but not fall below it.
    if (!pixels || width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide || pitch < width)
        return false;
    Frame f;
    f.width = width;
    f.height = height;
    f.format = format;
    f.tick = clock_.tickCount();
    // Locks stateMutex_ by itself, which is why the frame is built before this function takes that
    // lock.
    f.fullScreen = fullScreen();
    f.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy(pixels + size_t(y) * size_t(pitch), pixels + size_t(y) * size_t(pitch) + width,
                  f.pixels.begin() + ptrdiff_t(size_t(y) * size_t(width)));
    cursor_.apply();
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Without a window the frame is dropped and not counted.
    if (!exists_) return false;
    frames_.push_back(std::move(f));
    while (frames_.size() > keptFrames_) frames_.pop_front();
    // Counts every recorded frame, also those pushed out of the list: with one frame kept, three
    // presents leave one in frames() and a frameCount() of 3.
    ++frameTotal_;
    return true;
}

// Lends the caller a buffer to draw in until unlockFrame. The outputs are cleared first, so a
// refusal leaves a null pointer, and a second lock is refused while one is open.
bool HeadlessBackend::lockFrame(int width, int height, PixelFormat format, uint16_t*& pixels, int& pitch) {
    pixels = nullptr;
    pitch = 0;
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return false;
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!exists_ || locked_) return false;
    // Rows are 16 pixels longer than the picture, 656 for a width of 640, so a writer that takes
    // the pitch for the width gives a visibly slanted frame.
    lockedPitch_ = width + 16;
    // Whatever the last writer left: a copy that misses pixels shows up in the frame.
    lockedPixels_.assign(size_t(lockedPitch_) * size_t(height), 0xDEAD);
    lockedFrame_ = Frame();
    lockedFrame_.width = width;
    lockedFrame_.height = height;
    lockedFrame_.format = format;
    locked_ = true;
    pixels = lockedPixels_.data();
    pitch = lockedPitch_;
    return true;
}

bool HeadlessBackend::unlockFrame(bool show) {
    std::vector<uint16_t> source;
    Frame f;
    int pitch;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        if (!locked_) return false;
        locked_ = false;
        // Giving up a frame (show false) succeeds and records nothing.
        if (!show || !exists_) return !show;
        // Moves the pixels out under the lock, so the copying below runs without it and the next
        // lockFrame cannot disturb them.
        source.swap(lockedPixels_);
        f = std::move(lockedFrame_);
        pitch = lockedPitch_;
    }
    cursor_.apply();
    f.fullScreen = fullScreen();
    f.tick = clock_.tickCount();
    // The recorded frame is packed: its rows are exactly the width, without the 16 extra pixels.
    f.pixels.resize(size_t(f.width) * size_t(f.height));
    for (int y = 0; y < f.height; ++y)
        std::copy(source.begin() + ptrdiff_t(size_t(y) * size_t(pitch)),
                  source.begin() + ptrdiff_t(size_t(y) * size_t(pitch) + size_t(f.width)),
                  f.pixels.begin() + ptrdiff_t(size_t(y) * size_t(f.width)));
    std::lock_guard<std::mutex> lock(stateMutex_);
    frames_.push_back(std::move(f));
    while (frames_.size() > keptFrames_) frames_.pop_front();
    ++frameTotal_;
    return true;
}

bool HeadlessBackend::desktopSize(int& width, int& height) const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    width = desktopW_;
    height = desktopH_;
    return true;
}

// The desktop less a task bar along its bottom edge.
bool HeadlessBackend::desktopWorkArea(int& right, int& bottom) const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    right = desktopW_;
    // A height of 768 leaves 728. A desktop no higher than the bar keeps its full height, so the
    // result does not drop to zero or below.
    bottom = desktopH_ > kTaskBarHeight ? desktopH_ - kTaskBarHeight : desktopH_;
    return true;
}

void HeadlessBackend::setDesktopSize(int width, int height) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Other sizes are ignored and the old desktop stays.
    if (width > 0 && height > 0) {
        desktopW_ = width;
        desktopH_ = height;
    }
}

bool HeadlessBackend::enterFullScreen(int width, int height, Mode& got) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!exists_ || width <= 0 || height <= 0) return false;
    // The smallest mode at least as large as asked for.
    int best = -1;
    // With modes of 640 by 480, 800 by 600 and 1024 by 768, asking for 700 by 500 skips the first
    // as too narrow and takes 800 by 600, the smaller area of the two left.
    for (size_t i = 0; i < modes_.size(); ++i) {
        const auto& m = modes_[i];
        if (m.first < width || m.second < height) continue;
        // The areas are multiplied in 64 bits so that large modes do not overflow. Among equal
        // areas the earlier in the list stays.
        if (best < 0 || int64_t(m.first) * m.second < int64_t(modes_[size_t(best)].first) * modes_[size_t(best)].second)
            best = int(i);
    }
    // No mode is large enough: the display stays as it was and got is not touched.
    if (best < 0) return false;
    fullScreen_ = true;
    modeW_ = modes_[size_t(best)].first;
    modeH_ = modes_[size_t(best)].second;
    got.width = modeW_;
    got.height = modeH_;
    got.format = fullScreenFormat_;
    return true;
}

void HeadlessBackend::leaveFullScreen() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    fullScreen_ = false;
    modeW_ = modeH_ = 0;
}

bool HeadlessBackend::fullScreen() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return fullScreen_;
}

void HeadlessBackend::setDisplayModes(const std::vector<std::pair<int, int>>& modes) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    modes_ = modes;
}

void HeadlessBackend::setFullScreenFormat(PixelFormat format) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    fullScreenFormat_ = format;
}

// The flag tells an empty text from none: after setText with an empty string this gives true,
// before any setText false.
bool HeadlessBackend::text(std::string& utf8) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    utf8 = clipboardHasText_ ? clipboard_ : std::string();
    return clipboardHasText_;
}

bool HeadlessBackend::setText(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    clipboard_ = utf8;
    clipboardHasText_ = true;
    return true;
}

int HeadlessBackend::desktopDepth() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return depth_;
}

// Records the box and answers at once, so a run never stops at one. The answer is Ok where the
// buttons offer it and Yes for the two Yes and No forms.
BoxResult HeadlessBackend::show(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) {
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        boxes_.push_back(RecordedBox{text, caption, buttons, icon});
    }
    switch (buttons) {
        case BoxButtons::Ok:
        case BoxButtons::OkCancel: return BoxResult::Ok;
        case BoxButtons::YesNo:
        case BoxButtons::YesNoCancel: return BoxResult::Yes;
    }
    return BoxResult::Ok;
}

std::vector<Frame> HeadlessBackend::frames() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // A copy, so the caller's list does not change when later frames are presented.
    return std::vector<Frame>(frames_.begin(), frames_.end());
}

bool HeadlessBackend::lastFrame(Frame& out) const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Leaves out as the caller had it.
    if (frames_.empty()) return false;
    out = frames_.back();
    return true;
}

size_t HeadlessBackend::frameCount() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return frameTotal_;
}

int HeadlessBackend::choose(const std::string& text, const std::string& caption,
                            const std::vector<BoxChoice>& choices) {
    int answer = -1;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Stands in the record as a plain Ok box without an icon; the choices offered are not
        // kept.
        boxes_.push_back(RecordedBox{text, caption, BoxButtons::Ok, BoxIcon::None});
        answer = choiceAnswer_;
    }
    // Handled after the lock is released, as it needs just the caller's list. With the first
    // choice disabled and the second enabled it answers 1, and with none enabled -1.
    if (answer == kFirstEnabledChoice) {
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].enabled) return int(i);
        return -1;
    }
    // A set answer counts if it lies within the list and is enabled; otherwise the result is -1.
    return answer >= 0 && size_t(answer) < choices.size() && choices[size_t(answer)].enabled ? answer : -1;
}

void HeadlessBackend::setChoiceAnswer(int index) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    // Holds for every later choose() until it is set again.
    choiceAnswer_ = index;
}

std::vector<RecordedBox> HeadlessBackend::boxes() const {
    std::lock_guard<std::mutex> lock(stateMutex_);
    return boxes_;
}

void HeadlessBackend::clearRecords() {
    std::lock_guard<std::mutex> lock(stateMutex_);
    frames_.clear();
    // The total starts again too, so frameCount() counts from the last clearing.
    frameTotal_ = 0;
    boxes_.clear();
}

void HeadlessBackend::setDesktopDepth(int bits) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    depth_ = bits;
}

bool HeadlessBackend::loadScript(const std::string& text, const std::string& sourceName) {
    std::lock_guard<std::mutex> lock(scriptMutex_);
    // Starts from a fresh script, so steps left over from the old one are gone even if the new
    // text fails to load. The lock is the one held while a step runs, so a step must not call
    // this.
    script_ = Script();
    return script_.load(text, sourceName);
}

}  // namespace headless

// --- the control functions of platform/Headless.h ---------------------------------------------

namespace headless {

// Posts the event as it is, without touching the injected key state: a KeyDown for Shift sent this
// way does not put Shift in the modifiers of later mouse events. Use key() for that.
void inject(const Event& event) {
    if (HeadlessBackend* b = active()) b->post(event);
}
void mouseMove(int x, int y) {
    if (HeadlessBackend* b = active()) b->mouseMove(x, y);
}
void mouseButton(uint8_t button, bool down, int x, int y) {
    if (HeadlessBackend* b = active()) b->mouseButton(button, down, x, y, false);
}
// Posts the double click alone; a test that wants the whole sequence must send the first press and
// the releases itself.
void mouseDoubleClick(uint8_t button, int x, int y) {
    if (HeadlessBackend* b = active()) b->mouseButton(button, true, x, y, true);
}
void mouseWheel(int delta, int x, int y) {
    if (HeadlessBackend* b = active()) b->wheel(delta, x, y);
}
void key(uint16_t virtualKey, bool down) {
    if (HeadlessBackend* b = active()) b->key(virtualKey, down);
}
// Posts characters without key presses, one event per UTF-16 unit, so a character outside the
// basic plane arrives as two.
void typeText(const std::u16string& text) {
    HeadlessBackend* b = active();
    if (!b) return;
    // Read once before the loop, so the whole text is typed in the same way.
    const bool system = b->typingIsSystem();
    for (char16_t c : text) {
        Event e;
        e.type = EventType::Char;
        e.character = c;
        e.systemKey = system;
        b->post(e);
    }
}
// Just asks: the window stays until the program takes the event and acts on it.
void requestClose() {
    Event e;
    e.type = EventType::Close;
    inject(e);
}
void requestQuit(uint32_t exitCode) {
    Event e;
    e.type = EventType::Quit;
    e.code = exitCode;
    inject(e);
}
// The focus changes when the program takes this event, not at this call.
void activate(bool active) {
    Event e;
    e.type = EventType::Activate;
    e.active = active;
    inject(e);
}
void advance(uint32_t ms) {
    if (HeadlessBackend* b = active()) b->manualClock().advance(ms);
}
void setTick(uint32_t tick) {
    if (HeadlessBackend* b = active()) b->manualClock().setTick(tick);
}
void setWallClock(int64_t seconds) {
    if (HeadlessBackend* b = active()) b->manualClock().setWallClock(seconds);
}

void setDoubleClickTime(uint32_t ms) {
    if (HeadlessBackend* b = active()) b->manualClock().setDoubleClickTime(ms);
}
void setResolverDelay(uint32_t ms) {
    // The delay is shared by all name look-ups, so it is left alone unless this back end runs.
    if (active()) names::setLookupDelay(ms);
}
std::vector<Frame> frames() {
    HeadlessBackend* b = active();
    return b ? b->frames() : std::vector<Frame>();
}
// Gives a default frame when nothing was recorded, so compare frameCount() first if that matters.
Frame lastFrame() {
    Frame f;
    if (HeadlessBackend* b = active()) b->lastFrame(f);
    return f;
}
size_t frameCount() {
    HeadlessBackend* b = active();
    return b ? b->frameCount() : 0;
}
std::vector<RecordedBox> boxes() {
    HeadlessBackend* b = active();
    return b ? b->boxes() : std::vector<RecordedBox>();
}
void clearRecords() {
    if (HeadlessBackend* b = active()) b->clearRecords();
}
void setChoiceAnswer(int index) {
    if (HeadlessBackend* b = active()) b->setChoiceAnswer(index);
}
void setDesktopDepth(int bits) {
    if (HeadlessBackend* b = active()) b->setDesktopDepth(bits);
}
bool windowVisible() {
    HeadlessBackend* b = active();
    return b && b->visible();
}
std::string windowClassName() {
    HeadlessBackend* b = active();
    return b ? b->className() : std::string();
}
void minimiseWindow(bool minimised) {
    if (HeadlessBackend* b = active()) b->minimise(minimised);
}
void resizeWindow(int width, int height) {
    if (HeadlessBackend* b = active()) b->resizeWindow(width, height);
}
bool systemCursorVisible() {
    HeadlessBackend* b = active();
    return b && b->systemCursorVisible();
}
bool mouseCaptured() {
    HeadlessBackend* b = active();
    return b && b->mouseCaptured();
}
void setClipboardText(const std::string& utf8) {
    if (HeadlessBackend* b = active()) b->setText(utf8);
}
// An empty result can mean an empty text, no text or no headless back end.
std::string clipboardText() {
    std::string t;
    if (HeadlessBackend* b = active()) b->text(t);
    return t;
}
void setDisplayModes(const std::vector<std::pair<int, int>>& modes) {
    if (HeadlessBackend* b = active()) b->setDisplayModes(modes);
}
void setFullScreenFormat(PixelFormat format) {
    if (HeadlessBackend* b = active()) b->setFullScreenFormat(format);
}
bool fullScreen() {
    HeadlessBackend* b = active();
    return b && b->fullScreen();
}
void setDesktopSize(int width, int height) {
    if (HeadlessBackend* b = active()) b->setDesktopSize(width, height);
}
// False means that the text did not load or that another back end is running.
bool loadScript(const std::string& text, const std::string& sourceName) {
    HeadlessBackend* b = active();
    return b && b->loadScript(text, sourceName);
}
std::vector<CursorImageRecord> cursorImages() {
    HeadlessBackend* b = active();
    return b ? b->headlessCursor().images() : std::vector<CursorImageRecord>();
}
std::vector<uint32_t> cursorChoices() {
    HeadlessBackend* b = active();
    return b ? b->headlessCursor().choices() : std::vector<uint32_t>();
}
uint32_t shownCursor() {
    HeadlessBackend* b = active();
    return b ? b->headlessCursor().shown() : 0;
}
void clearCursorChoices() {
    if (HeadlessBackend* b = active()) b->headlessCursor().clear();
}

}  // namespace headless

}  // namespace kvp
