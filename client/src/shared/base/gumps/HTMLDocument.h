// The HTML text engine: a UTF-16 text in the client's small HTML subset parsed into a title,
// page colours, margins, a flat list of styled runs and a list of links; the layout of those
// runs in 18-pixel lines drawn straight into a 16-bit pixel buffer, with link rectangles, the
// selection and the caret; the hit tests for links and characters; the global ring of visited
// link targets (also the web window's history); and the two text routines of the mail store.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/KVRect.h"

constexpr int HTML_MAX_RUNS = 2000;
constexpr int HTML_MAX_LINKS = 500;
constexpr int HTML_MAX_LINK_RECTS = 50;
constexpr int HTML_TITLE_LENGTH = 256;  // units, the terminator aside
constexpr int HTML_VALUE_LENGTH = 256;  // NAME and HREF values
constexpr int HTML_VISITED_RING = 500;
constexpr int HTML_LINE_HEIGHT = 18;

// Style bits of a run.
enum : uint32_t {
    HTML_SMALL = 0x2,
    HTML_BIG = 0x4,
    HTML_ITALIC = 0x8,
    HTML_BOLD = 0x10,
    HTML_UNDERLINE = 0x20,
    HTML_EM = 0x40,
    HTML_STRONG = 0x80,
    HTML_H1 = 0x100,
    HTML_H2 = 0x200,
    HTML_H3 = 0x400,
    HTML_H4 = 0x800,
    HTML_H5 = 0x1000,
    HTML_H6 = 0x2000,
    HTML_RIGHT = 0x4000,
    HTML_CENTRED = 0x8000,
    HTML_LINK = 0x10000,
};

// Document flags, given by the creator.
enum : uint32_t {
    HTMLDOC_NO_LINE_FEEDS = 0x1,  // line feeds are not line breaks, and no word wrap
    HTMLDOC_NO_CARET = 0x2,       // no caret hit tests
    HTMLDOC_NO_WRAP = 0x8,
    HTMLDOC_ONE_LINE = 0x10,  // one line, cut with up to three full stops
    HTMLDOC_PLAIN = 0x20,     // no head, no tags, no escapes: the whole text is one run
    HTMLDOC_NO_HEAD = 0x40,   // no head section; A tags are ignored
    HTMLDOC_SHRINK = 0x100,   // a run that does not fit the width is drawn in a smaller font
    HTMLDOC_FIRST_RUN = 0x400,  // only the first run is drawn
    HTMLDOC_ALL_BOLD = 0x800,
    HTMLDOC_ALL_ITALIC = 0x1000,  // unless ALL_BOLD
};

struct HTMLRun {
    std::u16string text;
    int32_t colour = -1;  // -1: the document's text colour
    uint32_t style = 0;
    int32_t link = -1;  // -1: none
    int32_t indent = 0;
};

struct HTMLLink {
    std::u16string name;
    std::u16string target;
    bool internal = false;
    bool visited = false;
    int32_t top = -1;  // document y of its first line, set by the layout
    std::vector<KVRect> rects;  // at most HTML_MAX_LINK_RECTS, one per line segment
};

class HTMLDocument {
public:
    // Parses its own copy of the text; a null text makes an empty document.
    HTMLDocument(const char16_t* text, uint32_t flags, int32_t textColour);

    void Clear();
    // Copies first..end into a new run; false for a missing pointer, end before first, or a
    // full run table.
    bool AddRun(const char16_t* first, const char16_t* end, uint32_t style, int32_t colour, int32_t link,
                int32_t indent);

    int32_t runCount() const { return int32_t(runs.size()); }
    int32_t linkCount() const { return int32_t(links.size()); }

    // Lays out and draws the runs into the buffer (stride = width); returns the content height,
    // or 0 with nothing drawn for a missing buffer, a size that is not positive, no fonts or no
    // runs. Colours are taken as 5-5-5 and widened in 5-6-5 mode.
    int32_t Render(uint16_t* buffer, int32_t width, int32_t height, const KVRect* clip, int32_t scroll,
                   int32_t selectionStart, int32_t selectionEnd, bool fill);
    // The link under the point (see the rectangles of the last render): its internal flag, or
    // for "#name" that link's top; -1 for none. The target goes out (emptied first).
    int32_t LinkAt(int32_t x, int32_t y, std::u16string* target);
    // The index in the first run's text under the point, or -1.
    int32_t CharIndexAt(int32_t x, int32_t y, const KVRect* textRect, int32_t scroll);
    // The pixel place of the character at the index in the first run.
    bool CaretPos(int32_t index, int32_t* x, int32_t* y, const KVRect* textRect, int32_t scroll);

    // The measures, with each run's own style (RunFits with the style given).
    bool RunFits(int32_t run, uint32_t style, int32_t width);
    int32_t WordWidth(int32_t run, int32_t position);
    int32_t NextCharsWidth(int32_t run, int32_t position);
    int32_t LineStartX(int32_t run, int32_t position, int32_t width);

    int32_t topMargin = 0;
    int32_t rightMargin = 0;
    int32_t bottomMargin = 0;
    int32_t leftMargin = 0;
    int32_t textColour = 0;
    int32_t backgroundColour = 0;
    int32_t linkColour = 31;
    int32_t visitedColour = 0x7C00;
    uint32_t flags = 0;
    // Set: the quoted blocks (indented runs after the first) are not drawn.
    bool hideQuotes = false;
    std::u16string title;  // at most HTML_TITLE_LENGTH units
    std::vector<HTMLRun> runs;
    std::vector<HTMLLink> links;

private:
    void parseHead(std::u16string& text);
    void parseBody(std::u16string& text);

    // Every character of every run in order, with its advance under its run's style and the
    // width of the word from it on; rebuilt by measure() for every render and hit test.
    struct Measures {
        std::vector<int32_t> runStart;  // index of each run's first character; one more at the end
        std::vector<char16_t> chars;
        std::vector<int32_t> advance;
        std::vector<int32_t> word;
    };
    void measure();
    void measureRun(int32_t run, uint32_t style);
    int32_t wordFrom(int32_t g) const;
    int32_t globalIndex(int32_t run, int32_t position) const;
    // The first run's characters laid out for the hit tests: each one's line, x from the line
    // start and cell width (one entry more for the end of the text), and each line's last
    // character (-1 for the last line).
    void firstRunLines(const KVRect& rect, std::vector<int32_t>* lineOf, std::vector<int32_t>* xOf,
                       std::vector<int32_t>* cellOf, std::vector<int32_t>* lineEnd);

    Measures m;
    bool layingOut = false;  // the measures are current while a render runs
};

// Frees the visited ring and returns its count and the history position to the start.
void FreeHTMLStringTable();
// The visited ring: adding sets the history position to the count before the addition minus 1.
void HTMLAddVisited(const std::u16string& target);
bool HTMLIsVisited(const std::u16string& target);  // without regard to case
int32_t HTMLVisitedCount();                          // the running count
// Entry n of the running count (n from 0), or null when it has been forgotten or not made.
const std::u16string* HTMLVisitedEntry(int32_t n);
int32_t HTMLHistoryPosition();
void HTMLSetHistoryPosition(int32_t position);

// The mail date: nine fields second, minute, hour, day, month, years since 1900, weekday, day of
// the year, daylight flag, set to the local time of the date's instant. 0; -1 missing or blank
// text, -2 malformed, -3 the time cannot be made, -4 it cannot be converted back.
int ParseMailDate(int32_t* fields, const char16_t* text);
// Copies the part of source that opens with the opening character and ends with its closing
// partner, a line end or capacity - 1 characters; nothing is written for a capacity below 1.
void UnicodeCopyUntilChar(char16_t* destination, const char16_t* source, char16_t opening, int32_t capacity);
