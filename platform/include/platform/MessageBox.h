// Modal message boxes with no owner window. The headless back end records every box and
// answers it with its default button at once.
#pragma once

#include <string>
#include <vector>

namespace kvp {

enum class BoxIcon : uint8_t { None, Information, Warning, Error, Question };
enum class BoxButtons : uint8_t { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxResult : uint8_t { Ok, Cancel, Yes, No };

// One labelled button of a choice box; a disabled one cannot be chosen.
struct BoxChoice {
    std::string label;
    bool enabled = true;
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // text and caption are UTF-8. Blocks until answered (the sdl back end), or answers with
    // the first button at once (the headless back end).
    virtual BoxResult show(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) = 0;
    // A box with one button per choice (UTF-8 labels) and a closing button: the index of the
    // choice pressed, -1 when none was (closed, or no choice enabled). The headless back end
    // answers at once with the choice a test set, else the first enabled one.
    virtual int choose(const std::string& text, const std::string& caption, const std::vector<BoxChoice>& choices) = 0;
};

}  // namespace kvp
