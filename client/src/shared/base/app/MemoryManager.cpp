/*
 * Keeps a process-wide set of the addresses of live KVChecked objects and answers pointer checks
 * from it. The constructors add an address and the destructor removes it; the checks look the
 * address up first and read the object's word only after a hit. An object that cleared its word
 * but is not yet destroyed is still in the set, yet fails validation. The set has its own spin
 * lock and works regardless of start() and shutdown(), which only log and flip a flag.
 */
#include "app/MemoryManager.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include "app/KVReport.h"

namespace {

// The set of live checked objects: an open-addressing hash set of addresses under a spin lock.
// Lookups are the hot path (every held pointer is checked before use), so they take no
// allocation and touch one or two cache lines.
class LiveRegistry {
public:
    void insert(const void* p) {
        Guard g(m_lock);
        // Tombstones count as used, so at least half the slots stay kEmpty and every probe ends.
        // The first insert sees 2 > 0 and allocates; with 1024 slots, 512 used ones give 1026 >
        // 1024 and call grow().
        if ((m_count + m_tombstones + 1) * 2 > m_slots.size())
            grow();
        const size_t index = findSlotForInsert(key(p));
        if (m_slots[index] == kTombstone)
            --m_tombstones;
        m_slots[index] = key(p);
        ++m_count;
    }

    void erase(const void* p) {
        Guard g(m_lock);
        if (m_slots.empty())
            return;
        const size_t index = find(key(p));
        if (index == kNotFound)
            return;
        // Writing kEmpty here would cut the probe chain and hide keys placed further along it.
        m_slots[index] = kTombstone;
        --m_count;
        ++m_tombstones;
    }

    bool contains(const void* p) const {
        Guard g(m_lock);
        return !m_slots.empty() && find(key(p)) != kNotFound;
    }

private:
    static constexpr uintptr_t kEmpty = 0;
    static constexpr uintptr_t kTombstone = 1;  // never an object address (objects are aligned)
    static constexpr size_t kNotFound = ~size_t(0);

    // Not reentrant: find(), findSlotForInsert() and grow() run with the lock already held and
    // must not take a Guard themselves.
    struct Guard {
        explicit Guard(std::atomic_flag& f) : flag(f) {
            while (flag.test_and_set(std::memory_order_acquire)) {
            }
        }
        ~Guard() { flag.clear(std::memory_order_release); }
        std::atomic_flag& flag;
    };

    static uintptr_t key(const void* p) { return reinterpret_cast<uintptr_t>(p); }
    // The mask keeps only low bits, and those of aligned addresses barely vary, so higher bits are
    // folded down into them.
    static size_t hash(uintptr_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<size_t>(k);
    }

    // Needs a non-empty table whose size is a power of two, so that the mask wraps the index.
    size_t find(uintptr_t k) const {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == k)
                return i;
            if (m_slots[i] == kEmpty)
                return kNotFound;
        }
    }

    // Takes the first free slot without looking for k further on, so k must not be in the set
    // already.
    size_t findSlotForInsert(uintptr_t k) const {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == kEmpty || m_slots[i] == kTombstone)
                return i;
        }
    }

    void grow() {
        std::vector<uintptr_t> old;
        old.swap(m_slots);
        size_t size = old.empty() ? 1024 : old.size();
        // Sized from live keys alone: 512 live keys in 1024 slots lead to 4096, while 100 live
        // ones among many tombstones keep 1024 and the rehash just drops the tombstones.
        while ((m_count + 1) * 4 > size)
            size *= 2;
        m_slots.assign(size, kEmpty);
        m_tombstones = 0;
        for (uintptr_t k : old)
            if (k != kEmpty && k != kTombstone)
                m_slots[findSlotForInsert(k)] = k;
    }

    mutable std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
    std::vector<uintptr_t> m_slots;
    size_t m_count = 0;
    size_t m_tombstones = 0;
};

// Never destroyed: checked objects owned by static holders made before the first checked
// object are destroyed at exit after any static made later, and must still find the set.
LiveRegistry& registry() {
    static LiveRegistry* r = new LiveRegistry;
    return *r;
}

bool g_started = false;

}  // namespace

KVChecked::KVChecked() : m_validationCode(MemoryManager::VALID_OBJECT_BIT_PATTERN) { registry().insert(this); }

// A copy is a new object at its own address, so it registers itself and starts with the valid word
// even when its source was retired.
KVChecked::KVChecked(const KVChecked&) : KVChecked() {}

KVChecked::~KVChecked() {
    registry().erase(this);
    m_validationCode = 0;
}

namespace MemoryManager {

void start() {
    KVReport::print("MemoryManager::start\n");
    if (!g_started) {
        g_started = true;
        KVReport::print("MemoryManager::started\n");
    }
}

void shutdown() {
    KVReport::print("MemoryManager::shutdown: stopping...\n");
    if (g_started) {
        KVReport::print("MemoryManager::report:\n");
        KVReport::print(" MemoryManager__OVERLOAD_GLOBAL_NEW_AND_DELETE not defined. nothing to report.\n");
        g_started = false;
        KVReport::print("MemoryManager::stopped.\n");
    }
}

void* GetMem(long size) {
    // Also stops a negative size, which the cast to size_t would turn into a huge request.
    if (size <= 0) {
        KVReport::error("MemoryManager::GetMem: size <= 0\n");
        return nullptr;
    }
    void* m = std::malloc(static_cast<size_t>(size));
    if (m == nullptr)
        KVReport::fatal("MemoryManager::GetMem: m == 0\n");
    return m;
}

void FreeMem(void* p) {
    if (IsLivePointer(p))
        std::free(p);
}

uint32_t validationWordOf(const KVChecked* p) {
    if (!IsLivePointer(p) || !registry().contains(p))
        return 0;
    return p->validationCode();
}

bool isRegisteredLive(const void* p) { return IsLivePointer(p) && registry().contains(p); }

bool validateRawPointer(const void* p, uint32_t validationCode, const char* file, int line) {
    const uintptr_t raw = reinterpret_cast<uintptr_t>(p);
    if (raw == 0) {
        KVReport::warning("MemoryManager::validateRawPointer: p == 0, from file '%s', line '%d'\n", file, line);
        return false;
    }
    if (raw == DEAD_POINTER) {
        KVReport::warning("MemoryManager::validateRawPointer: p == 0xdddddddd, from file '%s', line '%d'\n", file,
                          line);
        return false;
    }
    // An address the registry does not know is no live object, whatever word the caller read.
    if (validationCode != VALID_OBJECT_BIT_PATTERN || !registry().contains(p)) {
        KVReport::warning(
            "MemoryManager::validateRawPointer: validation_code != MemoryManager::VALID_OBJECT_BIT_PATTERN, from file "
            "'%s', line '%d'\n",
            file, line);
        return false;
    }
    return true;
}

bool validateCheckedPointer(const KVChecked* p, const char* file, int line) {
    // 0 and DEAD_POINTER go on with the valid pattern, so the report names the pointer value and
    // not a wrong word.
    if (!IsLivePointer(p))
        return validateRawPointer(p, VALID_OBJECT_BIT_PATTERN, file, line);
    if (registry().contains(p) && p->validationCode() == VALID_OBJECT_BIT_PATTERN)
        return true;
    return validateRawPointer(p, 0, file, line);  // reports; does not read p
}

}  // namespace MemoryManager

bool IsLivePointer(const void* p) {
    const uintptr_t raw = reinterpret_cast<uintptr_t>(p);
    return raw != 0 && raw != MemoryManager::DEAD_POINTER;
}
