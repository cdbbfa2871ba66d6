// The process layer's state: one record, `platprocess`, valid when default-constructed.
#pragma once
#include <mutex>

struct PlatProcessState {
    std::once_flag sigpipeignored;  // IgnoreSigpipe has set SIGPIPE to be ignored
};
extern constinit PlatProcessState platprocess;
