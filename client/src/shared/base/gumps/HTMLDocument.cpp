/*
 * Turns tagged UTF-16 text into styled runs and links, and draws them in lines into a 16-bit pixel
 * buffer. The constructor parses the head, which sets title, colours and margins and cuts the text
 * to the body, then the body, which yields the runs. Render measures and draws the runs and
 * records link rectangles, which LinkAt tests, so Render has to come first. CharIndexAt and
 * CaretPos lay out the first run to map between points and character positions. All documents
 * share one ring of visited targets, filled by LinkAt and read by Render. The mail routines use no
 * document state.
 */
#include "gumps/HTMLDocument.h"

#include <algorithm>
#include <array>
#include <climits>

#include "app/CallRecord.h"
#include "app/UnicodeString.h"
#include "gumps/UnicodeFonts.h"
#include "platform/CalendarTime.h"
#include "world/GraphicManager.h"

namespace {

constexpr char16_t LF = u'\n';

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// Whether the text at i begins with the name (upper case), A to Z compared without case and
// only over the length of the name.
bool matchAt(const std::u16string& t, size_t i, const char* name) {
    for (size_t k = 0; name[k] != 0; ++k) {
        // The bounds test comes before the index, so a name cut off by the end of the text is a
        // mismatch and not a read past it.
        if (i + k >= t.size() || upper(t[i + k]) != char16_t(name[k])) return false;
    }
    return true;
}

size_t nameLength(const char* name) { return std::char_traits<char>::length(name); }

// The position of the next ">" from i, or the end of the text.
size_t findClose(const std::u16string& t, size_t i) {
    const size_t p = t.find(u'>', std::min(i, t.size()));
    return p == std::u16string::npos ? t.size() : p;
}

// Moves i to the next "<" that opens a tag: a backslash keeps the unit after it as text, and a
// "<" between quotes is text. False at the end of the text.
bool toNextTag(const std::u16string& t, size_t& i, bool& quoted) {
    while (i < t.size()) {
        const char16_t c = t[i];
        if (c == u'\\') {
            // This can step past the end of the text; the loop condition then ends the scan.
            i += 2;
        } else if (c == u'"') {
            quoted = !quoted;
            ++i;
        } else if (c != u'<' || quoted) {
            ++i;
        } else {
            return true;
        }
    }
    return false;
}

// A colour from a name or a value at the text's position: 0 to 0x7FFF, or -1.
int colourAt(const std::u16string& t, size_t j) {
    int v = UnicodeParseColorName(t.c_str() + j);
    if (v < 0) v = UnicodeParseColorValue(t.c_str() + j);
    return (v >= 0 && v <= 0x7FFF) ? v : -1;
}

bool equalNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UnicodeCharFold(a[i]) != UnicodeCharFold(b[i])) return false;
    return true;
}

// The visited link targets: a ring of 500 with its running count, and the web window's history
// position into it.
struct VisitedRing {
    // Entry n lives in slot n % HTML_VISITED_RING, and count goes on rising after the ring is
    // full. With 500 slots and a count of 502, slots 0 and 1 hold entries 500 and 501, and entry 2
    // is the oldest one left.
    std::array<std::u16string, HTML_VISITED_RING> entries;
    int32_t count = 0;
    int32_t history = -1;
};

VisitedRing& ring() {
    static VisitedRing r;
    return r;
}

uint16_t bufferColour(int32_t colour) {
    const uint16_t c = uint16_t(colour & 0x7FFF);
    return GraphicManager::InDisplayFormat(c);
}

}  // namespace

// ---- visited ring ----

void FreeHTMLStringTable() {
    CallRecord::note("FreeHTMLStringTable");
    VisitedRing& r = ring();
    // Swapping with a temporary gives the string's storage back, which clear() need not do.
    for (std::u16string& e : r.entries) std::u16string().swap(e);
    r.count = 0;
    r.history = -1;
}

void HTMLAddVisited(const std::u16string& target) {
    VisitedRing& r = ring();
    r.entries[size_t(r.count % HTML_VISITED_RING)] = target;
    // The position is set before the count moves on, so it names the entry before the new one:
    // with a count of 5 the target becomes entry 5 and the position 4. For the first target it is
    // -1.
    r.history = r.count - 1;
    if (r.count < INT_MAX) ++r.count;
}

bool HTMLIsVisited(const std::u16string& target) {
    const VisitedRing& r = ring();
    // Until the ring has filled once, just the first count slots hold targets. Without this limit
    // an empty target would match a slot that was not yet written.
    const int32_t kept = std::min(r.count, HTML_VISITED_RING);
    for (int32_t i = 0; i < kept; ++i)
        if (equalNoCase(r.entries[size_t(i)], target)) return true;
    return false;
}

int32_t HTMLVisitedCount() { return ring().count; }

const std::u16string* HTMLVisitedEntry(int32_t n) {
    const VisitedRing& r = ring();
    // Null for a number that is negative, not reached yet or already overwritten. The pointer
    // refers to the slot itself, so its text changes when the ring comes round to that slot again.
    if (n < 0 || n >= r.count || n < r.count - HTML_VISITED_RING) return nullptr;
    return &r.entries[size_t(n % HTML_VISITED_RING)];
}

int32_t HTMLHistoryPosition() { return ring().history; }
void HTMLSetHistoryPosition(int32_t position) { ring().history = position; }

// ---- document and parser ----

HTMLDocument::HTMLDocument(const char16_t* text, uint32_t documentFlags, int32_t colour)
    : textColour(colour), flags(documentFlags), title(u"KESTRAVEL ONLINE") {
    if (text == nullptr) return;
    // The parsers work on a copy of their own because both change the text: parseHead erases the
    // head, and parseBody writes line feeds over parts of tags.
    std::u16string t(text);
    if (!(flags & (HTMLDOC_PLAIN | HTMLDOC_NO_HEAD))) parseHead(t);
    parseBody(t);
}

void HTMLDocument::Clear() {
    runs.clear();
    links.clear();
    topMargin = rightMargin = bottomMargin = leftMargin = 0;
    textColour = backgroundColour = linkColour = visitedColour = 0;
    flags = 0;
    title.clear();
    m = Measures{};
}

// Appends a copy of the units from first up to, but not including, end. An empty span is accepted.
// The call is refused once HTML_MAX_RUNS runs exist, and as parseBody does not look at the result,
// text beyond that limit is dropped. When both whole-document flags are set, bold wins over
// italic.
bool HTMLDocument::AddRun(const char16_t* first, const char16_t* end, uint32_t style, int32_t colour, int32_t link,
                          int32_t indent) {
    if (first == nullptr || end == nullptr || end < first || runs.size() >= size_t(HTML_MAX_RUNS)) return false;
    if (flags & HTMLDOC_ALL_BOLD)
        style |= HTML_BOLD;
    else if (flags & HTMLDOC_ALL_ITALIC)
        style |= HTML_ITALIC;
    runs.push_back(HTMLRun{std::u16string(first, end), colour, style, link, indent});
    return true;
}

// Reads the title and the BODY attributes and leaves in t what parseBody is to read. A BODY tag
// removes everything up to its end, and a closing BODY tag cuts off the rest. A text with no BODY
// tag is left whole, so the text between its title tags reaches parseBody too.
void HTMLDocument::parseHead(std::u16string& t) {
    size_t titleStart = std::u16string::npos;
    bool quoted = false;
    size_t i = 0;
    while (toNextTag(t, i, quoted)) {
        if (matchAt(t, i + 1, "TITLE")) {
            const size_t gt = findClose(t, i);
            titleStart = gt + 1;
            i = gt + 1;
            continue;
        }
        if (matchAt(t, i, "</TITLE") && titleStart != std::u16string::npos && titleStart <= i) {
            title.assign(t, titleStart, std::min(i - titleStart, size_t(HTML_TITLE_LENGTH)));
            titleStart = std::u16string::npos;
            // Steps over the seven units of the closing tag's start, which leaves i on whatever
            // follows the name.
            i += 7;
            continue;
        }
        if (matchAt(t, i + 1, "BODY")) {
            // The two tables are paired by index, so a new keyword needs its target at the same
            // place. The order also carries meaning: indices 0 to 3 are colours and 4 to 7 are
            // margins, which the tests on pending below rely on.
            static constexpr const char* KEYWORDS[] = {"TEXT",      "BGCOLOR",      "LINK",       "VLINK",
                                                       "TOPMARGIN", "BOTTOMMARGIN", "LEFTMARGIN", "RIGHTMARGIN"};
            int32_t* const targets[] = {&textColour, &backgroundColour, &linkColour,  &visitedColour,
                                        &topMargin,  &bottomMargin,     &leftMargin, &rightMargin};
            const size_t gt = findClose(t, i);
            int pending = -1;
            size_t j = i + 5;
            while (j < gt) {
                int found = -1;
                for (int k = 0; k < 8 && found < 0; ++k)
                    if (matchAt(t, j, KEYWORDS[k])) found = k;
                if (found >= 0) {
                    // The keyword waits here until a value parses. Units that give no value are
                    // stepped over one at a time. Once a value is stored, pending returns to -1,
                    // so the value's remaining digits, which j still walks across, are not read as
                    // values of their own.
                    pending = found;
                    j += nameLength(KEYWORDS[found]);
                    continue;
                }
                if (pending >= 0 && pending < 4) {
                    const int v = colourAt(t, j);
                    if (v >= 0) {
                        *targets[pending] = v;
                        pending = -1;
                    }
                } else if (pending >= 4) {
                    // Margins bypass colourAt, which would take colour names as well and refuse
                    // values above 0x7FFF.
                    const int v = UnicodeParseColorValue(t.c_str() + j);
                    if (v >= 0) {
                        *targets[pending] = v;
                        pending = -1;
                    }
                }
                ++j;
            }
            // The head is dropped: the text after the tag moves to the front.
            t.erase(0, std::min(gt + 1, t.size()));
            // The title position and the quote state belong to the text before the erase; kept,
            // they would refer to different units now. The scan starts again at the front of the
            // shortened text.
            titleStart = std::u16string::npos;
            quoted = false;
            i = 0;
            continue;
        }
        if (matchAt(t, i, "</BODY")) {
            t.resize(i);
            break;
        }
        ++i;
    }
}

void HTMLDocument::parseBody(std::u16string& t) {
    if (flags & HTMLDOC_PLAIN) {
        AddRun(t.data(), t.data() + t.size(), 0, -1, -1, 0);
        return;
    }
    // The open elements, innermost last: the parser keeps its own stack so that any depth of
    // nesting parses without recursion.
    struct Element {
        uint32_t style;
        int32_t colour;
        int32_t link;
        int32_t indent;
        const char* close;
    };
    // The bottom element stands for the document itself: no style, no link, no indent, and a
    // colour of -1, which Render replaces with textColour. It is not popped, so open.back() is
    // valid throughout the parse.
    std::vector<Element> open{Element{0, -1, -1, 0, ""}};
    size_t runStart = 0;
    size_t i = 0;
    bool quoted = false;

    auto addRun = [&](size_t end) {
        const Element& e = open.back();
        AddRun(t.data() + runStart, t.data() + end, e.style, e.colour, e.link, e.indent);
    };
    // Opens an element whose content starts at the position.
    auto enter = [&](const Element& e, size_t start) {
        open.push_back(e);
        // Both positions move together: the next run starts where scanning resumes. The clamp
        // covers a tag with no closing bracket, where start lies one past the end of the text.
        runStart = i = std::min(start, t.size());
    };
    // The ">" at gt becomes a line feed where the element starts.
    auto lineFeedAt = [&](size_t gt) {
        // Overwriting the bracket, not inserting a unit, keeps later positions unchanged. The line
        // feed becomes the first unit of the new element's run, so the line it starts is laid out
        // with that element's alignment and indent.
        if (gt < t.size()) t[gt] = LF;
        return gt;
    };
    // DIV and P: the alignment of the ALIGN attribute, if any.
    auto alignment = [&](size_t from, size_t gt, uint32_t style) {
        // Without an ALIGN attribute the inherited alignment stays. With one whose value is
        // neither centre nor right, such as LEFT, both bits are cleared, so a left-aligned DIV
        // inside a centred element goes back to the left.
        bool sawAlign = false, pending = false, taken = false;
        for (size_t j = from; j < gt;) {
            if (matchAt(t, j, "ALIGN")) {
                sawAlign = pending = true;
                j += 5;
                continue;
            }
            if (pending && matchAt(t, j, "CENTE")) {
                style = (style & ~uint32_t(HTML_RIGHT)) | HTML_CENTRED;
                pending = false;
                taken = true;
            } else if (pending && matchAt(t, j, "RIGHT")) {
                style = (style & ~uint32_t(HTML_CENTRED)) | HTML_RIGHT;
                pending = false;
                taken = true;
            }
            ++j;
        }
        if (sawAlign && !taken) style &= ~uint32_t(HTML_RIGHT | HTML_CENTRED);
        return style;
    };

    while (toNextTag(t, i, quoted)) {
        size_t runEnd = i;
        if (matchAt(t, i, "</CENTER") || matchAt(t, i, "</DIV") || matchAt(t, i, "</P") || matchAt(t, i, "</BQ")) {
            // The opening bracket of the closing tag becomes a line feed that ends the current
            // run. In "<P>abc</P>def" the bracket at 2 and the one at 6 both turn into line feeds,
            // the paragraph's run covers 2 to 6, and the next run starts at 10 with "def".
            t[i] = LF;
            runEnd = i + 1;
        }
        // The text before the tag belongs to the element that is still open, so the run is added
        // before the stack changes. Adjacent tags give empty runs here, and those count towards
        // HTML_MAX_RUNS as well.
        addRun(runEnd);
        const size_t n = i + 1;
        // Each branch changes a copy of the innermost element and pushes it. Popping the copy at
        // the closing tag is then enough to bring back the earlier style, colour, link and indent.
        Element e = open.back();
        // matchAt compares no further than the name it is given, so the order of these tests
        // matters. BASEFONT, BIG, BQ and BR have to come before B, which would match all of them.
        // A new tag needs its test above any shorter name that it begins with.
        if (matchAt(t, n, "BASEFONT")) {
            const size_t gt = findClose(t, n);
            int pending = 0;  // 1 size, 2 colour
            int size = 0;
            for (size_t j = n + 8; j < gt;) {
                if (matchAt(t, j, "SIZE")) {
                    pending = 1;
                    j += 4;
                    continue;
                }
                if (matchAt(t, j, "COLOR")) {
                    pending = 2;
                    j += 5;
                    continue;
                }
                if (pending == 1) {
                    // A size is a word or a number that starts with a digit. The words are mapped
                    // into the ranges used after the loop: BIG counts as 7 and SMALL as 1.
                    int v = -1;
                    if (matchAt(t, j, "BIG"))
                        v = 7;
                    else if (matchAt(t, j, "SMALL"))
                        v = 1;
                    else if (UnicodeIsDigit(t[j]))
                        v = UnicodeParseColorValue(t.c_str() + j);
                    if (v >= 0) {
                        size = v;
                        pending = 0;
                    }
                } else if (pending == 2) {
                    const int v = colourAt(t, j);
                    if (v >= 0) {
                        e.colour = v;
                        pending = 0;
                    }
                }
                ++j;
            }
            // Sizes 1 to 3 are small, 4 is normal and 5 upwards is big. A size of 0, which is also
            // what stays when none was read, leaves the inherited size alone.
            if (size >= 1 && size <= 3)
                e.style = (e.style & ~uint32_t(HTML_BIG)) | HTML_SMALL;
            else if (size == 4)
                e.style &= ~uint32_t(HTML_BIG | HTML_SMALL);
            else if (size >= 5)
                e.style = (e.style & ~uint32_t(HTML_SMALL)) | HTML_BIG;
            e.close = "BASEFONT";
            enter(e, gt + 1);
        } else if (matchAt(t, n, "STRONG")) {
            // STRONG and EM exclude each other, so the inner of two nested ones decides. BIG and
            // SMALL are treated the same way.
            e.style = (e.style | HTML_STRONG) & ~uint32_t(HTML_EM);
            e.close = "STRONG";
            enter(e, findClose(t, n) + 1);
        } else if (matchAt(t, n, "CENTER")) {
            e.style = (e.style & ~uint32_t(HTML_RIGHT)) | HTML_CENTRED;
            e.close = "CENTER";
            enter(e, lineFeedAt(findClose(t, n)));
        } else if (matchAt(t, n, "SMALL")) {
            e.style = (e.style | HTML_SMALL) & ~uint32_t(HTML_BIG);
            e.close = "SMALL";
            enter(e, findClose(t, n) + 1);
        } else if (matchAt(t, n, "BIG")) {
            e.style = (e.style | HTML_BIG) & ~uint32_t(HTML_SMALL);
            e.close = "BIG";
            enter(e, findClose(t, n) + 1);
        } else if (matchAt(t, n, "DIV")) {
            const size_t gt = findClose(t, n);
            e.style = alignment(n + 3, gt, e.style);
            e.close = "DIV";
            enter(e, lineFeedAt(gt));
        } else if (matchAt(t, n, "BQ")) {
            e.colour = 480;
            // Nested quotes add up, so text two levels deep has an indent of 40. Render also uses
            // an indent above 0 to recognise the runs that hideQuotes leaves out.
            e.indent += 20;
            e.close = "BQ";
            enter(e, lineFeedAt(findClose(t, n)));
        } else if (matchAt(t, n, "BR")) {
            // A line break opens no element. Only the positions move, and the text after it keeps
            // the current style and closing tag.
            runStart = i = lineFeedAt(findClose(t, n));
        } else if (matchAt(t, n, "EM")) {
            e.style = (e.style | HTML_EM) & ~uint32_t(HTML_STRONG);
            e.close = "EM";
            enter(e, findClose(t, n) + 1);
        } else if (n + 1 < t.size() && upper(t[n]) == u'H' && t[n + 1] >= u'1' && t[n + 1] <= u'6') {
            static constexpr const char* HEADINGS[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
            const int level = t[n + 1] - u'1';
            // The mask clears the six heading bits, so a heading inside another replaces its level
            // and does not combine with it. The bits follow each other: H3 gives level 2 and thus
            // HTML_H1 shifted left by 2.
            e.style = (e.style & ~uint32_t(0x3F00)) | (uint32_t(HTML_H1) << level);
            e.close = HEADINGS[level];
            enter(e, findClose(t, n) + 1);
        } else if (matchAt(t, n, "B")) {
            e.style |= HTML_BOLD;
            e.close = "B";
            enter(e, findClose(t, n) + 1);
        } else if (matchAt(t, n, "I")) {
            e.style |= HTML_ITALIC;
            e.close = "I";
            enter(e, findClose(t, n) + 1);
        } else if (matchAt(t, n, "U")) {
            e.style |= HTML_UNDERLINE;
            e.close = "U";
            enter(e, findClose(t, n) + 1);
        } else if (matchAt(t, n, "P")) {
            const size_t gt = findClose(t, n);
            e.style = alignment(n + 1, gt, e.style);
            e.close = "P";
            enter(e, lineFeedAt(gt));
        } else if (matchAt(t, n, "A") && !(flags & HTMLDOC_NO_HEAD) && e.link < 0) {
            HTMLLink link;
            size_t j = n + 1;
            // The loop finds the end of the tag itself because it jumps over quoted values whole,
            // so a ">" inside an address does not end the tag. findClose would stop there.
            while (j < t.size() && t[j] != u'>') {
                if (matchAt(t, j, "INT")) {
                    link.internal = true;
                    j += 3;
                    continue;
                }
                const bool isName = matchAt(t, j, "NAME");
                if (isName || matchAt(t, j, "HREF")) {
                    std::u16string& value = isName ? link.name : link.target;
                    value.clear();
                    // The value begins at the next quote, wherever it is. If the text holds no
                    // further quote, the rest of the text is taken as part of the tag.
                    const size_t q = t.find(u'"', j + 4);
                    if (q == std::u16string::npos) {
                        j = t.size();
                        break;
                    }
                    size_t k = q + 1;
                    while (k < t.size() && t[k] != u'"') {
                        // A backslash makes the next unit part of the value, even a quote. Units
                        // beyond HTML_VALUE_LENGTH are dropped, but the scan goes on, so the
                        // closing quote is still found.
                        if (t[k] == u'\\' && k + 1 < t.size()) ++k;
                        if (value.size() < size_t(HTML_VALUE_LENGTH)) value.push_back(t[k]);
                        ++k;
                    }
                    j = k + 1;
                    continue;
                }
                ++j;
            }
            e.close = "A";
            // A full link table keeps the element (its closing tag closes it) without a link.
            if (links.size() < size_t(HTML_MAX_LINKS)) {
                // The index is taken before the push, so it is the one the new link will have. An
                // anchor with just a name gets an index too, because Render then records its top
                // for jumps, but it does not get the link style.
                e.link = int32_t(links.size());
                if (!link.target.empty()) e.style |= HTML_LINK;
                links.push_back(std::move(link));
            }
            enter(e, j + 1);
        } else if (n < t.size() && t[n] == u'/') {
            const size_t gt = findClose(t, n);
            // A closing tag acts on the innermost element alone. In "<B><I>x</B>" the last tag
            // does not match I, so it is skipped and both elements stay open.
            if (matchAt(t, n + 1, open.back().close)) {
                if (open.size() == 1) return;  // a closing tag at the top level ends the document
                open.pop_back();
            }
            runStart = i = std::min(gt + 1, t.size());
        } else {
            // An unknown tag disappears, while the text after it goes on in the current element.
            runStart = i = std::min(findClose(t, n) + 1, t.size());
        }
    }
    addRun(t.size());
}

// ---- measures ----

void HTMLDocument::measureRun(int32_t run, uint32_t style) {
    // Fills in the run's advances under the given style, then the word widths, where m.word at a
    // position is the width from there to the end of its word, even if the word goes on in later
    // runs. With 6 per letter and no break inside the words, "ab cd" gives 12, 6, 0, 12, 6. The
    // walk goes backwards because each value builds on the one after it.
    const int32_t from = m.runStart[size_t(run)], to = m.runStart[size_t(run) + 1];
    UnicodePushStyle(int(style));
    for (int32_t g = from; g < to; ++g) m.advance[size_t(g)] = UnicodeCharWidth(m.chars[size_t(g)]);
    UnicodePopStyle();
    // The words that end in this run or run into it, from its end back to where they stop
    // changing.
    const int32_t total = int32_t(m.chars.size());
    for (int32_t g = to - 1; g >= 0; --g) {
        const char16_t c = m.chars[size_t(g)];
        int32_t w;
        if (c == LF || UnicodeIsSpace(c))
            w = 0;
        else if (g + 1 < total && UnicodeCanBreakBetween(c, m.chars[size_t(g) + 1]))
            w = m.advance[size_t(g)];
        else
            w = m.advance[size_t(g)] + wordFrom(g + 1);
        // A width left of this run depends on just its own advance and the width after it. Once
        // one comes out as stored, those before it would not change either. Inside the run the
        // walk goes on regardless, as the advances there are new.
        if (g < from && w == m.word[size_t(g)]) break;
        m.word[size_t(g)] = w;
    }
}

void HTMLDocument::measure() {
    // The extra last entry holds the total length, so run r spans runStart[r] up to runStart[r +
    // 1] for the last run as well.
    m.runStart.assign(runs.size() + 1, 0);
    m.chars.clear();
    for (size_t r = 0; r < runs.size(); ++r) {
        m.runStart[r] = int32_t(m.chars.size());
        m.chars.insert(m.chars.end(), runs[r].text.begin(), runs[r].text.end());
    }
    m.runStart[runs.size()] = int32_t(m.chars.size());
    m.advance.assign(m.chars.size(), 0);
    m.word.assign(m.chars.size(), -1);
    // From last to first, so that when a word runs on into the next run, the width of its tail is
    // already there to add.
    for (size_t r = runs.size(); r-- > 0;) measureRun(int32_t(r), runs[r].style);
}

int32_t HTMLDocument::wordFrom(int32_t g) const {
    return (g >= 0 && size_t(g) < m.word.size()) ? m.word[size_t(g)] : 0;
}

int32_t HTMLDocument::globalIndex(int32_t run, int32_t position) const {
    // An unknown run maps to the end of the text, for which wordFrom gives 0. Below, a position
    // outside the run is held to the run's own bounds.
    if (run < 0 || size_t(run) + 1 >= m.runStart.size()) return int32_t(m.chars.size());
    const int32_t from = m.runStart[size_t(run)], to = m.runStart[size_t(run) + 1];
    return std::clamp(from + std::max(position, 0), from, to);
}

int32_t HTMLDocument::WordWidth(int32_t run, int32_t position) {
    // Outside Render the runs may have changed since the last call, so they are measured again.
    // During Render they must not be: a new measure would use the runs' own styles and undo the
    // widths that measureRun set for a shrunken run.
    if (!layingOut) measure();
    return wordFrom(globalIndex(run, position));
}

int32_t HTMLDocument::NextCharsWidth(int32_t run, int32_t position) {
    if (!layingOut) measure();
    int32_t w = 0;
    const int32_t g0 = globalIndex(run, position);
    // Looks at no more than three characters, crosses into later runs and stops at a line feed.
    for (int32_t g = g0; g < g0 + 3 && size_t(g) < m.chars.size(); ++g) {
        if (m.chars[size_t(g)] == LF) break;
        w += m.advance[size_t(g)];
    }
    return w;
}

bool HTMLDocument::RunFits(int32_t run, uint32_t style, int32_t width) {
    if (run < 0 || size_t(run) >= runs.size()) return false;
    if (!layingOut) measure();
    const HTMLRun& r = runs[size_t(run)];
    const size_t n = r.text.size();
    const int32_t after = m.runStart[size_t(run) + 1];
    // The trial widths are kept in local arrays, so testing a style leaves the shared measures
    // untouched. The extra entry of word holds the part of the last word that lies in the
    // following run.
    std::vector<int32_t> adv(n), word(n + 1);
    UnicodePushStyle(int(style));
    for (size_t p = 0; p < n; ++p) adv[p] = UnicodeCharWidth(r.text[p]);
    UnicodePopStyle();
    auto next = [&](size_t p) { return p + 1 < n ? r.text[p + 1] : (size_t(after) < m.chars.size() ? m.chars[size_t(after)] : 0); };
    auto breakAfter = [&](size_t p) { const char16_t q = next(p); return q != 0 && UnicodeCanBreakBetween(r.text[p], q); };
    word[n] = wordFrom(after);
    for (size_t p = n; p-- > 0;) {
        const char16_t c = r.text[p];
        word[p] = (c == LF || UnicodeIsSpace(c)) ? 0 : breakAfter(p) ? adv[p] : adv[p] + word[p + 1];
    }
    int32_t sum = 0;
    for (size_t p = 0; p < n; ++p) {
        const char16_t c = r.text[p];
        if (c == LF) continue;
        // At each place where the line could break, the next word has to fit as well. Reaching the
        // width counts as too wide: with no indent, 10 per character and "aaaa bbbb", the sum at
        // the space is 40 + 10 + 40 = 90, which passes for a width of 100 and fails for 90. Line
        // feeds are skipped, so the run is judged as one line.
        if ((UnicodeIsSpace(c) || breakAfter(p)) && adv[p] + word[p + 1] + r.indent + sum >= width) return false;
        sum += adv[p];
    }
    return sum + std::max(r.indent, 0) < width;
}

int32_t HTMLDocument::LineStartX(int32_t run, int32_t position, int32_t width) {
    if (run < 0 || size_t(run) >= runs.size()) return 0;
    if (!layingOut) measure();
    // The result is relative to the left margin, which the caller adds. Text that is neither
    // centred nor right-aligned starts at its indent. For the rest, the line's width is added up
    // from the position to the point where it would wrap, across runs if need be.
    const int32_t indent = runs[size_t(run)].indent;
    const uint32_t style = runs[size_t(run)].style;
    constexpr uint32_t ALIGNED = HTML_RIGHT | HTML_CENTRED;
    if (!(style & ALIGNED)) return indent;
    const int32_t total = int32_t(m.chars.size());
    int32_t w = 0;
    size_t r = size_t(run);
    for (int32_t g = globalIndex(run, position); g < total; ++g) {
        // A loop and not a single step, because empty runs share their start with the next run.
        // The last entry of runStart is the total, which g stays below, so r cannot leave the
        // table.
        while (g >= m.runStart[r + 1]) {
            ++r;
            if (!(runs[r].style & ALIGNED)) return indent;
        }
        const char16_t c = m.chars[size_t(g)];
        if (c == LF) break;
        const int32_t a = m.advance[size_t(g)];
        if (UnicodeIsSpace(c)) {
            // The space at which a line wraps is not counted in its width, unlike a break
            // character.
            if (w + a + wordFrom(g + 1) + indent >= width) break;
        } else if (g + 1 < total && UnicodeCanBreakBetween(c, m.chars[size_t(g) + 1])) {
            // The break character stays on the line that it ends.
            if (w + a + wordFrom(g + 1) + indent >= width) {
                w += a;
                break;
            }
        }
        w += a;
    }
    // With a width of 200, an indent of 20 and a line of 99, 80 is left over: a centred line
    // starts at 20 + 40 = 60 and a right-aligned one at 100. A line too wide for the space starts
    // at its indent.
    const int32_t space = width - indent - w - 1;
    if (space < 0) return indent;
    return indent + ((style & HTML_CENTRED) ? space / 2 : space);
}

// ---- drawing ----

int32_t HTMLDocument::Render(uint16_t* buffer, int32_t width, int32_t height, const KVRect* clipRect, int32_t scroll,
                             int32_t selectionStart, int32_t selectionEnd, bool fill) {
    if (buffer == nullptr || width <= 0 || height <= 0) return 0;
    if (!LoadUnicodeFontIfPresent() || runs.empty()) return 0;
    // The rectangles and tops are rebuilt from scratch, so LinkAt answers for the layout drawn
    // last. A top of -1 marks a link whose first run was not reached.
    for (HTMLLink& l : links) {
        l.rects.clear();
        l.top = -1;
    }
    KVRect clip{0, 0, width, height};
    if (clipRect != nullptr) {
        // The clip is held within the buffer. The fill, put and at all test against nothing else,
        // so each pixel write depends on these four lines.
        clip.left = std::max(clipRect->left, 0);
        clip.top = std::max(clipRect->top, 0);
        clip.right = std::min(clipRect->right, width);
        clip.bottom = std::min(clipRect->bottom, height);
    }
    scroll = std::max(scroll, 0);
    const bool use565 = GraphicManager::getUse565();
    const uint16_t white = use565 ? 0xFFFF : 0x7FFF;
    if (fill && !clip.empty()) {
        const uint16_t bg = bufferColour(backgroundColour);
        for (int32_t py = clip.top; py < clip.bottom; ++py)
            std::fill(buffer + int64_t(py) * width + clip.left, buffer + int64_t(py) * width + clip.right, bg);
    }
    auto put = [&](int64_t px, int64_t py, uint16_t colour) {
        if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom)
            buffer[py * width + px] = colour;
    };
    auto at = [&](int64_t px, int64_t py) -> uint16_t* {
        return (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom) ? buffer + py * width + px
                                                                                          : nullptr;
    };

    // From here to the reset before the return, the width methods use the measures as they stand.
    // Left set, it would make later calls outside Render work with old widths.
    layingOut = true;
    measure();
    // The text is laid out between the margins of the clip, not of the buffer, so another clip
    // rectangle can change where lines wrap.
    const int32_t R = clip.right - rightMargin;
    const int32_t L = clip.left + leftMargin;
    const int32_t firstY = clip.top + topMargin - scroll;
    int32_t y = firstY;
    int32_t x = L;
    const int32_t lo = std::min(selectionStart, selectionEnd), hi = std::max(selectionStart, selectionEnd);
    const bool wrap = !(flags & (HTMLDOC_NO_LINE_FEEDS | HTMLDOC_NO_WRAP | HTMLDOC_ONE_LINE));
    int64_t k = 0;
    bool caretDrawn = false;
    bool cutting = false;
    int dots = 0;
    int32_t segX = x, segTop = y, segBottom = y + HTML_LINE_HEIGHT;

    auto invertCell = [&](int32_t x0, int32_t w) {
        for (int32_t py = y; py < y + HTML_LINE_HEIGHT; ++py)
            for (int32_t px = x0; px < x0 + w; ++px)
                if (uint16_t* p = at(px, py)) *p = *p != 0 ? uint16_t(~*p & white) : uint16_t(1);
    };
    auto caret = [&](int32_t x0) {
        for (int32_t py = y; py < y + HTML_LINE_HEIGHT; ++py)
            if (uint16_t* p = at(x0, py)) *p = uint16_t(white & ~*p);
        caretDrawn = true;
    };
    auto underline = [&](int32_t from, int32_t to, uint16_t colour) {
        for (int32_t px = from; px < to; ++px) put(px, y + UNICODE_UNDERLINE_ROW, colour);
    };

    const size_t drawn = (flags & HTMLDOC_FIRST_RUN) ? 1 : runs.size();
    for (size_t r = 0; r < drawn; ++r) {
        const HTMLRun& run = runs[r];
        // A hidden run is skipped before its characters are counted, so selection positions refer
        // to the runs that are shown. The first run is shown whatever its indent.
        if (hideQuotes && r > 0 && run.indent > 0) continue;
        HTMLLink* link = (run.link >= 0 && size_t(run.link) < links.size()) ? &links[size_t(run.link)] : nullptr;
        int32_t colour;
        if ((run.style & HTML_LINK) && link != nullptr)
            colour = (link->visited || HTMLIsVisited(link->target)) ? visitedColour : linkColour;
        else
            colour = run.colour == -1 ? textColour : run.colour;
        const uint16_t ink = bufferColour(colour);
        // Halves each colour channel: the shift moves the lowest bit of one channel into the next,
        // and the mask removes it. In 565, 0xFFFF becomes 0x7BEF, that is 15, 31 and 15.
        const uint16_t half = uint16_t((ink >> 1) & (use565 ? 0x7BEF : 0x3DEF));

        uint32_t style = run.style;
        if ((flags & HTMLDOC_SHRINK) && !RunFits(int32_t(r), style, R - L)) {
            // Shrinking goes in steps: a big run first loses its big size, and the small size is
            // used if that is not enough or the run was not big. The run is then measured again,
            // because the wrapping below has to use the widths that are drawn.
            const bool wasBig = style & HTML_BIG;
            style &= ~uint32_t(HTML_BIG);
            if (!wasBig || !RunFits(int32_t(r), style, R - L)) style |= HTML_SMALL;
            measureRun(int32_t(r), style);
        }
        UnicodePushStyle(int(style));
        const bool bold = UnicodeIsBold(), italic = UnicodeIsItalic(), under = UnicodeIsUnderlined();
        const bool gap = UnicodeGetCharGap();
        // Adding the scroll back makes the top independent of the current scroll position. LinkAt
        // returns it for a jump within the document.
        if (link != nullptr && link->top == -1) link->top = y + scroll;
        segX = x;
        segTop = y;
        segBottom = y + HTML_LINE_HEIGHT;
        auto closeSegment = [&](int32_t end) {
            // A link gets one rectangle for each stretch on a line, so a wrapped link has several.
            // Empty stretches are left out, and so are those beyond HTML_MAX_LINK_RECTS.
            if (link != nullptr && segX < end && link->rects.size() < size_t(HTML_MAX_LINK_RECTS))
                link->rects.push_back(KVRect{segX, segTop, end, segBottom});
        };
        auto newLine = [&](int32_t position, bool down = true) {
            if (down) y += HTML_LINE_HEIGHT;
            x = L + LineStartX(int32_t(r), position, R - L);
            segX = x;
            segTop = y;
            segBottom = y + HTML_LINE_HEIGHT;
        };
        const int32_t base = m.runStart[r];
        const int32_t n = int32_t(run.text.size());
        for (int32_t p = 0; p < n; ++p) {
            ++k;
            // k counts characters from 1 across the runs drawn. A selection from 2 to 5 covers k =
            // 3, 4 and 5, which are the indices 2 to 4, in whichever order the two ends were
            // given. Equal ends select nothing.
            const bool selected = k > lo && k <= hi;
            const bool caretHere = !selected && k == int64_t(selectionStart) + 1;
            const char16_t c = run.text[size_t(p)];
            if (c == LF) {
                if (flags & HTMLDOC_NO_LINE_FEEDS) continue;
                closeSegment(x);
                if (selected)
                    invertCell(x, 8);
                else if (caretHere)
                    caret(x);
                // The very first character of the document does not start a line of its own.
                newLine(p + 1, k != 1);
                dots = 0;
                cutting = false;
                continue;
            }
            char16_t shown = c;
            if (flags & HTMLDOC_ONE_LINE) {
                // Cutting starts when this character and the two after it would reach the right
                // edge. From then on up to three dots take the characters' places, and the rest of
                // the line is passed over. A line feed resets both, so the next line gets its own
                // dots.
                if (!cutting && x + NextCharsWidth(int32_t(r), p) >= R) cutting = true;
                if (cutting) {
                    if (dots >= 3) continue;
                    shown = u'.';
                    ++dots;
                }
            }
            int xo = 0, yo = 0, gw = 0, gh = 0;
            const uint8_t* bits = GetUnicodeGlyph(shown, &xo, &yo, &gw, &gh);
            if (bits != nullptr) {
                // This wraps before a glyph when the two characters allow a break and the word
                // from here on would reach the edge. Words after a blank are handled in the branch
                // for blanks below.
                if (p > 0 && wrap && UnicodeCanBreakBetween(run.text[size_t(p) - 1], c) &&
                    x + wordFrom(base + p) >= R) {
                    closeSegment(x);
                    newLine(p);
                }
                const int advance = xo + gw + (gap ? 0 : 1) + (bold ? 1 : 0) + (italic ? 1 : 0);
                // Glyph rows hold one bit per pixel, highest bit first, and are padded to whole
                // bytes: a width of 9 takes 2 bytes.
                const int stride = (gw + 7) / 8;
                // A glyph wholly outside the clip is only laid out.
                const int64_t inkLeft = int64_t(x) + xo, inkRight = inkLeft + gw + gh / 2 + 2;
                const bool visible = inkRight > clip.left && inkLeft < clip.right && int64_t(y) + yo + gh > clip.top &&
                                     int64_t(y) + yo < clip.bottom;
                for (int row = 0; visible && row < gh; ++row) {
                    const int64_t py = int64_t(y) + yo + row;
                    if (py < clip.top || py >= clip.bottom) continue;
                    const uint8_t* bitsRow = bits + size_t(row) * size_t(stride);
                    // Italics lean the glyph by moving its upper rows to the right. With a height
                    // of 10 the top row moves by 4 pixels and the bottom row by none.
                    const int64_t left = int64_t(x) + xo + (italic ? (gh - row - 1) / 2 : 0);
                    bool first = true;
                    for (int col = 0; col < gw; ++col) {
                        if (!(bitsRow[col >> 3] & (0x80 >> (col & 7)))) continue;
                        // When the font leaves gaps, the first lit pixel of each row is drawn in
                        // the half colour.
                        const uint16_t pen = gap && first ? half : ink;
                        first = false;
                        put(left + col, py, pen);
                        if (bold) put(left + col + 1, py, pen);
                    }
                }
                if (under) underline(x, x + advance, ink);
                if (selected)
                    invertCell(x, advance);
                else if (caretHere)
                    caret(x);
                x += advance;
            } else if (gw > 0) {
                // A blank has a width but no bitmap. If the word after it would reach the edge,
                // the line ends here, and the new line starts after the blank, so it does not
                // begin with one.
                if (wrap && x + gw + wordFrom(base + p + 1) >= R) {
                    closeSegment(x);
                    if (selected)
                        invertCell(x, gw);
                    else if (caretHere)
                        caret(x);
                    newLine(p + 1);
                } else {
                    if (under) underline(x, x + gw, ink);
                    if (selected)
                        invertCell(x, gw);
                    else if (caretHere)
                        caret(x);
                    x += gw;
                }
            }
        }
        // The next run may belong to another link or to none, so the stretch ends with the run.
        closeSegment(std::min(x, clip.right));
        if (!caretDrawn && (k == selectionStart || (selectionStart == 0 && selectionEnd == 0))) caret(x);
        UnicodePopStyle();
    }
    layingOut = false;
    // The height is that of the whole text, margins and last line included, even where the clip
    // hid it. The scroll cancels out, being part of both y and firstY.
    return topMargin + bottomMargin + (y - firstY) + HTML_LINE_HEIGHT;
}

// ---- hit tests ----

int32_t HTMLDocument::LinkAt(int32_t x, int32_t y, std::u16string* target) {
    // Returns -1 for no link, 1 or 0 for a target with or without INT, and for a target that
    // starts with "#" the top of the link with that name. In that last case the target string
    // stays empty, which tells a top from the other results.
    if (target != nullptr) target->clear();
    for (HTMLLink& l : links) {
        for (const KVRect& rc : l.rects) {
            if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom) continue;
            if (l.target.empty()) return -1;
            l.visited = true;
            if (l.target[0] != u'#') {
                if (target != nullptr) *target = l.target;
                HTMLAddVisited(l.target);
                return l.internal ? 1 : 0;
            }
            const std::u16string name = l.target.substr(1);
            for (const HTMLLink& other : links)
                if (equalNoCase(other.name, name)) return other.top;
            return -1;
        }
    }
    return -1;
}

void HTMLDocument::firstRunLines(const KVRect& rect, std::vector<int32_t>* lineOf, std::vector<int32_t>* xOf,
                                 std::vector<int32_t>* cellOf, std::vector<int32_t>* lineEnd) {
    // The first run starts at global index 0, so its own positions index the measures directly.
    // The callers make sure that there is a run.
    measure();
    const HTMLRun& run = runs[0];
    const size_t n = run.text.size();
    const int32_t avail = (rect.right - rect.left) - leftMargin - rightMargin - run.indent;
    const bool wrap = !(flags & (HTMLDOC_NO_LINE_FEEDS | HTMLDOC_NO_WRAP | HTMLDOC_ONE_LINE));
    // The additional entry is the place after the last character, where a caret can stand too.
    // lineEnd holds for each line the character that ended it, or -1 for the last line.
    lineOf->assign(n + 1, 0);
    xOf->assign(n + 1, 0);
    cellOf->assign(n + 1, 0);
    lineEnd->assign(1, -1);
    int32_t line = 0, x = 0;
    auto endLine = [&](int32_t last) {
        (*lineEnd)[size_t(line)] = last;
        ++line;
        lineEnd->push_back(-1);
        x = 0;
    };
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = run.text[i];
        const int32_t a = m.advance[i];
        if (c == LF && !(flags & HTMLDOC_NO_LINE_FEEDS)) {
            (*lineOf)[i] = line;
            (*xOf)[i] = x;
            if (i != 0)
                endLine(int32_t(i));
            else
                x = 0;
            continue;
        }
        if (c == LF) {
            (*lineOf)[i] = line;
            (*xOf)[i] = x;
            continue;
        }
        if (UnicodeIsSpace(c) && a > 0) {
            (*lineOf)[i] = line;
            (*xOf)[i] = x;
            // A space that ends a line keeps a cell width of 0, so a click cannot hit it as a
            // cell. It is still found through lineEnd.
            if (wrap && x + a + wordFrom(int32_t(i) + 1) >= avail) {
                endLine(int32_t(i));
            } else {
                (*cellOf)[i] = a;
                x += a;
            }
            continue;
        }
        // The word moves to the next line whole, and the character before it is recorded as the
        // end of the old line.
        if (a > 0 && i > 0 && wrap && UnicodeCanBreakBetween(run.text[i - 1], c) && x + wordFrom(int32_t(i)) >= avail)
            endLine(int32_t(i) - 1);
        (*lineOf)[i] = line;
        (*xOf)[i] = x;
        (*cellOf)[i] = a;
        x += a;
    }
    (*lineOf)[n] = line;
    (*xOf)[n] = x;
}

int32_t HTMLDocument::CharIndexAt(int32_t x, int32_t y, const KVRect* textRect, int32_t scroll) {
    if (runs.empty() || textRect == nullptr || (flags & HTMLDOC_NO_CARET)) return -1;
    std::vector<int32_t> lineOf, xOf, cellOf, lineEnd;
    firstRunLines(*textRect, &lineOf, &xOf, &cellOf, &lineEnd);
    const std::u16string& text = runs[0].text;
    const int32_t n = int32_t(text.size());
    const int64_t top = int64_t(textRect->top) + topMargin - std::max(scroll, 0);
    if (y < top) return -1;
    const int64_t line = (int64_t(y) - top) / HTML_LINE_HEIGHT;
    const int64_t start = int64_t(textRect->left) + leftMargin + runs[0].indent;
    if (x < start) {
        for (int32_t i = 0; i < n; ++i)
            if (text[size_t(i)] != LF) return i;
        return n;
    }
    if (line > lineOf[size_t(n)]) return n;
    const int64_t rel = int64_t(x) - start;
    // Line numbers do not fall from one character to the next, so a binary search finds the line's
    // first character.
    auto first = std::lower_bound(lineOf.begin(), lineOf.begin() + n, int32_t(line));
    for (auto it = first; it != lineOf.begin() + n && *it == line; ++it) {
        const size_t i = size_t(it - lineOf.begin());
        if (cellOf[i] > 0 && rel >= xOf[i] && rel < int64_t(xOf[i]) + cellOf[i]) return int32_t(i);
    }
    // Right of the text on a line, the answer is the character that ended the line; on the last
    // line it is the length of the run.
    const int32_t ender = lineEnd[size_t(line)];
    return ender >= 0 ? ender : n;
}

bool HTMLDocument::CaretPos(int32_t index, int32_t* x, int32_t* y, const KVRect* textRect, int32_t scroll) {
    if (runs.empty() || textRect == nullptr || (flags & HTMLDOC_NO_CARET) || index < 0) return false;
    std::vector<int32_t> lineOf, xOf, cellOf, lineEnd;
    firstRunLines(*textRect, &lineOf, &xOf, &cellOf, &lineEnd);
    // An index past the end gives the place after the last character. That entry exists because
    // the tables are one longer than the text.
    const size_t i = std::min(size_t(index), runs[0].text.size());
    if (x != nullptr) *x = textRect->left + leftMargin + runs[0].indent + xOf[i];
    if (y != nullptr) *y = textRect->top + topMargin - std::max(scroll, 0) + lineOf[i] * HTML_LINE_HEIGHT;
    return true;
}

// ---- mail text routines ----

namespace {

// A reader of the date text after the pattern "%4c %3c %d %d:%d:%d %d %s".
struct DateReader {
    const char16_t* p;
    static bool space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }
    void skipSpace() {
        while (*p != 0 && space(*p)) ++p;
    }
    bool chars(char16_t* out, int count) {
        // The units are checked first, so a text that is too short is neither read past its end
        // nor consumed in part. White space is not skipped; it counts as a character.
        for (int i = 0; i < count; ++i) {
            if (p[i] == 0) return false;
        }
        for (int i = 0; i < count; ++i) out[i] = *p++;
        return true;
    }
    bool number(int64_t* out) {
        skipSpace();
        const char16_t* q = p;
        bool negative = false;
        if (*q == u'+' || *q == u'-') negative = *q++ == u'-';
        if (!UnicodeIsDigit(*q)) return false;
        int64_t v = 0;
        while (UnicodeIsDigit(*q)) {
            // The value stops growing once it reaches INT_MAX, so a long row of digits cannot
            // overflow it. The remaining digits are still consumed.
            if (v < INT_MAX) v = v * 10 + (*q - u'0');
            ++q;
        }
        p = q;
        *out = negative ? -v : v;
        return true;
    }
    bool literal(char16_t c) {
        if (*p != c) return false;
        ++p;
        return true;
    }
};

constexpr size_t ZONE_WIDTH = 15;

int monthFromLetters(const char16_t* mon) {
    // Months count from 0. Just the letters needed to tell the twelve apart are tested: for M, a
    // third letter R gives 2 and anything else 4. The result is -1 when no month begins with the
    // first letter.
    const char16_t a = upper(mon[0]), b = upper(mon[1]), c = upper(mon[2]);
    switch (a) {
    case u'A': return b == u'P' ? 3 : 7;
    case u'D': return 11;
    case u'F': return 1;
    case u'J': return b == u'A' ? 0 : (c == u'N' ? 5 : 6);
    case u'M': return c == u'R' ? 2 : 4;
    case u'N': return 10;
    case u'O': return 9;
    case u'S': return 8;
    default: return -1;
    }
}

// The zone's offset in minutes, or false when it is malformed.
bool zoneOffset(const std::u16string& zone, int* minutes) {
    *minutes = 0;
    const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    // The length decides the form. A single letter other than J and any two letters mean an offset
    // of 0. Of three letters, the first picks the zone and an S in the middle its standard time:
    // EST is -300, EDT -240. Five characters are a sign, hours and minutes: "-0730" gives 0 + 420
    // + 30 + 0 = 450, so -450.
    switch (zone.size()) {
    case 1: {
        const char16_t c = upper(zone[0]);
        return letter(zone[0]) && c != u'J';
    }
    case 2: return true;
    case 3: {
        const bool s = upper(zone[1]) == u'S';
        switch (upper(zone[0])) {
        case u'C': *minutes = s ? -360 : -300; return true;
        case u'E': *minutes = s ? -300 : -240; return true;
        case u'G': return true;
        case u'M': *minutes = s ? -420 : -360; return true;
        case u'P': *minutes = s ? -480 : -420; return true;
        default: return false;
        }
    }
    case 5: {
        if (zone[0] != u'+' && zone[0] != u'-') return false;
        for (size_t i = 1; i < 5; ++i)
            if (!UnicodeIsDigit(zone[i])) return false;
        const int v = (zone[1] - u'0') * 600 + (zone[2] - u'0') * 60 + (zone[3] - u'0') * 10 + (zone[4] - u'0');
        *minutes = zone[0] == u'-' ? -v : v;
        return true;
    }
    default: return false;
    }
}

}  // namespace

int ParseMailDate(int32_t* fields, const char16_t* text) {
    // Results are 0 for success, -1 for null or blank input, -2 for text that does not follow the
    // pattern or has an unknown month or zone, -3 when the fields give no UTC time and -4 when
    // there is no local one. The caller's array needs room for nine values and is written on
    // success alone.
    if (fields == nullptr || text == nullptr) return -1;
    DateReader in{text};
    in.skipSpace();
    if (*in.p == 0) return -1;
    char16_t weekday[4], mon[3];
    int64_t day = 0, hour = 0, minute = 0, second = 0, year = 0;
    int read = 0;
    std::u16string zone;
    bool zoneTooLong = false;
    // Each return leaves the reading at the first part that does not match, with read holding the
    // parts taken so far. Seven are everything up to the year, and the zone is an optional eighth.
    [&] {
        if (!in.chars(weekday, 4)) return;
        ++read;
        in.skipSpace();
        if (!in.chars(mon, 3)) return;
        ++read;
        if (!in.number(&day)) return;
        ++read;
        if (!in.number(&hour)) return;
        ++read;
        if (!in.literal(u':') || !in.number(&minute)) return;
        ++read;
        if (!in.literal(u':') || !in.number(&second)) return;
        ++read;
        if (!in.number(&year)) return;
        ++read;
        in.skipSpace();
        while (*in.p != 0 && !DateReader::space(*in.p)) {
            if (zone.size() == ZONE_WIDTH) {
                zoneTooLong = true;
                break;
            }
            zone.push_back(*in.p++);
        }
        if (!zone.empty()) ++read;
    }();
    if (read < 7 || zoneTooLong) return -2;
    if (read == 7) zone = u"UT";
    const int month = monthFromLetters(mon);
    if (month < 0) return -2;
    int offset = 0;
    if (!zoneOffset(zone, &offset)) return -2;

    const auto fits = [](int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
    if (!fits(year - 1900)) return -3;
    kvp::CalendarFields f;
    f.second = int32_t(second);
    f.minute = int32_t(minute);
    f.hour = int32_t(hour);
    f.day = int32_t(day);
    f.month = month;
    f.year = int32_t(year - 1900);
    f.daylight = 0;
    // The fields are a time in the named zone: read as UTC, less the zone's offset.
    int64_t instant = 0;
    if (!kvp::utcSecondsFromFields(f, &instant)) return -3;
    // Zones west of UTC have negative offsets, so subtracting moves the time forward: 12:00 EST,
    // at -300 minutes, becomes 17:00 UTC.
    instant -= int64_t(offset) * 60;
    kvp::CalendarFields local;
    if (!kvp::localFieldsFromSeconds(instant, &local)) return -4;
    const int32_t out[9] = {local.second, local.minute,  local.hour,    local.day,     local.month,
                            local.year,   local.weekday, local.yearDay, local.daylight};
    std::copy(out, out + 9, fields);
    return 0;
}

void UnicodeCopyUntilChar(char16_t* destination, const char16_t* source, char16_t opening, int32_t capacity) {
    // With a usable destination the result is always terminated, and it is empty when the first
    // line does not contain the opening character. From "x (abc) y" with "(" it is "abc", or "ab"
    // for a capacity of 3.
    if (destination == nullptr || capacity < 1) return;
    destination[0] = 0;
    if (source == nullptr) return;
    const char16_t* p = source;
    while (*p != 0 && *p != u'\n' && *p != u'\r' && *p != opening) ++p;
    // At the end of the text *p is 0 and would equal an opening of 0. The second test stops that
    // case before the step past the terminator below.
    if (*p != opening || opening == 0) return;
    char16_t closing = opening;
    switch (opening) {
    case u'(': closing = u')'; break;
    case u'<': closing = u'>'; break;
    case u'{': closing = u'}'; break;
    case u'[': closing = u']'; break;
    default: break;
    }
    ++p;
    int32_t n = 0;
    while (n < capacity - 1 && *p != 0 && *p != closing && *p != u'\n' && *p != u'\r') destination[n++] = *p++;
    // The first closing character ends the copy, so nested pairs are not counted. Without one, the
    // copy runs to the end of the line or until the capacity is used up.
    destination[n] = 0;
}
