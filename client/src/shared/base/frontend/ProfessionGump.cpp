/*
 * Lets the player pick a profession, or set up a custom one, and writes the result into
 * NewCharacter. The records parsed from prof.txt form a tree through child names and parent
 * pointers, and ShowLevel shows one level of it as buttons, or the sliders of a plain profession.
 * Buttons report to OnProfessionButton, while the other controls send codes to Invoke, which
 * stores the choices after each one. Text and pictures are painted into the screen's single frame,
 * so a change of state needs a Redraw. Continue goes on to character creation and Back returns to
 * the character or shard list.
 */
#include "frontend/ProfessionGump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "app/UnicodeString.h"
#include "frontend/CharCreationGump.h"
#include "frontend/CharSelectGump.h"
#include "frontend/LoginRecords.h"
#include "frontend/MainMenu.h"
#include "gumps/BasicGumps.h"
#include "gumps/FontManager.h"
#include "gumps/HTMLBox.h"
#include "gumps/UnicodeFonts.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "src/LanguageManager.h"
#include "src/LanguageSection.h"
#include "windows/SkillTable.h"
#include "world/SkipDrawHandler.h"

// Tells the custom choice from the top level, as both can have no current profession. ShowLevel
// clears it, so it must be set after that call, not before.
bool CustomProfessionChosen = false;
GumpRef ProfessionScreen;

// ---- prof.txt ----

namespace Professions {

// The place in this table is the skill number that a record stores, so the order matters:
// "Anatomy" reads as 1.
const char* const SKILL_NAMES[SKILL_NAME_COUNT] = {
    "Alchemy",      "Anatomy",     "AnimalLore",   "ItemID",        "ArmsLore",     "Parrying",
    "Begging",      "Blacksmith",  "Bowcraft",     "Peacemaking",   "Camping",      "Carpentry",
    "Cartography",  "Cooking",     "DetectHidden", "Enticement",    "EvaluateIntelligence",
    "Healing",      "Fishing",     "ForensicEvaluation", "Herding", "Hiding",       "Provocation",
    "Inscription",  "Lockpicking", "Magery",       "ResistingSpells", "Tactics",    "Snooping",
    "Musicianship", "Poisoning",   "Archery",      "SpiritSpeak",   "Stealing",     "Tailoring",
    "AnimalTaming", "TasteIdentification", "Tinkering", "Tracking", "Veterinary",  "Swordsmanship",
    "MaceFighting", "Fencing",     "Wrestling",    "Lumberjacking", "Mining",       "Meditation",
    "Stealth",      "Disarm",
};

namespace {

// The three sets differ in what ends a token. With the name set, quotes are dropped and a space
// ends the name; the list set also splits at commas and full stops.
constexpr std::string_view kKeySeparators = " \t\n\r";
constexpr std::string_view kNameSeparators = " \t\n\r\"";
constexpr std::string_view kListSeparators = " ,.\t\n\r\"";
constexpr const char* kFileName = "prof.txt";

// Folds only the letters A to Z, whatever the locale; other bytes must match exactly.
bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

// The next token of text from at on, skipping the separators; empty at the end.
std::string_view nextToken(std::string_view text, size_t& at, std::string_view separators) {
    while (at < text.size() && separators.find(text[at]) != std::string_view::npos) ++at;
    const size_t start = at;
    while (at < text.size() && separators.find(text[at]) == std::string_view::npos) ++at;
    return text.substr(start, at - start);
}

// A decimal number with an optional sign, read as far as its digits go and kept within
// [low, high]; 0 for a token that does not start with one.
int32_t number(std::string_view token, int32_t low, int32_t high) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    int64_t v = 0;
    // The cap of 2 to the power 40 keeps a long run of digits from overflowing the 64-bit value,
    // and is still far outside the limits applied below.
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (token[i] - '0'), 1LL << 40);
    if (negative) v = -v;
    return int32_t(std::clamp<int64_t>(v, low, high));
}

// Out-of-range numbers are clamped before the cast, so "99999" becomes 32767 instead of wrapping.
int16_t shortNumber(std::string_view token) { return int16_t(number(token, INT16_MIN, INT16_MAX)); }

// Copies at most size - 1 characters and the terminator.
void copyBounded(char* to, size_t size, std::string_view from) {
    // The size must be at least 1, to leave room for the terminator.
    const size_t n = std::min(from.size(), size - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Handles one line inside a Begin and End pair. The first word picks the field, and a line with an
// unknown key changes nothing.
void readLine(std::string_view line, ProfessionRecord& r) {
    size_t at = 0;
    const std::string_view key = nextToken(line, at, kKeySeparators);
    if (sameNoCase(key, "Name")) {
        copyBounded(r.name, sizeof r.name, nextToken(line, at, kNameSeparators));
    } else if (sameNoCase(key, "TrueName")) {
        // Takes the text between the quotes, spaces included. Without a closing quote it runs to
        // the end of the line, less a trailing carriage return; without an opening quote the name
        // is empty.
        const size_t open = line.find('"', at);
        std::string_view text;
        if (open != std::string_view::npos) {
            const size_t close = line.find('"', open + 1);
            text = line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
        }
        copyBounded(r.trueName, sizeof r.trueName, text);
    } else if (sameNoCase(key, "Desc")) {
        r.descNumber = number(nextToken(line, at, kKeySeparators), INT32_MIN, INT32_MAX);
    } else if (sameNoCase(key, "TopLevel")) {
        if (sameNoCase(nextToken(line, at, kKeySeparators), "true")) r.topLevel = 1;
    } else if (sameNoCase(key, "Gump")) {
        r.picture = number(nextToken(line, at, kKeySeparators), INT32_MIN, INT32_MAX);
    } else if (sameNoCase(key, "Type")) {
        r.category = sameNoCase(nextToken(line, at, kKeySeparators), "Category") ? 1 : 0;
    } else if (sameNoCase(key, "Children")) {
        // Names are appended, so a record may spread its children over several lines.
        for (std::string_view child = nextToken(line, at, kListSeparators); !child.empty();
             child = nextToken(line, at, kListSeparators))
            r.children.emplace_back(child.substr(0, ProfessionRecord::NAME_SIZE - 1));
    } else if (sameNoCase(key, "Skill")) {
        const std::string_view skill = nextToken(line, at, kListSeparators);
        const std::string_view value = nextToken(line, at, kListSeparators);
        const std::string name(skill);
        const int n = SkillNumber(name.c_str());
        // A skipped skill leaves no gap: when the second of three is unknown, the third moves up
        // to the second row.
        if (n < 0) {
            KVReport::warning("prof.txt: the profession '%s' names the unknown skill '%s'; it is left out.\n", r.name,
                              name.c_str());
            return;
        }
        r.skills.push_back({int16_t(n), shortNumber(value)});
    } else if (sameNoCase(key, "Stat")) {
        const std::string_view which = nextToken(line, at, kListSeparators);
        const int16_t value = shortNumber(nextToken(line, at, kListSeparators));
        if (sameNoCase(which, "Str")) r.strength = value;
        else if (sameNoCase(which, "Dex")) r.dexterity = value;
        else if (sameNoCase(which, "Int")) r.intelligence = value;
    }
}

}  // namespace

int SkillNumber(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < SKILL_NAME_COUNT; ++i)
        if (sameNoCase(name, SKILL_NAMES[i])) return i;
    return -1;
}

bool SameName(const char* a, const char* b) { return a && b && sameNoCase(a, b); }

// Reads the text line by line into records. Lines outside a Begin and End pair are ignored, and a
// record that never reaches its End is dropped.
std::vector<std::unique_ptr<ProfessionRecord>> Parse(const char* text, size_t length) {
    std::vector<std::unique_ptr<ProfessionRecord>> records;
    if (!text) return records;
    const std::string_view all(text, length);
    std::unique_ptr<ProfessionRecord> current;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        // Only the part within LINE_LIMIT is read. The rest of a long line is skipped, not taken
        // for a new line, because the next position comes from the line break.
        const std::string_view line = all.substr(at, std::min(end - at, LINE_LIMIT));
        at = end + 1;
        size_t from = 0;
        const std::string_view first = nextToken(line, from, kKeySeparators);
        if (sameNoCase(first, "Begin")) {
            // A second Begin without an End discards the record that was open.
            current = std::make_unique<ProfessionRecord>();
        } else if (sameNoCase(first, "End")) {
            if (!current) continue;
            if (!current->category && current->skills.size() < 3)
                KVReport::warning("prof.txt: the profession '%s' has %d of its three skills; the missing rows take "
                                  "skill 0 at 0.\n",
                                  current->name, int(current->skills.size()));
            records.push_back(std::move(current));
        } else if (current) {
            readLine(line, *current);
        }
    }
    // Runs once all records are read, so a category may stand before or after its children. The
    // parent pointers stay valid when the vector is moved, since the records themselves are held
    // by unique_ptr.
    SetParents(records);
    return records;
}

// The first record with a matching name becomes the child. When two categories name the same
// child, the later category ends up as its parent.
void SetParents(std::vector<std::unique_ptr<ProfessionRecord>>& records) {
    for (auto& r : records)
        for (const std::string& child : r->children)
            for (auto& c : records)
                if (sameNoCase(c->name, child)) {
                    c->parent = r.get();
                    break;
                }
}

std::vector<std::unique_ptr<ProfessionRecord>> Load() {
    std::FILE* file = FileManager::open(kFileName, "r");
    if (!file) {
        KVReport::error("File:%s, Function:CApp::readConfig: cannot open file '%s'.\n", __FILE__, kFileName);
        // With no records, the screen still offers the custom choice.
        return {};
    }
    std::string text;
    char block[4096];
    for (size_t got; (got = FileManager::read(block, 1, sizeof block, file)) > 0;) text.append(block, got);
    FileManager::close(file);
    return Parse(text.data(), text.size());
}

}  // namespace Professions

// ---- The screen ----

namespace {

constexpr int32_t FRAME_ART = 2600, HEADER_ART = 1419, CREST_ART = 1417, CUSTOM_PICTURE = 5504;
constexpr int32_t LIST_ART = 3000, TEXT_FONT = 1, TEXT_HUE = 1, TITLE_STYLE = 18, TITLE_WRAP = 145;
constexpr uint16_t TITLE_COLOUR = 0x7BDE, DESCRIPTION_COLOUR = 0x6F7B;
constexpr const char* kSection = "professn";
constexpr const char* kNotUnique = "You must have three unique skills chosen!";
constexpr const char* kRowText = "Click here";
constexpr const char* kExcluded[] = {"stealth", "remove trap", "necromancy"};
constexpr int32_t STAT_Y[3] = {137, 167, 197}, SKILL_Y[3] = {256, 289, 319};
constexpr int32_t STAT_TEXT_Y[3] = {146, 176, 206}, SKILL_TEXT_Y[3] = {270, 303, 333};

// May return null; entry and titleCount accept that and give an empty text and 0.
LanguageSection* section() {
    return LanguageManager::isStarted() ? LanguageManager::loadSection(kSection, nullptr, kSection) : nullptr;
}

// A missing entry and an index out of range both read as empty, so callers need no check of their
// own.
std::u16string entry(const LanguageSection* s, int32_t i) {
    if (!s || i < 0 || i >= s->getCount()) return {};
    const CUnicodeString* text = s->getStr(i, true);
    return text && text->GetBuffer() ? std::u16string(text->GetBuffer()) : std::u16string();
}

// The number of titles: the place of the first empty entry.
int32_t titleCount(const LanguageSection* s) {
    if (!s) return 0;
    for (int32_t i = 0; i < s->getCount(); ++i)
        if (entry(s, i).empty()) return i;
    return s->getCount();
}

// Keeps these skills out of the popup list. The names are compared with the skill table's texts,
// not with the prof.txt spellings, hence the space in "remove trap".
bool excluded(const char* name) {
    for (const char* e : kExcluded)
        if (Professions::SameName(name, e)) return true;
    return false;
}

// An out-of-range number gives an empty string, never null, so the result can go straight to the
// drawing calls.
const char* skillName(int32_t skill) {
    return skill >= 0 && skill < SkillTable::SKILL_COUNT ? SkillTable::names()[size_t(skill)].text : "";
}

void drawText(Bitmap16& face, int32_t x, int32_t y, int32_t right, const char* text, bool ellipsis) {
    int w = 0, h = 0, baseline = 0;
    FontManager::CalcInfo(TEXT_FONT, text, &w, &h, &baseline);
    // The given y is the top of the text, while the font calls take the baseline. The clip stays
    // inside the bitmap.
    const KVRect clip{x, y, std::min<int32_t>(right, face.width), std::min<int32_t>(y + std::max(h, 1), face.height)};
    if (ellipsis)
        FontManager::DrawStringBufEllips(x, y + baseline, TEXT_FONT, TEXT_HUE, text, face.data(), face.width, clip);
    else
        FontManager::Drawstring(x, y + baseline, TEXT_FONT, TEXT_HUE, text, face.data(), face.width, clip);
}

}  // namespace

ProfessionGump::ProfessionGump() : CGump(0, 0, nullptr, nullptr, 1, 640, 480) {
    nameTag = "Profession gump";
    tooltipNumber = -1;
    CreateMainMenuButtons(this);
    setFrame(0, std::make_unique<Bitmap16>(uint16_t(stride), uint16_t(height)));
    records = Professions::Load();
    // The sliders do not exist yet, so this drawing relies on shown being off; Redraw reads their
    // values when it is set.
    Redraw();
    RebuildDescription();

    upButton = new CSimpleButton(200, 356, 4506, 4509, 4510, this, UP_CODE);
    upButton->Attach(this);
    // The groups come before the sliders because each slider is built with a pointer to its group.
    statGroup = std::make_unique<SliderGroup>(STAT_TOTAL, STAT_TOTAL, STAT_CODE, this);
    skillGroup = std::make_unique<SliderGroup>(SKILL_TOTAL, SKILL_TOTAL, SKILL_CODE, this);
    // Building a slider does not make its group rebalance, so these values must add up by
    // themselves: 65 for the stats and 100 for the skills.
    const int32_t statStart[3] = {44, 11, 10}, skillStart[3] = {50, 50, 0};
    for (int i = 0; i < 3; ++i) {
        statSliders[i] = new CSliderGump(500, STAT_Y[i], 10, 45, statStart[i], statGroup.get(), i + 1);
        statSliders[i]->Attach(this);
        statGroup->Add(statSliders[i]);
    }
    for (int i = 0; i < 3; ++i) {
        skillSliders[i] = new CSliderGump(500, SKILL_Y[i], 0, 50, skillStart[i], skillGroup.get(), i + 4);
        skillSliders[i]->Attach(this);
        skillGroup->Add(skillSliders[i]);
    }
    for (int i = 0; i < 3; ++i) {
        rowLabels[i] = new CSkillRowLabel(350, SKILL_Y[i], this, this, ROW_CODE + i);
        rowLabels[i]->SetText(kRowText);
        rowLabels[i]->Redraw();
        rowLabels[i]->Attach(this);
    }
    skillList = new CSkillChoiceListGump(120, 137, 224, 214, LIST_ART, this);
    // An entry's id is its position in the sorted table, not the skill number. Rows and ids drift
    // apart after an excluded skill: if position 3 is left out, row 3 has id 4.
    for (int32_t p = 0; p < SkillTable::sortedCount(); ++p) {
        const char* name = skillName(SkillTable::sorted()[size_t(p)]);
        if (!excluded(name)) skillList->AddEntry(p, name, 0);
    }
    skillList->RedrawList();
    skillList->visible = 0;
    skillList->Attach(this);
    // The callbacks hold a GumpRef rather than a plain pointer and do nothing when it gives null.
    const GumpRef self(this);
    AddScreenButton(this, 610, 445, 5540, 5542, 5541, -1, [self] {
        if (auto* s = static_cast<ProfessionGump*>(self.get())) s->Continue();
    });
    AddScreenButton(this, 586, 445, 5537, 5539, 5538, -1, [self] {
        if (auto* s = static_cast<ProfessionGump*>(self.get())) s->Back();
    });
    // Must follow the creation of the sliders and labels, which it hides.
    ShowLevel(nullptr);
    NewCharacter.Skill1 = NewCharacter.Skill2 = NewCharacter.Skill3 = 0;
    // Three equal skills fail the test in Continue, so the player cannot go on before choosing.
    std::fill(std::begin(chosenSkills), std::end(chosenSkills), 0);
}

ProfessionGump::~ProfessionGump() {
    // Clears the global reference only if it still names this screen, so that of a newer screen is
    // kept.
    if (ProfessionScreen.id() == id()) ProfessionScreen.reset();
}

void ProfessionGump::CloseSteps() {
    if (ProfessionScreen.is(this)) ProfessionScreen.reset();
    CGump::CloseSteps();
}

// Turns a list entry's id into a skill number, or -1 when it lies outside the sorted table.
int32_t ProfessionGump::SkillOfPosition(int32_t position) {
    if (position < 0 || position >= SkillTable::sortedCount()) return -1;
    return SkillTable::sorted()[size_t(position)];
}

void ProfessionGump::deleteButtons() {
    for (CProfessionButton* b : buttons) b->Close();
    // Emptied along with the closing, because Redraw goes through this list to place the titles.
    buttons.clear();
}

void ProfessionGump::addButton(ProfessionRecord* record) {
    const int32_t k = int32_t(buttons.size());
    auto* button = new CProfessionButton(BUTTON_X, BUTTON_TOP + BUTTON_STEP * k, this, record);
    button->Attach(this);
    buttons.push_back(button);
}

// The labels, which open the skill list, show only for the custom choice; a ready-made profession
// has its skills fixed by its record.
void ProfessionGump::showSliders(bool withLabels) {
    for (int i = 0; i < 3; ++i) {
        statSliders[i]->visible = 1;
        skillSliders[i]->visible = 1;
        rowLabels[i]->visible = withLabels ? 1 : 0;
    }
}

// Shows the top level for null, the children for a category and the sliders for a plain
// profession. It only adds buttons, so the caller must call deleteButtons first.
void ProfessionGump::ShowLevel(ProfessionRecord* record) {
    for (int i = 0; i < 3; ++i) statSliders[i]->visible = skillSliders[i]->visible = rowLabels[i]->visible = 0;
    shown = 0;
    CustomProfessionChosen = false;
    if (!record) {
        for (auto& r : records)
            if (r->topLevel) addButton(r.get());
        addButton(nullptr);
    } else if (record->category) {
        for (const std::string& child : record->children) {
            ProfessionRecord* found = nullptr;
            for (auto& r : records)
                if (Professions::SameName(r->name, child.c_str())) {
                    found = r.get();
                    break;
                }
            // The first missing child ends the level: the buttons added before it stay and the
            // remaining children are not tried.
            if (!found) {
                char text[400];
                std::snprintf(text, sizeof text,
                              "Couldn't find Profession %s in profession.txt.  Please insure that KV is fully "
                              "installed on your computer.",
                              child.c_str());
                kvp::backend().messageBoxes().show(text, "Profession Gump", kvp::BoxButtons::Ok, kvp::BoxIcon::None);
                Redraw();
                return;
            }
            addButton(found);
        }
    } else {
        showSliders(false);
        shown = 1;
        const int16_t stats[3] = {record->strength, record->dexterity, record->intelligence};
        for (int i = 0; i < 3; ++i) {
            // SetValue keeps the number within the slider's range but does not tell the group. A
            // strength of 60 shows as 45, and the other two stats are not adjusted for it.
            statSliders[i]->SetValue(stats[i]);
            // A record with fewer than three skills fills the remaining rows with skill 0 at 0.
            const bool has = size_t(i) < record->skills.size();
            skillSliders[i]->SetValue(has ? record->skills[size_t(i)].value : 0);
            chosenSkills[i] = has ? record->skills[size_t(i)].number : 0;
        }
        for (int i = 0; i < 3; ++i) {
            statSliders[i]->MoveThumb();
            skillSliders[i]->MoveThumb();
        }
    }
    Redraw();
}

void ProfessionGump::OnProfessionButton(CProfessionButton* button) {
    if (!button) return;
    // The record is taken out first because deleteButtons closes the pressed button too.
    if (ProfessionRecord* record = button->record) {
        deleteButtons();
        ShowLevel(record);
        previousProfession = currentProfession;
        currentProfession = record;
    } else {
        CustomProfessionChosen = true;
        deleteButtons();
        showSliders(true);
        shown = 1;
        for (int i = 0; i < 3; ++i) {
            // Resets the skills but leaves the slider values as they were; Continue refuses until
            // three different skills are chosen.
            chosenSkills[i] = 0;
            rowLabels[i]->SetText(kRowText);
            rowLabels[i]->Redraw();
        }
        if (description) description->Close();
        description = nullptr;
        Redraw();
    }
    RebuildDescription();
    // Needed after ShowLevel's own drawing, which still used the previous profession's picture.
    Redraw();
}

// Title 0 belongs to the custom choice, so a record's title is found at its description number
// plus 1.
std::u16string ProfessionGump::Title(int32_t n) const {
    const LanguageSection* s = section();
    return n >= 0 && n < titleCount(s) ? entry(s, n) : std::u16string();
}

// The section holds k titles, an empty entry, the opening text and then one description for each
// title. With k = 5 the opening text is entry 6, and a record with description number 2 has n = 3:
// title in entry 3, description in entry 10.
std::u16string ProfessionGump::DescriptionText() const {
    const LanguageSection* s = section();
    const int32_t k = titleCount(s);
    if (!currentProfession && !CustomProfessionChosen) return entry(s, k + 1);
    const int32_t n = currentProfession ? currentProfession->descNumber + 1 : 0;
    if (n < 0 || n >= k) return {};
    return entry(s, n) + u"\n" + entry(s, k + 2 + n);
}

void ProfessionGump::RebuildDescription() {
    if (description) description->Close();
    description = new HTMLBox(this, 0, uint32_t(HTMLDOC_NO_CARET) | uint32_t(HTMLBOX_NO_FRAME), 0, 1);
    description->SetRect(120, 137, 219, 214);
    const std::u16string text = DescriptionText();
    description->SetHTML(text.c_str(), DESCRIPTION_COLOUR);
}

void ProfessionGump::Invoke(int32_t code) {
    if (code == UP_CODE) {
        // Goes up one level. A top-level profession and the custom choice have no parent here, and
        // null leads to the top level.
        currentProfession = currentProfession ? currentProfession->parent : nullptr;
        deleteButtons();
        // Comes before RebuildDescription, which reads the custom flag that this call clears.
        ShowLevel(currentProfession);
        RebuildDescription();
    } else if (code >= ROW_CODE && code < ROW_CODE + 3) {
        // Remembered because the list later sends the same code whichever row opened it.
        listRow = code - ROW_CODE;
        skillList->visible = 1;
        skillList->RedrawList();
        skillList->BringToFront(0);
    } else if (code == CHOICE_CODE) {
        const int32_t row = skillList->chosenRow;
        // Two steps lead to the skill: the chosen row gives the entry's id, and that position
        // gives the skill number.
        const int32_t skill = row >= 0 && row < skillList->entries.count ? SkillOfPosition(skillList->entries.ids[row]) : -1;
        if (skill >= 0) {
            chosenSkills[listRow] = skill;
            rowLabels[listRow]->SetText(skillName(skill));
            rowLabels[listRow]->Redraw();
        }
    } else if (code == STAT_CODE || code == SKILL_CODE) {
        // The slider values are painted as text in the frame, so a moved thumb needs a new
        // drawing.
        Redraw();
    }
    StoreChoices();
}

void ProfessionGump::StoreChoices() {
    NewCharacter.Skill1 = uint8_t(chosenSkills[0]);
    NewCharacter.Skill2 = uint8_t(chosenSkills[1]);
    NewCharacter.Skill3 = uint8_t(chosenSkills[2]);
    NewCharacter.Skill1Value = uint8_t(skillSliders[0]->value);
    NewCharacter.Skill2Value = uint8_t(skillSliders[1]->value);
    NewCharacter.Skill3Value = uint8_t(skillSliders[2]->value);
    // The floor of 10 equals the lower limit of the stat sliders.
    NewCharacter.Strength = uint8_t(std::max(statSliders[0]->value, 10));
    NewCharacter.Dexterity = uint8_t(std::max(statSliders[1]->value, 10));
    NewCharacter.Intelligence = uint8_t(std::max(statSliders[2]->value, 10));
}

void ProfessionGump::Redraw() {
    Bitmap16* face = frame(0);
    if (!face) return;
    std::fill(face->pixels.begin(), face->pixels.end(), uint16_t(0));
    DrawResizableFrame(80, 80, 546, 352, FRAME_ART, *face, 1);
    DrawGumpArt(CopyPixels16, HEADER_ART, 145, 57, face->data(), face->width, face->height);
    DrawGumpArt(CopySpan, CREST_ART, 222, 44, face->data(), face->width, face->height);
    if (shown) {
        const char* statNames[3] = {"Strength", "Dexterity", "Intelligence"};
        for (int i = 0; i < 3; ++i) {
            char value[16];
            drawText(*face, 360, STAT_TEXT_Y[i], face->width, statNames[i], false);
            std::snprintf(value, sizeof value, "%d", int(statSliders[i]->value));
            drawText(*face, 460, STAT_TEXT_Y[i], face->width, value, false);
            // Cut with an ellipsis at x 440, so a long skill name does not run into its value at
            // 460.
            drawText(*face, 360, SKILL_TEXT_Y[i], 440, skillName(chosenSkills[i]), true);
            std::snprintf(value, sizeof value, "%d", int(skillSliders[i]->value));
            drawText(*face, 460, SKILL_TEXT_Y[i], 500, value, false);
        }
    }
    if (!buttons.empty() && LoadUnicodeFontIfPresent()) {
        // Has to be paired with the pop below; a button without a title skips its turn in the
        // loop, not the pop.
        UnicodePushStyle(TITLE_STYLE);
        for (const CProfessionButton* b : buttons) {
            const std::u16string title = Title(b->record ? b->record->descNumber + 1 : 0);
            if (title.empty()) continue;
            int w = 0, h = 0, baseline = 0;
            UnicodeCalcWrappedInfo(title.c_str(), TITLE_WRAP, &w, &h, &baseline);
            // The title's block ends at the button's left edge and is centred on a height of 85: a
            // title 25 high starts 30 below the button's top.
            const int32_t tx = b->x - TITLE_WRAP, ty = b->y + (85 - h) / 2;
            UnicodeDrawWrapped(face->data(), TITLE_WRAP, face->width, title.c_str(), tx, ty, TITLE_COLOUR,
                               KVRect{std::max(tx, 0), std::max(ty, 0), face->width, face->height}, false);
        }
        UnicodePopStyle();
    }
    const int32_t picture = currentProfession ? currentProfession->picture : CUSTOM_PICTURE;
    DrawGumpArt(CopySpan, picture, PICTURE_X, PICTURE_Y, face->data(), face->width, face->height);
}

void ProfessionGump::Draw(const KVRect& dirty) {
    if (!visible) return;
    CGump::Draw(dirty);
    for (CGump* c = lastChild; c; c = c->previous) c->Draw(dirty);
}

// A press on the picture works like the up button. The area is measured from PICTURE_HIT_ART, so
// it does not change with the picture shown.
void ProfessionGump::HandleLButtonDown(int32_t px, int32_t py) {
    int32_t w = 0, h = 0;
    GetGumpArtSize(PICTURE_HIT_ART, &w, &h);
    if (px >= PICTURE_X && px < PICTURE_X + w && py >= PICTURE_Y && py < PICTURE_Y + h) Invoke(UP_CODE);
}

void ProfessionGump::Continue() {
    // Applies to ready-made professions as well: one with a single skill has skill 0 in two rows
    // and is refused unless another is picked.
    const bool unique =
        chosenSkills[0] != chosenSkills[1] && chosenSkills[0] != chosenSkills[2] && chosenSkills[1] != chosenSkills[2];
    if (!unique) {
        CGumpManager::OpenWaitingGump(kNotUnique, this, 1, 0, 0);
        visible = 0;
        return;
    }
    visible = 0;
    // A profession picked by its button does not pass through Invoke, so its choices may reach
    // NewCharacter only here, before the next screen opens.
    StoreChoices();
    ShowCharCreation();
}

void ProfessionGump::Back() {
    auto* characters = static_cast<CCharSelectGump*>(CharScreen.get());
    bool named = false;
    // Looks for at least one row with a name. Without a character screen the loop does not run and
    // named stays false.
    for (int32_t row = 0; characters && row < characters->rowCount; ++row)
        named = named || characters->RowText(row)[0] != '\0';
    if (characters && named) {
        characters->visible = 1;
        characters->BringToFront(0);
        CGumpManager::SetInputFocus(characters);
    } else {
        // With no named character there is no list worth returning to, so the player goes back to
        // the shards.
        BackToShardList(characters ? static_cast<CGump*>(characters) : this);
    }
    // Closes last, since this screen may be the one handed to BackToShardList.
    Close();
    ProfessionScreen.reset();
}
