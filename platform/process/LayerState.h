// The process layer's state: one record, `platprocess`, valid when default-constructed.
#pragma once
#include "platform/process/SystemLog.h"

#include <atomic>
#include <mutex>

struct PlatProcessState {
    std::once_flag sigpipeignored;                // IgnoreSigpipe has set SIGPIPE to be ignored
    std::atomic<SystemLogSink> logsink{nullptr};  // the tests' sink of the system log's lines (SystemLog.h)
};
extern constinit PlatProcessState platprocess;
