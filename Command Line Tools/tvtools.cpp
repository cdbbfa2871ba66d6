// tvget's and tvdo's common part (see tvtools.h).
#include "Command Line Tools/tvtools.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kTvpsnMax = 255;
constexpr AEEventClass kClassMisc = FourCC("misc");
constexpr AEEventID kIdEval = FourCC("eval");

std::string joined(int argc, const char* const* argv, bool quote) {
    std::string text;
    for (int i = 1; i < argc; i++) {
        if (i > 1) text += ' ';
        const bool wrap = quote && std::strchr(argv[i], ' ');
        if (wrap) text += '"';
        text += argv[i];
        if (wrap) text += '"';
    }
    return text;
}

}  // namespace

bool tvtarget(const char* tvpsn, std::string* busname) {
    if (!tvpsn || std::strlen(tvpsn) + 1 > kTvpsnMax) return false;
    unsigned high = 0, low = 0;
    if (std::sscanf(tvpsn, "%X:%X", &high, &low) != 2) return false;
    *busname = kAEBusNamePrefix + std::to_string(low);
    return true;
}

std::string tvgettext(int argc, const char* const* argv) {
    return joined(argc, argv, false);
}

std::string tvdotext(int argc, const char* const* argv) {
    return joined(argc, argv, true);
}

std::string tvgetoutput(const AppleEvent& reply) {
    const AEDesc* d = AEGetParamDesc(&reply.params, keyDirectObject);
    if (!d || d->descriptorType == typeNull) return {};
    std::string out, text;
    if (d->descriptorType == typeAEList) {
        bool first = true;
        for (const AEDesc& item : d->items) {
            if (AECoerceToUTF8(&item, &text) != 0) continue;
            if (!first) out += '\r';
            out += text;
            first = false;
        }
    } else if (AECoerceToUTF8(d, &text) == 0) {
        out = text;
    }
    return out;
}

bool tvsend(AEEventID id, const std::string& text, std::string* output) {
    std::string busname;
    if (!tvtarget(std::getenv("TVPSN"), &busname)) return false;
    if (AEBusConnect() != 0) return false;
    AppleEvent event, reply;
    event.eventclass = kClassMisc, event.eventid = id;
    // The arguments are the terminal's UTF-8, which the bus carries as it is.
    AEPutParamDesc(&event.params, keyDirectObject,
                   AEUTF8Desc(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // The answer is waited for even when it is not wanted: the runtime has then done the script by the
    // time the tool ends, so the task that ran the tool sees what it did.
    const OSErr err = AESend(busname.c_str(), &event, &reply, kAEDefaultTimeout, nullptr);
    if (!err && output) *output = tvgetoutput(reply);
    AEBusClose();
    return err == 0;
}

int tvmain(AEEventID id, int argc, const char* const* argv) {
    std::string busname;
    if (!tvtarget(std::getenv("TVPSN"), &busname) || argc < 2) return 0;
    const bool get = id == kIdEval;
    // tvdo does not wait for the runtime: the tool ends at once and a child of its own, cut off from
    // the task's terminal and pipes, stays on the bus until the runtime has taken the event. The
    // runtime checks a sender's credentials as it takes an event, which a sender already gone no
    // longer has, so a send without anyone left behind it would be refused.
    if (!get) {
        const pid_t child = fork();
        if (child > 0) {
            close(1);
            return 0;
        }
        if (child == 0) {
            setsid();
            const int null = open("/dev/null", O_RDWR);
            for (int fd = 0; fd <= 2; fd++)
                if (null >= 0) dup2(null, fd);
            if (null > 2) close(null);
        }
    }
    std::string output;
    if (tvsend(id, get ? tvgettext(argc, argv) : tvdotext(argc, argv), &output) && get && !output.empty()) {
        const ssize_t n = write(1, output.data(), output.size());
        (void)n;
    }
    close(1);
    return 0;
}
