// The system log (see SystemLog.h).
#include "platform/process/SystemLog.h"

#include "platform/process/LayerState.h"

#include <syslog.h>

// Sends each line to the sink held in platprocess.logsink, or to syslog when that is null; the
// pointer is loaded and stored atomically, so one thread may change it while others write.
static_assert(kSystemLogNotice == LOG_NOTICE && kSystemLogDebug == LOG_DEBUG);

void WriteSystemLog(int16_t priority, const char* line) {
    if (const SystemLogSink sink = platprocess.logsink.load(std::memory_order_acquire))
        sink(priority, line);
    else
        syslog(priority, "%s", line);
}

void SetSystemLogSink(SystemLogSink sink) {
    platprocess.logsink.store(sink, std::memory_order_release);
}
