// The clut property's setter (see setclutRT.h).
#include "runtime/setters/setclutRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/setters/globalfxRT.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/setters/setresRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr int32_t kClutReserve = 40000;  // the memory a change of colour tables needs at hand
constexpr OSType kClutType = FourCC("clut");

// Compares a Pascal string with a whole word, ignoring case; the lengths must match, so a mere
// beginning of the word does not count.
bool named(ConstStr255Param s, const char* word) {
    const size_t n = std::strlen(word);
    return s[0] == n && strncasecmp(reinterpret_cast<const char*>(s + 1), word, n) == 0;
}

}  // namespace

// The memory check comes first, before anything is resolved or held. Once doback has succeeded,
// the value and the descriptor are this function's to release on each path.
int16_t setclut(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t) {
    if (nomemory(kClutReserve)) return kErrNoMemory;
    ObjectDescriptor desc{};
    int32_t count = 0;
    if (int16_t err = dofront(context, atom, script, vartable, &count, &desc, 0, kFrontPush)) return err;
    fred value{};
    if (int16_t err = doback(context, atom + count, script, vartable, &value, &desc)) return err;
    if (desc.kind != kObjectCard && desc.kind != kObjectBackground) {
        disposfred(&value);
        writeobj(&desc);
        return kErrBadParameter;
    }
    // The value is taken both as text and, where it converts, as a number, since a colour table
    // may be given by name or by id.
    Str255 text;
    fredtotext(&value, text);
    int32_t number = 0;
    const bool isnumber = fredtolong(&value, &number) == 0;
    disposfred(&value);
    int32_t id = 0;
    // The project's own resources are searched first, so a clut there that is named "default" wins
    // over the built-in one. The two built-in tables are tried when that search fails.
    if (findrez(desc.wind.path, kClutType, text, &id) != 0) {
        if (named(text, "default") || (isnumber && number == kDefaultClutId)) {
            id = kDefaultClutId;
        } else if (named(text, "system") || (isnumber && number == kSystemClutId)) {
            id = kSystemClutId;
        } else {
            writeobj(&desc);
            // An unknown table is no script error: the message goes into the result and the
            // statement answers 0, unless the text cannot be stored.
            return stringtohand(resultstr(kResultNoResource), mainglobals.valuecore.resulttext) ? kErrNoMemory
                                                                                                : int16_t(0);
        }
    }
    const int16_t err = drawseam().applyclut(&desc, id);
    writeobj(&desc);
    return err;
}
