#include "gumps/FontManager.h"

#include "app/KVReport.h"

CFont::CFont() { KVReport::message("CFont::CFont(): begin.\n"); }

CFont::~CFont() { KVReport::message("CFont::~CFont()\n"); }

namespace FontManager {

namespace {
CFont* g_fonts[FONT_SLOTS] = {};
}

void startup() {
    KVReport::message("FontManager::startup: starting...\n");
    shutdown();
    KVReport::print("FontManager::startup: started.\n");
}

void shutdown() {
    for (CFont*& font : g_fonts) {
        delete font;
        font = nullptr;
    }
}

bool IsFontLoaded(int font) { return GetFont(font) != nullptr; }

const CFont* GetFont(int font) { return font >= 0 && font < FONT_SLOTS ? g_fonts[font] : nullptr; }

bool ReplaceFont(int font, CFont* replacement) {
    if (font < 0 || font >= FONT_SLOTS) {
        delete replacement;
        return false;
    }
    delete g_fonts[font];
    g_fonts[font] = replacement;
    return true;
}

}  // namespace FontManager
