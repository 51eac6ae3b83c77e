#include "gumps/Effects.h"

#include "app/CallRecord.h"

CEffectGump::CEffectGump(int32_t px, int32_t py) : CGump(px, py, nullptr, nullptr, 1, 0, 0), posX(px), posY(py) {
    nameTag = "effect gump";
}

namespace {
std::vector<EffectCall> g_effectCalls;

// The newest calls kept, at most this many.
constexpr size_t kKeptCalls = 64;

void keep(const char* name, const EffectCall& call) {
    CallRecord::note(name);
    if (g_effectCalls.size() == kKeptCalls) g_effectCalls.erase(g_effectCalls.begin());
    g_effectCalls.push_back(call);
    g_effectCalls.back().name = name;
}
}  // namespace

void CreateGraphicEffectEx(const EffectCall& call) { keep("CreateGraphicEffectEx", call); }
void CreateGraphicEffect(const EffectCall& call) { keep("CreateGraphicEffect", call); }
void CreateMoveEffect(const EffectCall& call) { keep(call.name, call); }

std::vector<EffectCall> TakeEffectCalls() {
    std::vector<EffectCall> out;
    out.swap(g_effectCalls);
    return out;
}
