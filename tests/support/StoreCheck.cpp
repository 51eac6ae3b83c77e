/*
 * Walks the object store's lists and returns a text for the first inconsistency it meets.
 * StoreFault goes through the placed list, then through the object list twice: first to check
 * serials and owner chains and gather what the containers hold, then to compare each object with
 * the two sets gathered. Counts and depth limits stop the walks, so links that loop give a message
 * instead of a hang.
 */
#include "support/StoreCheck.h"

#include <cstdio>
#include <set>
#include <vector>

#include "world/CObj.h"
#include "world/objects.h"

namespace kvtest {

namespace {

// Longer lists than this are taken to loop.
constexpr int kListLimit = 1000000;
constexpr int kOwnerDepth = 64;

std::string fault(const char* what, const CObj* obj) {
    char text[160];
    // Only a dynamic object is cast to CItemObj for its serial; others are reported with serial 0.
    const uint32_t serial = obj->IsDynamic() ? static_cast<const CItemObj*>(obj)->serial() : 0;
    std::snprintf(text, sizeof text, "%s (object 0x%08x, graphic %u)", what, unsigned(serial), unsigned(obj->graphic));
    return text;
}

bool inItsCell(const CObj* obj) {
    const std::vector<CObj*>* cell = CObjectManager::ObjectsAt(obj->x, obj->y);
    if (!cell) return false;
    for (const CObj* o : *cell)
        if (o == obj) return true;
    return false;
}

// The slots and the contents of a container, each naming the container as its owner.
std::string holderFault(const CContainerObj* holder, std::set<const CObj*>& held) {
    for (int32_t layer = 0; layer < CContainerObj::EQUIPMENT_LAYERS; ++layer) {
        const CItemObj* worn = holder->Equipment(layer);
        if (!worn) continue;
        if (worn->owner != holder || worn->layer != layer) return fault("a slot holds an item worn elsewhere", worn);
        held.insert(worn);
    }
    int n = 0;
    for (const CObj* c = holder->contents.head; c; c = c->placed.next) {
        if (++n > kListLimit) return fault("a container's contents do not end", holder);
        if (c->Owner() != holder) return fault("a content names another owner", c);
        held.insert(c);
    }
    return {};
}

}  // namespace

std::string StoreFault() {
    std::set<const CObj*> placed;
    int n = 0;
    for (const CObj* o = CObjectManager::Lists().placed.head; o; o = o->placed.next) {
        if (++n > kListLimit) return "the placed list does not end";
        placed.insert(o);
        if (o->notPlaced) return fault("a member of the placed list is marked not placed", o);
        if (o->Owner()) return fault("a member of the placed list has an owner", o);
        if (!inItsCell(o)) return fault("a placed object is not in its cell's index", o);
    }
    std::set<const CObj*> held;
    n = 0;
    for (CItemObj* o = CObjectManager::Lists().objects.head; o; o = o->objectList.next) {
        if (++n > kListLimit) return "the object list does not end";
        const CItemObj* found = CObjectManager::FindObject(o->serial());
        if (!found || found->serial() != o->serial()) return fault("an object is not found by its serial", o);
        int depth = 0;
        for (const CObj* walk = o->owner; walk; walk = walk->Owner()) {
            // Catches a loop through o itself. A loop further up, such as o to A to B to A, does
            // not come back to o and is stopped by the depth limit below.
            if (walk == o) return fault("an owner cycle", o);
            if (++depth > kOwnerDepth) return fault("an owner chain that does not end", o);
        }
        if (o->IsContainer()) {
            // holderFault checks the owner of what it adds, so an object found in held later is
            // known to be with the owner it names.
            const std::string f = holderFault(static_cast<const CContainerObj*>(o), held);
            if (!f.empty()) return f;
        }
    }
    // A pass of its own, because an object may come before its container in the list and held is
    // complete only now. The pass above has shown that the list ends, so this one needs no count.
    for (CItemObj* o = CObjectManager::Lists().objects.head; o; o = o->objectList.next) {
        if (o->owner) {
            if (!held.count(o)) return fault("a held object is in neither a slot nor the contents of its owner", o);
            if (placed.count(o)) return fault("a held object is in the placed list too", o);
            if (o->notPlaced) return fault("a held object is marked not placed", o);
        } else if (!o->notPlaced && !placed.count(o)) {
            // An object with no owner that is marked not placed does not get here and is accepted.
            return fault("an object marked placed is not in the placed list", o);
        }
    }
    return {};
}

}  // namespace kvtest
