// The client's sources hold no stand-in for an operation that is not built: no body that only
// notes its call (optionally answering a constant), no reduced packet handler table, no link
// default that only notes and that the program's link set-up leaves in place, no stand-in window
// class, no comment saying a module is still to come. Each finding names its file and line; the
// allow list below says why each entry that looks like one stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/DisplayLinks.h"
#include "app/WinMain.h"
#include "support/TempDir.h"
#include "world/MapManager.h"
#include "world/WalkManager.h"
#include "world/WorldLinks.h"

namespace {

namespace fs = std::filesystem;

// ---- The scanner ----

enum class Kind { NotingBody, LeastHandlers, NotingLink, StandInClass, Comment };

const char* kindName(Kind k) {
    switch (k) {
        case Kind::NotingBody: return "body that only notes its call";
        case Kind::LeastHandlers: return "reduced packet handler table";
        case Kind::NotingLink: return "link default that only notes";
        case Kind::StandInClass: return "stand-in window class";
        case Kind::Comment: return "comment of a module still to come";
    }
    return "";
}

struct Finding {
    std::string file;  // relative to the scanned root, with '/'
    int line = 0;
    Kind kind = Kind::NotingBody;
    std::string what;  // the noted name, the link's field, the class or the comment's words

    bool operator==(const Finding& o) const {
        return file == o.file && line == o.line && kind == o.kind && what == o.what;
    }
};

std::ostream& operator<<(std::ostream& out, const Finding& f) {
    return out << f.file << ":" << f.line << ": " << kindName(f.kind) << ": " << f.what;
}

std::string describe(const std::vector<Finding>& findings) {
    std::ostringstream out;
    for (const Finding& f : findings) out << "  " << f << "\n";
    return out.str();
}

// The text with comments blanked and the insides of string and character literals blanked, so
// that braces and words in them are not read as code. Offsets and line breaks are kept.
std::string codeOnly(const std::string& text) {
    std::string code = text;
    const size_t n = text.size();
    size_t i = 0;
    auto blank = [&code](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k)
            if (code[k] != '\n') code[k] = ' ';
    };
    while (i < n) {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            const size_t end = text.find('\n', i);
            const size_t stop = end == std::string::npos ? n : end;
            blank(i, stop);
            i = stop;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == 'R' && i + 1 < n && text[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
            const size_t open = text.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const size_t end = text.find(close, open);
            const size_t stop = end == std::string::npos ? n : end + close.size();
            blank(i + 2, stop - 1);
            i = stop;
        } else if (c == '"' || c == '\'') {
            size_t k = i + 1;
            while (k < n && text[k] != c && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            blank(i + 1, std::min(k, n));
            i = k + 1;
        } else {
            ++i;
        }
    }
    return code;
}

int lineOf(const std::string& text, size_t offset) {
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

size_t matchingOpen(const std::string& code, size_t close, char o, char c) {
    int depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        if (code[i] == c) ++depth;
        if (code[i] == o && --depth == 0) return i;
    }
    return std::string::npos;
}

// The identifier that ends just before offset (spaces skipped), or "".
std::string wordBefore(const std::string& code, size_t offset) {
    size_t end = offset;
    while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
    size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_')) --start;
    return code.substr(start, end - start);
}

// What a brace opens, when it opens the body of a function or of a lambda.
struct BodyHead {
    bool isBody = false;
    std::string linkField;  // for a lambda assigned to `links.field = [...]`, the field
};

BodyHead headOf(const std::string& code, size_t brace) {
    BodyHead head;
    const size_t from = brace > 400 ? brace - 400 : 0;
    const std::string before = code.substr(from, brace - from);
    // The qualifiers and return type between a parameter list (or a capture) and the body.
    static const std::regex tail(
        R"(([\)\]])\s*(?:const\s*)?(?:mutable\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:->\s*[\w:<>,\s\*&]+?)?\s*$)");
    std::smatch m;
    if (!std::regex_search(before, m, tail)) return head;
    size_t close = from + size_t(m.position(1));
    size_t open = std::string::npos;
    if (code[close] == ')') {
        open = matchingOpen(code, close, '(', ')');
        if (open == std::string::npos) return head;
        static const char* const kStatements[] = {"if", "for", "while", "switch", "catch", "return"};
        const std::string word = wordBefore(code, open);
        for (const char* s : kStatements)
            if (word == s) return head;
        // A lambda's parameter list follows its capture.
        size_t k = open;
        while (k > 0 && std::isspace(static_cast<unsigned char>(code[k - 1]))) --k;
        if (k == 0 || code[k - 1] != ']') {
            head.isBody = true;
            return head;
        }
        close = k - 1;
    }
    open = matchingOpen(code, close, '[', ']');
    if (open == std::string::npos) return head;
    head.isBody = true;
    static const std::regex assigned(R"((\w+)\s*\.\s*(\w+)\s*=\s*$)");
    const size_t lineStart = code.rfind('\n', open);
    const std::string lead = code.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                         open - (lineStart == std::string::npos ? 0 : lineStart + 1));
    if (std::regex_search(lead, m, assigned)) head.linkField = m[2];
    return head;
}

// Reads one source text (path relative to the scanned root) and returns its findings.
std::vector<Finding> scanText(const std::string& path, const std::string& text) {
    std::vector<Finding> found;
    const std::string code = codeOnly(text);

    // Bodies that only note their call, optionally answering a constant.
    static const std::regex noting(
        R"(^\s*(?:CallRecord\s*::\s*note\s*\(\s*"[^"]*"\s*\)\s*;\s*)+)"
        R"((?:return\s*;\s*|return\s+(?:-?[0-9][0-9a-fA-FxXuUlL.']*|true|false|nullptr|\{\s*\}|"[^"]*"|'[^']*')\s*;\s*)?$)");
    static const std::regex noteName(R"(CallRecord\s*::\s*note\s*\(\s*"([^"]*)\")");
    // Each opening brace's closing one, in one pass.
    std::vector<std::pair<size_t, size_t>> braces;
    std::vector<size_t> openings;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '{') openings.push_back(i);
        if (code[i] == '}' && !openings.empty()) {
            braces.emplace_back(openings.back(), i);
            openings.pop_back();
        }
    }
    for (const auto& [open, close] : braces) {
        // A body of notes and one answer is short; longer ones are not read further.
        if (close - open > 600) continue;
        const std::string body = code.substr(open + 1, close - open - 1);
        if (body.find("CallRecord") == std::string::npos || !std::regex_match(body, noting)) continue;
        const BodyHead head = headOf(code, open);
        if (!head.isBody) continue;
        std::smatch m;
        const std::string original = text.substr(open + 1, close - open - 1);
        const std::string name = std::regex_search(original, m, noteName) ? std::string(m[1]) : "";
        if (head.linkField.empty())
            found.push_back({path, lineOf(text, open), Kind::NotingBody, name});
        else
            found.push_back({path, lineOf(text, open), Kind::NotingLink, head.linkField});
    }

    // Line by line: the reduced handler table, the stand-in classes, the comments.
    static const std::regex least(R"(\bKV_LEAST_PACKET_HANDLERS\b)");
    static const std::regex comment(R"((?:\b[Uu]ntil\b.*\bbuilt\b|\b[Nn]ot built yet\b|\bleast bod(?:y|ies)\b))");
    static const std::regex classDecl(R"(^\s*(?:class|struct)\s+(\w+)\s*(?::[^;]*)?\{?\s*$)");
    const bool standInHeader = path == "windows/PlayWindows.h" ||
                               (path.size() > 22 && path.compare(path.size() - 22, 22, "/windows/PlayWindows.h") == 0);
    std::istringstream lines(text), codeLines(code);
    std::string line, codeLine;
    for (int number = 1; std::getline(lines, line) && std::getline(codeLines, codeLine); ++number) {
        std::smatch m;
        if (line.find("built") == std::string::npos && line.find("least") == std::string::npos &&
            line.find("LEAST") == std::string::npos && (!standInHeader || (codeLine.find("class") == std::string::npos && codeLine.find("struct") == std::string::npos)))
            continue;
        if (std::regex_search(line, m, least)) found.push_back({path, number, Kind::LeastHandlers, m[0]});
        if (std::regex_search(line, m, comment)) found.push_back({path, number, Kind::Comment, m[0]});
        if (standInHeader && std::regex_search(codeLine, m, classDecl))
            found.push_back({path, number, Kind::StandInClass, m[1]});
    }
    std::sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) {
        return a.line != b.line ? a.line < b.line : int(a.kind) < int(b.kind);
    });
    return found;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every C++ source under the named folders of root, in path order.
std::vector<Finding> scanTree(const fs::path& root, const std::vector<std::string>& folders) {
    std::vector<fs::path> files;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".cc" || ext == ".hpp"))
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Finding> all;
    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, root).generic_string();
        for (Finding& f : scanText(relative, readFile(file))) all.push_back(std::move(f));
    }
    return all;
}

// A noting link default stays a finding unless the program's link set-up puts the real
// operation in its place. stillDefault answers for a file's link field: true when the set-up
// leaves the default, false when it replaces it, nothing when the field is not known (which
// keeps the finding).
using LinkCheck = std::function<std::optional<bool>(const std::string& file, const std::string& field)>;

std::vector<Finding> dropReplacedLinks(std::vector<Finding> findings, const LinkCheck& stillDefault) {
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [&](const Finding& f) {
                                      if (f.kind != Kind::NotingLink) return false;
                                      const std::optional<bool> kept = stillDefault(f.file, f.what);
                                      return kept.has_value() && !*kept;
                                  }),
                   findings.end());
    return findings;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Allowed {
    const char* file;  // the end of the file's path
    Kind kind;
    const char* what;
    const char* reason;
};

std::vector<Finding> notAllowed(const std::vector<Finding>& findings, const std::vector<Allowed>& allowed,
                                std::vector<const Allowed*>* used = nullptr) {
    std::vector<Finding> left;
    for (const Finding& f : findings) {
        const auto hit = std::find_if(allowed.begin(), allowed.end(), [&f](const Allowed& a) {
            return a.kind == f.kind && f.what == a.what && endsWith(f.file, a.file);
        });
        if (hit == allowed.end())
            left.push_back(f);
        else if (used)
            used->push_back(&*hit);
    }
    return left;
}

// ---- The fixture: a few fake sources, one of each kind, and clean code beside them ----

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class StandInFixture : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(root() / "client/net/NetThing.cpp",
                  "#include \"app/CallRecord.h\"\n"                                        // 1
                  "int CThing::Count() {\n"                                                // 2
                  "    // Answers none yet.\n"                                             // 3
                  "    CallRecord::note(\"CThing::Count\");\n"                             // 4
                  "    return 0;\n"                                                        // 5
                  "}\n"                                                                    // 6
                  "void CThing::Open() const { CallRecord::note(\"CThing::Open\"); }\n"    // 7
                  "void CThing::Work() {\n"                                                // 8
                  "    CallRecord::note(\"CThing::Work\");  // for the order tests\n"      // 9
                  "    DoTheWork();\n"                                                     // 10
                  "}\n"                                                                    // 11
                  "bool CThing::Ask() { CallRecord::note(\"CThing::Ask\"); return ready; }\n"  // 12
                  "void CThing::Branch(bool on) {\n"                                       // 13
                  "    if (on) { CallRecord::note(\"CThing::Branch on\"); }\n"             // 14
                  "    Other();\n"                                                         // 15
                  "}\n"                                                                    // 16
                  "void CThing::Close() { CallRecord::note(\"CThing::Close\"); return; }\n");  // 17
        writeFile(root() / "client/net/Handlers.cpp",
                  "#ifdef KV_LEAST_PACKET_HANDLERS\n"                                      // 1
                  "#endif\n");                                                             // 2
        writeFile(root() / "client/world/Links.cpp",
                  "Links defaults() {\n"                                                   // 1
                  "    Links l;\n"                                                         // 2
                  "    l.renderThing = [] { CallRecord::note(\"CThingGump::Render\"); };\n"  // 3
                  "    l.openThing = [](uint32_t) -> uint32_t {\n"                         // 4
                  "        CallRecord::note(\"CThingGump::Open\");\n"                      // 5
                  "        return 0;\n"                                                    // 6
                  "    };\n"                                                               // 7
                  "    l.thingOpen = [] { return false; };\n"                              // 8
                  "    l.closeThing = [] { CloseAll(); CallRecord::note(\"x\"); };\n"      // 9
                  "    return l;\n"                                                        // 10
                  "}\n");                                                                  // 11
        writeFile(root() / "client/windows/PlayWindows.h",
                  "#pragma once\n"                                                         // 1
                  "void RequestThing();\n"                                                 // 2
                  "// A stand-in window.\n"                                                // 3
                  "class CThingGump : public CGump {\n"                                    // 4
                  "public:\n"                                                              // 5
                  "    bool IsThing() const override { return true; }\n"                   // 6
                  "};\n");                                                                 // 7
        writeFile(root() / "src/Notes.h",
                  "// Until the radar is built, nothing is drawn.\n"                       // 1
                  "// The rest is not built yet.\n"                                        // 2
                  "/* the least bodies of the handlers */\n"                               // 3
                  "int f();\n");                                                           // 4
        writeFile(root() / "src/Clean.cpp",
                  "// The table is built once, until the program ends; a body does least work.\n"
                  "const char* kText = \"{ CallRecord::note(\\\"in a string\\\"); }\";\n"
                  "const char* kRaw = R\"({ CallRecord::note(\"raw\"); })\";\n"
                  "class CGood : public CBase {\n"
                  "    int Value() const override { return 3; }\n"
                  "};\n"
                  "void Run() {\n"
                  "    while (busy) { CallRecord::note(\"Run wait\"); }\n"
                  "    auto f = [] { return 1; };\n"
                  "}\n");
        writeFile(root() / "tests/Ignored.cpp", "void f() { CallRecord::note(\"f\"); }\n");
    }
    fs::path root() const { return fs::path(m_dir.path()); }
    kvtest::TempDir m_dir;
};

TEST_F(StandInFixture, TheScannerFindsEachKindAtItsFileAndLine) {
    const std::vector<Finding> expected = {
        {"client/net/Handlers.cpp", 1, Kind::LeastHandlers, "KV_LEAST_PACKET_HANDLERS"},
        {"client/net/NetThing.cpp", 2, Kind::NotingBody, "CThing::Count"},
        {"client/net/NetThing.cpp", 7, Kind::NotingBody, "CThing::Open"},
        {"client/net/NetThing.cpp", 17, Kind::NotingBody, "CThing::Close"},
        {"client/windows/PlayWindows.h", 4, Kind::StandInClass, "CThingGump"},
        {"client/world/Links.cpp", 3, Kind::NotingLink, "renderThing"},
        {"client/world/Links.cpp", 4, Kind::NotingLink, "openThing"},
        {"src/Notes.h", 1, Kind::Comment, "Until the radar is built"},
        {"src/Notes.h", 2, Kind::Comment, "not built yet"},
        {"src/Notes.h", 3, Kind::Comment, "least bodies"},
    };
    const std::vector<Finding> found = scanTree(root(), {"client", "src"});
    EXPECT_EQ(found, expected) << "found:\n" << describe(found) << "expected:\n" << describe(expected);
}

TEST_F(StandInFixture, CleanCodeAndBodiesThatWorkAreNoFindings) {
    // Beside the note: work, an answer that is not a constant, a branch of a statement, a note
    // in a string, a body that does its work before it notes, a lambda without a note.
    const std::vector<Finding> clean = scanText("src/Clean.cpp", readFile(root() / "src/Clean.cpp"));
    EXPECT_TRUE(clean.empty()) << describe(clean);
    for (const Finding& f : scanTree(root(), {"client", "src"})) {
        EXPECT_NE(f.what, "CThing::Work");
        EXPECT_NE(f.what, "CThing::Ask");
        EXPECT_NE(f.what, "CThing::Branch on");
        EXPECT_NE(f.what, "thingOpen");
        EXPECT_NE(f.what, "closeThing");
        EXPECT_NE(f.file, "tests/Ignored.cpp");
    }
}

TEST_F(StandInFixture, ALinkTheSetUpReplacesAndAnAllowedEntryAreNoFindings) {
    const LinkCheck check = [](const std::string&, const std::string& field) -> std::optional<bool> {
        if (field == "renderThing") return false;  // the set-up puts the real operation in
        if (field == "openThing") return true;     // the set-up leaves the default
        return std::nullopt;
    };
    const std::vector<Finding> links = dropReplacedLinks(scanTree(root(), {"client"}), check);
    const auto kept = [&links](const std::string& field) {
        return std::any_of(links.begin(), links.end(), [&](const Finding& f) { return f.what == field; });
    };
    EXPECT_FALSE(kept("renderThing"));
    EXPECT_TRUE(kept("openThing"));
    // An unknown field keeps its finding.
    const std::vector<Finding> unknown =
        dropReplacedLinks({{"x/Links.cpp", 1, Kind::NotingLink, "other"}}, check);
    EXPECT_EQ(unknown.size(), 1u);

    const std::vector<Allowed> allowed = {
        {"net/NetThing.cpp", Kind::NotingBody, "CThing::Open", "a service with nothing to do"}};
    const std::vector<Finding> left = notAllowed(links, allowed);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const Finding& f) { return f.what == "CThing::Open"; }));
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](const Finding& f) { return f.what == "CThing::Count"; }));
}

// ---- The real scan ----

// Whether the program's link set-up leaves each noting default of the world and map links in
// place: the defaults are taken, the set-up runs, and each field is compared.
std::map<std::string, std::map<std::string, bool>> linksLeftAtDefault() {
    ResetWorldLinks();
    MapManager::ResetMapLinks();
    const WorldLinks world = DefaultWorldLinks();
    const MapManager::MapLinks map = MapManager::MapLink();
    ConnectDisplayLinks();
    const WorldLinks& w = WorldLink();
    const MapManager::MapLinks& m = MapManager::MapLink();
    std::map<std::string, std::map<std::string, bool>> left;
#define KV_WORLD(name) left["world/WorldLinks.cpp"][#name] = w.name == world.name;
    KV_WORLD(redrawContainerContents) KV_WORLD(placeInContainerWindow) KV_WORLD(shopItemChanged)
    KV_WORLD(redrawSpellbook) KV_WORLD(invalidatePaperdolls) KV_WORLD(closeWindowsOfMobile) KV_WORLD(windowKind)
    KV_WORLD(removeBulletinLine) KV_WORLD(deleteWindow) KV_WORLD(isBulletinBoardWindow) KV_WORLD(isSpellbookWindow)
    KV_WORLD(bringObjectWindowToFront) KV_WORLD(renderRadar) KV_WORLD(clearHoverObject) KV_WORLD(openAmountGump)
    KV_WORLD(setCapture) KV_WORLD(startDrag) KV_WORLD(setJournalNextKind) KV_WORLD(addUnicodeBarkTrim)
    KV_WORLD(buildPickUpItem) KV_WORLD(buildUseObject) KV_WORLD(buildBulletinBoardRequest)
    KV_WORLD(requestTargetedCommand) KV_WORLD(currentSeason) KV_WORLD(pointerCell) KV_WORLD(objectUnderPointer)
#undef KV_WORLD
#define KV_MAP(name) left["world/MapManager.cpp"][#name] = m.name == map.name;
    KV_MAP(radarOpen) KV_MAP(renderRadar) KV_MAP(closeAllEffects) KV_MAP(reportBlock)
#undef KV_MAP
    ResetWorldLinks();
    MapManager::ResetMapLinks();
    ResetDisplayLinks();
    WalkManager::Link() = WalkManager::WalkLinks{};
    return left;
}

// Why each finding of the real scan stays.
const std::vector<Allowed>& allowList() {
    static const std::vector<Allowed> list = {
        // A platform service with nothing to do on this platform: the network information
        // service needs no start or stop here, so its constructor and destructor only note.
        {"net/NetInfo.cpp", Kind::NotingBody, "CNetInfo::CNetInfo", "a platform service with nothing to do here"},
        {"net/NetInfo.cpp", Kind::NotingBody, "CNetInfo::~CNetInfo", "a platform service with nothing to do here"},
        // The GM-service link opens no connection on this system: its Connect answers done and
        // opens nothing; the messenger and the GM chat stand ready without it.
        {"net/GMSSock.cpp", Kind::NotingBody, "CGMSSock::Connect", "the GM-service link never opens"},
        // Notes in bodies that do their work (the order tests follow the frame update, the movie
        // decoders, the walking and the macro playback by them) are no findings: the scanner
        // takes only bodies that note and at most answer a constant.
    };
    return list;
}

TEST(StandInTest, TheClientsSourcesHoldNoStandInButTheAllowedOnes) {
    const std::map<std::string, std::map<std::string, bool>> left = linksLeftAtDefault();
    const LinkCheck check = [&left](const std::string& file, const std::string& field) -> std::optional<bool> {
        for (const auto& [tail, fields] : left) {
            if (!endsWith(file, tail)) continue;
            const auto it = fields.find(field);
            if (it != fields.end()) return it->second;
        }
        return std::nullopt;
    };
    const std::vector<Finding> found = dropReplacedLinks(scanTree(KV_SOURCE_DIR, {"client", "src"}), check);
    std::vector<const Allowed*> used;
    const std::vector<Finding> stray = notAllowed(found, allowList(), &used);
    EXPECT_TRUE(stray.empty()) << "stand-ins in the client's sources:\n" << describe(stray);
    // An entry nothing matches any more goes from the list.
    for (const Allowed& a : allowList())
        EXPECT_NE(std::find(used.begin(), used.end(), &a), used.end())
            << "allow-list entry matches nothing: " << a.file << " " << a.what << " (" << a.reason << ")";
}

// Every noting default of the link tables has its row in the set-up check, so that none is
// taken for connected by being unknown.
TEST(StandInTest, EveryNotingLinkDefaultIsCheckedAgainstTheSetUp) {
    const std::map<std::string, std::map<std::string, bool>> left = linksLeftAtDefault();
    for (const Finding& f : scanTree(KV_SOURCE_DIR, {"client", "src"})) {
        if (f.kind != Kind::NotingLink) continue;
        bool known = false;
        for (const auto& [tail, fields] : left) known = known || (endsWith(f.file, tail) && fields.count(f.what));
        EXPECT_TRUE(known) << f << " has no row in the link set-up check";
    }
}

}  // namespace
