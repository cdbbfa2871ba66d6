// The dragData function: the data of one flavour of one item of the drag a card window is receiving.
// Card windows receive no drags yet, so no drag is ever current and the value is empty; the arguments
// are read and checked all the same, so that a script's errors show now.
#include "runtime/functions/funRT.h"

#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cctype>

namespace {

// One operand at atom i (a word that names nothing is its own text) as a short string; i moves past it.
int16_t operandtext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* i, Str255 out) {
    fred v{};
    int32_t used = 0;
    if (int16_t err = anyfact(context, atom + *i, text, vars, &used, &v)) return err;
    *i += used;
    const int16_t err = fredtostring(&v, out);
    disposfred(&v);
    return err;
}

bool sameword(const Str255 s, const char* word) {
    size_t n = 0;
    for (; word[n]; n++)
        if (n >= s[0] || std::tolower(s[n + 1]) != word[n]) return false;
    return n == s[0];
}

}  // namespace

int16_t fundragdata(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value) {
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    fred v{};
    int32_t used = 0;
    if (int16_t err = expression(context, atom + 2, text, vars, &used, &v)) return err;
    int32_t item = 0;
    const int16_t err = fredtolong(&v, &item);
    disposfred(&v);
    if (err) return err;
    if (atom[2 + used].id == atom_endofline) return kErrNoCloseParen;
    int32_t i = 2 + used + 1;  // past the comma after the item number
    Str255 flavour{};
    if (int16_t e = operandtext(context, atom, text, vars, &i, flavour)) return e;
    if (flavour[0] != 4) return kErrBadFlavourType;
    if (atom[i].id == atom_comma) {
        i++;
        if (atom[i].id == atom_type || atom[i].id == atom_path) {
            i++;
        } else {
            Str255 form{};
            if (int16_t e = operandtext(context, atom, text, vars, &i, form)) return e;
            if (!sameword(form, "type") && !sameword(form, "path")) return kErrBadParameter;
        }
    }
    if (atom[i].id != atom_rightparn) return kErrNoCloseParen;
    *count = i + 1;
    (void)item;  // no drag is current: every item of it is empty
    return charstonewfred("", 0, value);
}
