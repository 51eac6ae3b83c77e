// The sdl back end: SDL2 for the window, input, present and message boxes; the POSIX clock.
#include "sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "common/Internal.h"
#include "common/PosixClock.h"
#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "sdl/SdlCursor.h"
#include "sdl/SdlKeyMap.h"

namespace kvp {

namespace sdl {

namespace {

constexpr int kMaxFrameSide = 8192;

class SdlBackend final : public Backend, WindowService, EventQueue, DisplayService, MessageBoxService, ClipboardService {
public:
    SdlBackend() = default;
    ~SdlBackend() override {
        cursor_.reset();
        destroy();
        SDL_Quit();
    }

    bool init() {
        // One Close when the window is closed, not a second one for the last window.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The software renderer draws into the window's own surface, not into a texture of an
        // accelerated renderer that SDL would make for it (and load a GL driver for). The
        // environment may still say otherwise.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        // SDL's own SIGINT/SIGTERM handlers turn those signals into SDL_QUIT, which becomes Close.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "platform: SDL cannot start: %s\n", SDL_GetError());
            return false;
        }
        wakeType_ = SDL_RegisterEvents(1);
        cursor_ = std::make_unique<SdlCursor>([this] { wake(); });
        return true;
    }

    const char* name() const override { return "sdl"; }
    WindowService& window() override { return *this; }
    EventQueue& events() override { return *this; }
    DisplayService& display() override { return *this; }
    MessageBoxService& messageBoxes() override { return *this; }
    ClockService& clock() override { return clock_; }
    ClipboardService& clipboard() override { return *this; }
    CursorService& cursor() override { return *cursor_; }

    // --- window ---------------------------------------------------------------------------
    bool create(const WindowDesc& desc) override {
        if (window_) return false;
        if (desc.width <= 0 || desc.height <= 0) return false;
        classMark_ = internal::acquireWindowClassMark(desc.className);
        if (!classMark_) return false;
        // The X11 window class carries the class name; SDL reads it when its video starts.
        if (desc.className != videoClass_ && !desc.className.empty()) {
            setenv("SDL_VIDEO_X11_WMCLASS", desc.className.c_str(), 1);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            const int restarted = SDL_InitSubSystem(SDL_INIT_VIDEO);
            cursor_->videoRestarted();
            if (restarted != 0) {
                std::fprintf(stderr, "platform: SDL video cannot start: %s\n", SDL_GetError());
                classMark_.reset();
                return false;
            }
            videoClass_ = desc.className;
        }
        Uint32 flags = SDL_WINDOW_HIDDEN | (desc.resizable ? SDL_WINDOW_RESIZABLE : 0);
        createX_ = desc.x;
        createY_ = desc.y;
        placed_ = false;
        placeTries_ = 0;
        window_ = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, desc.width, desc.height, flags);
        if (!window_) {
            std::fprintf(stderr, "platform: cannot create the window: %s\n", SDL_GetError());
            classMark_.reset();
            return false;
        }
        renderer_ = createRenderer();
        if (!renderer_) {
            std::fprintf(stderr, "platform: cannot create a renderer: %s\n", SDL_GetError());
            destroy();
            return false;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_StartTextInput();
        return true;
    }

    // The renderer: the one SDL's render-driver hint names, when it names one; else SDL's
    // software renderer drawing straight into the window. A 16-bit frame of the game's size
    // needs no scaling, and there the software renderer presents fastest and holds the least
    // memory of all (bench/renderers.cpp: about a third of a millisecond and 10 MB, against
    // 1-2 ms and 95-100 MB for OpenGL on a software rasteriser). Any other renderer is the
    // fallback.
    SDL_Renderer* createRenderer() {
        const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (named && *named) {
            if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, 0)) return r;
        }
        if (SDL_Renderer* r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE)) return r;
        return SDL_CreateRenderer(window_, -1, 0);
    }

    bool exists() const override { return window_ != nullptr; }

    void destroy() override {
        if (locked_ && texture_) SDL_UnlockTexture(texture_);
        locked_ = false;
        if (window_ && fullScreen_) SDL_SetWindowFullscreen(window_, 0);
        fullScreen_ = false;
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        classMark_.reset();
    }

    void show(bool visible) override {
        if (!window_) return;
        if (!visible) {
            SDL_HideWindow(window_);
            return;
        }
        SDL_ShowWindow(window_);
        // A window manager places a new window by its frame; once the frame is known (the
        // window events that follow the showing) the client area goes where it was asked to
        // be, as every later position means it.
        if (!placed_ && placeTries_ == 0) placeTries_ = 8;
    }

    void placeOnce() {
        if (placed_ || placeTries_ <= 0 || !window_) return;
        --placeTries_;
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        if (x == createX_ && y == createY_) {
            placed_ = true;
            return;
        }
        SDL_SetWindowPosition(window_, createX_, createY_);
    }
    void setTitle(const std::string& utf8) override {
        if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
    }
    void setPosition(int x, int y) override {
        if (!window_) return;
        SDL_SetWindowPosition(window_, x, y);
        if (!placed_) {
            createX_ = x;
            createY_ = y;
        }
    }
    void setClientSize(int width, int height) override {
        if (window_ && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
    }
    void getPosition(int& x, int& y) const override {
        x = y = 0;
        if (window_) SDL_GetWindowPosition(window_, &x, &y);
    }
    void getClientSize(int& width, int& height) const override {
        width = height = 0;
        if (window_) SDL_GetWindowSize(window_, &width, &height);
    }
    std::string title() const override { return window_ ? std::string(SDL_GetWindowTitle(window_)) : std::string(); }
    void cursorPosition(int& x, int& y) const override { unpackMouse(mouse_.load(), x, y); }
    bool keyDown(int virtualKey) const override {
        return virtualKey >= 0 && virtualKey < 256 && down_[virtualKey].load();
    }
    // The system arrow, or the cursor service's chosen image while the system cursor is hidden.
    void showSystemCursor(bool visible) override { cursor_->showSystemCursor(visible); }
    void captureMouse(bool on) override {
        if (window_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    }
    bool hasFocus() const override { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    void takeFocus() override {
        if (window_) SDL_RaiseWindow(window_);
    }
    bool hidden() const override { return !window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) != 0; }
    bool minimised() const override { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
    void maximise() override {
        if (window_) SDL_MaximizeWindow(window_);
    }
    bool maximised() const override { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

    // --- events ---------------------------------------------------------------------------
    // SDL events are translated one at a time, and only when nothing translated is waiting:
    // the key state and the pointer the client reads while it handles an event are those of
    // that event, not of keys pressed after it.
    bool peek(Event& out) override {
        if (onMainThread()) {
            cursor_->apply();
            SDL_Event e;
            while (queueEmpty() && SDL_PollEvent(&e)) translate(e);
        }
        return pop(out);
    }

    bool waitUntil(Event& out, uint32_t deadlineTick) override {
        for (;;) {
            if (peek(out)) return true;
            int32_t left = int32_t(deadlineTick - clock_.tickCount());
            if (left <= 0) return false;
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, left)) translate(e);
        }
    }

    // Wakes a wait on the main thread.
    void wake() {
        if (wakeType_ == Uint32(-1)) return;
        SDL_Event e;
        SDL_zero(e);
        e.type = wakeType_;
        SDL_PushEvent(&e);
    }

    void post(const Event& event) override {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            queue_.push_back(event);
        }
        wake();
    }

    // --- display --------------------------------------------------------------------------
    bool present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format) override {
        if (!renderer_ || !pixels || locked_ || width <= 0 || height <= 0 || width > kMaxFrameSide ||
            height > kMaxFrameSide || pitch < width)
            return false;
        if (!ensureTexture(width, height, format)) return false;
        if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch * int(sizeof(uint16_t))) != 0) return false;
        if (!draw()) return false;
        SDL_RenderPresent(renderer_);
        cursor_->apply();
        return true;
    }

    bool lockFrame(int width, int height, PixelFormat format, uint16_t*& pixels, int& pitch) override {
        pixels = nullptr;
        pitch = 0;
        if (!renderer_ || locked_ || width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide)
            return false;
        if (!ensureTexture(width, height, format)) return false;
        void* p = nullptr;
        int bytes = 0;
        if (SDL_LockTexture(texture_, nullptr, &p, &bytes) != 0 || !p || bytes % 2 != 0 || bytes / 2 < width)
            return false;
        locked_ = true;
        pixels = static_cast<uint16_t*>(p);
        pitch = bytes / 2;
        return true;
    }

    bool unlockFrame(bool show) override {
        if (!locked_ || !texture_) return false;
        SDL_UnlockTexture(texture_);
        locked_ = false;
        if (!show) return true;
        if (!draw()) return false;
        SDL_RenderPresent(renderer_);
        cursor_->apply();
        return true;
    }

    bool desktopSize(int& width, int& height) const override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            width = height = 0;
            return false;
        }
        width = mode.w;
        height = mode.h;
        return true;
    }

    bool desktopWorkArea(int& right, int& bottom) const override {
        SDL_Rect usable;
        const int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
            right = bottom = 0;
            return false;
        }
        right = usable.x + usable.w;
        bottom = usable.y + usable.h;
        return true;
    }

    bool enterFullScreen(int width, int height, Mode& got) override {
        if (!window_ || width <= 0 || height <= 0) return false;
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0) display = 0;
        SDL_DisplayMode want;
        SDL_zero(want);
        want.format = SDL_PIXELFORMAT_RGB565;
        want.w = width;
        want.h = height;
        SDL_DisplayMode mode;
        if (!SDL_GetClosestDisplayMode(display, &want, &mode)) {
            std::fprintf(stderr, "platform: no display mode of %dx%d: %s\n", width, height, SDL_GetError());
            return false;
        }
        if (mode.w < width || mode.h < height) return false;
        if (SDL_SetWindowDisplayMode(window_, &mode) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            std::fprintf(stderr, "platform: cannot go full screen at %dx%d: %s\n", mode.w, mode.h, SDL_GetError());
            SDL_SetWindowFullscreen(window_, 0);
            return false;
        }
        fullScreen_ = true;
        got.width = mode.w;
        got.height = mode.h;
        // A 16-bit mode says its layout; a deeper one takes the 5-6-5 frames the renderer converts.
        got.format = mode.format == SDL_PIXELFORMAT_RGB555 ? PixelFormat::RGB555 : PixelFormat::RGB565;
        return true;
    }

    void leaveFullScreen() override {
        if (window_ && fullScreen_) SDL_SetWindowFullscreen(window_, 0);
        fullScreen_ = false;
    }

    bool fullScreen() const override { return fullScreen_; }

    // --- clipboard ------------------------------------------------------------------------
    bool text(std::string& utf8) override {
        utf8.clear();
        if (!SDL_HasClipboardText()) return false;
        char* t = SDL_GetClipboardText();
        if (!t) return false;
        utf8 = t;
        SDL_free(t);
        return true;
    }

    bool setText(const std::string& utf8) override { return SDL_SetClipboardText(utf8.c_str()) == 0; }

    bool ensureTexture(int width, int height, PixelFormat format) {
        if (!texture_ || width != textureW_ || height != textureH_ || format != textureFormat_) {
            if (texture_) SDL_DestroyTexture(texture_);
            Uint32 f = format == PixelFormat::RGB565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
            texture_ = SDL_CreateTexture(renderer_, f, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!texture_) {
                std::fprintf(stderr, "platform: cannot make a %dx%d texture: %s\n", width, height, SDL_GetError());
                return false;
            }
            textureW_ = width;
            textureH_ = height;
            textureFormat_ = format;
        }
        return true;
    }

    int desktopDepth() const override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 16;
        int bits = int(SDL_BITSPERPIXEL(mode.format));
        // A 24-bit colour desktop stored in 32-bit pixels counts as 32 bits, as the system says.
        if (bits == 24 && SDL_BYTESPERPIXEL(mode.format) == 4) bits = 32;
        return bits;
    }

    // --- message boxes --------------------------------------------------------------------
    BoxResult show(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) override {
        struct Button {
            BoxResult result;
            const char* label;
        };
        Button list[3] = {};
        int count = 0;
        switch (buttons) {
            case BoxButtons::Ok: list[count++] = {BoxResult::Ok, "OK"}; break;
            case BoxButtons::OkCancel:
                list[count++] = {BoxResult::Ok, "OK"};
                list[count++] = {BoxResult::Cancel, "Cancel"};
                break;
            case BoxButtons::YesNo:
                list[count++] = {BoxResult::Yes, "Yes"};
                list[count++] = {BoxResult::No, "No"};
                break;
            case BoxButtons::YesNoCancel:
                list[count++] = {BoxResult::Yes, "Yes"};
                list[count++] = {BoxResult::No, "No"};
                list[count++] = {BoxResult::Cancel, "Cancel"};
                break;
        }
        if (onMainThread()) {
            SDL_MessageBoxButtonData data[3];
            for (int i = 0; i < count; ++i) {
                data[i].flags = 0;
                if (i == 0) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
                if (i == count - 1) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
                data[i].buttonid = i;
                data[i].text = list[i].label;
            }
            SDL_MessageBoxData box;
            SDL_zero(box);
            box.flags = icon == BoxIcon::Error     ? SDL_MESSAGEBOX_ERROR
                        : icon == BoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                   : SDL_MESSAGEBOX_INFORMATION;
            box.window = nullptr;
            box.title = caption.c_str();
            box.message = text.c_str();
            box.numbuttons = count;
            box.buttons = data;
            int hit = -1;
            if (SDL_ShowMessageBox(&box, &hit) == 0) return hit >= 0 && hit < count ? list[hit].result : list[count - 1].result;
        }
        // No display (or not the main thread): the text goes to stderr and the default answers.
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return list[0].result;
    }

    int choose(const std::string& text, const std::string& caption, const std::vector<BoxChoice>& choices) override {
        // The box shows the enabled choices (a button cannot be greyed) and a closing button.
        std::vector<SDL_MessageBoxButtonData> data;
        for (size_t i = 0; i < choices.size(); ++i) {
            if (!choices[i].enabled) continue;
            SDL_MessageBoxButtonData button;
            SDL_zero(button);
            button.buttonid = int(i);
            button.text = choices[i].label.c_str();
            data.push_back(button);
        }
        if (data.empty()) return -1;
        data.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        SDL_MessageBoxButtonData close;
        SDL_zero(close);
        close.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        close.buttonid = -1;
        close.text = "Cancel";
        data.push_back(close);
        if (!onMainThread()) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return data.front().buttonid;
        }
        SDL_MessageBoxData box;
        SDL_zero(box);
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.title = caption.c_str();
        box.message = text.c_str();
        box.numbuttons = int(data.size());
        box.buttons = data.data();
        int hit = -1;
        if (SDL_ShowMessageBox(&box, &hit) != 0) return -1;
        return hit;
    }

    std::string rendererName() const {
        SDL_RendererInfo info;
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return std::string();
        return info.name;
    }

    bool readBack(std::vector<uint32_t>& argb, int& width, int& height) {
        if (!renderer_ || !texture_ || !draw()) return false;
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
        argb.assign(size_t(width) * size_t(height), 0);
        return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
    }

private:
    bool draw() {
        SDL_RenderClear(renderer_);
        return SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) == 0;  // scaled to the window
    }

    bool queueEmpty() {
        std::lock_guard<std::mutex> lock(queueMutex_);
        return queue_.empty();
    }

    bool pop(Event& out) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.empty()) return false;
        out = queue_.front();
        queue_.pop_front();
        return true;
    }

    void push(const Event& e) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(e);
    }

    static void unpackMouse(uint64_t packed, int& x, int& y) {
        x = int(int32_t(uint32_t(packed >> 32)));
        y = int(int32_t(uint32_t(packed)));
    }
    // The pointer left the window: SDL sends no more moves, so the position becomes the
    // pointer's real place relative to the client area, or a place outside it when that cannot
    // be had.
    void pointerLeft() {
        int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        if (window_) {
            SDL_GetWindowPosition(window_, &wx, &wy);
            SDL_GetWindowSize(window_, &ww, &wh);
        }
        const int x = gx - wx, y = gy - wy;
        if (x < 0 || y < 0 || x >= ww || y >= wh) setMouse(x, y);
        else setMouse(-1, -1);
    }
    void setMouse(int x, int y) { mouse_.store((uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(y))); }

    uint16_t mouseModifiers() const {
        uint16_t m = 0;
        if (down_[vk::LButton]) m |= ModLButton;
        if (down_[vk::RButton]) m |= ModRButton;
        if (down_[vk::MButton]) m |= ModMButton;
        // The state of the keys translated so far: SDL's own modifier state is already that of
        // the last event it queued.
        if (down_[vk::Shift]) m |= ModShift;
        if (down_[vk::Control]) m |= ModControl;
        return m;
    }

    void pushChar(char16_t c, bool system) {
        Event e;
        e.type = EventType::Char;
        e.character = c;
        e.systemKey = system;
        push(e);
    }

    // Whether text typed now is made of system characters: Alt is held without Ctrl, and the
    // text is not an AltGr composition. SDL reports AltGr as the right Alt, so a right Alt
    // counts as AltGr when the text differs from what the last key pressed types alone.
    bool textIsSystem(uint32_t firstCodePoint) const {
        if (!down_[vk::Menu] || down_[vk::Control]) return false;
        if (down_[vk::LMenu]) return true;
        uint32_t plain = lastKeySym_.load();
        uint32_t typed = firstCodePoint;
        if (typed >= 'A' && typed <= 'Z') typed += 'a' - 'A';
        return typed == plain;
    }

    void translateKey(const SDL_KeyboardEvent& k, bool down) {
        KeyMapping m = mapKey(k.keysym.scancode, k.keysym.sym, (k.keysym.mod & KMOD_NUM) != 0);
        if (m.vk == 0) return;
        bool wasDown = down_[m.sidedVk] || (down && k.repeat != 0);
        down_[m.sidedVk] = down;
        if (m.vk == vk::Shift) down_[m.vk] = down_[vk::LShift] || down_[vk::RShift];
        else if (m.vk == vk::Control) down_[m.vk] = down_[vk::LControl] || down_[vk::RControl];
        else if (m.vk == vk::Menu) down_[m.vk] = down_[vk::LMenu] || down_[vk::RMenu];
        else down_[m.vk] = down;
        const bool altHeld = (k.keysym.mod & KMOD_ALT) != 0 || down_[vk::Menu];
        const bool ctrlHeld = (k.keysym.mod & KMOD_CTRL) != 0 || down_[vk::Control];
        Event e;
        e.type = down ? EventType::KeyDown : EventType::KeyUp;
        e.virtualKey = m.vk;
        e.keyData = makeKeyData(m.scanCode, m.extended, altHeld, wasDown, !down);
        e.systemKey = isSystemKey(m.vk, altHeld);
        push(e);
        if (!down) return;
        if (m.vk != vk::Shift && m.vk != vk::Control && m.vk != vk::Menu) lastKeySym_ = uint32_t(k.keysym.sym);
        // Text input gives no characters for these; the system's key translation does.
        if (char16_t c = controlCharacterOf(m.vk, ctrlHeld, altHeld)) pushChar(c, altHeld && !ctrlHeld);
    }

    void translateText(const char* utf8) {
        const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
        int system = -1;  // decided by the first character
        while (*s) {
            uint32_t cp;
            int extra;
            if (*s < 0x80) { cp = *s; extra = 0; }
            else if ((*s & 0xE0) == 0xC0) { cp = *s & 0x1F; extra = 1; }
            else if ((*s & 0xF0) == 0xE0) { cp = *s & 0x0F; extra = 2; }
            else if ((*s & 0xF8) == 0xF0) { cp = *s & 0x07; extra = 3; }
            else { ++s; continue; }  // a stray byte: skipped
            ++s;
            bool bad = false;
            for (int i = 0; i < extra; ++i) {
                if ((*s & 0xC0) != 0x80) { bad = true; break; }
                cp = (cp << 6) | (*s & 0x3F);
                ++s;
            }
            // Overlong forms are refused too: they would smuggle in characters ('/', DEL) that
            // the shortest form spells differently.
            static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
            if (bad || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
            if (cp < 0x20) continue;  // control characters come with their keys
            if (system < 0) system = textIsSystem(cp) ? 1 : 0;
            if (cp >= 0x10000) {
                cp -= 0x10000;
                pushChar(char16_t(0xD800 + (cp >> 10)), system != 0);
                pushChar(char16_t(0xDC00 + (cp & 0x3FF)), system != 0);
            } else {
                pushChar(char16_t(cp), system != 0);
            }
        }
    }

    void translate(const SDL_Event& ev) {
        Event e;
        switch (ev.type) {
            case SDL_QUIT:
                e.type = EventType::Close;
                push(e);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                    e.type = EventType::Close;
                    push(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    e.type = EventType::Resize;
                    e.x = ev.window.data1;
                    e.y = ev.window.data2;
                    push(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           ev.window.event == SDL_WINDOWEVENT_SHOWN) {
                    placeOnce();
                    if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        e.type = EventType::Expose;
                        push(e);
                    }
                } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    e.type = EventType::Restore;
                    push(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_LEAVE) {
                    pointerLeft();
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    e.type = EventType::Activate;
                    e.active = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    push(e);
                }
                break;
            case SDL_MOUSEMOTION:
                setMouse(ev.motion.x, ev.motion.y);
                e.type = EventType::MouseMove;
                e.x = ev.motion.x;
                e.y = ev.motion.y;
                e.modifiers = mouseModifiers();
                push(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                uint8_t button;
                uint16_t key;
                if (ev.button.button == SDL_BUTTON_LEFT) { button = MouseLeft; key = vk::LButton; }
                else if (ev.button.button == SDL_BUTTON_RIGHT) { button = MouseRight; key = vk::RButton; }
                else if (ev.button.button == SDL_BUTTON_MIDDLE) { button = MouseMiddle; key = vk::MButton; }
                else break;
                bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                down_[key] = down;
                setMouse(ev.button.x, ev.button.y);
                // Every second click of a series is a double click, as the system reports it.
                e.type = !down ? EventType::MouseUp
                         : (ev.button.clicks >= 2 && ev.button.clicks % 2 == 0) ? EventType::MouseDoubleClick
                                                                                : EventType::MouseDown;
                e.button = button;
                e.x = ev.button.x;
                e.y = ev.button.y;
                e.modifiers = mouseModifiers();
                push(e);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int y = ev.wheel.y;
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                if (y == 0) break;
                e.type = EventType::MouseWheel;
                e.wheel = y * 120;
                cursorPosition(e.x, e.y);
                e.modifiers = mouseModifiers();
                push(e);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                translateKey(ev.key, ev.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                translateText(ev.text.text);
                break;
            default:
                break;  // the wake-up event of post and everything else
        }
    }

    PosixClock clock_;
    std::unique_ptr<SdlCursor> cursor_;
    std::string videoClass_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    PixelFormat textureFormat_ = PixelFormat::RGB555;
    bool locked_ = false;
    bool fullScreen_ = false;
    int createX_ = 0, createY_ = 0;  // the client area's place, taken when first shown
    bool placed_ = false;
    int placeTries_ = 0;
    std::unique_ptr<InstanceMark> classMark_;
    Uint32 wakeType_ = Uint32(-1);
    std::mutex queueMutex_;
    std::deque<Event> queue_;
    // Written by the event translation on the main thread, read from timer threads too (the
    // cursor timer asks for the cursor position): atomics, and the position as one word so that
    // a reader never sees the x of one move with the y of another.
    std::atomic<bool> down_[256] = {};
    std::atomic<uint64_t> mouse_{0};
    // The SDL key code of the last key pressed that is not a modifier: what it types alone.
    std::atomic<uint32_t> lastKeySym_{0};
};

}  // namespace

std::string rendererName() {
    if (!running() || std::string(backend().name()) != "sdl") return std::string();
    return static_cast<SdlBackend&>(backend()).rendererName();
}

bool readBackFrame(std::vector<uint32_t>& argb, int& width, int& height) {
    if (!running() || std::string(backend().name()) != "sdl") return false;
    return static_cast<SdlBackend&>(backend()).readBack(argb, width, height);
}

}  // namespace sdl

std::unique_ptr<Backend> createSdlBackend() {
    auto b = std::make_unique<sdl::SdlBackend>();
    if (!b->init()) return nullptr;
    return b;
}

}  // namespace kvp
