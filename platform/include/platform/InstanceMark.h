// Named marks that every process of this user can see, in place of named mappings and
// mutexes: a mark lives while its holder keeps it (or until the holder's process ends).
#pragma once

#include <memory>
#include <string>

namespace kvp {

class InstanceMark {
public:
    virtual ~InstanceMark() = default;  // releases the mark
    virtual const std::string& name() const = 0;
    virtual int number() const = 0;     // the slot number for numbered marks, else 0
};

// Takes the mark of the given name. Returns null when another holder has it already
// (alreadyHeld then true) or when it cannot be made (alreadyHeld false).
std::unique_ptr<InstanceMark> acquireMark(const std::string& name, bool* alreadyHeld = nullptr);
// Whether some holder has the mark right now.
bool markHeld(const std::string& name);
// Takes the lowest numbered slot 0, 1, 2, ... of the name that no running holder has. The
// number of the result counts the copies that really run. Null when no slot can be made.
std::unique_ptr<InstanceMark> acquireNumberedMark(const std::string& name);

// The folder that holds the marks: KV_RUNTIME_DIR, else $XDG_RUNTIME_DIR/kestravel, else
// "kestravel-<user id>" in the temporary folder ($TMPDIR, or /tmp), which must be this user's
// own folder, no link, and is closed to other users (mode 0700); "" (and no mark can be
// taken) when it is not. Mark files are never opened through a link.
std::string runtimeFolder();

}  // namespace kvp
