// Test harness of the interpreter: runs handlers of one script without a project.
//
// A ScriptKit starts the interpreter's state (empty script, empty slot, cache, level stack, globals)
// and takes it down again. `load` gives it the script text; each `call` then builds a message path of
// two slots (the script at the loaded level and owner text, and the level-7 slot of the empty script),
// lexes the message text, sends it with the kit's own variable table as the caller's, and releases the
// path. A command call answers the send's result and leaves the text of "the result"; a function call
// ("f(1, 2)") also gives its value. Variables of the caller and globals read back as text.
//
//   ScriptKit kit;
//   kit.load("on add a, b\r  return a + b\rend add\r");
//   EXPECT_EQ(kit.callfunction("add(1, 2)", &value), 0);
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"

#include <cstdint>
#include <string>
#include <string_view>

class ScriptKit {
  public:
    ScriptKit();
    ~ScriptKit();
    ScriptKit(const ScriptKit&) = delete;
    ScriptKit& operator=(const ScriptKit&) = delete;

    // The script the path's object slot is made from (the text with the 24-byte trailer appended).
    void load(std::string_view text, int32_t level = 3, std::string_view owner = "card id 1");
    // A command message ("name arg, arg"): the send's answer.
    int16_t call(std::string_view message);
    // A function call ("name(arg, arg)"): the send's answer, and the value as text.
    int16_t callfunction(std::string_view call, std::string* value);
    // The text of "the result".
    std::string result() const;
    // A caller variable's or a global's value as text; "<none>" when there is no such variable.
    std::string var(std::string_view name) const;
    std::string global(std::string_view name) const;
    void setvar(std::string_view name, std::string_view value);
    // The path of the send in progress (null between calls), and the script handle loaded.
    HierPath* path() const { return path_; }
    Handle script() const { return script_; }
    Handle callervars() const { return vars_; }

    // A new script handle: the text and a 24-byte trailer; the caller disposes it.
    static Handle makescript(std::string_view text);
    // A handle of the bytes; the caller disposes it.
    static Handle maketext(std::string_view text);

  private:
    int16_t send(std::string_view message, bool function, std::string* value);

    Handle script_{};
    Handle owner_{};
    int32_t level_ = 3;
    Handle vars_{};
    HierPath* path_ = nullptr;
};

// The text of a variable table's record by name ("<none>" when absent).
std::string vartext(Handle table, std::string_view name);

namespace scriptkit {

// An atom naming a variable, its text held in s (as the variable readers take one).
Atom nameatom(std::string_view name, Str255 s);
// A cell's value converted to text ("" when it does not convert); the cell is left as it was.
std::string celltext(fred* cell);
}  // namespace scriptkit
