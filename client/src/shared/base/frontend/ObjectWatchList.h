// The list of world objects the front end watches. Nothing adds to it, so it stays empty; the
// object store and the war-mode switch still call its operations.
#pragma once

class CObj;

namespace ObjectWatchList {

struct Entry {
    Entry* next = nullptr;
    Entry* previous = nullptr;
    CObj* object = nullptr;
};

// Empties the list.
void Init();
// Unlinks the entry (the head and the current entry move on past it); the caller frees it.
void Remove(Entry* entry);
// The entry of the object; null when it has none.
Entry* Find(const CObj* object);
// Removes and frees every entry.
void FreeAll();
// The first entry; null for an empty list.
Entry* Head();

}  // namespace ObjectWatchList
