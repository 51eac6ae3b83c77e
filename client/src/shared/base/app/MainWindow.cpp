#include "app/MainWindow.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/CodePage.h"
#include "app/DisplayLinks.h"
#include "app/DisplayOptions.h"
#include "app/KVReport.h"
#include "audio/MusicManager.h"
#include "platform/Clipboard.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/Keys.h"
#include "platform/Midi.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"

int SystemCursorShown = 1;
int DisplaySwitchActive = 0;
int SavedWindowedWidth = 640;
int SavedWindowedHeight = 480;
int MoviePlaying = 0;
uint16_t CapturedKeyCode = 0;
uint32_t CapturedKeyData = 0;

namespace {

constexpr size_t kMaxTitleLength = 500;
// Key data bit 30: the key was down already (an auto-repeat).
constexpr uint32_t kKeyWasDown = 1u << 30;

bool g_created = false;
// The key of a macro just started: the character that key produces is not typed. Any other
// key press, or the key's release, ends the wait.
uint16_t g_macroKey = 0;

kvp::WindowService& window() { return kvp::backend().window(); }

FocusKind focusKind() {
    DisplayLinks& l = Links();
    return l.focus ? l.focus() : FocusKind::None;
}

bool inWorld() { return Links().inWorld && Links().inWorld(); }

void lockDisplay() {
    if (Links().lockDisplay) Links().lockDisplay();
}
void unlockDisplay() {
    if (Links().unlockDisplay) Links().unlockDisplay();
}

void recreateDC() {
    if (Links().recreateDC) Links().recreateDC();
    else RecreateBackBuffer();
}

// The system cursor shows where the software cursor is not drawn: when the window has no
// keyboard focus, or in a window with the pointer outside the game area.
void updateSystemCursor() {
    int x = 0, y = 0;
    window().cursorPosition(x, y);
    const bool outside = x < 0 || y < 0 || x >= GraphicManager::screenWidth || y >= GraphicManager::screenHeight;
    const int want = (!window().hasFocus() || (!IsFullScreenActive() && outside)) ? 1 : 0;
    if (want != SystemCursorShown) {
        window().showSystemCursor(want != 0);
        SystemCursorShown = want;
    }
}

// The size rule of a window with a client area of w x h: W and H, and the game area position.
// w and h become the size the window is to have.
void applyClientSize(int& w, int& h) {
    if (DisplayOptions::allowWindowResize()) {
        ApplySizingRule(w, h);
        // The outer size stays within the desktop, as long as the gameplay window fits.
        int dw = 0, dh = 0;
        if (!kvp::backend().display().desktopSize(dw, dh)) dw = dh = 0;
        const int gw = GraphicManager::getGameplayWindowPixelWidth(), gh = GraphicManager::getGameplayWindowPixelHeight();
        if (dw >= gw && w > dw) w = std::max(gw, dw & ~3);
        if (dh >= gh && h > dh) h = std::max(gh, dh & ~3);
        GraphicManager::screenWidth = w;
        GraphicManager::screenHeight = h;
        GraphicManager::gameAreaX = std::max(GraphicManager::gameAreaX, 0);
        GraphicManager::gameAreaY = std::max(GraphicManager::gameAreaY, 0);
    } else {
        w = GraphicManager::getGameplayWindowPixelWidth();
        h = GraphicManager::getGameplayWindowPixelHeight();
        GraphicManager::screenWidth = w;
        GraphicManager::screenHeight = h;
        GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
    }
}

void onSize(int width, int height, bool userSized) {
    if (width == 0 || height == 0) return;
    // In full screen the display mode fixes the size.
    if (IsFullScreenActive() || DisplaySwitchActive) return;
    int w = width, h = height;
    applyClientSize(w, h);
    // A window the user sized takes the size the rule allows (the system asks before it sizes
    // a window; here the window is put right afterwards). The size the window is made with stays.
    if (userSized && (w != width || h != height)) window().setClientSize(w, h);
    recreateDC();
}

bool isNavigationKey(uint16_t v) {
    return (v >= kvp::vk::Prior && v <= kvp::vk::Down) || v == kvp::vk::Insert || v == kvp::vk::Delete;
}

intptr_t keyDown(const kvp::Event& e) {
    DisplayLinks& l = Links();
    const uint16_t v = e.virtualKey;

    if (v == kvp::vk::Tab && inWorld()) {
        if (DisplayOptions::holdTabForCombat()) {
            if (!(l.warMode && l.warMode()) && l.setWarMode) l.setWarMode(1);
        } else if (!(e.keyData & kKeyWasDown) && l.setWarMode) {
            l.setWarMode(-1);
        }
    }

    const FocusKind focus = focusKind();
    if (focus == FocusKind::OptionsKeyField) {
        CapturedKeyCode = v;
        CapturedKeyData = e.keyData;
        if (l.optionsKeyCaptured) l.optionsKeyCaptured();
        return 0;
    }

    int number = 0;
    if (l.findMacro && l.findMacro(v, window().keyDown(kvp::vk::Control), window().keyDown(kvp::vk::Menu),
                                   window().keyDown(kvp::vk::Shift), number)) {
        if (l.startMacro) l.startMacro(number);
        g_macroKey = v;
        return 0;
    }

    if (focus != FocusKind::None) {
        if (isNavigationKey(v)) {
            if (l.focusedGumpKey) l.focusedGumpKey(0xE000 + v);
            return 0;
        }
    } else if (l.preTranslateKey && l.preTranslateKey(v, e.keyData)) {
        return 0;
    }
    return v == kvp::vk::Menu ? 0 : 1;
}

}  // namespace


bool TranslateMainWindowAccelerator(const kvp::Event& e) {
    if (e.type != kvp::EventType::KeyDown || !MainWindowExists()) return false;
    const bool ctrl = window().keyDown(kvp::vk::Control);
    const bool shift = window().keyDown(kvp::vk::Shift);
    const bool alt = window().keyDown(kvp::vk::Menu) || e.systemKey;
    if (e.virtualKey == kvp::vk::Return && alt && !ctrl && !shift) {
        MainWindowCommand(CMD_TOGGLE_FULLSCREEN);
        return true;
    }
    if (e.virtualKey == 'F' && ctrl && shift && !alt) {
        MainWindowCommand(CMD_TOGGLE_FOOTSTEPS);
        return true;
    }
    return false;
}

void ApplySizingRule(int& width, int& height) {
    width = std::max(width, GraphicManager::getGameplayWindowPixelWidth());
    height = std::max(height, GraphicManager::getGameplayWindowPixelHeight());
    width = (width + 3) & ~3;
    height = (height + 3) & ~3;
}

bool CreateMainWindow(int showCommand) {
    kvp::Backend& platform = kvp::backend();
    int dw = 0, dh = 0;
    if (!platform.display().desktopSize(dw, dh)) dw = dh = 0;
    kvp::WindowDesc desc;
    desc.className = MAIN_WINDOW_CLASS;
    desc.title = MAIN_WINDOW_TITLE;
    desc.width = std::min(640, dw > 0 ? dw : 640);
    desc.height = std::min(480, dh > 0 ? dh : 480);
    // The frame can always be dragged; the size rule decides what the window keeps.
    desc.resizable = true;
    if (!platform.window().create(desc)) {
        KVReport::error("CreateMainWindow: the main window cannot be created.\n");
        return false;
    }
    g_created = true;
    RequestFullPresent();
    // What the system does while it makes the window: the cursor timer starts, and the window
    // hears of its size.
    if (DisplayOptions::mouseThread() && Links().startCursorTimer) Links().startCursorTimer();
    onSize(desc.width, desc.height, false);

    DisplayLinks& l = Links();
    const char* account = l.accountName ? l.accountName() : nullptr;
    const char* last = l.accountLastName ? l.accountLastName() : nullptr;
    if (account && *account && last && *last) SetMainWindowTitle((std::string(account) + " " + last).c_str());
    else SetMainWindowTitle(nullptr);

    platform.window().show(showCommand != 0);
    if (DisplayOptions::fullScreen()) MainWindowCommand(CMD_TOGGLE_FULLSCREEN);
    return true;
}

bool MainWindowExists() { return g_created && kvp::running() && window().exists(); }

void DestroyMainWindow() {
    if (IsFullScreenActive()) ReleaseDirectDraw();
    if (kvp::running() && window().exists()) window().destroy();
    g_created = false;
}

intptr_t MainWindowProc(const kvp::Event& e) {
    if (!MoviePlaying) updateSystemCursor();
    DisplayLinks& l = Links();
    switch (e.type) {
        case kvp::EventType::Close:
            if (DisplaySwitchActive) return 0;
            if (l.saveDesktop) l.saveDesktop();
            if (l.setQuiet) l.setQuiet();
            kvp::backend().events().postQuit(0);
            return 0;
        case kvp::EventType::Resize:
            RequestFullPresent();
            if (!MoviePlaying) onSize(e.x, e.y, true);
            return 0;
        case kvp::EventType::Expose:
            RequestFullPresent();
            return 0;
        case kvp::EventType::Activate:
            RequestFullPresent();
            if (e.active && l.targeting && l.targeting() && l.setCursorKind) l.setCursorKind(17);
            return 1;
        case kvp::EventType::KeyDown:
            if (g_macroKey != e.virtualKey || !(e.keyData & kKeyWasDown)) g_macroKey = 0;
            return keyDown(e);
        case kvp::EventType::KeyUp:
            if (e.virtualKey == g_macroKey) g_macroKey = 0;
            if (e.virtualKey == kvp::vk::Tab && DisplayOptions::holdTabForCombat() && inWorld() && l.warMode &&
                l.warMode() && l.setWarMode)
                l.setWarMode(0);
            return 0;
        case kvp::EventType::Char:
            if (e.systemKey) return 1;  // Alt with a key is a command, never text
            if (g_macroKey != 0) {
                g_macroKey = 0;
                return 0;
            }
            if (l.handleChar) l.handleChar(uint16_t(e.character));
            return 0;
        case kvp::EventType::MouseDown:
        case kvp::EventType::MouseDoubleClick:
            if (e.button != kvp::MouseLeft && e.button != kvp::MouseRight) return 1;
            window().captureMouse(true);
            if (l.mouseButton) l.mouseButton(e.button == kvp::MouseLeft ? 0 : 1, true, int16_t(e.x), int16_t(e.y));
            return 0;
        case kvp::EventType::MouseUp:
            if (e.button != kvp::MouseLeft && e.button != kvp::MouseRight) return 1;
            window().captureMouse(false);
            if (l.mouseButton) l.mouseButton(e.button == kvp::MouseLeft ? 0 : 1, false, int16_t(e.x), int16_t(e.y));
            return 0;
        case kvp::EventType::User:
            if (e.code != kvp::MM_MCINOTIFY) return 1;
            MusicManager::OnMciNotify();
            return 0;
        default:
            return 1;
    }
}

intptr_t MainWindowCommand(int command) {
    if (command == CMD_TOGGLE_FULLSCREEN) {
        DisplaySwitchActive = 1;
        if (IsFullScreenActive()) RestoreWindowedMode();
        else EnterFullScreen();
        DisplaySwitchActive = 0;
        return 0;
    }
    if (command == CMD_TOGGLE_FOOTSTEPS) {
        DisplayOptions::setFootsteps(!DisplayOptions::footsteps());
        return 0;
    }
    return 1;
}

namespace {

// What the screen shows: the last presented back buffer (with the cursor in it), its ring start
// and format. A frame whose pixels, ring start and format are all the same is not presented
// again, unless the window asked for it (shown, exposed, sized, switched or activated).
struct Shown {
    std::vector<uint16_t> pixels;
    int32_t W = 0, H = 0, d = 0;
    kvp::PixelFormat format = kvp::PixelFormat::RGB555;
    bool widen = false;
    bool wanted = true;
};
Shown g_shown;

bool sameAsShown(const uint16_t* ring, int32_t W, int32_t H, int32_t d, kvp::PixelFormat format, bool widen) {
    const Shown& s = g_shown;
    return !s.wanted && s.W == W && s.H == H && s.d == d && s.format == format && s.widen == widen &&
           s.pixels.size() == size_t(W) * size_t(H) &&
           std::memcmp(s.pixels.data(), ring, s.pixels.size() * sizeof(uint16_t)) == 0;
}

void rememberShown(const uint16_t* ring, int32_t W, int32_t H, int32_t d, kvp::PixelFormat format, bool widen) {
    Shown& s = g_shown;
    s.pixels.assign(ring, ring + size_t(W) * size_t(H));
    s.W = W;
    s.H = H;
    s.d = d;
    s.format = format;
    s.widen = widen;
    s.wanted = false;
}

}  // namespace

void RequestFullPresent() { g_shown.wanted = true; }

void PresentFrame() {
    DisplayLinks& l = Links();
    lockDisplay();
    if (l.pollCursor) l.pollCursor();
    if (BackBuffer::exists() && kvp::running()) {
        const int32_t W = BackBuffer::width(), H = BackBuffer::height(), n = BackBuffer::size();
        const int32_t d = BackBuffer::presentStart(GraphicManager::gameAreaX, GraphicManager::gameAreaY);
        const bool use565 = GraphicManager::getUse565();
        kvp::PixelFormat format = use565 ? kvp::PixelFormat::RGB565 : kvp::PixelFormat::RGB555;
        bool widen = false;
        if (IsFullScreenActive() && !DisplayOptions::gdiFullScreen()) {
            // The surface takes its own format; 5-5-5 frames are widened for a 5-6-5 surface.
            format = GraphicManager::isSurface565() ? kvp::PixelFormat::RGB565 : kvp::PixelFormat::RGB555;
            widen = GraphicManager::isSurface565() && !use565;
        }
        const uint16_t* ring = BackBuffer::pixels();
        kvp::DisplayService& display = kvp::backend().display();
        uint16_t* surface = nullptr;
        int pitch = 0;
        if (!sameAsShown(ring, W, H, d, format, widen) && display.lockFrame(W, H, format, surface, pitch)) {
            auto copy = widen ? CopyRingToSurface565 : CopyRingToSurface;
            copy(surface, ring, 0, d, pitch, n - d);
            copy(surface, ring, n - d, 0, pitch, d);
            if (display.unlockFrame(true)) rememberShown(ring, W, H, d, format, widen);
        }
    }
    if (l.endCursorFrame) l.endCursorFrame();
    unlockDisplay();
}

void SetMainWindowTitle(const char* text) {
    std::string title = MAIN_WINDOW_TITLE;
    if (text) {
        title += " - ";
        title += text;
    }
    // The title is 8-bit text: the limit counts its characters, the window takes UTF-8.
    if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
    if (kvp::running() && window().exists()) window().setTitle(CodePage::ToUtf8(title));
}

void SetMainWindowPos(int x, int y, int width, int height) {
    if (!kvp::running() || !window().exists()) return;
    window().setPosition(x, y);
    window().setClientSize(width, height);
    // The new size holds at once, as the window's size message does: what is placed next
    // (windows kept on the screen) sees the screen it will be drawn on.
    onSize(width, height, false);
}

void GetMainWindowPos(int& left, int& top) {
    left = top = 0;
    if (kvp::running() && window().exists()) window().getPosition(left, top);
}

bool EnterFullScreen() {
    lockDisplay();
    SavedWindowedWidth = GraphicManager::screenWidth;
    SavedWindowedHeight = GraphicManager::screenHeight;
    const bool ok = CreateFullScreenSurface();
    RequestFullPresent();
    unlockDisplay();
    if (!ok) {
        KVReport::warning("EnterFullScreen: full screen is not available; the window stays.\n");
        return false;
    }
    DisplayOptions::setFullScreen(true);
    DisplayOptions::save();
    return true;
}

bool RestoreWindowedMode() {
    lockDisplay();
    ReleaseDirectDraw();
    // The window's size rule, as for a size message: the game area position of the full screen
    // may not suit the window.
    int w = SavedWindowedWidth, h = SavedWindowedHeight;
    applyClientSize(w, h);
    if (kvp::running() && window().exists()) window().setClientSize(w, h);
    recreateDC();
    RequestFullPresent();
    unlockDisplay();
    DisplayOptions::setFullScreen(false);
    DisplayOptions::save();
    return true;
}

void SetFullScreen(bool on) {
    if (on == IsFullScreenActive()) return;
    MainWindowCommand(CMD_TOGGLE_FULLSCREEN);
    GraphicManager::gameAreaX = GraphicManager::gameAreaY = 0;
    DirtyRect_FullScreen();
}

bool IsFullScreenActive() { return GraphicManager::isFullScreen(); }

void ExitFullScreenIfActive() {
    if (IsFullScreenActive()) SetFullScreen(false);
}

namespace {

// UTF-8 to UTF-16 units; a bad sequence gives U+FFFD.
std::u16string decodeUtf8(const std::string& s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out += u'\uFFFD'; ++i; continue; }
        bool bad = false;
        size_t j = i + 1;
        for (int k = 0; k < extra && !bad; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) bad = true;
            else cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (bad || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            i = bad ? i + 1 : j;
            continue;
        }
        i = j;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

}  // namespace

void PasteClipboardText() {
    if (!kvp::running()) return;
    std::string utf8;
    if (!kvp::backend().clipboard().text(utf8) || utf8.empty()) return;
    const std::u16string text = decodeUtf8(utf8);

    const FocusKind focus = focusKind();
    size_t limit = 240;
    bool stopAtReturn = true;
    if (focus == FocusKind::InputControl) limit = 80;
    else if (focus != FocusKind::None) {
        limit = 1000;
        stopAtReturn = false;
    }
    DisplayLinks& l = Links();
    size_t fed = 0;
    for (size_t i = 0; i < text.size() && fed < limit; ++i) {
        char16_t c = text[i];
        // Line ends arrive as "\n" or "\r\n": each is one carriage return.
        if (c == u'\n') c = u'\r';
        else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        if (c == u'\r' && stopAtReturn) break;
        // Other control characters would act as keys (backspace, escape) instead of text.
        if (c < 0x20 && c != u'\r') continue;
        if (l.handleChar) l.handleChar(uint16_t(c));
        ++fed;
    }
}

void ResetMainWindowForTest() {
    SystemCursorShown = 1;
    DisplaySwitchActive = 0;
    SavedWindowedWidth = 640;
    SavedWindowedHeight = 480;
    MoviePlaying = 0;
    CapturedKeyCode = 0;
    CapturedKeyData = 0;
    g_created = false;
    g_macroKey = 0;
    g_shown = Shown();
}
