// Any bytes as a "skillgrp.mul" and as the skill records: the group reader keeps 1 to 12 groups,
// every skill in one of them and every name ended inside its field, and writes back a file of
// the size its count gives; the name reader keeps every name ended and at most 79 characters,
// and orders exactly the named slots. The first input byte splits the rest into the skill
// index (byte count times 12) and the skill data, served from memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/DHDCache.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "support/FuzzTarget.h"
#include "support/IndexedFileWriter.h"
#include "windows/SkillGroups.h"
#include "windows/SkillNames.h"
#include "windows/SkillTable.h"

namespace {

struct Setup : kvtest::FuzzInstall {
    Setup() {
        kvtest::DataSetWriter data;
        data.write(install->hd());
        CDHDCache::startup();
        CDHDCache::setMaximumInstall(true);
        CDHDCache::Init();
        if (!CDHDCache::isInitialised()) std::abort();
    }
    ~Setup() { CDHDCache::shutdown(); }
};

Setup* g_setup = nullptr;

void checkGroups() {
    const int groups = SkillTable::groupCount();
    if (groups < 1 || groups > SkillTable::MAX_GROUPS) std::abort();
    for (int g = 0; g < SkillTable::MAX_GROUPS; ++g)
        if (strnlen(SkillTable::groupNames()[size_t(g)].text, SkillTable::GROUP_NAME_LENGTH + 1) >
            size_t(SkillTable::GROUP_NAME_LENGTH))
            std::abort();
    for (int32_t g : SkillTable::groups())
        if (g < 0 || g >= groups) std::abort();
    if (std::strcmp(SkillTable::groupNames()[0].text, SkillTable::DEFAULT_GROUP_NAME) != 0) std::abort();
    if (EncodeSkillGroups().size() != SkillGroupsFileSize(groups)) std::abort();
}

void checkNames() {
    const int count = SkillTable::count();
    if (count < 0 || count > SkillTable::FILE_SKILL_COUNT) std::abort();
    int named = 0;
    for (int i = 0; i < SkillTable::SKILL_COUNT; ++i) {
        const size_t length = strnlen(SkillTable::names()[size_t(i)].text, SkillTable::NAME_LENGTH + 1);
        if (length > size_t(SkillTable::NAME_LENGTH)) std::abort();
        if (length > 0 && i >= count) std::abort();
        named += length > 0;
    }
    if (SkillTable::sortedCount() != named) std::abort();
    for (int i = 0; i < named; ++i) {
        const uint8_t n = SkillTable::sorted()[size_t(i)];
        if (n >= count || SkillTable::names()[n].text[0] == '\0') std::abort();
        if (i > 0 && std::strcmp(SkillTable::names()[SkillTable::sorted()[size_t(i - 1)]].text,
                                 SkillTable::names()[n].text) > 0)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (g_setup == nullptr) {
        g_setup = new Setup;
        std::atexit([] { delete g_setup; });
    }
    ReadSkillGroups(bytes, size);
    checkGroups();
    // A file written from what was read reads back the same.
    const std::string again = EncodeSkillGroups();
    if (!ReadSkillGroups(reinterpret_cast<const uint8_t*>(again.data()), again.size())) std::abort();
    if (EncodeSkillGroups() != again) std::abort();

    if (size < 1) return 0;
    const size_t split = std::min<size_t>(size - 1, size_t(bytes[0]) * 12);
    CDHDCache::ServeFileFromMemory(DATAFILE_SKILLSIDX, bytes + 1, long(split));
    CDHDCache::ServeFileFromMemory(DATAFILE_SKILLS, bytes + 1 + split, long(size - 1 - split));
    LoadSkillNames();
    checkNames();
    CDHDCache::ServeFileFromMemory(DATAFILE_SKILLSIDX, nullptr, 0);
    CDHDCache::ServeFileFromMemory(DATAFILE_SKILLS, nullptr, 0);
    return 0;
}
