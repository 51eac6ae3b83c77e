/*
 * Keeps a doubly linked list behind a head pointer and a second, current pointer, both changed by
 * Init and Remove alone.
 */
#include "frontend/ObjectWatchList.h"

namespace ObjectWatchList {

namespace {
Entry* g_head = nullptr;
Entry* g_current = nullptr;
}  // namespace

void Init() { g_head = g_current = nullptr; }

void Remove(Entry* entry) {
    if (!entry) return;
    if (g_head == entry) g_head = entry->next;
    if (g_current == entry) g_current = entry->next;
    if (entry->previous) entry->previous->next = entry->next;
    if (entry->next) entry->next->previous = entry->previous;
    entry->next = entry->previous = nullptr;
    entry->object = nullptr;
}

Entry* Find(const CObj* object) {
    for (Entry* e = g_head; e; e = e->next)
        if (e->object == object) return e;
    return nullptr;
}

void FreeAll() {
    // Remove moves the head on to the next entry, so the loop ends once the list is empty.
    while (Entry* e = g_head) {
        Remove(e);
        delete e;
    }
}

Entry* Head() { return g_head; }

}  // namespace ObjectWatchList
