#include "app/IntroMovies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "audio/RkPlayer.h"
#include "gumps/UnicodeFonts.h"
#include "gumps/gumps.h"
#include "gumps/mouse.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/Events.h"
#include "platform/MediaStream.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "src/LanguageManager.h"
#include "world/GraphicManager.h"

namespace {

// The player's flags: double width, every second row, frame callback, sound; centred in full
// screen, placed by the offsets of a centred 640 x 480 area in a window.
constexpr uint32_t FULL_SCREEN_FLAGS = RK_SOUND | RK_FRAME_CALLBACK | RK_DOUBLE_WIDTH | RK_INTERLACE_ROWS |
                                       RK_CENTRE_Y | RK_CENTRE_X;
constexpr uint32_t WINDOW_FLAGS = RK_SOUND | RK_FRAME_CALLBACK | RK_DOUBLE_WIDTH | RK_INTERLACE_ROWS |
                                  RK_ADD_Y_OFFSET | RK_ADD_X_OFFSET;
constexpr int MOVIE_WIDTH = 640, MOVIE_HEIGHT = 480;
constexpr const char* MOVIE_FILE = "music\\intro.wve";
constexpr const char* MPEG_FILE = "music\\intro.mpg";
constexpr const char* BROWSER_OPENER = "xdg-open";

// The movie's presentation target: the client area (or the full-screen frame) as one 16-bit
// picture, shown whole on the display after each change.
class DisplayPrimary final : public RkPrimary {
public:
    DisplayPrimary(int width, int height, kvp::PixelFormat format)
        : width_(width), height_(height), format_(format), pixels_(size_t(width) * size_t(height), 0) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    kvp::PixelFormat format() const override { return format_; }
    uint16_t* pixels() override { return pixels_.data(); }
    int pitch() const override { return width_; }
    void show() override { kvp::backend().display().present(pixels_.data(), width_, height_, width_, format_); }
    void fillBlack() {
        std::fill(pixels_.begin(), pixels_.end(), uint16_t(0));
        show();
    }

private:
    int width_, height_;
    kvp::PixelFormat format_;
    std::vector<uint16_t> pixels_;
};

DisplayPrimary* g_primary = nullptr;
int g_abortCalls = 0;

// The movie file under the hard-disk data folder, else the disc's; "" when neither opens.
std::string findMovie(const char* name) {
    for (const std::string& path : {CApp::MakeDataPath(name), CApp::get_CDpath(name)}) {
        if (std::FILE* f = FileManager::openAbsolute(path.c_str(), "rb")) {
            FileManager::close(f);
            // The name as it is on disc (it may differ in case and separators).
            FileManager::OpenFileInfo info;
            if (FileManager::getOpenFileInfo(FileManager::findOpenFile(path.c_str()), info) && info.actualName)
                return info.actualName;
            return path;
        }
    }
    return std::string();
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Whether text starts with the lower-case ASCII prefix, in any case.
bool startsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        const char c = *text >= 'A' && *text <= 'Z' ? char(*text - 'A' + 'a') : *text;
        if (c != *prefix) return false;
    }
    return true;
}

}  // namespace

void PlayIntroMovies() {
    kvp::Backend& platform = kvp::backend();
    kvp::WindowService& window = platform.window();
    if (window.hidden() || window.minimised()) return;
    const std::string movie = findMovie(MOVIE_FILE);
    const std::string mpeg = findMovie(MPEG_FILE);
    if (movie.empty() && mpeg.empty()) return;

    int width = 0, height = 0;
    window.getClientSize(width, height);
    const bool fullScreen = IsFullScreenActive();
    const bool use565 = fullScreen ? GraphicManager::isSurface565() : GraphicManager::getUse565();
    DisplayPrimary primary(std::max(width, 1), std::max(height, 1),
                           use565 ? kvp::PixelFormat::RGB565 : kvp::PixelFormat::RGB555);
    RkPlayerControl control;
    control.soundDevice = kvp::audioDevice();
    control.frameCallback = MovieAbortCheck;
    control.primary = &primary;
    if (fullScreen) {
        control.flags = FULL_SCREEN_FLAGS;
    } else {
        control.flags = WINDOW_FLAGS;
        control.xOffset = (width - MOVIE_WIDTH) / 2;
        control.yOffset = (height - MOVIE_HEIGHT) / 2;
    }

    MoviePlaying = 1;
    MouseManager::EnableSoftwareCursor(0);
    const bool musicWasOn = MusicManager::IsMusicOn();
    MusicManager::SetMusicOn(false);
    RkPlayer::SetSubtitleSection(LanguageManager::isStarted() ? LanguageManager::loadSection("intro", nullptr, "intro")
                                                              : nullptr);
    RkPlayer::SetMeasureTextCallback(UnicodeCalcInfo);
    RkPlayer::SetDrawTextCallback(UnicodeDrawString);

    g_primary = &primary;
    g_abortCalls = 0;
    if (!movie.empty()) MoviePlayer(movie.c_str(), &control);
    if (!mpeg.empty())
        if (std::unique_ptr<kvp::MediaStream> stream = OpenMpegStream(mpeg.c_str())) PlayMpegStream(primary, *stream);
    g_primary = nullptr;

    MouseManager::EnableSoftwareCursor(1);
    MoviePlaying = 0;
    MusicManager::SetMusicOn(musicWasOn);
}

int MovieAbortCheck() {
    if (++g_abortCalls == 1 && g_primary) g_primary->fillBlack();
    kvp::Event e;
    if (!kvp::backend().events().peek(e)) return 0;
    switch (e.type) {
    case kvp::EventType::Paint:
        if (g_primary) g_primary->fillBlack();
        MainWindowProc(e);
        return 0;
    case kvp::EventType::KeyDown:
    case kvp::EventType::Restore:
        return 1;
    case kvp::EventType::MouseDown:
        if (e.button == kvp::MouseLeft || e.button == kvp::MouseRight) return 1;
        break;
    case kvp::EventType::Quit:
        // The main loop still has to see the end of the program.
        kvp::backend().events().post(e);
        return 1;
    default:
        break;
    }
    MainWindowProc(e);
    return 0;
}

std::unique_ptr<kvp::MediaStream> OpenMpegStream(const char* path) {
    std::string reason;
    std::unique_ptr<kvp::MediaStream> stream = kvp::openMediaStream(path, kvp::audioDevice(), reason);
    if (!stream) std::printf("openMediaStream(path)  failed: %s\n", reason.c_str());
    return stream;
}

void PlayMpegStream(RkPrimary& primary, kvp::MediaStream& stream) {
    const int w = stream.width(), h = stream.height();
    // A movie larger than 640 x 480 shows its centred 640 x 480 part.
    const bool large = w > MOVIE_WIDTH || h > MOVIE_HEIGHT;
    const int cw = large ? std::min(w, MOVIE_WIDTH) : w, ch = large ? std::min(h, MOVIE_HEIGHT) : h;
    const int sx = (w - cw) / 2, sy = (h - ch) / 2;
    const int rows = std::min(ch, primary.height()), columns = std::min(cw, primary.width());
    kvp::Backend& platform = kvp::backend();
    const uint32_t start = platform.clock().tickCount();
    std::vector<uint16_t> picture;
    int64_t at = 0;
    while (stream.nextPicture(primary.format(), picture, at)) {
        const int64_t wait = at - int64_t(platform.clock().tickCount() - start);
        if (wait > 0) platform.clock().sleepMs(uint32_t(wait));
        for (int y = 0; y < rows; ++y)
            std::copy_n(picture.data() + size_t(sy + y) * size_t(w) + size_t(sx), size_t(columns),
                        primary.pixels() + size_t(y) * size_t(primary.pitch()));
        primary.show();
        kvp::Event e;
        if (!platform.events().peek(e)) continue;
        if (e.type == kvp::EventType::KeyDown || e.type == kvp::EventType::MouseDown ||
            e.type == kvp::EventType::Restore)
            return;
        if (e.type == kvp::EventType::Quit) {
            platform.events().post(e);
            return;
        }
        MainWindowProc(e);
    }
}

bool IsOpenableUrl(const char* url) {
    if (url == nullptr) return false;
    for (const char* p = url; *p; ++p)
        if (isControl(static_cast<unsigned char>(*p))) return false;
    size_t rest = 0;
    if (startsWithNoCase(url, "http://")) rest = 7;
    else if (startsWithNoCase(url, "https://")) rest = 8;
    else return false;
    // The authority runs to the first '/', '?' or '#'; its host follows any user part and
    // comes before any port.
    const char* authority = url + rest;
    const size_t length = std::strcspn(authority, "/?#");
    std::string host(authority, length);
    const size_t at = host.rfind('@');
    if (at != std::string::npos) host.erase(0, at + 1);
    if (!host.empty() && host[0] != '[') host = host.substr(0, host.find(':'));
    return !host.empty();
}

int LaunchProcess(const std::string& program, const std::vector<std::string>& args) {
    const int pid = kvp::launchProcess(program, args);
    if (pid > 0) std::thread([pid] { kvp::waitProcess(pid); }).detach();
    return pid > 0 ? pid : -1;
}

int LaunchDefaultBrowser(const char* url) { return LaunchProcess(BROWSER_OPENER, {url}); }

int OpenURLInBrowser(const char* url) {
    if (!IsOpenableUrl(url)) {
        KVReport::warning("OpenURLInBrowser: the address '%s' is not opened: only http and https pages are.\n",
                          url ? url : "");
        return 0;
    }
    if (LaunchDefaultBrowser(url) != -1) return 1;
    CGumpManager::OpenWaitingGump("Web browser not found!");
    return 0;
}
