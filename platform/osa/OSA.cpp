// Scripting components (see OSA.h): the registry and the JavaScript component.
#include "platform/osa/OSA.h"
#include "platform/osa/LayerState.h"

#include <duktape.h>
#include <strings.h>

#include <fstream>
#include <memory>
#include <sstream>

constinit PlatOsaState platosa;

namespace {

using RunProc = int16_t (*)(const std::string& source, const std::string* handler,
                            const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                            std::string* message);

// ---- JavaScript ----
// Each script runs in a heap of its own, so scripts share no state. The answer is the value of the
// script's last statement (or the handler's return value) as text; undefined and null are no answer.

struct HeapDeleter {
    void operator()(duk_context* ctx) const { duk_destroy_heap(ctx); }
};

void pushargument(duk_context* ctx, const OSAArgument& a) {
    switch (a.kind) {
    case osaInteger:
        duk_push_int(ctx, a.integer);
        break;
    case osaDouble:
        duk_push_number(ctx, a.real);
        break;
    case osaBoolean:
        duk_push_boolean(ctx, a.boolean);
        break;
    case osaString:
        duk_push_lstring(ctx, a.text.data(), a.text.size());
        break;
    }
}

int16_t failed(duk_context* ctx, std::string* message) {
    if (message) *message = duk_safe_to_string(ctx, -1);
    return kOSAScriptError;
}

int16_t runjavascript(const std::string& source, const std::string* handler,
                      const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                      std::string* message) {
    std::unique_ptr<duk_context, HeapDeleter> heap(duk_create_heap_default());
    duk_context* ctx = heap.get();
    if (!ctx) return kOSAScriptError;
    duk_push_lstring(ctx, source.data(), source.size());
    duk_push_string(ctx, "script");
    if (duk_pcompile(ctx, 0) != 0 || duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) return failed(ctx, message);
    if (handler) {
        duk_pop(ctx);
        if (!duk_get_global_lstring(ctx, handler->data(), handler->size()) || !duk_is_callable(ctx, -1)) {
            if (message) *message = "No handler " + *handler + " in the script.";
            return kOSAScriptError;
        }
        for (const OSAArgument& a : arguments) pushargument(ctx, a);
        if (duk_pcall(ctx, duk_idx_t(arguments.size())) != DUK_EXEC_SUCCESS) return failed(ctx, message);
    }
    *answered = !duk_is_undefined(ctx, -1) && !duk_is_null(ctx, -1);
    if (*answered) {
        duk_size_t n = 0;
        const char* text = duk_safe_to_lstring(ctx, -1, &n);
        answer->assign(text, n);
    }
    return 0;
}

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

// The error on the top of the stack, kept in the instance as its last error.
OSAError keeperror(duk_context* ctx, const std::string& source, OSAInstanceState* in) {
    int32_t line = 0;
    if (duk_is_object(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "lineNumber");
        line = duk_get_int(ctx, -1);
        duk_pop(ctx);
    }
    in->errormessage = duk_safe_to_string(ctx, -1);
    in->errorstart = in->errorend = 0;
    if (line > 0) linerange(source, line, &in->errorstart, &in->errorend);
    return kOSAErrScript;
}

OSAError compilejavascript(const std::string& source, OSAInstanceState* in) {
    std::unique_ptr<duk_context, HeapDeleter> heap(duk_create_heap_default());
    duk_context* ctx = heap.get();
    if (!ctx) return kOSAErrSystem;
    duk_push_lstring(ctx, source.data(), source.size());
    duk_push_string(ctx, "script");
    if (duk_pcompile(ctx, 0) != 0) return keeperror(ctx, source, in);
    return 0;
}

// Runs the source; *answered false when it gave nothing back.
OSAError executejavascript(const std::string& source, OSAInstanceState* in, OSAHeld* value, bool* answered) {
    std::unique_ptr<duk_context, HeapDeleter> heap(duk_create_heap_default());
    duk_context* ctx = heap.get();
    if (!ctx) return kOSAErrSystem;
    duk_push_lstring(ctx, source.data(), source.size());
    duk_push_string(ctx, "script");
    if (duk_pcompile(ctx, 0) != 0 || duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) return keeperror(ctx, source, in);
    *answered = !duk_is_undefined(ctx, -1) && !duk_is_null(ctx, -1);
    if (!*answered) return 0;
    value->isscript = false;
    // A text shows in quotes as source; the test comes first, as the conversion below makes every
    // value a text in place.
    const bool istext = duk_is_string(ctx, -1);
    if (istext) {
        duk_dup(ctx, -1);
        value->quoted = duk_json_encode(ctx, -1);
        duk_pop(ctx);
    }
    duk_size_t n = 0;
    const char* text = duk_safe_to_lstring(ctx, -1, &n);
    value->human.assign(text, n);
    if (!istext) value->quoted = value->human;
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
                    std::string* message) {
    answer->clear();
    *answered = false;
    for (const Component& c : kComponents)
        if (strcasecmp(c.name, language.c_str()) == 0)
            return c.run(source, handler, arguments, answer, answered, message);
    if (message) *message = "No scripting component for " + language + ".";
    return kOSANoLanguage;
}

int16_t OSADoScriptFile(const std::string& language, const std::string& path, const std::string* handler,
                        const std::vector<OSAArgument>& arguments, std::string* answer, bool* answered,
                        std::string* message) {
    answer->clear();
    *answered = false;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (message) *message = "The script file " + path + " could not be read.";
        return kOSANoFile;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return OSADoScript(language, text.str(), handler, arguments, answer, answered, message);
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

OSAError OSAExecute(ComponentInstance ci, OSAID script, OSAID* result) {
    OSAInstanceState* in = instance(ci);
    if (!in) return kOSAErrBadInstance;
    const OSAHeld* s = held(in, script);
    if (!s || !s->isscript) return kOSAErrInvalidID;
    OSAHeld value;
    bool answered = false;
    const std::string source = s->source;
    if (OSAError err = executejavascript(source, in, &value, &answered)) return err;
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
