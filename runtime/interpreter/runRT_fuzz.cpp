// libFuzzer target for the lexer, the structure linking and the executor together: any bytes as the
// body of a handler, lexed, linked and run with the control structures and stand-in commands, answer
// with the queues and the try depth back where they were.
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 18) return 0;
    static ControlKit* ck = new ControlKit();  // one harness for the run, as a session has one
    std::string value;
    ck->runbody(std::string(reinterpret_cast<const char*>(data), size), &value);
    if (mainglobals.interpreter.repeatdepth != -1 || mainglobals.interpreter.switchdepth != -1 ||
        interpreterown().trydepth != 0)
        std::abort();
    mainglobals.interpreter.erroroffset = -1;
    return 0;
}
