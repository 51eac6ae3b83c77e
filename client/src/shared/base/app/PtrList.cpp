/*
 * Keeps one heap-allocated, singly linked list behind a file-local pointer that is null before
 * Create and after Delete, so repeated calls to either do nothing and Count gives 0 without a
 * list.
 */
#include "app/PtrList.h"

namespace {

struct List {
    PtrNode* head = nullptr;
};

List* g_list = nullptr;

}  // namespace

namespace PtrList {

void Create() {
    if (!g_list)
        g_list = new List;
}

void Delete() {
    if (!g_list)
        return;
    for (PtrNode* n = g_list->head; n;) {
        // The successor is read first because the delete ends the node's life.
        PtrNode* next = n->next;
        delete n;
        n = next;
    }
    delete g_list;
    g_list = nullptr;
}

bool Exists() { return g_list != nullptr; }

void Register(const void*) {}
void Unregister(const void*) {}

int Count() {
    int n = 0;
    if (g_list)
        for (PtrNode* p = g_list->head; p; p = p->next)
            ++n;
    return n;
}

}  // namespace PtrList
