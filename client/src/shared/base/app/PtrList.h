// The live-object pointer list of the start-up. Registration is empty, so the list stays
// empty; the start-up creates it and the exit frees it.
#pragma once

struct PtrNode {
    const void* pointer;
    PtrNode* next;
};

namespace PtrList {

void Create();
void Delete();
bool Exists();
// Draw items and gumps pass themselves here while the list exists; nothing is kept.
void Register(const void* pointer);
void Unregister(const void* pointer);
int Count();

}  // namespace PtrList
