// Memory wrappers and the pointer check that every holder of a draw item, world object or gump
// makes before using it.
//
// Objects that others hold by pointer derive from KVChecked: its constructor registers the
// object as live and stores the validity word, its destructor unregisters it and clears the
// word. A check therefore never reads memory that may have been freed: it first asks the
// registry whether the address is a live object, and only then reads the word.
#pragma once

#include <cstddef>
#include <cstdint>

class KVChecked {
public:
    KVChecked();
    KVChecked(const KVChecked&);
    KVChecked& operator=(const KVChecked&) { return *this; }
    virtual ~KVChecked();
    uint32_t validationCode() const { return m_validationCode; }

protected:
    // A retired object (a closed gump waiting to be freed) fails every check from now on.
    void clearValidationCode() { m_validationCode = 0; }

private:
    uint32_t m_validationCode;
};

namespace MemoryManager {

constexpr uint32_t VALID_OBJECT_BIT_PATTERN = 0xfeedbeefu;
// The fill pattern of freed memory: a pointer with this value counts as dead.
constexpr uintptr_t DEAD_POINTER = 0xddddddddu;

void start();
void shutdown();

void* GetMem(long size);
void FreeMem(void* p);

// The word the object at p holds, read only when p is a live registered object; 0 otherwise
// (also for 0 and DEAD_POINTER, for which callers pass VALID_OBJECT_BIT_PATTERN instead).
uint32_t validationWordOf(const KVChecked* p);

// Checks p together with the word it holds and the caller's source file and line. Reports a
// warning naming the file and line when p is 0, DEAD_POINTER, not a live object, or holds the
// wrong word.
bool validateRawPointer(const void* p, uint32_t validationCode, const char* file, int line);

// Whether the registry knows p as a live object (no report).
bool isRegisteredLive(const void* p);

// validateRawPointer for a checked object, with one registry look-up: the word is read only
// when p is live. Same results and reports.
bool validateCheckedPointer(const KVChecked* p, const char* file, int line);

}  // namespace MemoryManager

// True when p is neither 0 nor the dead-pointer pattern; no report.
bool IsLivePointer(const void* p);

// Checks a pointer to a checked object without reading it unless it is live.
template <class T>
inline bool KVValidatePointer(const T* p, const char* file, int line) {
    const KVChecked* c = p;  // an upcast: address arithmetic only, no read
    return MemoryManager::validateCheckedPointer(c, file, line);
}
#define KV_VALID_POINTER(p) KVValidatePointer((p), __FILE__, __LINE__)
