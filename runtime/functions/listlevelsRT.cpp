// scriptHierarchy and the list builders: the message path as text, the global variables' names and the
// texts of a length-prefixed list.
#include "runtime/functions/funRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/secureRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// One form of the listing: the line end, the separator line and the menu item marks.
struct ListForm {
    char lineend;
    const char* separator;
    bool menu;
};
// In menu item text "(" disables an item, and "<B", "<U" and "<I" make it bold, underlined and
// italic, so "(-" is a disabled dividing line. The plain form carries none of these marks.
constexpr ListForm kPlainForm{'\r', "-", false};
constexpr ListForm kMenuForm{'\n', "(-", true};

// Evaluates one argument at *a as true or false; *a moves behind it.
int16_t flagargument(HierSlot* context, Atom** a, const uint8_t* text, Handle vars, int16_t* flag) {
    // When the evaluation fails *a stays where it was. When only the conversion fails the cell is
    // still disposed of and *a has moved.
    fred v{};
    int32_t used = 0;
    if (int16_t err = expression(context, *a, text, vars, &used, &v)) return err;
    const int16_t err = fredtobool(&v, flag);
    disposfred(&v);
    *a += used;
    return err;
}

bool isinserted(const HierSlot* s) {
    return s->origin != nullptr;
}

// The names of one handler chain, decorated for the form, in chain order.
void chainnames(const HierSlot* s, int32_t chain, bool functions, const ListForm& form,
                std::vector<std::string>* names) {
    // A slot without live atoms counts as having none, so the walk below does not start.
    const int32_t n = HandleIsLive(s->atoms) ? int32_t(GetHandleSize(s->atoms) / Size(sizeof(Atom))) : 0;
    // A chain is a list of indexes into the atoms, and 0 ends it.
    while (chain > 0 && chain < n) {
        const Atom* name = s->atomptr + chain;
        const uint8_t* p = nullptr;
        int32_t len = 0;
        atomchars(name, s->text, &p, &len);
        std::string entry;
        if (functions && form.menu) entry = "<I";
        if (p && len > 0) entry.append(reinterpret_cast<const char*>(p), size_t(len));
        if (functions && !form.menu) entry += "()";
        names->push_back(std::move(entry));
        const int32_t next = name->link;
        // Links must lead forward. From 4 to 9 the walk goes on; a link of 0, to itself or
        // backwards ends it, so a circular chain cannot hang the loop.
        if (next <= chain) break;
        chain = next;
    }
}

// Sorts pointers into the strings of `names`, which must not change until the texts are appended.
// The strings themselves stay in chain order.
void appendsorted(std::vector<std::string>* names, const ListForm& form, std::string* out) {
    std::vector<const char*> order;
    for (const std::string& s : *names) order.push_back(s.c_str());
    if (!order.empty()) std::qsort(order.data(), order.size(), sizeof(const char*), compare);
    for (const char* s : order) {
        out->append(s);
        out->push_back(form.lineend);
    }
}

}  // namespace

// qsort passes the addresses of the elements, and these are pointers themselves, hence the double
// indirection. Case is ignored, so names that differ only in case have no fixed order.
int compare(const void* a, const void* b) {
    return strcasecmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

// Reads up to two optional flags, then walks the hierarchy path once and gathers the whole listing
// in a string before making the value. On a syntax or evaluation error neither *count nor the
// value is set here.
int16_t listlevels(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value) {
    // The arguments: include the shared project, and the plain form.
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    int16_t shared = 0, plain = 0;
    // Empty parentheses leave both flags 0: the menu form, without the shared project.
    if (a->id != atom_rightparn) {
        if (int16_t err = flagargument(context, &a, text, vars, &shared)) return err;
        if (a->id == atom_comma) {
            a++;
            if (int16_t err = flagargument(context, &a, text, vars, &plain)) return err;
        }
        if (a->id != atom_rightparn) return kErrNoCloseParen;
    }
    *count = int32_t(a + 1 - atom);

    // 2-5. The levels of the path in order.
    const ListForm& form = plain ? kPlainForm : kMenuForm;
    std::string out;
    bool first = true;
    HierSlot* path = mainglobals.interpreter.hierpath;
    for (int32_t i = 0; path && i < kHierPathSlots; i++) {
        const HierSlot* s = path + i;
        // An empty slot is passed over and does not end the path.
        if (s->level == 0) continue;
        // Without the shared flag the walk stops before the last level; with it, the test at the
        // loop's end stops after the first such slot.
        if (s->level >= kHierLastLevel && !shared) break;
        if (isinserted(s) && !HandleIsLive(s->origin->script)) continue;
        // A secured script is listed by its owner's name alone, and its handler names are
        // withheld. In the menu form the name is disabled too.
        const bool secured = HandleIsLive(s->script) && securescript(s->script) != 0;
        // The separator is written before a level rather than after it, so skipped slots leave no
        // doubled line and the listing does not end in one.
        if (!first) {
            out += form.separator;
            out.push_back(form.lineend);
        }
        first = false;
        if (form.menu) {
            out += secured ? "(<B" : "<B";
            if (isinserted(s)) out += "<U";
        }
        if (HandleIsLive(s->owner))
            out.append(reinterpret_cast<const char*>(HandlePtr(s->owner)), size_t(GetHandleSize(s->owner)));
        out.push_back(form.lineend);
        if (!secured) {
            std::vector<std::string> commands, functions;
            chainnames(s, s->firstcommand, false, form, &commands);
            chainnames(s, s->firstfunction, true, form, &functions);
            // Commands and functions are sorted apart, so every command of a level comes before
            // its first function.
            appendsorted(&commands, form, &out);
            appendsorted(&functions, form, &out);
        }
        if (s->level >= kHierLastLevel) break;
    }
    // 6.
    return charstonewfred(out.data(), int32_t(out.size()), value);
}

int16_t globaltofred(fred* value) {
    std::string out;
    const Handle table = mainglobals.valuecore.globalvars;
    const int32_t n = HandleIsLive(table) ? int32_t(GetHandleSize(table) / Size(sizeof(VarRecord))) : 0;
    for (int32_t i = 0; i < n; i++) {
        VarRecord rec;
        std::memcpy(&rec, HandlePtr(table) + size_t(i) * sizeof(VarRecord), sizeof rec);
        // The comma depends on the index, not on the name, so a record without a live name gives
        // an empty item and item numbers still follow the table.
        if (i > 0) out.push_back(',');
        if (HandleIsLive(rec.name))
            out.append(reinterpret_cast<const char*>(HandlePtr(rec.name)), size_t(GetHandleSize(rec.name)));
    }
    return charstonewfred(out.data(), int32_t(out.size()), value);
}

// Each entry is a two-byte length in the machine's byte order, then that many bytes without
// padding. The entries "abc" and an empty one give "abc", a return and another return.
int16_t longstacktofred(Handle list, fred* value) {
    std::string out;
    const Size size = HandleIsLive(list) ? GetHandleSize(list) : 0;
    Size at = 0;
    // A single byte left at the end cannot hold a length and is ignored.
    while (at + 2 <= size) {
        uint16_t len;
        std::memcpy(&len, HandlePtr(list) + at, 2);
        at += 2;
        if (at + len > size) break;  // a damaged list ends at its last whole entry
        out.append(reinterpret_cast<const char*>(HandlePtr(list) + at), len);
        out.push_back('\r');
        at += len;
    }
    return charstonewfred(out.data(), int32_t(out.size()), value);
}
