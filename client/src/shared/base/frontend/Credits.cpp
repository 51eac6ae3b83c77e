#include "frontend/Credits.h"

#include <algorithm>
#include <cstring>

#include "app/ConfigValues.h"
#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/MainWindow.h"
#include "app/multcli.h"
#include "audio/MusicManager.h"
#include "gumps/UnicodeFonts.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Midi.h"
#include "platform/Platform.h"
#include "windows/Macros.h"
#include "world/BackBuffer.h"
#include "world/GraphicManager.h"
#include "world/SkipDrawHandler.h"

namespace {

// The separators of a directive line: the first token also ends at "=".
constexpr const char* FIRST_SEPARATORS = " \t\n\r\f=";
constexpr const char* SEPARATORS = " \t\n\r\f";
// The longest sleep between two looks at the window's events.
constexpr int32_t WAIT_SLICE_MS = 20;

uint32_t tickNow() { return kvp::backend().clock().tickCount(); }

// Splits a line into tokens the way the directive lines are read: the first token with the
// first separators, the rest with the plain ones, each token ending at one separator.
class Tokens {
public:
    explicit Tokens(const char* line) : m_at(line) {}
    // The next token, or false at the end of the line.
    bool next(const char* separators, std::string& token) {
        m_at += std::strspn(m_at, separators);
        if (*m_at == '\0') return false;
        const size_t n = std::strcspn(m_at, separators);
        token.assign(m_at, n);
        m_at += n;
        if (*m_at != '\0') ++m_at;
        return true;
    }

private:
    const char* m_at;
};

}  // namespace

// ---- FrameRateRegulator ----

int32_t FrameRateRegulator::TakeSkips() {
    if (period <= 0) return 0;
    const int32_t skips = -(debt / period);
    debt %= period;
    return skips;
}

int32_t FrameRateRegulator::TakeWait() {
    const int32_t wait = debt;
    debt = 0;
    return wait;
}

void FrameRateRegulator::FrameStart() { startTick = tickNow(); }

void FrameRateRegulator::FrameEnd() { endTick = tickNow(); }

void FrameRateRegulator::Account() {
    // In wrapping tick arithmetic: what is left of the period (negative when the frame overran).
    debt += int32_t(startTick + uint32_t(period) - endTick);
}

// ---- CreditsScroller ----

CreditsScroller::CreditsScroller() : m_frame(SCREEN_WIDTH, SCREEN_HEIGHT) {}

bool CreditsScroller::Load() {
    std::FILE* file = FileManager::open(FILE_NAME, "rt");
    if (file == nullptr) return false;
    const bool any = Read(file);
    FileManager::close(file);
    return any;
}

bool CreditsScroller::Read(std::FILE* file) {
    int32_t defaultColour = DEFAULT_COLOUR, defaultFont = 0;
    int32_t colour = defaultColour, font = defaultFont;
    bool songsDropped = false;
    std::string keyword, value;
    // A line is read while a character is left, so that the end of the file adds no line.
    for (int c; file != nullptr && (c = std::fgetc(file)) != EOF;) {
        std::ungetc(c, file);
        const char* line = ReadConfigLine(file);
        Tokens tokens(line);
        std::string first;
        if (tokens.next(FIRST_SEPARATORS, first) && first == "!") {
            // Keyword and value pairs; an unknown token is passed over on its own.
            while (tokens.next(SEPARATORS, keyword)) {
                const bool known = keyword == "color" || keyword == "defaultcolor" || keyword == "font" ||
                                   keyword == "defaultfont" || keyword == "song";
                if (!known) continue;
                if (!tokens.next(SEPARATORS, value)) break;
                if (keyword == "color") {
                    colour = ParseConfigColor(value.c_str());
                } else if (keyword == "defaultcolor") {
                    colour = defaultColour = ParseConfigColor(value.c_str());
                } else if (keyword == "font") {
                    font = ParseConfigInt(value.c_str());
                } else if (keyword == "defaultfont") {
                    font = defaultFont = ParseConfigInt(value.c_str());
                } else if (!songs.Push(ParseConfigInt(value.c_str())) && !songsDropped) {
                    KVReport::warning("CreditsScroller: %s names more than %d songs; the rest are left out.\n",
                                      FILE_NAME, IntRing::CAPACITY);
                    songsDropped = true;
                }
            }
            continue;
        }
        CreditsLine entry;
        entry.text = line;
        entry.colour = colour;
        entry.font = font;
        lines.push_back(entry);
        colour = defaultColour;
        font = defaultFont;
    }
    // Each line measured in its own font; the font in use is put back afterwards.
    const int saved = UnicodeGetFont();
    for (CreditsLine& entry : lines) {
        UnicodeSetFont(entry.font);
        int baseline = 0;
        UnicodeCalcInfo(entry.text.GetBuffer(), &entry.width, &entry.height, &baseline);
    }
    UnicodeSetFont(saved);
    return !lines.empty();
}

void CreditsScroller::Run() {
    if (!Load()) return;
    MusicManager::Stop();
    // Without a song listed the credits run in silence.
    if (songs.count > 0) MusicManager::PlaySong(static_cast<unsigned short>(songs.Current()), true, false);
    while (!done) Step();
    MusicManager::Stop();
    CApp::ClearGameView();
    std::fill(m_frame.pixels.begin(), m_frame.pixels.end(), uint16_t(0));
    DrawGumpArt(CopyPixels16, MENU_ART, 0, 0, m_frame.data(), m_frame.width, m_frame.height);
    ShowFrame();
}

void CreditsScroller::Step() {
    int32_t frames = 1, wait = 0;
    if (regulator.Late()) frames += regulator.TakeSkips();
    else wait = regulator.TakeWait();
    kvp::ClockService& clock = kvp::backend().clock();
    while (wait > 0 && !done) {
        const int32_t slice = std::min(wait, WAIT_SLICE_MS);
        clock.sleepMs(uint32_t(slice));
        wait -= slice;
        HandleOneEvent();
    }
    if (!done) HandleOneEvent();
    if (done) return;
    regulator.FrameStart();
    for (int32_t i = 0; i < frames && !done; ++i) Advance();
    Draw();
    PresentFrame();
    regulator.FrameEnd();
    regulator.Account();
}

void CreditsScroller::Advance() {
    if (firstLine >= int32_t(lines.size())) {
        done = true;
        return;
    }
    ++offset;
    if (offset < lines[size_t(firstLine)].height + SCREEN_HEIGHT) return;
    // The first line has left the top: the next one starts at the top edge, where it stands.
    ++firstLine;
    offset = SCREEN_HEIGHT;
    if (firstLine >= int32_t(lines.size())) done = true;
}

void CreditsScroller::Draw() {
    // Cleared first, so that a background smaller than the screen leaves no old text behind.
    std::fill(m_frame.pixels.begin(), m_frame.pixels.end(), uint16_t(0));
    DrawGumpArt(CopyPixels16, BACKGROUND_ART, 0, 0, m_frame.data(), m_frame.width, m_frame.height);
    const KVRect clip{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    const bool use565 = GraphicManager::getUse565();
    const int saved = UnicodeGetFont();
    linesDrawn = 0;
    int32_t y = FirstLineY();
    for (size_t i = size_t(std::max(firstLine, 0)); i < lines.size() && y <= SCREEN_HEIGHT - 1; ++i) {
        const CreditsLine& line = lines[i];
        const uint16_t colour = uint16_t(line.colour) & 0x7FFF;
        UnicodeSetFont(line.font);
        UnicodeDrawString(m_frame.data(), m_frame.width, line.text.GetBuffer(), (SCREEN_WIDTH - line.width) / 2, y,
                          use565 ? GraphicManager::Widen565(colour) : colour, clip);
        ++linesDrawn;
        y += line.height;
    }
    UnicodeSetFont(saved);
    ShowFrame();
}

void CreditsScroller::ShowFrame() {
    if (!BackBuffer::exists()) return;
    const int32_t W = BackBuffer::width(), H = BackBuffer::height();
    const int32_t width = std::min(SCREEN_WIDTH, W);
    const uint16_t* source = m_frame.data();
    int32_t column = 0;
    // The runs come row by row (a row that crosses the ring's end in two runs).
    BackBuffer::forEachRingRun(BackBuffer::pixels(), W, H,
                               BackBuffer::presentStart(GraphicManager::gameAreaX, GraphicManager::gameAreaY), width,
                               SCREEN_HEIGHT, [&](uint16_t* p, int32_t n) {
                                   std::copy_n(source, n, p);
                                   source += n;
                                   column += n;
                                   if (column >= width) {
                                       source += SCREEN_WIDTH - width;
                                       column = 0;
                                   }
                               });
}

void CreditsScroller::HandleOneEvent() {
    kvp::Event event;
    if (kvp::backend().events().peek(event)) HandleEvent(event);
}

void CreditsScroller::HandleEvent(const kvp::Event& event) {
    switch (event.type) {
        case kvp::EventType::Close:
            // A close ends the program as it does anywhere else: the window's close steps
            // ask the main loop to quit once the credits have returned.
            done = true;
            MainWindowProc(event);
            return;
        case kvp::EventType::Quit:
            // The main loop still has to see the end of the program.
            done = true;
            kvp::backend().events().post(event);
            return;
        case kvp::EventType::KeyDown:
            // A system key (Alt held, or F10) is the window's, not a key press of the screen.
            if (!event.systemKey) done = true;
            return;
        case kvp::EventType::MouseDown:
        case kvp::EventType::MouseUp:
            if (event.button == kvp::MouseLeft || event.button == kvp::MouseRight) done = true;
            return;
        case kvp::EventType::User:
            if (event.code == kvp::MM_MCINOTIFY && songs.count > 0)
                MusicManager::PlaySong(static_cast<unsigned short>(songs.Next()), true, false);
            return;
        default:
            return;
    }
}
