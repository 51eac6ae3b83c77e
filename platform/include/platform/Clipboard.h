// The system clipboard's text.
#pragma once

#include <string>

namespace kvp {

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // The clipboard's text as UTF-8; false (and empty) when it holds no text.
    virtual bool text(std::string& utf8) = 0;
    virtual bool setText(const std::string& utf8) = 0;
};

}  // namespace kvp
