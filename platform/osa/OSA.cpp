// Scripting components (see OSA.h): the registry and the JavaScript component.
#include "platform/osa/OSA.h"
#include "platform/osa/LayerState.h"

#include <duktape.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

constinit PlatOsaState platosa;

namespace {

// ---- JavaScript ----
// Each script runs in a heap of its own, so scripts share no state. The answer is the value of the
// script's last statement as text; undefined and null are no answer.

struct HeapDeleter {
    void operator()(duk_context* ctx) const { duk_destroy_heap(ctx); }
};

// What one run of a script gave: its value's texts (for humans, and as source) or its error's message
// and line.
struct RunOutcome {
    int32_t failed = 0;  // 1 when the script did not compile or threw
    int32_t answered = 0;
    int32_t line = 0;
    std::string human, quoted, message;
};

// The error on the top of the stack.
void takeerror(duk_context* ctx, RunOutcome* out) {
    out->failed = 1;
    if (duk_is_object(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "lineNumber");
        out->line = duk_get_int(ctx, -1);
        duk_pop(ctx);
    }
    out->message = duk_safe_to_string(ctx, -1);
}

// Compiles the source and, when `run`, runs it.
void javascript(const std::string& source, bool run, RunOutcome* out) {
    std::unique_ptr<duk_context, HeapDeleter> heap(duk_create_heap_default());
    duk_context* ctx = heap.get();
    if (!ctx) {
        out->failed = 1;
        out->message = "Error: no memory for the script";
        return;
    }
    duk_push_lstring(ctx, source.data(), source.size());
    duk_push_string(ctx, "script");
    if (duk_pcompile(ctx, 0) != 0) return takeerror(ctx, out);
    if (!run) return;
    if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) return takeerror(ctx, out);
    out->answered = !duk_is_undefined(ctx, -1) && !duk_is_null(ctx, -1);
    if (!out->answered) return;
    // A text shows in quotes as source; the test comes first, as the conversion below makes every
    // value a text in place.
    const bool istext = duk_is_string(ctx, -1);
    if (istext) {
        duk_dup(ctx, -1);
        out->quoted = duk_json_encode(ctx, -1);
        duk_pop(ctx);
    }
    duk_size_t n = 0;
    const char* text = duk_safe_to_lstring(ctx, -1, &n);
    out->human.assign(text, n);
    if (!istext) out->quoted = out->human;
}

// ---- runs that can be stopped ----
// The engine has no interrupt of its own, so such a run is made in a child process, which writes
// the outcome into a pipe and ends; the parent reads the pipe, asks the active procedure between
// reads, and kills the child when it answers.

constexpr int kActivePollMs = 50;

void putnumber(std::string* s, int32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s->push_back(char((uint32_t(v) >> shift) & 0xFF));
}

void puttext(std::string* s, const std::string& t) {
    putnumber(s, int32_t(t.size()));
    s->append(t);
}

bool getnumber(const std::string& s, size_t* at, int32_t* v) {
    if (s.size() - *at < 4) return false;
    uint32_t u = 0;
    for (size_t i = 0; i < 4; i++) u = (u << 8) | static_cast<unsigned char>(s[*at + i]);
    *at += 4;
    *v = int32_t(u);
    return true;
}

bool gettext(const std::string& s, size_t* at, std::string* t) {
    int32_t n = 0;
    if (!getnumber(s, at, &n) || n < 0 || s.size() - *at < size_t(n)) return false;
    t->assign(s, *at, size_t(n));
    *at += size_t(n);
    return true;
}

std::string packed(const RunOutcome& o) {
    std::string s;
    putnumber(&s, o.failed);
    putnumber(&s, o.answered);
    putnumber(&s, o.line);
    puttext(&s, o.human);
    puttext(&s, o.quoted);
    puttext(&s, o.message);
    return s;
}

bool unpacked(const std::string& s, RunOutcome* o) {
    size_t at = 0;
    return getnumber(s, &at, &o->failed) && getnumber(s, &at, &o->answered) && getnumber(s, &at, &o->line) &&
           gettext(s, &at, &o->human) && gettext(s, &at, &o->quoted) && gettext(s, &at, &o->message) &&
           at == s.size();
}

// Binds every engine call a run makes (they are bound on first use) before a child is forked, so that
// the child looks nothing up in the dynamic linker, whose lock another thread may hold at the fork.
void bindengine() {
    if (platosa.enginebound) return;
    RunOutcome o;
    javascript("'x'", true, &o);
    javascript("throw new Error('x')", true, &o);
    platosa.enginebound = true;
}

void writeall(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Runs the source; false when the active procedure stopped it.
bool runscript(const std::string& source, OSAActiveProc active, RunOutcome* out) {
    if (!active) {
        javascript(source, true, out);
        return true;
    }
    bindengine();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        javascript(source, true, out);
        return true;
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        javascript(source, true, out);
        return true;
    }
    if (pid == 0) {
        close(fds[0]);
        RunOutcome o;
        javascript(source, true, &o);
        writeall(fds[1], packed(o));
        _exit(0);
    }
    close(fds[1]);
    std::string bytes;
    char buffer[4096];
    bool stopped = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, kActivePollMs);
        if (ready > 0) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n == 0) break;
            if (n > 0) bytes.append(buffer, size_t(n));
            if (n < 0 && errno != EINTR && errno != EAGAIN) break;
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        if (active() != 0) {
            stopped = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) return false;
    if (!unpacked(bytes, out)) {
        *out = RunOutcome{};
        out->failed = 1;
        out->message = "Error: the script ended without an answer";
    }
    return true;
}

// The text of an argument in a failed call's error text.
std::string argumenttext(const OSAArgument& a) {
    switch (a.kind) {
    case osaInteger:
        return std::to_string(a.integer);
    case osaDouble: {
        char s[40];
        std::snprintf(s, sizeof s, "%.15g", a.real);
        return s;
    }
    case osaBoolean:
        return a.boolean ? "1" : "0";
    case osaString:
        break;
    }
    return a.text;
}

// The error text of a failed run: the call's form when arguments were given, else the plain one.
std::string runerror(int32_t number, const std::string& message, const std::string* handler,
                     const std::vector<OSAArgument>& arguments) {
    const std::string n = std::to_string(number);
    if (arguments.empty()) return "Error " + n + " " + message;
    std::string name = handler && !handler->empty() ? *handler : "run";
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string list;
    for (size_t i = 0; i < arguments.size(); i++) list += (i ? ", " : "") + argumenttext(arguments[i]);
    return "Error " + n + " occured in the " + name + "(" + list + ") call: " + message;
}

int16_t runjavascript(const std::string& source, const std::string* handler,
                      const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                      std::string* message, OSAActiveProc active) {
    RunOutcome o;
    if (!runscript(source, active, &o)) return kOSAStopped;
    if (o.failed) {
        if (message) *message = runerror(kOSAErrGeneral, o.message, handler, arguments);
        return kOSAScriptError;
    }
    *answered = o.answered != 0;
    if (*answered) *answer = o.human;
    return 0;
}

using RunProc = int16_t (*)(const std::string& source, const std::string* handler,
                            const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                            std::string* message, OSAActiveProc active);

// ---- JavaScript as a component ----
// A compiled script is its source, checked by compiling it; each run compiles it again in a heap of its
// own. An error's range is the line the error names.

// The character offsets of the start and the end of line `line` (from 1) of the source.
void linerange(const std::string& source, int32_t line, int32_t* start, int32_t* end) {
    int32_t at = 0, n = 1, s = 0;
    for (size_t i = 0; i < source.size(); i++) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte of UTF-8
        if (c == '\n' || c == '\r') {
            if (n == line) break;
            n++;
            s = at + 1;
        }
        at++;
    }
    if (n < line) s = at;
    *start = s;
    *end = at;
}

// A failed outcome kept in the instance as its last error.
OSAError keeperror(const RunOutcome& o, const std::string& source, OSAInstanceState* in) {
    in->errormessage = o.message;
    in->errorstart = in->errorend = 0;
    if (o.line > 0) linerange(source, o.line, &in->errorstart, &in->errorend);
    return kOSAErrScript;
}

OSAError compilejavascript(const std::string& source, OSAInstanceState* in) {
    RunOutcome o;
    javascript(source, false, &o);
    return o.failed ? keeperror(o, source, in) : OSAError(0);
}

// Runs the source; *answered false when it gave nothing back.
OSAError executejavascript(const std::string& source, OSAInstanceState* in, OSAHeld* value, bool* answered,
                           OSAActiveProc active) {
    RunOutcome o;
    if (!runscript(source, active, &o)) return userCanceledErr;
    if (o.failed) return keeperror(o, source, in);
    *answered = o.answered != 0;
    if (!*answered) return 0;
    value->isscript = false;
    value->human = o.human;
    value->quoted = o.quoted;
    return 0;
}

struct Component {
    const char* name;
    OSType subtype;
    RunProc run;
};

constexpr Component kComponents[] = {
    {"JavaScript", kJavaScriptSubtype, runjavascript},
};
constexpr int32_t kComponentCount = int32_t(sizeof kComponents / sizeof kComponents[0]);

constexpr OSType kStorageMark = FourCC("osas");
constexpr size_t kTrailerSize = 12;

void put32(std::string* s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s->push_back(char((v >> shift) & 0xFF));
}

uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; i++) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

std::vector<OSAInstanceState>& instances() {
    return platosa.instances.get();
}

// The open instance, or null.
OSAInstanceState* instance(ComponentInstance ci) {
    std::vector<OSAInstanceState>& all = instances();
    if (ci == 0 || ci > all.size() || all[ci - 1].component == 0) return nullptr;
    return &all[ci - 1];
}

OSAHeld* held(OSAInstanceState* in, OSAID id) {
    const auto found = in->held.find(id);
    return found == in->held.end() ? nullptr : &found->second;
}

OSAID hold(OSAInstanceState* in, OSAHeld item) {
    const OSAID id = in->nextid++;
    in->held.emplace(id, std::move(item));
    return id;
}

}  // namespace

std::vector<std::string> OSAAvailableLanguages() {
    std::vector<std::string> names;
    for (const Component& c : kComponents) names.push_back(c.name);
    return names;
}

int16_t OSADoScript(const std::string& language, const std::string& source, const std::string* handler,
                    const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                    std::string* message, OSAActiveProc active) {
    answer->clear();
    *answered = false;
    for (const Component& c : kComponents)
        if (strcasecmp(c.name, language.c_str()) == 0)
            return c.run(source, handler, arguments, answer, answered, message, active);
    return kOSANoLanguage;  // no text: the caller names the missing language's error
}

int16_t OSADoScriptFile(const std::string& language, const std::string& path, const std::string* handler,
                        const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                        std::string* message, OSAActiveProc active) {
    answer->clear();
    *answered = false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (message)
            *message = "Error " + std::to_string(kOSAErrNoFile) + " loading script file: The file " + path +
                       " could not be read.";
        return kOSANoFile;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return OSADoScript(language, text.str(), handler, arguments, answer, answered, message, active);
}

int32_t FindNextOSAComponent(int32_t previous, OSType subtype) {
    for (int32_t i = previous < 0 ? 0 : previous; i < kComponentCount; i++)
        if (subtype == 0 || kComponents[i].subtype == subtype) return i + 1;
    return 0;
}

OSAError GetOSAComponentInfo(int32_t component, OSType* subtype, std::string* name) {
    if (component < 1 || component > kComponentCount) return kOSAErrComponentUnavailable;
    *subtype = kComponents[component - 1].subtype;
    *name = kComponents[component - 1].name;
    return 0;
}

ComponentInstance OpenOSAComponent(int32_t component) {
    if (component < 1 || component > kComponentCount) return 0;
    std::vector<OSAInstanceState>& all = instances();
    all.emplace_back();
    all.back().component = component;
    return ComponentInstance(all.size());
}

OSAError CloseOSAComponent(ComponentInstance ci) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    *in = OSAInstanceState{};
    return 0;
}

OSAError OSACompile(ComponentInstance ci, const std::string& source, OSAID* script) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    if (OSAError err = compilejavascript(source, in)) return err;
    OSAHeld item;
    item.source = source;
    *script = hold(in, std::move(item));
    return 0;
}

OSAError OSAExecute(ComponentInstance ci, OSAID script, OSAID* result, OSAActiveProc active) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    const OSAHeld* s = held(in, script);
    if (!s || !s->isscript) return kOSAErrInvalidID;
    OSAHeld value;
    bool answered = false;
    const std::string source = s->source;
    if (OSAError err = executejavascript(source, in, &value, &answered, active)) return err;
    *result = answered ? hold(in, std::move(value)) : 0;
    return 0;
}

OSAError OSADisplay(ComponentInstance ci, OSAID value, bool forhumans, std::string* text) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    text->clear();
    if (value == 0) return 0;  // no result shows as nothing
    const OSAHeld* v = held(in, value);
    if (!v) return kOSAErrInvalidID;
    if (v->isscript) return kOSAErrCantCoerce;
    *text = forhumans ? v->human : v->quoted;
    return 0;
}

OSAError OSAScriptErrorMessage(ComponentInstance ci, std::string* message) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    *message = in->errormessage;
    return 0;
}

OSAError OSAScriptErrorRange(ComponentInstance ci, int32_t* start, int32_t* end) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    *start = in->errorstart;
    *end = in->errorend;
    return 0;
}

OSAError OSAStore(ComponentInstance ci, OSAID script, std::string* data) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    const OSAHeld* s = held(in, script);
    if (!s || !s->isscript) return kOSAErrInvalidID;
    *data = s->source;
    put32(data, kComponents[in->component - 1].subtype);
    put32(data, uint32_t(s->source.size()));
    put32(data, kStorageMark);
    return 0;
}

OSAError OSAGetStorageType(const std::string& data, OSType* type) {
    if (data.size() < kTrailerSize) return kOSAErrBadStorage;
    const size_t at = data.size() - kTrailerSize;
    if (get32(data, at + 8) != kStorageMark || get32(data, at + 4) != at) return kOSAErrBadStorage;
    *type = get32(data, at);
    return 0;
}

OSAError OSALoad(ComponentInstance ci, const std::string& data, OSAID* script) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    OSType type = 0;
    if (OSAError err = OSAGetStorageType(data, &type)) return err;
    // Data stored by another component (AppleScript's among them) needs that component.
    if (type != kComponents[in->component - 1].subtype) return kOSAErrComponentUnavailable;
    OSAHeld item;
    item.source = data.substr(0, data.size() - kTrailerSize);
    *script = hold(in, std::move(item));
    return 0;
}

OSAError OSAGetSource(ComponentInstance ci, OSAID script, std::string* source) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    const OSAHeld* s = held(in, script);
    if (!s) return kOSAErrInvalidID;
    *source = s->isscript ? s->source : s->quoted;
    return 0;
}

OSAError OSADispose(ComponentInstance ci, OSAID id) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    if (id != 0) in->held.erase(id);
    return 0;
}
