// The shell-command text tool (see wescriptMP_shell.h).
#include "editor/wescript/wescriptMP_shell.h"

#include "platform/process/Process.h"
#include "platform/text/TextEncoding.h"
#include "platform/time/Timing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace pellamy {

namespace {

constexpr int32_t kRoundMs = 20;

std::string convert(TextEncoding from, TextEncoding to, const std::string& s) {
    return TextConvert(from, to, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

bool runshellcommand(const std::string& typed, const std::string& text, std::string* output,
                     int32_t limitms) {
    output->clear();
    size_t k = typed.find_first_not_of(' ');
    if (k == std::string::npos) return false;
    const bool filter = typed[k] == '|';
    if (filter) {
        k = typed.find_first_not_of(' ', k + 1);
        if (k == std::string::npos) return false;
    }
    const std::string command = convert(kTextEncodingMacRoman, kTextEncodingUTF8, typed.substr(k));
    std::string input;
    if (filter) {
        input = text;
        std::replace(input.begin(), input.end(), '\r', '\n');
        input = convert(kTextEncodingMacRoman, kTextEncodingUTF8, input);
    }

    IgnoreSigpipe();
    std::string sh = "sh", c = "-c", body = command;
    char* argv[] = {sh.data(), c.data(), body.data(), nullptr};
    ChildProcess child;
    if (StartChild("/bin/sh", argv, environ, &child) != childStarted) return false;
    ChildStreams streams;
    streams.input = reinterpret_cast<const uint8_t*>(input.data());
    streams.inputleft = input.size();
    std::vector<uint8_t> out(kChildReadBlock), err(kChildReadBlock);
    std::string utf8;
    const uint64_t deadline = uint64_t(TickCount()) * 1000 / 60 + uint64_t(limitms);
    bool timedout = false;
    // Both ways in one loop until standard output and error have ended; the child's input is closed by
    // the round once it is all written (a command that reads nothing leaves it closed at once).
    if (!filter) streams.inputleft = 0;
    while (!(streams.outputended && streams.errorended)) {
        size_t outcount = 0, errcount = 0;
        ChildRound(&child, &streams, kRoundMs, out.data(), &outcount, err.data(), &errcount);
        utf8.append(reinterpret_cast<const char*>(out.data()), outcount);
        if (uint64_t(TickCount()) * 1000 / 60 > deadline) {
            timedout = true;
            break;
        }
    }
    // Output ended: the child is ending; wait for it so that its status is its own, not the kill's.
    while (!timedout && !ChildHasEnded(&child)) {
        size_t outcount = 0, errcount = 0;
        ChildRound(&child, &streams, kRoundMs, out.data(), &outcount, err.data(), &errcount);
        if (uint64_t(TickCount()) * 1000 / 60 > deadline) timedout = true;
    }
    EndChild(&child);
    const bool ok = !timedout && child.reaped && WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0;
    if (!ok) return false;
    std::string mac = convert(kTextEncodingUTF8, kTextEncodingMacRoman, utf8);
    std::replace(mac.begin(), mac.end(), '\n', '\r');
    *output = std::move(mac);
    return true;
}

}  // namespace pellamy
