/*
 * Gathers the lines in memory in call order and joins them with the line end only when the bytes
 * are asked for or written.
 */
#include "support/CreditsFileWriter.h"

#include <fstream>

namespace kvtest {

CreditsFileWriter& CreditsFileWriter::directives(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text = "!";
    for (const auto& [keyword, value] : pairs) {
        // The pairs ("font", "2") and ("song", "") give "! font 2 song".
        text += " " + keyword;
        if (!value.empty()) text += " " + value;
    }
    m_lines.push_back(text);
    return *this;
}

CreditsFileWriter& CreditsFileWriter::line(const std::string& text) {
    m_lines.push_back(text);
    return *this;
}

std::string CreditsFileWriter::bytes(const std::string& lineEnd) const {
    std::string out;
    for (const std::string& l : m_lines) out += l + lineEnd;
    return out;
}

bool CreditsFileWriter::write(const std::string& path, const std::string& lineEnd) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes(lineEnd);
    // Flushed before the state is tested, so that a failed open and a failed write both give
    // false.
    return bool(file.flush());
}

}  // namespace kvtest
