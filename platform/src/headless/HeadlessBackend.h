// The headless back end: no display and no sound; events in, frames and message boxes out, a
// manual clock.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "headless/HeadlessCursor.h"
#include "headless/HeadlessScript.h"
#include "headless/ManualClock.h"
#include "platform/Headless.h"
#include "platform/InstanceMark.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/Clipboard.h"

namespace kvp::headless {

class HeadlessBackend final : public Backend, public WindowService, public EventQueue, public DisplayService, public MessageBoxService, public ClipboardService {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    const char* name() const override { return "headless"; }
    WindowService& window() override { return *this; }
    EventQueue& events() override { return *this; }
    DisplayService& display() override { return *this; }
    MessageBoxService& messageBoxes() override { return *this; }
    ClockService& clock() override { return clock_; }
    ClipboardService& clipboard() override { return *this; }
    CursorService& cursor() override { return cursor_; }
    HeadlessCursor& headlessCursor() { return cursor_; }

    // WindowService
    bool create(const WindowDesc& desc) override;
    bool exists() const override;
    void destroy() override;
    void show(bool visible) override;
    void setTitle(const std::string& utf8) override;
    void setPosition(int x, int y) override;
    void setClientSize(int width, int height) override;
    void getPosition(int& x, int& y) const override;
    void getClientSize(int& width, int& height) const override;
    std::string title() const override;
    void cursorPosition(int& x, int& y) const override;
    bool keyDown(int virtualKey) const override;
    void showSystemCursor(bool visible) override;
    void captureMouse(bool on) override;
    bool hasFocus() const override;
    void takeFocus() override;
    bool hidden() const override;
    bool minimised() const override;
    void minimise(bool on);
    void maximise() override;
    bool maximised() const override;
    bool visible() const;
    std::string className() const;

    // EventQueue
    bool peek(Event& out) override;
    bool waitUntil(Event& out, uint32_t deadlineTick) override;
    void post(const Event& event) override;

    // DisplayService
    bool present(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format) override;
    int desktopDepth() const override;
    bool lockFrame(int width, int height, PixelFormat format, uint16_t*& pixels, int& pitch) override;
    bool unlockFrame(bool show) override;
    bool desktopSize(int& width, int& height) const override;
    bool desktopWorkArea(int& right, int& bottom) const override;
    bool enterFullScreen(int width, int height, Mode& got) override;
    void leaveFullScreen() override;
    bool fullScreen() const override;

    // ClipboardService
    bool text(std::string& utf8) override;
    bool setText(const std::string& utf8) override;

    // MessageBoxService
    BoxResult show(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) override;
    int choose(const std::string& text, const std::string& caption, const std::vector<BoxChoice>& choices) override;
    void setChoiceAnswer(int index);

    // Control (platform/Headless.h)
    void key(uint16_t virtualKey, bool down);
    // Whether text typed now is made of system characters: Alt is held without Ctrl (Ctrl
    // with Alt is AltGr, whose compositions type).
    bool typingIsSystem();
    void mouseButton(uint8_t button, bool down, int x, int y, bool doubleClick);
    void mouseMove(int x, int y);
    void wheel(int delta, int x, int y);
    ManualClock& manualClock() { return clock_; }
    std::vector<Frame> frames() const;
    bool lastFrame(Frame& out) const;
    size_t frameCount() const;
    std::vector<RecordedBox> boxes() const;
    void clearRecords();
    void setDesktopDepth(int bits);
    void resizeWindow(int width, int height);
    bool systemCursorVisible() const;
    bool mouseCaptured() const;
    void setDisplayModes(const std::vector<std::pair<int, int>>& modes);
    void setFullScreenFormat(PixelFormat format);
    void setDesktopSize(int width, int height);
    bool loadScript(const std::string& text, const std::string& sourceName);

private:
    bool pop(Event& out);
    bool queueEmpty() const;
    uint16_t mouseModifiers() const;  // under inputMutex_

    ManualClock clock_;
    HeadlessCursor cursor_;
    Script script_;
    std::mutex scriptMutex_;

    mutable std::mutex queueMutex_;
    std::deque<Event> queue_;
    std::condition_variable queueChanged_;  // an event was posted
    // The longest real-time slice a holding wait sleeps before the clock catches up.
    static constexpr int32_t HOLD_SLICE_MS = 10;

    // Input state as injected (for modifiers and key data) and as delivered (for queries).
    mutable std::mutex inputMutex_;
    bool injectedDown_[256] = {};
    bool deliveredDown_[256] = {};
    int cursorX_ = 0, cursorY_ = 0;

    mutable std::mutex stateMutex_;
    bool exists_ = false, visible_ = false, systemCursor_ = true, minimised_ = false, maximised_ = false;
    WindowDesc desc_;
    std::unique_ptr<InstanceMark> classMark_;
    int depth_ = 16;
    std::deque<Frame> frames_;
    // Frames kept for read-back; older ones are dropped (frameCount still counts them).
    static constexpr size_t kKeptFrames = 64;
    size_t keptFrames_ = kKeptFrames;
    size_t frameTotal_ = 0;
    std::vector<RecordedBox> boxes_;
    int choiceAnswer_ = -2;

    bool focused_ = false, captured_ = false;
    std::string clipboard_;
    bool clipboardHasText_ = false;
    std::vector<std::pair<int, int>> modes_{{640, 480}, {800, 600}, {1024, 768}};
    PixelFormat fullScreenFormat_ = PixelFormat::RGB565;
    bool fullScreen_ = false;
    int modeW_ = 0, modeH_ = 0;
    int desktopW_ = 1920, desktopH_ = 1080;
    // The frame locked for writing.
    bool locked_ = false;
    Frame lockedFrame_;
    int lockedPitch_ = 0;
    std::vector<uint16_t> lockedPixels_;
};

// The running headless back end (starting it when no back end runs); null while another runs.
HeadlessBackend* active();

}  // namespace kvp::headless
