// Modal message boxes with no owner window. The headless back end records every box and
// answers it with its default button at once.
#pragma once

#include <string>

namespace kvp {

enum class BoxIcon : uint8_t { None, Information, Warning, Error, Question };
enum class BoxButtons : uint8_t { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxResult : uint8_t { Ok, Cancel, Yes, No };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // text and caption are UTF-8. Blocks until answered (the sdl back end), or answers with
    // the first button at once (the headless back end).
    virtual BoxResult show(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) = 0;
};

}  // namespace kvp
