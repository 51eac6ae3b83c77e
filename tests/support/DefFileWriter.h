// Writes the nine definition files. A record line reads
//   <id> {<a>, <b>, ...} <value>[ # <comment>]
// and lines end with LF or, on request, CR LF.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

struct DefRecord {
    long long id = 0;
    std::vector<long long> alternatives;
    long long value = 0;
    std::string comment;  // written after " # " when not empty
};

// One record line, without its line end.
std::string DefRecordLine(const DefRecord& record);
// Lines joined into a file's text, each followed by LF or CR LF.
std::string DefFileText(const std::vector<std::string>& lines, bool crlf = false);

// The names of the nine files, in load order.
const std::vector<std::string>& DefFileNames();
// Writes all nine files into the folder: each gets its text from `contents` (by file name),
// or a single comment line when it has none. A name listed in `omit` is not written.
bool WriteDefFolder(const std::string& folder, const std::map<std::string, std::string>& contents,
                    const std::vector<std::string>& omit = {});

}  // namespace kvtest
