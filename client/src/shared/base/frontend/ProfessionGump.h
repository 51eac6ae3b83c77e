// The profession screen, the first screen of character creation: a tree of professions read
// from "prof.txt" (categories lead to more buttons, a profession fills in preset statistics and
// three starting skills), a custom choice with free statistics and skills, each choice with its
// title and description from the language section "professn". Continue checks the skills and
// moves on to the appearance screen; Back returns to the character list or the shard list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/ProfessionControls.h"
#include "gumps/gumps.h"

class HTMLBox;

// One profession or category of "prof.txt".
struct ProfessionRecord {
    static constexpr size_t NAME_SIZE = 128;
    struct Skill {
        int16_t number = 0;
        int16_t value = 0;
    };
    char name[NAME_SIZE] = {};
    char trueName[NAME_SIZE] = {};
    int32_t descNumber = 0;
    int32_t picture = 0;
    uint8_t category = 0;
    uint8_t topLevel = 0;
    int16_t strength = 0, dexterity = 0, intelligence = 0;
    std::vector<Skill> skills;
    std::vector<std::string> children;
    ProfessionRecord* parent = nullptr;
};

namespace Professions {

// The longest line read; the rest of a longer line is passed over.
constexpr size_t LINE_LIMIT = 254;
// The names the "Skill" key takes, by skill number.
constexpr int SKILL_NAME_COUNT = 49;
extern const char* const SKILL_NAMES[SKILL_NAME_COUNT];
// The number of a skill name (no regard to case), -1 when unknown.
int SkillNumber(const char* name);
// Whether two names are equal without regard to (ASCII) case.
bool SameName(const char* a, const char* b);

// Reads the records of a "prof.txt" text in file order and sets their parents. A record is the
// lines from one whose first token is "Begin" to one whose first token is "End" (no regard to
// case). Unknown skills are reported and left out; a profession of fewer than three skills is
// reported.
std::vector<std::unique_ptr<ProfessionRecord>> Parse(const char* text, size_t length);
// Sets each record's parent: the first record that names it among its children.
void SetParents(std::vector<std::unique_ptr<ProfessionRecord>>& records);
// Opens "prof.txt" through the file manager and parses it; a file that cannot be opened is
// reported and gives no records.
std::vector<std::unique_ptr<ProfessionRecord>> Load();

}  // namespace Professions

// Set when the custom choice is taken, cleared whenever a profession level is shown.
extern bool CustomProfessionChosen;
// The front end's profession screen (empty when none is open).
extern GumpRef ProfessionScreen;

class ProfessionGump : public CGump, public CallbackBase {
public:
    static constexpr int32_t PICTURE_X = 231, PICTURE_Y = 51, PICTURE_HIT_ART = 5545;
    static constexpr int32_t BUTTON_X = 500, BUTTON_TOP = 100, BUTTON_STEP = 79;
    static constexpr int32_t STAT_TOTAL = 65, SKILL_TOTAL = 100, STAT_CODE = 11, SKILL_CODE = 12;
    static constexpr int32_t UP_CODE = 0, ROW_CODE = 7, CHOICE_CODE = 10;

    ProfessionGump();
    ~ProfessionGump() override;

    // Shows the buttons of a level: the top level (no record), a category's children, or a
    // profession's statistics and skills.
    void ShowLevel(ProfessionRecord* record);
    void OnProfessionButton(CProfessionButton* button);
    void Invoke(int32_t code) override;
    void StoreChoices();
    void Redraw();
    void Continue();
    void Back();

    // The description text of the current choice: the introduction, or the title, a line feed
    // and the title's description.
    std::u16string DescriptionText() const;
    void RebuildDescription();
    // The title of entry n of "professn" (empty when there is none).
    std::u16string Title(int32_t n) const;
    // The skill number at a position of the skill table's order by name; -1 past it.
    static int32_t SkillOfPosition(int32_t position);

    void Draw(const KVRect& dirty) override;
    bool IsTransparent() const override { return false; }
    bool IsPointInside(int32_t, int32_t) override { return true; }
    void HandleLButtonDown(int32_t px, int32_t py) override;
    void HandleLButtonUp(int32_t px, int32_t py) override { ReleaseCaptureHandler(px, py); }

    std::vector<std::unique_ptr<ProfessionRecord>> records;
    std::vector<CProfessionButton*> buttons;
    ProfessionRecord* currentProfession = nullptr;
    ProfessionRecord* previousProfession = nullptr;
    int32_t shown = 0;
    HTMLBox* description = nullptr;
    CSkillChoiceListGump* skillList = nullptr;
    CSimpleButton* upButton = nullptr;
    std::unique_ptr<SliderGroup> statGroup, skillGroup;
    CSliderGump* statSliders[3] = {};
    CSliderGump* skillSliders[3] = {};
    CSkillRowLabel* rowLabels[3] = {};
    int32_t chosenSkills[3] = {};
    // The row the open skill list chooses for.
    int32_t listRow = 0;

protected:
    void CloseSteps() override;

private:
    void deleteButtons();
    void addButton(ProfessionRecord* record);
    void showSliders(bool withLabels);
};
