// Numbered messages are looked up for tooltips, overhead text and the journal, possibly every
// frame; a cliloc section holds tens of thousands of strings and is read once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/FileManager.h"
#include "app/KVReport.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "src/LanguageManager.h"
#include "src/LanguageSection.h"
#include "support/LanguageFileWriter.h"
#include "support/TempDir.h"

namespace {

// Each string carries its own index and the section name, so string 7 of "chat" reads "Message
// number 7 of the section chat". The result is the file image as bytes, used both for files on
// disk and for loading straight from memory.
std::string numberedSection(const std::string& name, int count) {
    kvtest::LanguageSectionContent content;
    content.name = name;
    content.strings.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string text = "Message number " + std::to_string(i) + " of the section " + name;
        content.strings.emplace_back(text.begin(), text.end());
    }
    return kvtest::writeLanguageSection(content);
}

// An installation with the pre-loaded sections and two cliloc files, the manager started.
class Installation {
public:
    // The install path is set before FileManager starts, and all the section files are on disk
    // before LanguageManager starts.
    Installation() {
        kvp::start("headless");
        KVReport::startup();
        kvp::settings::setString(FileManager::INSTALL_KEY, "ExePath", process.file("kvclient"));
        FileManager::startup();
        for (const char* name : {"intro", "gt_0000", "gt_1010", "gt_2000", "gt_2310", "gt_2400", "gt_5000", "gt_5400",
                                 "skilname", "chat", "options"})
            kvtest::writeFile(process.file(std::string(name) + ".enu"), numberedSection(name, 50));
        kvtest::writeFile(process.file("cliloc-1.enu"), numberedSection("cliloc-1", 1000));
        kvtest::writeFile(process.file("cliloc00.enu"), numberedSection("cliloc00", 1000));
        LanguageManager::startup();
    }
    // The managers go down in the reverse order of their start, the platform last.
    ~Installation() {
        LanguageManager::shutdown();
        FileManager::shutdown();
        KVReport::stop();
        kvp::stop();
    }

private:
    // As a member it is constructed before the constructor's body and destroyed after the
    // destructor's, so it outlasts the managers that use its files.
    kvtest::IsolatedProcess process;
};

void BM_GetTextByIdCached(benchmark::State& state) {
    Installation install;
    // One lookup in each number range before the loop keeps first-use loading out of the timing.
    LanguageManager::getTextById(500000);
    LanguageManager::getTextById(1000000);
    int i = 0;
    for (auto _ : state) {
        // Odd passes ask in the upper range and even ones in the lower: i = 0, 1, 2 give 500000,
        // 1000001, 500002. The offset stays below 1000, the string count of each cliloc file.
        const int number = (i & 1) ? 1000000 + (i % 1000) : 500000 + (i % 1000);
        benchmark::DoNotOptimize(LanguageManager::getTextById(number));
        ++i;
    }
}
BENCHMARK(BM_GetTextByIdCached);

void BM_FormatTextTwoArguments(benchmark::State& state) {
    Installation install;
    const std::u16string format = u"~1_NAME~ gives you ~2_ITEM~ for your trouble.";
    for (auto _ : state) {
        // The text is made again on each pass, so formatText always meets unfilled placeholders;
        // making it is part of the measured time.
        CUnicodeString text(format.c_str());
        // The tab separates the arguments: "Bob" is for ~1_NAME~ and "a fine sword" for ~2_ITEM~.
        LanguageManager::formatText(text, u"Bob\ta fine sword", 500123);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatTextTwoArguments);

void BM_LoadSection(benchmark::State& state) {
    const std::string bytes = numberedSection("cliloc-1", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new section per pass makes each load start from empty; its destruction is timed too.
        LanguageSection section;
        benchmark::DoNotOptimize(section.loadFromMemory(bytes.data(), bytes.size(), "cliloc-1.enu"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadSection)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
