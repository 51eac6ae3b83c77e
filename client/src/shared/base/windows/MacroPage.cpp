#include "windows/MacroPage.h"

#include <algorithm>

#include "app/DisplayLinks.h"
#include "app/MainWindow.h"
#include "gumps/Controls.h"
#include "gumps/ListControls.h"
#include "platform/Keys.h"
#include "windows/OptionsGump.h"
#include "windows/SkillTable.h"

namespace {

constexpr int32_t FONT = 1, HUE = 902;
constexpr int32_t CHOOSER_CHARS = 16, TEXT_CHARS = 80;
constexpr int32_t LIST_ROWS = 10;
constexpr int32_t KEY_FIELD_ART = 2443;
constexpr int32_t SPELL_COUNT = 64;

const char* const WALK_NAMES[8] = {"NW (top)",    "N (topright)",   "NE (right)", "E (bottomright)",
                                   "SE (bottom)", "S (bottomleft)", "SW (left)",  "W (topleft)"};

// The key field: clicks give it the focus, typed characters do not edit it (the key presses
// go to the window while it has the focus).
class CMacroKeyField : public CInputControlGump {
public:
    CMacroKeyField(int32_t px, int32_t py, CGump* window)
        : CInputControlGump(px, py, window, KEY_FIELD_ART, 0, MODE_TEXT, CHOOSER_CHARS, FONT, HUE, 1, 0, 0) {}
    void HandleKey(int32_t) override {}
};

// A pop-up list at the chooser, writing its choice into it.
void openList(CInputControlGump* field, const std::vector<std::pair<int32_t, std::string>>& items, int32_t rows) {
    int32_t sx = 0, sy = 0;
    field->GumpToScreenCoords(sx, sy);
    auto* list = new CListBoxControlGump(sx, sy, CMacroCmdGump::LIST_ART, 0, 0, FONT, HUE, rows);
    for (const auto& [id, name] : items) list->AddItem(id, name.c_str());
    list->Redraw(-1);
    list->OpenFor(field);
}

bool usableSkill(int32_t skill) {
    return skill >= 0 && skill < SkillTable::count() && skill < SkillTable::SKILL_COUNT &&
           (SkillTable::names()[size_t(skill)].flags & SkillTable::FLAG_USABLE) &&
           SkillTable::names()[size_t(skill)].text[0] != '\0';
}

}  // namespace

// ---- Argument names ----

std::vector<std::pair<int32_t, std::string>> MacroArgumentChoices(int32_t type) {
    std::vector<std::pair<int32_t, std::string>> out;
    switch (MacroArgumentOf(type)) {
        case MacroArgument::Direction:
            for (int32_t d = 0; d < 8; ++d) out.emplace_back(d, WALK_NAMES[d]);
            break;
        case MacroArgument::Window:
            for (int32_t w = 0; w < MACRO_WINDOW_COUNT; ++w) {
                const bool sized = type == MACRO_MINIMIZE || type == MACRO_MAXIMIZE;
                if (sized && (w == MACRO_WINDOW_OVERVIEW || w == MACRO_WINDOW_MAIL)) continue;
                out.emplace_back(w, MacroWindowName(w));
            }
            break;
        case MacroArgument::Skill:
            for (int i = 0; i < SkillTable::sortedCount(); ++i) {
                const int32_t skill = SkillTable::sorted()[size_t(i)];
                if (usableSkill(skill)) out.emplace_back(skill, SkillTable::names()[size_t(skill)].text);
            }
            break;
        case MacroArgument::Spell:
            for (int32_t s = 0; s < SPELL_COUNT; ++s) {
                const std::string name = MacroSpellName(s);
                if (name.empty()) break;
                out.emplace_back(s, name);
            }
            break;
        case MacroArgument::Hand:
            out.emplace_back(1, "Left Hand");
            out.emplace_back(2, "Right Hand");
            break;
        default: break;
    }
    return out;
}

std::string MacroArgumentName(int32_t type, int32_t number) {
    if (MacroArgumentOf(type) == MacroArgument::Skill) {
        // The first usable skill at or after the number.
        for (int32_t s = std::max(number, 0); s < SkillTable::count() && s < SkillTable::SKILL_COUNT; ++s)
            if (usableSkill(s)) return SkillTable::names()[size_t(s)].text;
        return std::string();
    }
    for (const auto& [id, name] : MacroArgumentChoices(type))
        if (id == number) return name;
    return std::string();
}

int32_t MacroDefaultArgument(int32_t type) {
    if (MacroArgumentOf(type) == MacroArgument::Skill) {
        for (int32_t s = 0; s < SkillTable::count() && s < SkillTable::SKILL_COUNT; ++s)
            if (usableSkill(s)) return s;
    }
    return 0;
}

// ---- The row ----

CMacroCmdGump::CMacroCmdGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t type, int32_t number,
                             const char* text, int32_t, int32_t)
    : CGump(px, py, nullptr, nullptr, 0, w, h) {
    nameTag = "MacroCmd gump";
    actionChooser = new CInputControlGump(4, 4, this, CHOOSER_ART, 0, CInputControlGump::MODE_SELECTOR,
                                          CHOOSER_CHARS, FONT, HUE, 0, 0, 0);
    actionChooser->Attach(this);
    const char* name = MacroTypeName(type);
    actionChooser->SetText(name && type != MACRO_COMMAND ? name : "");
    actionChooser->SetNumber(name ? type : 0);
    actionChooser->Redraw();
    BuildArgument(name ? type : 0, number, text);
}

void CMacroCmdGump::BuildArgument(int32_t type, int32_t number, const char* text) {
    if (argument) argument->Close();
    argument = nullptr;
    argumentIsText = false;
    const int32_t ax = actionChooser->x + actionChooser->width + 4;
    const MacroArgument kind = MacroArgumentOf(type);
    if (kind == MacroArgument::None) return;
    argumentIsText = kind == MacroArgument::Text;
    argument = new CInputControlGump(ax, 4, this, ARGUMENT_ART, 0,
                                     argumentIsText ? CInputControlGump::MODE_TEXT : CInputControlGump::MODE_SELECTOR,
                                     argumentIsText ? TEXT_CHARS : CHOOSER_CHARS, FONT, HUE, argumentIsText ? 1 : 0, 0,
                                     0);
    argument->Attach(this);
    if (argumentIsText) {
        argument->SetText(text ? text : "");
    } else {
        argument->SetNumber(number);
        argument->SetText(MacroArgumentName(type, number).c_str());
    }
    argument->Redraw();
}

int32_t CMacroCmdGump::Type() const { return actionChooser ? actionChooser->GetNumber() : 0; }
int32_t CMacroCmdGump::Number() const { return argument && !argumentIsText ? argument->GetNumber() : 0; }
std::string CMacroCmdGump::Text() const { return argument && argumentIsText ? argument->GetText() : ""; }

void CMacroCmdGump::HandleChildPopup(CGump* child) {
    if (child == actionChooser) {
        std::vector<std::pair<int32_t, std::string>> items{{NONE_ID, "(NONE)"}};
        for (int32_t t = 1; t <= MACRO_TYPE_COUNT; ++t)
            if (t != MACRO_COMMAND) items.emplace_back(t, MacroTypeName(t));
        openList(actionChooser, items, LIST_ROWS);
    } else if (child == argument && !argumentIsText) {
        const MacroArgument kind = MacroArgumentOf(Type());
        const bool all = kind == MacroArgument::Direction || kind == MacroArgument::Window;
        openList(argument, MacroArgumentChoices(Type()), all ? 0 : LIST_ROWS);
    }
}

void CMacroCmdGump::HandleChildClick(CGump* child) {
    auto* panel = static_cast<CMacroListGump*>(parent);
    if (child == actionChooser) {
        if (actionChooser->GetNumber() == NONE_ID) {
            if (panel) panel->RemoveRow(this);
            return;
        }
        const int32_t type = actionChooser->GetNumber();
        BuildArgument(type, MacroDefaultArgument(type), "");
    }
    if (panel) panel->RowChanged(this);
}

void CMacroCmdGump::HandleRButtonUp(int32_t px, int32_t py) {
    if (parent) parent->HandleRButtonUp(px, py);
}

// ---- The panel ----

CMacroListGump::CMacroListGump(int32_t px, int32_t py, int32_t w, int32_t h, int32_t art, int32_t maximumRows)
    : CGump(px, py, nullptr, nullptr, 0, w, h), m_maximumRows(maximumRows > 0 ? maximumRows : MAX_ROWS) {
    nameTag = "MacroList gump";
    artId = art;
    upButton = new CButtonGump(w - 8, 4, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollUp(); }, 2435, 2435, 0);
    upButton->hoverArt = 2436;
    upButton->visible = 0;
    upButton->Attach(this);
    downButton = new CButtonGump(w - 8, h - 14, this, CButtonGump::AUTO_REPEAT, 0, [this] { ScrollDown(); }, 2437,
                                 2437, 0);
    downButton->hoverArt = 2438;
    downButton->visible = 0;
    downButton->Attach(this);
}

void CMacroListGump::HandleRButtonUp(int32_t px, int32_t py) {
    if (parent) parent->HandleRButtonUp(px, py);
}

void CMacroListGump::updateShown() {
    for (CMacroCmdGump* r : m_rows) r->visible = fits(r) ? 1 : 0;
}

void CMacroListGump::moveRows(int32_t dy) {
    for (CMacroCmdGump* r : m_rows) r->y += dy;
    updateShown();
}

CMacroCmdGump* CMacroListGump::AddRow(int32_t type, int32_t number, const char* text, int32_t a, int32_t b) {
    const int32_t rowY = m_rows.empty() ? FIRST_ROW_Y : m_rows.back()->y + ROW_STEP;
    auto* row = new CMacroCmdGump(10, rowY, CMacroCmdGump::WIDTH, CMacroCmdGump::HEIGHT, type, number, text, a, b);
    row->Attach(this);
    m_rows.push_back(row);
    row->visible = fits(row) ? 1 : 0;
    if (row->y + ROW_STEP > height) downButton->visible = 1;
    return row;
}

void CMacroListGump::RemoveRow(CMacroCmdGump* row) {
    const auto at = std::find(m_rows.begin(), m_rows.end(), row);
    if (at == m_rows.end()) return;
    const bool lowest = at + 1 == m_rows.end();
    const bool fullWithAction = int32_t(m_rows.size()) == m_maximumRows && m_rows.back()->Type() != 0;
    for (auto below = at + 1; below != m_rows.end(); ++below) (*below)->y -= ROW_STEP;
    m_rows.erase(at);
    row->Close();
    updateShown();
    if (lowest || fullWithAction) AddRow(0, 0, "", 4, 14);
    if (parent) parent->HandleChildClick(this);
}

void CMacroListGump::RemoveAllRows() {
    for (CMacroCmdGump* r : m_rows) r->Close();
    m_rows.clear();
    upButton->visible = 0;
    downButton->visible = 0;
}

void CMacroListGump::ScrollUp() {
    const auto above = [this] {
        return std::any_of(m_rows.begin(), m_rows.end(), [](const CGump* r) { return r->y < TOP_LIMIT; });
    };
    if (!above()) return;
    moveRows(ROW_STEP);
    if (!above()) upButton->visible = 0;
    downButton->visible = 1;
}

void CMacroListGump::ScrollDown() {
    const auto below = [this] {
        return std::any_of(m_rows.begin(), m_rows.end(), [this](const CGump* r) { return r->y + ROW_STEP > height; });
    };
    if (!below()) return;
    moveRows(-ROW_STEP);
    if (!below()) downButton->visible = 0;
    upButton->visible = 1;
}

void CMacroListGump::RowChanged(CMacroCmdGump* row) {
    if (!m_rows.empty() && m_rows.back() == row && row->Type() != 0 && int32_t(m_rows.size()) < m_maximumRows)
        AddRow(0, 0, "", 4, 14);
    if (parent) parent->HandleChildClick(this);
}

// ---- The window's page ----

void OptionsGump::buildMacroPage() {
    // 1. The edited copy; the first macro is current.
    editedMacros = MacroList();
    currentMacro = editedMacros.empty() ? -1 : 0;
    // 2. The panel.
    macroPanel = new CMacroListGump(130, 220, 314, 70, 0, CMacroListGump::MAX_ROWS);
    macroPanel->page = PAGE_MACROS;
    macroPanel->Attach(this);
    // 3. The buttons.
    addButton(162, 111, 2460, 2461, 2462, 10, PAGE_MACROS);
    addButton(215, 111, 2463, 2464, 2465, 11, PAGE_MACROS);
    addButton(283, 111, 2466, 2467, 2468, 12, PAGE_MACROS);
    addButton(367, 111, 2469, 2470, 2471, 13, PAGE_MACROS);
    // 4. The toggles.
    CToggleControlGump** toggles[3] = {&shiftToggle, &altToggle, &ctrlToggle};
    for (int i = 0; i < 3; ++i) {
        *toggles[i] = new CToggleControlGump(258, 130 + 28 * i, this, 2151, 2153, 0, 0, "", 0, 2152, 2154);
        (*toggles[i])->page = PAGE_MACROS;
        (*toggles[i])->Attach(this);
    }
    // 5. The key field.
    macroKeyField = new CMacroKeyField(143, 163, this);
    macroKeyField->page = PAGE_MACROS;
    macroKeyField->Attach(this);
    CGumpManager::optionsKeyField = GumpRef(macroKeyField);
    // 6. The labels: the key, the three flags and the actions.
    AddTabLabels(MACRO_TAB, {{143, 143}, {280, 130}, {280, 158}, {280, 186}, {130, 200}}, PAGE_MACROS);
    // 7. An empty macro on an empty list.
    if (editedMacros.empty()) {
        editedMacros.emplace_back();
        currentMacro = 0;
    }
    // 8.
    RefreshMacroPage();
}

void OptionsGump::RefreshMacroPage() {
    const CMacro* m = currentMacro >= 0 && size_t(currentMacro) < editedMacros.size()
                          ? &editedMacros[size_t(currentMacro)]
                          : nullptr;
    if (macroKeyField) {
        macroKeyField->SetText(m && m->keyData ? MacroKeyName(m->keyData).c_str() : "");
        macroKeyField->Redraw();
    }
    const int32_t flags[3] = {m ? m->shift : 0, m ? m->alt : 0, m ? m->ctrl : 0};
    CToggleControlGump* toggles[3] = {shiftToggle, altToggle, ctrlToggle};
    for (int i = 0; i < 3; ++i)
        if (toggles[i]) {
            toggles[i]->checked = flags[i] ? 1 : 0;
            toggles[i]->Redraw();
        }
    if (!macroPanel) return;
    macroPanel->RemoveAllRows();
    const int32_t count = m ? std::min(m->actionCount, MACRO_ACTION_LIMIT) : 0;
    for (int32_t i = 0; i < count; ++i) {
        const MacroAction& a = m->actions[size_t(i)];
        macroPanel->AddRow(a.type, a.number, a.text.c_str(), 4, 14);
    }
    if (count < MACRO_ACTION_LIMIT) macroPanel->AddRow(0, 0, "", 4, 14);
}

void OptionsGump::MacroKeyCaptured(uint32_t virtualKey, uint32_t keyData) {
    if (currentMacro < 0 || size_t(currentMacro) >= editedMacros.size()) return;
    CMacro& m = editedMacros[size_t(currentMacro)];
    m.virtualKey = virtualKey;
    m.keyData = keyData;
    RefreshMacroPage();
}

void OptionsGump::HandleChildClick(CGump* child) {
    if (currentMacro < 0 || size_t(currentMacro) >= editedMacros.size()) return;
    CMacro& m = editedMacros[size_t(currentMacro)];
    if (child == shiftToggle) m.shift = shiftToggle->checked ? 1 : 0;
    else if (child == altToggle) m.alt = altToggle->checked ? 1 : 0;
    else if (child == ctrlToggle) m.ctrl = ctrlToggle->checked ? 1 : 0;
    else if (child == macroPanel) {
        m.actionCount = 0;
        m.actions = {};
        for (const CMacroCmdGump* row : macroPanel->Rows()) {
            if (row->Type() == 0 || row->Type() == CMacroCmdGump::NONE_ID) continue;
            if (m.actionCount >= MACRO_ACTION_LIMIT) break;
            MacroAction& a = m.actions[size_t(m.actionCount++)];
            a.type = row->Type();
            a.number = row->Number();
            a.text = row->Text();
        }
    }
}

void OptionsGump::macroButton(int32_t id) {
    CGumpManager::ReleaseInputFocus();
    const int32_t count = int32_t(editedMacros.size());
    switch (id) {
        case 10:
            editedMacros.emplace_back();
            currentMacro = int32_t(editedMacros.size()) - 1;
            break;
        case 11:
            if (currentMacro < 0 || currentMacro >= count) return;
            editedMacros.erase(editedMacros.begin() + currentMacro);
            if (editedMacros.empty()) currentMacro = -1;
            else if (currentMacro >= int32_t(editedMacros.size())) currentMacro = int32_t(editedMacros.size()) - 1;
            break;
        case 12:
            if (currentMacro > 0) --currentMacro;
            break;
        case 13:
            if (currentMacro >= 0 && currentMacro + 1 < count) ++currentMacro;
            break;
        default: return;
    }
    RefreshMacroPage();
}

void ConnectMacroPageLinks() {
    Links().optionsKeyCaptured = [] {
        CGump* g = CGumpManager::optionsGump.get();
        if (g && g->IsOptionsGump()) static_cast<OptionsGump*>(g)->MacroKeyCaptured(CapturedKeyCode, CapturedKeyData);
    };
}
