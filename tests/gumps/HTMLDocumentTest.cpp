// The HTML document: the parser's tags, attributes, escapes, head and flags; its limits; the
// mail date and the delimited copy; the visited ring.
#include "gumps/HTMLDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EnvScope.h"

namespace {

// Each code unit gives one output character, so lengths survive: a line feed becomes "|" and a
// unit of 128 or more becomes "?". A real "|" in the text would look the same as a line feed, so
// the cases avoid it.
std::string narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c == u'\n' ? '|' : (c < 128 ? char(c) : '?');
    return out;
}

// Widens byte by byte without decoding, which is right only for ASCII. Keep the table strings
// ASCII, and use a u"" literal for anything else.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The runs as "text/style/colour/link/indent", line feeds shown as "|", empty runs left out.
std::vector<std::string> describeRuns(const HTMLDocument& d) {
    std::vector<std::string> out;
    // The longest suffix is 8 hex digits, three numbers of up to 11 characters and 4 slashes, 45
    // in all, so 96 leaves room to spare.
    char buf[96];
    for (const HTMLRun& r : d.runs) {
        // Empty runs arise between adjacent tags. Skipping them keeps the tables short;
        // EmptyRunsStayAndAMissingTextIsEmpty checks that the document does hold them.
        if (r.text.empty()) continue;
        // The style is printed in hex because it is a set of bits: 18 is italic (8) plus bold
        // (10). The rest are decimal, with -1 for a run that has no colour of its own or no link.
        std::snprintf(buf, sizeof buf, "/%x/%d/%d/%d", unsigned(r.style), r.colour, r.link, r.indent);
        out.push_back(narrow(r.text) + buf);
    }
    return out;
}

// One document and the runs it must give, in the format of describeRuns. The flags go straight to
// the constructor and change how the text is read or styled.
struct ParseCase {
    const char* name;
    const char* text;
    uint32_t flags;
    std::vector<std::string> runs;
};

// Colours are 15-bit with five bits per channel and red on top: RED is 31 << 10 = 31744, #00FF00
// is 31 << 5 = 992, and the BQ colour 480 is 15 << 5. Each BQ level adds 20 to the indent, so the
// nested one gives 40, and closing it returns to 20.
TEST(HTMLDocumentParse, TagsGiveRunsWithTheirStylesColoursLinksAndIndents) {
    // Several results follow from two rules: an unknown tag is skipped, and a closing tag with
    // nothing to close ends the document. Under 0x40 the A is ignored, so its </A> is stray and
    // "y" is lost. Under the same flag BODY is no longer a head tag and opens a bold element as
    // BLINK does, hence style 10. A backslash or a pair of quotes stops "<" from opening a tag,
    // but those characters stay in the run's text.
    const ParseCase cases[] = {
        {"basefont colour and small size", "<BASEFONT SIZE=2 COLOR=RED>s</BASEFONT>n", 0,
         {"s/2/31744/-1/0", "n/0/-1/-1/0"}},
        {"basefont sizes 4, BIG and SMALL",
         "<SMALL><BASEFONT SIZE=4>n</BASEFONT>s</SMALL><BASEFONT SIZE=BIG>b</BASEFONT><basefont size=small>m",
         0,
         {"n/0/-1/-1/0", "s/2/-1/-1/0", "b/4/-1/-1/0", "m/2/-1/-1/0"}},
        {"basefont size 6 and a colour value", "<BASEFONT COLOR=#00FF00 SIZE=6>g", 0, {"g/4/992/-1/0"}},
        {"div and p alignment", "<DIV ALIGN=CENTER>c</DIV><P ALIGN=\"RIGHT\">r</P><DIV ALIGN=LEFT>l</DIV>", 0,
         {"|c|/8000/-1/-1/0", "|r|/4000/-1/-1/0", "|l|/0/-1/-1/0"}},
        {"div without align keeps the centring", "<CENTER><DIV>k</DIV></CENTER>", 0,
         {"|/8000/-1/-1/0", "|k|/8000/-1/-1/0", "|/8000/-1/-1/0"}},
        {"bq colour and indent, nested", "a<BQ>q<BQ>d</BQ></BQ>", 0,
         {"a/0/-1/-1/0", "|q/0/480/-1/20", "|d|/0/480/-1/40", "|/0/480/-1/20"}},
        {"br", "a<BR>b<br/>c", 0, {"a/0/-1/-1/0", "|b/0/-1/-1/0", "|c/0/-1/-1/0"}},
        {"headings replace each other", "<H1>1</H1><H3><H6>6</H6>3</H3><h4>4</h4><H5>5</H5><H2>2</H2>", 0,
         {"1/100/-1/-1/0", "6/2000/-1/-1/0", "3/400/-1/-1/0", "4/800/-1/-1/0", "5/1000/-1/-1/0",
          "2/200/-1/-1/0"}},
        {"em and strong exclude each other", "<STRONG>s<EM>e</EM></STRONG><EM><STRONG>t</STRONG></EM>", 0,
         {"s/80/-1/-1/0", "e/40/-1/-1/0", "t/80/-1/-1/0"}},
        {"b i u nest", "<B>b<I>i<U>u</U></I></B>", 0, {"b/10/-1/-1/0", "i/18/-1/-1/0", "u/38/-1/-1/0"}},
        {"links: INT, NAME and HREF", "<A INT NAME=\"n1\" HREF=\"go\">x</A><A NAME=\"top\">y</A>", 0,
         {"x/10000/-1/0/0", "y/0/-1/1/0"}},
        {"BLINK opens a bold element", "<BLINK>x</BLINK>y", 0, {"x/10/-1/-1/0", "y/0/-1/-1/0"}},
        {"a closing BIG closes an open B", "<B>x</BIG>y", 0, {"x/10/-1/-1/0", "y/0/-1/-1/0"}},
        {"a stray closing tag ends the document", "a</FONT>b<B>c</B>", 0, {"a/0/-1/-1/0"}},
        {"unknown tags are skipped", "a<FONT COLOR=\"red\">b</B>", 0, {"a/0/-1/-1/0", "b/0/-1/-1/0"}},
        {"an A inside a link is ignored", "<A HREF=\"1\">x<A HREF=\"2\">y</A>z", 0,
         {"x/10000/-1/0/0", "y/10000/-1/0/0", "z/0/-1/-1/0"}},
        {"A tags are ignored under 0x40", "<A HREF=\"1\">x</A>y", 0x40, {"x/0/-1/-1/0"}},
        {"a backslash keeps < as text", "a\\<B>b", 0, {"a\\<B>b/0/-1/-1/0"}},
        {"quotes keep < as text", "\"<B>\"x<B>y", 0, {"\"<B>\"x/0/-1/-1/0", "y/10/-1/-1/0"}},
        {"plain text is one run", "<B>x</B>\\\"", 0x20, {"<B>x</B>\\\"/0/-1/-1/0"}},
        {"0x800 makes every run bold", "<I>x</I>y", 0x800, {"x/18/-1/-1/0", "y/10/-1/-1/0"}},
        {"0x1000 makes every run italic", "<B>x</B>y", 0x1000, {"x/18/-1/-1/0", "y/8/-1/-1/0"}},
        {"0x800 wins over 0x1000", "<U>x</U>", 0x1800, {"x/30/-1/-1/0"}},
        {"TITLE without BODY", "<TITLE>Hello</TITLE>rest", 0, {"Hello/0/-1/-1/0"}},
        {"BODY drops the head and </BODY cuts the rest", "head<BODY>body<B>b</B></BODY>tail", 0,
         {"body/0/-1/-1/0", "b/10/-1/-1/0"}},
        {"a head under 0x40 is body text", "head<BODY>body", 0x40, {"head/0/-1/-1/0", "body/10/-1/-1/0"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string text = wide(c.text);
        // 0x1234 is the document's default text colour. It must not leak into the runs, which show
        // -1 unless a tag gave them a colour.
        HTMLDocument d(text.c_str(), c.flags, 0x1234);
        EXPECT_EQ(describeRuns(d), c.runs);
    }
}

// Inside an attribute value the backslash of an escaped quote is dropped, so n\"1 is stored as
// n"1, whereas body text keeps its backslashes. The "#" of a target is kept as well.
TEST(HTMLDocumentParse, LinksKeepTheirNameTargetAndInternalFlag) {
    const std::u16string text = u"<A INT NAME=\"n\\\"1\" HREF=\"go\">x</A><a name=\"top\">y</a><A HREF=\"#top\">z</A>";
    HTMLDocument d(text.c_str(), 0, 0);
    ASSERT_EQ(d.linkCount(), 3);
    EXPECT_EQ(d.links[0].name, u"n\"1");
    EXPECT_EQ(d.links[0].target, u"go");
    EXPECT_TRUE(d.links[0].internal);
    EXPECT_EQ(d.links[1].name, u"top");
    EXPECT_TRUE(d.links[1].target.empty());
    EXPECT_FALSE(d.links[1].internal);
    EXPECT_EQ(d.links[2].target, u"#top");
    // Parsing alone leaves these fields at their starting values: not visited, a top of -1 and no
    // rectangles.
    for (const HTMLLink& l : d.links) {
        EXPECT_FALSE(l.visited);
        EXPECT_EQ(l.top, -1);
        EXPECT_TRUE(l.rects.empty());
    }
}

TEST(HTMLDocumentParse, TheHeadGivesTitleColoursAndMargins) {
    // The first row pins the defaults for a text without a head. In the second, LINK=10 is taken
    // as a plain number while #FF0000 is reduced to 15 bits. In the third, 99999 is above 32767,
    // so reading starts again one character later and gives 9999.
    struct Case {
        const char* text;
        const char* title;
        int32_t text_, background, link, visited, top, bottom, left, right;
    } cases[] = {
        {"x", "KESTRAVEL ONLINE", 0x1234, 0, 31, 0x7C00, 0, 0, 0, 0},
        {"<TITLE>T</TITLE>h<BODY TEXT=#FF0000 BGCOLOR=BLUE LINK=10 VLINK=\"lime\" LEFTMARGIN=5 TOPMARGIN=3 "
         "BOTTOMMARGIN=7 RIGHTMARGIN=9>b",
         "T", 0x7C00, 0x1F, 10, 0x3E0, 3, 7, 5, 9},
        // A colour beyond 15 bits is not taken; the value read from the next position is.
        {"<BODY TEXT=99999>b", "KESTRAVEL ONLINE", 9999, 0, 31, 0x7C00, 0, 0, 0, 0},
        {"<title>lower</title>", "lower", 0x1234, 0, 31, 0x7C00, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::u16string text = wide(c.text);
        HTMLDocument d(text.c_str(), 0, 0x1234);
        EXPECT_EQ(narrow(d.title), c.title);
        EXPECT_EQ(d.textColour, c.text_);
        EXPECT_EQ(d.backgroundColour, c.background);
        EXPECT_EQ(d.linkColour, c.link);
        EXPECT_EQ(d.visitedColour, c.visited);
        EXPECT_EQ(d.topMargin, c.top);
        EXPECT_EQ(d.bottomMargin, c.bottom);
        EXPECT_EQ(d.leftMargin, c.left);
        EXPECT_EQ(d.rightMargin, c.right);
    }
    // Under 0x20 and 0x40 there is no head: the title stays and BODY attributes are text.
    for (uint32_t flags : {0x20u, 0x40u}) {
        // The default colour is 7 here, so a BODY attribute that was wrongly read would show up as
        // 31744.
        HTMLDocument d(u"<TITLE>T</TITLE><BODY TEXT=RED>", flags, 7);
        EXPECT_EQ(d.title, u"KESTRAVEL ONLINE");
        EXPECT_EQ(d.textColour, 7);
    }
}

// The cut limits what is stored, not what is read: the parser still has to pass all 300 characters
// to find the closing tag or quote, or the BODY and the link behind them would be missed.
TEST(HTMLDocumentParse, TitleNameAndHrefAreCutAt256) {
    const std::string long300(300, 'q');
    const std::u16string text = wide("<TITLE>" + long300 + "</TITLE><BODY><A NAME=\"" + long300 + "\" HREF=\"" + long300 +
                                     "\">x</A>");
    HTMLDocument d(text.c_str(), 0, 0);
    EXPECT_EQ(d.title, wide(std::string(256, 'q')));
    ASSERT_EQ(d.linkCount(), 1);
    EXPECT_EQ(d.links[0].name.size(), 256u);
    EXPECT_EQ(d.links[0].target.size(), 256u);
}

TEST(HTMLDocumentParse, EmptyRunsStayAndAMissingTextIsEmpty) {
    HTMLDocument d(u"<B></B>x", 0, 0);
    ASSERT_EQ(d.runCount(), 3);  // before <B>, inside it, after it
    EXPECT_TRUE(d.runs[0].text.empty());
    EXPECT_TRUE(d.runs[1].text.empty());
    EXPECT_EQ(d.runs[1].style, HTML_BOLD);
    EXPECT_EQ(d.runs[2].text, u"x");
    // A null text is accepted and gives no runs at all, not even an empty one.
    HTMLDocument none(nullptr, 0, 0);
    EXPECT_EQ(none.runCount(), 0);
    EXPECT_EQ(none.linkCount(), 0);
}

TEST(HTMLDocumentParse, The2001stRunAndThe501stLinkAreDroppedAndParsingGoesOn) {
    std::u16string runsText;
    // Each <BR> ends the current run and its line feed begins the next one. The first run is
    // therefore "x" and later ones are "\nx", with 2100 breaks well past the run limit.
    for (int i = 0; i < 2100; ++i) runsText += u"x<BR>";
    runsText += u"<A HREF=\"late\">y</A>";
    HTMLDocument many(runsText.c_str(), 0, 0);
    EXPECT_EQ(many.runCount(), HTML_MAX_RUNS);
    EXPECT_EQ(many.runs.back().text, u"\nx");
    ASSERT_EQ(many.linkCount(), 1);  // the link after the dropped runs is still read
    EXPECT_EQ(many.links[0].target, u"late");

    std::u16string linksText;
    // Targets run from t0 to t500, so the last one that fits is t499. Counting the empty runs
    // between links, this makes about a thousand runs, which stays below the run limit and leaves
    // the link limit as the one under test.
    for (int i = 0; i < 501; ++i) linksText += u"<A HREF=\"t" + wide(std::to_string(i)) + u"\">x</A>";
    linksText += u"<B>after</B>";
    HTMLDocument d(linksText.c_str(), 0, 0);
    EXPECT_EQ(d.linkCount(), HTML_MAX_LINKS);
    EXPECT_EQ(d.links.back().target, u"t499");
    const std::vector<std::string> runs = describeRuns(d);
    ASSERT_GE(runs.size(), 2u);
    // Both the link index and the link style bit are absent, so text of a dropped link looks like
    // ordinary text and cannot point at an entry that does not exist.
    EXPECT_EQ(runs[runs.size() - 2], "x/0/-1/-1/0");  // the 501st link's text, without a link
    EXPECT_EQ(runs.back(), "after/10/-1/-1/0");
}

TEST(HTMLDocumentParse, DeepNestingParsesWithoutRecursion) {
    std::u16string text;
    // A parser that called itself once per open tag would need 100000 nested calls here and could
    // exhaust the stack. The link sits at the innermost level, so it is found only if parsing goes
    // on after the run table is full.
    for (int i = 0; i < 100000; ++i) text += u"<B>";
    text += u"<A HREF=\"deep\">x</A>";
    for (int i = 0; i < 100000; ++i) text += u"</B>";
    HTMLDocument d(text.c_str(), 0, 0);
    EXPECT_EQ(d.runCount(), HTML_MAX_RUNS);
    // The first run is the empty one before the first <B>, so it has no style. Bold starts with
    // the second.
    EXPECT_EQ(d.runs[0].style, 0u);
    EXPECT_EQ(d.runs[1].style, HTML_BOLD);
    ASSERT_EQ(d.linkCount(), 1);
    EXPECT_EQ(d.links[0].target, u"deep");

    // Below the run limit the runs are those of the nesting: every level's empty run, the text.
    std::u16string small;
    for (int i = 0; i < 1000; ++i) small += u"<I>";
    small += u"x";
    HTMLDocument s(small.c_str(), 0, 0);
    // 1000 empty runs, one before each <I>, plus the "x". Nothing is closed here, so the end of
    // the text must also finish the last run.
    ASSERT_EQ(s.runCount(), 1001);
    EXPECT_EQ(s.runs[1000].text, u"x");
    EXPECT_EQ(s.runs[1000].style, HTML_ITALIC);
}

// AddRun takes a start and an end pointer. Null at either end or an end before the start is
// refused, while start equal to end is valid and stores an empty run.
TEST(HTMLDocumentParse, AddRunRefusesBadRangesAndAFullTable) {
    HTMLDocument d(nullptr, 0, 0);
    const char16_t text[] = u"abc";
    EXPECT_FALSE(d.AddRun(nullptr, text, 0, -1, -1, 0));
    EXPECT_FALSE(d.AddRun(text, nullptr, 0, -1, -1, 0));
    EXPECT_FALSE(d.AddRun(text + 2, text + 1, 0, -1, -1, 0));
    EXPECT_TRUE(d.AddRun(text, text, 0, -1, -1, 0));
    // Starts at 1 because the empty run added above already takes a slot. The next call after the
    // loop must fail and leave the count unchanged.
    for (int i = 1; i < HTML_MAX_RUNS; ++i) ASSERT_TRUE(d.AddRun(text, text + 3, 0, -1, -1, 0));
    EXPECT_FALSE(d.AddRun(text, text + 3, 0, -1, -1, 0));
    EXPECT_EQ(d.runCount(), HTML_MAX_RUNS);
    // Clear does not restore the parser's defaults: the title becomes empty and the link colour 0,
    // where a parsed text without a head has a default title and link colour 31.
    d.Clear();
    EXPECT_EQ(d.runCount(), 0);
    EXPECT_TRUE(d.title.empty());
    EXPECT_EQ(d.linkColour, 0);
}

// ---- mail date ----

struct Fields {
    // Laid out like struct tm: second, minute, hour, day, month from 0, year since 1900, weekday
    // from Sunday as 0, day of the year from 0, daylight flag.
    int32_t v[9];
};

TEST(HTMLDocumentMailDate, ZonesGiveTheirOffsets) {
    kvtest::EnvScope env;
    // ParseMailDate gives local time, so the zone is fixed to make the expected hours UTC whatever
    // the machine is set to.
    env.set("TZ", "UTC0");
    // The offset is taken away to reach UTC: 11:00 PST is 11 + 8 = 19:00, and 11:00 +0130 is 9:30.
    // 23:30 EST is 28:30, which carries into 4:30 on the 30th. Text that cannot be read as a date
    // gives -2; blank or empty text gives -1.
    struct Case {
        const char* text;
        int result;
        int hour, minute, day;
    } cases[] = {
        {"Tue, Dec 29 11:00:00 2026 PST", 0, 19, 0, 29},
        {"Tue, Dec 29 11:00:00 2026 PDT", 0, 18, 0, 29},
        {"Tue, Dec 29 11:00:00 2026 +0130", 0, 9, 30, 29},
        {"Tue, Dec 29 11:00:00 2026 -0130", 0, 12, 30, 29},
        {"  Tue, Dec 29 11:00:00 2026", 0, 11, 0, 29},
        {"Tue, Dec 29 23:30:00 2026 EST", 0, 4, 30, 30},
        {"Tue, Dec 29 11:00:00 2026 CDT", 0, 16, 0, 29},
        {"Tue, Dec 29 11:00:00 2026 MST", 0, 18, 0, 29},
        {"Tue, Dec 29 11:00:00 2026 GMT", 0, 11, 0, 29},
        {"Tue, Dec 29 11:00:00 2026 Z", 0, 11, 0, 29},
        {"Tue, Dec 29 11:00:00 2026 UT", 0, 11, 0, 29},
        {"Tue, Dec 29 11:00:00 2026 J", -2, 0, 0, 0},
        {"Tue, Dec 29 11:00:00 2026 XST", -2, 0, 0, 0},
        {"Tue, Dec 29 11:00:00 2026 +01x0", -2, 0, 0, 0},
        {"Tue, Dec 29 11:00:00 2026 ABCD", -2, 0, 0, 0},
        {"Tue, Dec 29 11:00:00 2026 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", -2, 0, 0, 0},
        {"Tue, Dec 29 11:00", -2, 0, 0, 0},
        {"Tue, Qec 29 11:00:00 2026", -2, 0, 0, 0},
        {"   ", -1, 0, 0, 0},
        {"", -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The filler -9 is no valid field value, so a field left unwritten cannot pass for a
        // correct 0.
        Fields f{{-9, -9, -9, -9, -9, -9, -9, -9, -9}};
        const std::u16string text = wide(c.text);
        ASSERT_EQ(ParseMailDate(f.v, text.c_str()), c.result);
        // After a failure only the result code is checked; what the fields then hold is left open.
        if (c.result != 0) continue;
        EXPECT_EQ(f.v[0], 0);
        EXPECT_EQ(f.v[1], c.minute);
        EXPECT_EQ(f.v[2], c.hour);
        EXPECT_EQ(f.v[3], c.day);
        EXPECT_EQ(f.v[4], 11);
        EXPECT_EQ(f.v[5], 126);
    }
    Fields f{};
    EXPECT_EQ(ParseMailDate(f.v, nullptr), -1);
}

TEST(HTMLDocumentMailDate, MonthLetters) {
    kvtest::EnvScope env;
    env.set("TZ", "UTC0");
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        // Month names must match in either case. The weekday stays "Mon" for all twelve dates,
        // though it is wrong for some of them, so it must not be checked against the date.
        for (bool lower : {false, true}) {
            std::string m = months[i];
            if (lower)
                for (char& ch : m) ch = char(std::tolower(ch));
            const std::u16string text = wide("Mon, " + m + " 2 03:04:05 1999 GMT");
            Fields f{};
            ASSERT_EQ(ParseMailDate(f.v, text.c_str()), 0) << m;
            EXPECT_EQ(f.v[4], i) << m;
            EXPECT_EQ(f.v[3], 2) << m;
            EXPECT_EQ(f.v[5], 99) << m;
            EXPECT_EQ(f.v[8], 0) << m;
        }
    }
}

TEST(HTMLDocumentMailDate, TheSameInstantUnderTwoTimeZones) {
    const std::u16string text = u"Wed, Jul 1 12:00:00 2026 +0200";  // 10:00 UTC
    kvtest::EnvScope env;
    env.set("TZ", "UTC0");
    Fields utc{};
    ASSERT_EQ(ParseMailDate(utc.v, text.c_str()), 0);
    EXPECT_EQ(utc.v[2], 10);
    EXPECT_EQ(utc.v[6], 3);    // Wednesday
    // 31 + 28 + 31 + 30 + 31 + 30 = 181 days come before July 1, and the count starts at 0.
    EXPECT_EQ(utc.v[7], 181);  // July 1 of a common year
    // Five hours behind UTC, with daylight time from the second Sunday in March to the first
    // Sunday in November. The second call must follow the new TZ and not a zone remembered from
    // the first.
    env.set("TZ", "EST5EDT,M3.2.0,M11.1.0");
    Fields east{};
    ASSERT_EQ(ParseMailDate(east.v, text.c_str()), 0);
    EXPECT_EQ(east.v[2], 6);  // 10:00 UTC is 06:00 daylight time
    EXPECT_EQ(east.v[3], 1);
    EXPECT_EQ(east.v[8], 1);
}

// ---- delimited copy ----

TEST(HTMLDocumentCopyUntil, CopiesTheDelimitedPart) {
    // The closing character follows from the opening one, and quotes use the same for both. The
    // capacity counts the terminator, so 4 leaves room for "abc" and 1 for an empty string. A line
    // end stops both the search and the copy, and a missing closing character means copying to the
    // end of the text.
    struct Case {
        const char16_t* source;
        char16_t opening;
        int capacity;
        const char16_t* result;
    } cases[] = {
        {u"Name <a@b.c> x", u'<', 64, u"a@b.c"},
        {u"\"Quoted\" rest", u'"', 64, u"Quoted"},
        {u"x (note) y", u'(', 64, u"note"},
        {u"x {b} [c]", u'[', 64, u"c"},
        {u"x {b}", u'{', 64, u"b"},
        {u"no bracket", u'<', 64, u""},
        {u"line\n<after>", u'<', 64, u""},
        {u"<open to end", u'<', 64, u"open to end"},
        {u"<cut\rhere>", u'<', 64, u"cut"},
        {u"<abcdef>", u'<', 4, u"abc"},
        {u"<abcdef>", u'<', 1, u""},
    };
    for (const Case& c : cases) {
        char16_t out[64];
        // Filling with "#" keeps a leftover zero from passing as the terminator that the function
        // has to write.
        std::fill(std::begin(out), std::end(out), u'#');
        UnicodeCopyUntilChar(out, c.source, c.opening, c.capacity);
        EXPECT_EQ(std::u16string(out), c.result) << narrow(c.source);
    }
    char16_t untouched[2] = {u'#', u'#'};
    // With a capacity of zero or less there is no room even for the terminator, so the buffer must
    // not be written at all.
    UnicodeCopyUntilChar(untouched, u"<x>", u'<', 0);
    UnicodeCopyUntilChar(untouched, u"<x>", u'<', -5);
    EXPECT_EQ(untouched[0], u'#');
}

// ---- visited ring ----

TEST(HTMLDocumentVisited, TheRingForgetsItsOldestAfter500AndKeepsTheHistoryPosition) {
    // The ring is shared by the whole process, so it is emptied first to make the counts and
    // positions below start from a known state.
    FreeHTMLStringTable();
    EXPECT_EQ(HTMLHistoryPosition(), -1);
    HTMLAddVisited(u"First");
    // The position trails the newest entry by one: with one entry it is still -1, the same as for
    // an empty ring, and with 500 entries it is 498.
    EXPECT_EQ(HTMLHistoryPosition(), -1);
    // Lookups ignore case, here and for "T1" below.
    EXPECT_TRUE(HTMLIsVisited(u"FIRST"));
    for (int i = 1; i < 500; ++i) HTMLAddVisited(u"t" + wide(std::to_string(i)));
    EXPECT_EQ(HTMLHistoryPosition(), 498);
    EXPECT_TRUE(HTMLIsVisited(u"first"));
    // The 501st entry takes the place of "First". The count goes on to 501 as a running total, and
    // entries keep their original index, so 0 now gives null while "new" is found at 500.
    HTMLAddVisited(u"new");
    EXPECT_FALSE(HTMLIsVisited(u"first"));
    EXPECT_TRUE(HTMLIsVisited(u"T1"));
    EXPECT_EQ(HTMLVisitedCount(), 501);
    EXPECT_EQ(HTMLVisitedEntry(0), nullptr);
    ASSERT_NE(HTMLVisitedEntry(500), nullptr);
    EXPECT_EQ(*HTMLVisitedEntry(500), u"new");
    // Freeing restarts the count as well as forgetting the entries, so nothing added here can
    // affect another test.
    FreeHTMLStringTable();
    EXPECT_EQ(HTMLVisitedCount(), 0);
    EXPECT_FALSE(HTMLIsVisited(u"new"));
}

}  // namespace
