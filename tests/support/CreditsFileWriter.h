// Writer of "credits.dat", the text of the credits screen: lines of 8-bit text, each ended by
// CR LF unless said otherwise. A directive line is "!" followed by keyword and value pairs
// separated by blanks ("color", "defaultcolor", "font", "defaultfont", "song"); every other
// line is shown as it stands.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kvtest {

class CreditsFileWriter {
public:
    // A directive line of keyword and value pairs (a pair with an empty value writes the
    // keyword alone).
    CreditsFileWriter& directives(const std::vector<std::pair<std::string, std::string>>& pairs);
    // A line written as it stands (text, or a directive line of a hostile form).
    CreditsFileWriter& line(const std::string& text);
    // The file's bytes, every line ended by the given line end.
    std::string bytes(const std::string& lineEnd = "\r\n") const;
    bool write(const std::string& path, const std::string& lineEnd = "\r\n") const;

private:
    std::vector<std::string> m_lines;
};

}  // namespace kvtest
