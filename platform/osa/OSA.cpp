// Scripting components (see OSA.h): the registry and the JavaScript component.
#include "platform/osa/OSA.h"

#include <duktape.h>
#include <strings.h>

#include <fstream>
#include <memory>
#include <sstream>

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

struct Component {
    const char* name;
    RunProc run;
};

constexpr Component kComponents[] = {
    {"JavaScript", runjavascript},
};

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
