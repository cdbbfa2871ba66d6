// Unix tasks run to their end and the relaunch tool, for the bridge bundles that export them (the
// runtime's first bundle, and the editor's, which builds this file too): see unixTasks.h.
#include "Loomwork/unixTasks.h"

#include "Loomwork/SpellText.h"
#include "Loomwork/taskCommon.h"
#include "platform/process/Process.h"

#include <sys/wait.h>

#include <cerrno>

using namespace lwtasks;

extern "C" {

int32_t unixTask(CFStringRef path, const CFStringRef* argv, int32_t argc, const uint8_t* input,
                 int32_t inputlength, uint8_t** output, int32_t* outputlength, uint8_t** error,
                 int32_t* errorlength) {
    if (output) *output = nullptr, *outputlength = 0;
    if (error) *error = nullptr, *errorlength = 0;
    const auto fail = [&](const std::string& text) {
        if (error && (*error = newbytes(text.data(), text.size()))) *errorlength = int32_t(text.size());
        return int32_t(-1);
    };
    ChildProcess child;
    try {
        const std::string program = LWUTF8(path);
        if (!isexecutable(program)) return fail("No executable found at specified path!");
        std::vector<std::string> args = commandline(program, argv, argc);
        std::vector<std::string> env = taskenvironment();
        std::vector<char*> av = pointers(args), ev = pointers(env);
        IgnoreSigpipe();
        if (StartChild(program.c_str(), av.data(), ev.data(), &child) != childStarted)
            return fail("NSInvalidArgumentException: " + std::string(std::strerror(errno)) + " -> " +
                        program);
        // The input is written as the child takes it, in the same rounds that drain both outputs, so
        // neither side waits on a full pipe; a child that does not read all of it ends all the same.
        ChildStreams streams;
        streams.input = input;
        streams.inputleft = input && inputlength > 0 ? size_t(inputlength) : 0;
        std::vector<uint8_t> out, err, ob(kChildReadBlock), eb(kChildReadBlock);
        for (;;) {
            const bool ended = ChildHasEnded(&child);
            size_t on = 0, en = 0;
            ChildRound(&child, &streams, 50, ob.data(), &on, eb.data(), &en);
            out.insert(out.end(), ob.data(), ob.data() + on);
            err.insert(err.end(), eb.data(), eb.data() + en);
            if (ended && on == 0 && en == 0) break;
        }
        EndChild(&child);
        const int32_t status =
            int16_t(WIFSIGNALED(child.status) ? WTERMSIG(child.status) : WEXITSTATUS(child.status));
        if (output && !out.empty() && (*output = newbytes(out.data(), out.size())))
            *outputlength = int32_t(out.size());
        if (error && !err.empty()) {
            const std::string text = macromantext(err);
            if ((*error = newbytes(text.data(), text.size()))) *errorlength = int32_t(text.size());
        }
        return status;
    } catch (...) {
        EndChild(&child);
        if (output && *output) std::free(*output), *output = nullptr, *outputlength = 0;
        if (error && *error) std::free(*error), *error = nullptr, *errorlength = 0;
        return fail("NSMallocException: not enough memory -> " + LWUTF8(path));
    }
}

}  // extern "C"

void startrelaunchtool(const std::vector<std::string>& args) {
    try {
        // The tool waits on its standard input: the writing end stays open here, unwritten, until this
        // process ends.
        int input = -1;
        LaunchDetached(executablefolder() + "/tvrl", args, &input);
    } catch (...) {
    }
}
