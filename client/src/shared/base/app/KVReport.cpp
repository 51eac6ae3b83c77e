#include "app/KVReport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/CodePage.h"
#include "app/ExitList.h"
#include "app/MonochromeMonitor.h"
#include "platform/Files.h"
#include "platform/InstanceMark.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace {

enum Level : unsigned char { LevelFatal = 0x3F, LevelError = 0x1F, LevelNormal = 0x15 };

constexpr size_t kEntrySize = 2048;

struct ReportState {
    bool started = false;
    bool stopped = false;
    bool errataOpened = false;
    int instanceCount = 0;
    FILE* file = nullptr;
    char fileName[64] = {0};
    char entry[kEntrySize] = {0};
    unsigned char level = LevelNormal;
    std::unique_ptr<kvp::InstanceMark> runningMark;  // held for the life of the process
    KVReport::FatalHook fatalHook = nullptr;
};

// Reports come from the main thread, the cursor timer and the movie threads; one lock keeps
// their entries whole. It is recursive because starting the log reports through itself.
std::recursive_mutex& reportLock() {
    static std::recursive_mutex lock;
    return lock;
}

ReportState& state() {
    static ReportState s;
    return s;
}

void openFile(ReportState& s, bool errata) {
    std::snprintf(s.fileName, sizeof s.fileName, errata ? "KVErrata%d.log" : "KVReport%d.log", s.instanceCount);
    s.file = kvp::files::openStream(s.fileName, "w");
    if (s.file)
        KVReport::message("KVReport: created file '%s' for writing.\n", s.fileName);
    else
        KVReport::warning("KVReport: cannot open file '%s' for writing.\n", s.fileName);
}

void writeEntry(ReportState& s, const char* caption) {
    if (!s.file)
        return;
    std::fputs(caption, s.file);
    std::fputs(s.entry, s.file);
    std::fflush(s.file);
}

void reportAt(unsigned char level, const char* caption, const char* format, va_list args) KV_PRINTF_FORMAT(3, 0);
void reportAt(unsigned char level, const char* caption, const char* format, va_list args) {
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    state().level = level;
    KVReport::outputText(caption, format, args);
}

// What a fatal report does once it has been written and shown.
void endAfterFatal(const char* text) {
    ReportState& s = state();
    KVReport::FatalHook hook;
    {
        std::lock_guard<std::recursive_mutex> guard(reportLock());
        hook = s.fatalHook;
    }
    if (hook) {
        hook(text);
        return;
    }
    {
        // The log is touched only under the lock: another thread may be stopping it.
        std::lock_guard<std::recursive_mutex> guard(reportLock());
        if (s.file)
            std::fflush(s.file);
        if (!ExitList::running() && !kvp::onMainThread()) {
            // exit() from a second thread would run the shutdowns under the main thread's
            // feet; the process ends here, still holding the lock.
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    if (ExitList::running()) {
        // Already inside the exit-time shutdowns: let them finish; the list ends the process
        // with a failure code afterwards.
        ExitList::markFailed();
        return;
    }
    std::exit(1);
}

}  // namespace

namespace KVReport {

void startup() {
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    ReportState& s = state();
    if (s.started && !s.stopped) {
        warning("KVReport::start: already started!\n");
    } else if (s.started && s.stopped) {
        if (!s.errataOpened) {
            s.errataOpened = true;
            char name[64];
            std::snprintf(name, sizeof name, "KVErrata%d.log", s.instanceCount);
            warning("KVReport::start: already started & stopped! look in file '%s' for further information.\n", name);
            openFile(s, true);
        }
    } else if (!s.started && s.stopped) {
        fatal("KVReport::start: !started && stopped => freak occurance!\n");
    } else {
        s.started = true;
        // The numbered mark counts the copies that run now: the first copy is 0, a copy
        // started while two others run is 2, and a freed number is taken again.
        s.runningMark = kvp::acquireNumberedMark("KVReport::startup");
        if (s.runningMark) {
            s.instanceCount = s.runningMark->number();
        } else {
            s.instanceCount = 0;
            kvp::backend().messageBoxes().show("Cannot CreateMutex.", "KVReport::startup:", kvp::BoxButtons::Ok,
                                               kvp::BoxIcon::Error);
        }
        openFile(s, false);
        message("KVReport: starting up...\n");
    }
    MonochromeMonitor::initialise();
    message("KVReport: started.\n");
}

void stop() {
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    ReportState& s = state();
    if (!s.started) {
        warning("KVReport::stop: not started!\n");
        return;
    }
    if (s.stopped) {
        warning("KVReport::stop: already stopped!\n");
        return;
    }
    message("KVReport: stopping...\n");
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.stopped = true;
}

void outputText(const char* caption, const char* format, va_list args) {
    if (!caption && !format)
        return;
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    ReportState& s = state();
    const unsigned char level = s.level;
    if (format)
        std::vsnprintf(s.entry, kEntrySize, format, args);
    else
        s.entry[0] = '\0';
    if (!caption)
        caption = "";

    if (!s.started || (s.stopped && !s.errataOpened)) {
        // Starting reports through this function and overwrites the entry: keep ours.
        char saved[kEntrySize];
        std::snprintf(saved, sizeof saved, "%s", s.entry);
        startup();
        warning("KVReport::outputText: had to call 'start'\n");
        std::snprintf(s.entry, kEntrySize, "%s", saved);
        s.level = level;
    }
    writeEntry(s, caption);
    if (level == LevelFatal) {
        char text[kEntrySize];
        std::snprintf(text, sizeof text, "%s", s.entry);
        kvp::backend().messageBoxes().show(CodePage::ToUtf8(text), CodePage::ToUtf8(caption), kvp::BoxButtons::Ok,
                                           kvp::BoxIcon::Error);
    }
}

#define KV_REPORT_BODY(level, caption)        \
    va_list args;                             \
    va_start(args, format);                   \
    reportAt(level, caption, format, args);   \
    va_end(args)

void fatal(const char* format, ...) {
    char text[kEntrySize];
    {
        std::lock_guard<std::recursive_mutex> guard(reportLock());
        KV_REPORT_BODY(LevelFatal, "KVReport::fatal: ");
        std::snprintf(text, sizeof text, "%s", state().entry);
    }
    endAfterFatal(text);
}

void error(const char* format, ...) { KV_REPORT_BODY(LevelError, "KVReport::error: "); }
void warning(const char* format, ...) { KV_REPORT_BODY(LevelNormal, "KVReport::warning: "); }
void message(const char* format, ...) { KV_REPORT_BODY(LevelNormal, "KVReport::message: "); }
void print(const char* format, ...) { KV_REPORT_BODY(LevelNormal, ""); }

#undef KV_REPORT_BODY

int getInstanceCount() {
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    return state().instanceCount;
}

const char* currentFileName() {
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    return state().file ? state().fileName : "";
}

void setFatalHook(FatalHook hook) {
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    state().fatalHook = hook;
}

void resetForTest() {
    std::lock_guard<std::recursive_mutex> guard(reportLock());
    ReportState& s = state();
    if (s.file)
        std::fclose(s.file);
    const FatalHook hook = s.fatalHook;
    s = ReportState{};
    s.fatalHook = hook;
}

}  // namespace KVReport
