/*
 * Turns script text into a checked list of steps and plays them into the headless back end as
 * input events, clock moves, frame saves and checks on what the program showed. load does the
 * parsing and the range checks up front, so runStep can index a step's numbers without testing
 * them again. runStep executes one step per call; a wait step is only armed there, and holding,
 * asked between steps, decides when it is over. When the steps run out a Close event is queued,
 * while a failed box check or a timed-out wait ends the run through abort.
 */
#include "headless/HeadlessScript.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "headless/HeadlessBackend.h"
#include "platform/Keys.h"

namespace kvp::headless {

namespace {

// Base 0 lets strtoll take decimal, 0x hexadecimal and leading-zero octal, so "010" gives 8. The
// whole token has to be used up: "12px" fails, as does a value too big for long long, and out is
// then left alone.
bool parseNumber(const std::string& token, long long& out) {
    if (token.empty()) return false;
    char* end = nullptr;
    // strtoll signals overflow through errno and does not reset it on success, so an older error
    // has to be cleared first.
    errno = 0;
    long long v = std::strtoll(token.c_str(), &end, 0);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

// Runs of blanks count as one separator, and an empty or blank string gives no words.
std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The match is exact, so "Left" fails, and out is written only for a known word.
bool parseButton(const std::string& word, long long& out) {
    if (word == "left") out = MouseLeft;
    else if (word == "right") out = MouseRight;
    else if (word == "middle") out = MouseMiddle;
    else return false;
    return true;
}

// A key: a number (65, 0x41) or a key name ("A", "F1", "Num 5", "Page Up").
bool parseKey(const std::string& text, long long& out) {
    // Numbers win over names, so "5" means key code 5. A number outside 1 to 255 fails here and is
    // not tried as a name.
    if (parseNumber(text, out)) return out > 0 && out < 256;
    out = vkFromName(text);
    return out != 0;
}

// Code points from 0x10000 up need a surrogate pair. For 0x1F600 the rest after the subtraction is
// 0xF600; its upper ten bits are 0x3D and its lower ten 0x200, which gives the units D83D DE00.
void appendUtf8AsUtf16(uint32_t cp, std::u16string& out) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += char16_t(0xD800 + (cp >> 10));
        out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
        out += char16_t(cp);
    }
}

// UTF-8 text with the escapes \n \r \t \\ and \uHHHH into UTF-16 units. False on bad text.
bool decodeText(const std::string& s, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        if (c == '\\') {
            if (i + 1 >= s.size()) return false;
            char e = s[i + 1];
            if (e == 'n') out += u'\n';
            else if (e == 'r') out += u'\r';
            else if (e == 't') out += u'\t';
            else if (e == '\\') out += u'\\';
            else if (e == 'u') {
                // The escape is six characters long counted from the backslash, so it may end
                // exactly at the end of the text.
                if (i + 6 > s.size()) return false;
                uint32_t v = 0;
                for (size_t k = i + 2; k < i + 6; ++k) {
                    char h = s[k];
                    int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                          : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
                    if (d < 0) return false;
                    v = v * 16 + uint32_t(d);
                }
                out += char16_t(v);
                i += 6;
                continue;
            } else return false;
            i += 2;
            continue;
        }
        // The lead byte gives the top bits and the number of continuation bytes, each of which
        // adds six bits. E2 82 AC starts with 2, becomes 0x82 after the second byte and 0x20AC
        // after the third.
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else return false;
        // The last byte of the sequence sits at i + extra and has to exist before the loop reads
        // it.
        if (i + size_t(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = s[i + size_t(k)];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by extra. It rejects overlong
        // forms: C0 80 decodes to 0, which is below 0x80. Surrogates encoded directly in UTF-8 are
        // refused as well.
        static const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        appendUtf8AsUtf16(cp, out);
        i += size_t(extra) + 1;
    }
    return true;
}

// Real time in microseconds, for the wait steps.
uint64_t realMicros() {
    // The steady clock does not jump when the system time is changed, so differences between two
    // readings stay usable as durations.
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

// A frame's pixel as 5-5-5 (a 5-6-5 frame loses its lowest green bit).
uint16_t pixel555(const Frame& f, int x, int y) {
    // There is no bounds check here; callers compare x and y with the frame's size first.
    const uint16_t p = f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
    if (f.format != PixelFormat::RGB565) return p & 0x7FFF;
    // Shifting right by one moves red and the upper five green bits into their 5-5-5 places, and
    // the mask drops the blue bits that moved along. Pure green 0x07E0 becomes 0x03E0, and blue is
    // taken from the unshifted value.
    return uint16_t(((p >> 1) & 0x7FE0) | (p & 0x1F));
}

}  // namespace

// Replaces any earlier script and rewinds the run state. Good lines are kept even when others are
// bad, and loaded_ is set either way, so the caller decides what a false result means.
bool Script::load(const std::string& text, const std::string& sourceName) {
    steps_.clear();
    next_ = 0;
    closeSent_ = false;
    // waiting_ points into steps_, which has just been emptied, so it must not survive a reload.
    waiting_ = nullptr;
    loaded_ = true;
    source_ = sourceName;
    bool ok = true;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Files with CRLF line ends leave the \r on the line, where it would spoil the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        size_t cmdEnd = line.find_first_of(" \t", start);
        Step step;
        step.line = lineNo;
        step.command = line.substr(start, cmdEnd == std::string::npos ? std::string::npos : cmdEnd - start);
        std::string rest;
        if (cmdEnd != std::string::npos) {
            size_t restStart = line.find_first_not_of(" \t", cmdEnd);
            if (restStart != std::string::npos) rest = line.substr(restStart);
        }
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t') && step.command != "char") rest.pop_back();
        std::vector<std::string> words = splitWords(rest);
        std::string error;
        // Appends the words from index from onward to step.numbers and demands exactly count of
        // them, so surplus words are an error too. Numbers pushed before a failure do no harm,
        // because a step with an error is never stored.
        auto numbers = [&](size_t from, size_t count) {
            if (words.size() != from + count) return false;
            for (size_t i = from; i < words.size(); ++i) {
                long long v;
                if (!parseNumber(words[i], v)) return false;
                step.numbers.push_back(v);
            }
            return true;
        };
        const std::string& c = step.command;
        if (c == "advance" || c == "tick") {
            // The upper limit is the largest value that survives the cast to uint32_t in runStep.
            if (!numbers(0, 1) || step.numbers[0] < 0 || step.numbers[0] > 0xFFFFFFFFll) error = "expects milliseconds";
        } else if (c == "mouse-move") {
            if (!numbers(0, 2)) error = "expects X Y";
        } else if (c == "mouse-down" || c == "mouse-up" || c == "click" || c == "double-click") {
            long long b;
            if (words.empty() || !parseButton(words[0], b)) error = "expects left, right or middle, then X Y";
            else {
                // The button goes in first, so the step's numbers are button, X, Y; the
                // coordinates are then read from the second word on.
                step.numbers.push_back(b);
                if (!numbers(1, 2)) error = "expects left, right or middle, then X Y";
            }
        } else if (c == "wheel") {
            if (!numbers(0, 3)) error = "expects DELTA X Y";
        } else if (c == "key-down" || c == "key-up" || c == "key") {
            long long v;
            // The key is parsed from the whole rest and not from words, since names such as "Page
            // Up" contain a space.
            if (!parseKey(rest, v)) error = "expects a key name or a virtual-key number";
            else step.numbers.push_back(v);
        } else if (c == "char") {
            std::u16string units;
            // Decoding here only checks the text. The step keeps the escaped form, and runStep
            // decodes it again.
            if (rest.empty() || !decodeText(rest, units)) error = "expects UTF-8 text";
            else step.text = rest;
        } else if (c == "minimise") {
            if (!numbers(0, 1) || (step.numbers[0] != 0 && step.numbers[0] != 1)) error = "expects 0 or 1";
        } else if (c == "activate") {
            if (!numbers(0, 1) || (step.numbers[0] != 0 && step.numbers[0] != 1)) error = "expects 0 or 1";
        } else if (c == "user") {
            if (words.empty() || words.size() > 3 || !numbers(0, words.size())) error = "expects ID [WPARAM [LPARAM]]";
        } else if (c == "depth") {
            if (!numbers(0, 1) || step.numbers[0] <= 0 || step.numbers[0] > 64) error = "expects bits per pixel";
        } else if (c == "close" || c == "expose") {
            if (!words.empty()) error = "takes nothing";
        } else if (c == "quit") {
            // quit without a number means exit code 0, stored so that runStep finds numbers[0] in
            // both cases.
            if (words.empty()) step.numbers.push_back(0);
            else if (!numbers(0, 1) || step.numbers[0] < 0 || step.numbers[0] > 255) error = "expects an exit code 0-255";
        } else if (c == "save-frame") {
            if (rest.empty()) error = "expects a file path";
            else step.text = rest;
        } else if (c == "expect-box") {
            if (rest.empty()) error = "expects a text";
            else step.text = rest;
        } else if (c == "wait") {
            if (!numbers(0, 1) || step.numbers[0] < 0 || step.numbers[0] > 3600000) error = "expects milliseconds";
        } else if (c == "wait-pixel") {
            // X and Y get no upper limit here, because the frame's size is known only when the
            // wait runs. 0x7FFF is the largest 15-bit colour.
            if (!numbers(0, 4) || step.numbers[0] < 0 || step.numbers[0] > 3600000 || step.numbers[1] < 0 ||
                step.numbers[2] < 0 || step.numbers[3] < 0 || step.numbers[3] > 0x7FFF)
                error = "expects milliseconds, X Y and a 5-5-5 colour";
        } else if (c == "wait-box" || c == "wait-title") {
            long long ms;
            // The text is cut from rest rather than joined from words, which keeps its inner
            // spacing. "5000 Save  game" gives 5000 and "Save  game"; "5000" alone has no gap, so
            // textStart is npos and the step is refused.
            size_t gap = rest.find_first_of(" \t");
            size_t textStart = gap == std::string::npos ? gap : rest.find_first_not_of(" \t", gap);
            if (words.empty() || !parseNumber(words[0], ms) || ms < 0 || ms > 3600000 || textStart == std::string::npos)
                error = "expects milliseconds and a text";
            else {
                step.numbers.push_back(ms);
                step.text = rest.substr(textStart);
            }
        } else {
            error = "unknown step \"" + c + "\"";
        }
        // A bad line is reported and dropped but parsing goes on, so one load reports every bad
        // line.
        if (!error.empty()) {
            std::fprintf(stderr, "headless script %s:%d: %s\n", source_.c_str(), lineNo, error.c_str());
            ok = false;
            continue;
        }
        steps_.push_back(std::move(step));
    }
    return ok;
}

void Script::fail(const Step& step, const std::string& what) {
    std::fprintf(stderr, "headless script %s:%d: %s\n", source_.c_str(), step.line, what.c_str());
}

void Script::abort(HeadlessBackend& b, const Step& step, const std::string& what) {
    fail(step, what);
    // With the steps used up and closeSent_ set, runStep has nothing left to do and queues no
    // Close event on top of the Quit. The steps themselves stay in place, so the caller's
    // reference to the step remains valid.
    next_ = steps_.size();
    closeSent_ = true;
    waiting_ = nullptr;
    b.events().postQuit(1);
}

// Tests the condition once, without blocking and without looking at the time limit; that is left
// to holding.
bool Script::waitMet(HeadlessBackend& b, const Step& s) const {
    const std::string& c = s.command;
    // For a plain wait the passing of its time is the condition itself. The limit is in
    // milliseconds and the clock in microseconds, so 250 becomes 250000.
    if (c == "wait") return realMicros() - waitStartUs_ >= uint64_t(s.numbers[0]) * 1000;
    if (c == "wait-pixel") {
        Frame f;
        const int x = int(s.numbers[1]), y = int(s.numbers[2]);
        // The order matters: lastFrame fills f, the size checks follow, and only then may pixel555
        // index the pixels. A pixel outside the frame counts as not met yet.
        return b.lastFrame(f) && x < f.width && y < f.height && pixel555(f, x, y) == uint16_t(s.numbers[3]);
    }
    if (c == "wait-box") {
        // A part of the text or of the caption is enough, with upper and lower case told apart.
        // Any box in the list counts, including one recorded before the wait began.
        for (const RecordedBox& box : b.boxes())
            if (box.text.find(s.text) != std::string::npos || box.caption.find(s.text) != std::string::npos) return true;
        return false;
    }
    return b.title().find(s.text) != std::string::npos;  // wait-title
}

bool Script::holding(HeadlessBackend& b) {
    if (!waiting_) return false;
    const Step& s = *waiting_;
    // The program's timers and frame clock keep pace with the real time that passes.
    const uint64_t now = realMicros();
    // Only whole milliseconds are handed on, and the remainder stays for the next call: 2700
    // microseconds behind advances the clock by 2 and leaves 700. Dropping the remainder would let
    // the manual clock fall behind under frequent calls.
    const uint64_t behindMs = (now - clockSyncUs_) / 1000;
    if (behindMs > 0) {
        clockSyncUs_ += behindMs * 1000;
        b.manualClock().advance(uint32_t(behindMs));
    }
    // The condition is tested before the time limit, so one that comes true at the last moment
    // still passes.
    if (waitMet(b, s)) {
        waiting_ = nullptr;
        return false;
    }
    // A plain wait cannot time out, since running out its time is its success. The others fail
    // once more than numbers[0] milliseconds of real time have passed.
    if (s.command != "wait" && now - waitStartUs_ > uint64_t(s.numbers[0]) * 1000) {
        if (s.command == "wait-pixel") {
            Frame f;
            // The message tells a missing frame, or a pixel outside it, from a wrong colour. The
            // colour is printed in the same 5-5-5 form the step uses, so it can be compared
            // directly.
            std::string seen = "no frame";
            const int x = int(s.numbers[1]), y = int(s.numbers[2]);
            if (b.lastFrame(f) && x < f.width && y < f.height) {
                char text[32];
                std::snprintf(text, sizeof text, "0x%04X", unsigned(pixel555(f, x, y)));
                seen = text;
            }
            abort(b, s, "wait-pixel: timed out; the pixel shows " + seen);
        } else {
            abort(b, s, s.command + ": timed out waiting for \"" + s.text + "\"");
        }
        return false;
    }
    return true;
}

// Does not look at waiting_ itself, so holding has to answer false before the next step is asked
// for. Returns true even when a step's action failed, and false only when no script is loaded or
// the run is over.
bool Script::runStep(HeadlessBackend& b, bool& movedTime) {
    movedTime = false;
    if (!loaded_) return false;
    if (next_ >= steps_.size()) {
        // The Close event goes out once; later calls end here.
        if (closeSent_) return false;
        closeSent_ = true;  // a script run always ends
        Event e;
        e.type = EventType::Close;
        b.post(e);
        return true;
    }
    const Step& s = steps_[next_++];
    const std::string& c = s.command;
    const auto& n = s.numbers;
    if (c == "advance") {
        // Timers that fall due on the way fire before this returns, unlike with tick, which sets
        // the count without firing them.
        b.manualClock().advance(uint32_t(n[0]));
        movedTime = true;
    } else if (c == "tick") {
        b.manualClock().setTick(uint32_t(n[0]));
        movedTime = true;
    } else if (c == "mouse-move") {
        b.mouseMove(int(n[0]), int(n[1]));
    } else if (c == "mouse-down" || c == "mouse-up") {
        b.mouseButton(uint8_t(n[0]), c == "mouse-down", int(n[1]), int(n[2]), false);
    } else if (c == "click") {
        // Both halves of the click are sent within one step, with no clock movement between them.
        b.mouseButton(uint8_t(n[0]), true, int(n[1]), int(n[2]), false);
        b.mouseButton(uint8_t(n[0]), false, int(n[1]), int(n[2]), false);
    } else if (c == "double-click") {
        // As the system reports a double click: down, up, double click, up.
        b.mouseButton(uint8_t(n[0]), true, int(n[1]), int(n[2]), false);
        b.mouseButton(uint8_t(n[0]), false, int(n[1]), int(n[2]), false);
        b.mouseButton(uint8_t(n[0]), true, int(n[1]), int(n[2]), true);
        b.mouseButton(uint8_t(n[0]), false, int(n[1]), int(n[2]), false);
    } else if (c == "wheel") {
        b.wheel(int(n[0]), int(n[1]), int(n[2]));
    } else if (c == "key-down" || c == "key-up") {
        b.key(uint16_t(n[0]), c == "key-down");
    } else if (c == "key") {
        b.key(uint16_t(n[0]), true);
        b.key(uint16_t(n[0]), false);
    } else if (c == "char") {
        std::u16string units;
        // The result can be ignored because load stored the text only after it had decoded without
        // error.
        decodeText(s.text, units);
        // Asked once, so all units of the text carry the same flag. Each UTF-16 unit becomes an
        // event of its own, which makes two for a character above U+FFFF.
        const bool system = b.typingIsSystem();
        for (char16_t u : units) {
            Event e;
            e.type = EventType::Char;
            e.character = u;
            e.systemKey = system;
            b.post(e);
        }
    } else if (c == "minimise") {
        b.minimise(n[0] != 0);
    } else if (c == "activate") {
        Event e;
        e.type = EventType::Activate;
        e.active = n[0] != 0;
        b.post(e);
    } else if (c == "user") {
        Event e;
        e.type = EventType::User;
        e.code = uint32_t(n[0]);
        // WPARAM and LPARAM are optional; when left out the event keeps its defaults.
        if (n.size() > 1) e.wparam = intptr_t(n[1]);
        if (n.size() > 2) e.lparam = intptr_t(n[2]);
        b.post(e);
    } else if (c == "depth") {
        b.setDesktopDepth(int(n[0]));
    } else if (c == "close") {
        Event e;
        e.type = EventType::Close;
        b.post(e);
    } else if (c == "expose") {
        Event e;
        e.type = EventType::Expose;
        b.post(e);
    } else if (c == "quit") {
        b.events().postQuit(uint32_t(n[0]));
    } else if (c == "save-frame") {
        Frame f;
        // Either failure is only reported: the run continues with the next step and its exit code
        // is not touched.
        if (!b.lastFrame(f))
            fail(s, "save-frame: no frame has been presented");
        else if (!writePpm(s.text, f.width, f.height, f.format == PixelFormat::RGB565, f.pixels))
            fail(s, "save-frame: cannot write " + s.text);
    } else if (c == "wait" || c == "wait-pixel" || c == "wait-box" || c == "wait-title") {
        // The step holds the script from here (see holding); it counts as moving the clock so
        // that the caller stops feeding steps.
        waiting_ = &s;
        // Both times start from the same reading, so the manual clock is advanced only by real
        // time that passes after the wait began.
        waitStartUs_ = clockSyncUs_ = realMicros();
        movedTime = true;
    } else if (c == "expect-box") {
        bool found = false;
        // Looks at the boxes recorded up to now and does not wait for one to appear, which is what
        // wait-box is for.
        for (const RecordedBox& box : b.boxes())
            if (box.text.find(s.text) != std::string::npos || box.caption.find(s.text) != std::string::npos) found = true;
        if (!found) {
            // A failed expectation ends the run with exit code 1 and skips the remaining steps.
            abort(b, s, "expect-box: no message box shows \"" + s.text + "\"");
        }
    }
    return true;
}

bool writePpm(const std::string& path, int width, int height, bool rgb565, const std::vector<uint16_t>& pixels) {
    // The pixel count has to match the size exactly, since the loops below index by it. A refused
    // frame leaves an existing file untouched, as nothing has been opened yet.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(size_t(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            unsigned r, g, b;
            if (rgb565) {
                r = (p >> 11) & 31; g = (p >> 5) & 63; b = p & 31;
                // The upper bits are repeated in the low ones, so the full range is reached: 63
                // becomes 252 | 3 = 255 and 32 becomes 128 | 2 = 130. A plain shift would leave
                // white at 252.
                g = (g << 2) | (g >> 4);
            } else {
                r = (p >> 10) & 31; g = (p >> 5) & 31; b = p & 31;
                g = (g << 3) | (g >> 2);
            }
            // The same widening from five bits: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 =
            // 132.
            r = (r << 3) | (r >> 2);
            b = (b << 3) | (b >> 2);
            row[size_t(x) * 3] = (unsigned char)r;
            row[size_t(x) * 3 + 1] = (unsigned char)g;
            row[size_t(x) * 3 + 2] = (unsigned char)b;
        }
        // A short write ends the outer loop through ok.
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    // fclose stands first so that the file is closed even after a failed write. Its own result
    // counts too, because buffered data may reach the disk only then.
    return (std::fclose(f) == 0) && ok;
}

}  // namespace kvp::headless
