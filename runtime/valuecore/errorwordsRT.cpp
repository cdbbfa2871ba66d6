// The words a script error names (see errorwordsRT.h).
#include "runtime/valuecore/errorwordsRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char* kEndOfLineName = "the end of the line";
// The most bytes of a value a message shows: enough to recognise it, short enough to stay one line.
constexpr int32_t kValueShown = 60;

void setslot(int16_t slot, const uint8_t* bytes, size_t length) {
    uint8_t* p = mainglobals.appshell.paramtext[slot];
    p[0] = uint8_t(std::min<size_t>(length, 255));
    if (p[0]) std::memcpy(p + 1, bytes, p[0]);
}

// An empty slot, without passing setslot a null source: GCC's -Wnonnull flags the copy that setslot's
// length test skips once the null is inlined into it.
void clearslot(int16_t slot) {
    mainglobals.appshell.paramtext[slot][0] = 0;
}

void setslotname(int16_t slot, const Atom* atom, const uint8_t* script) {
    Str255 name;
    atomname(atom, script, name);
    setslot(slot, name + 1, name[0]);
}

int16_t belongto(int16_t n) {
    for (int16_t k = 2; k < kParamTexts; k++) mainglobals.appshell.paramtext[k][0] = 0;
    valuecoreown().paramerror = n;
    return n;
}

}  // namespace

void atomname(const Atom* atom, const uint8_t* script, StringPtr dst) {
    dst[0] = 0;
    if (!atom) return;
    if (atom->id == atom_endofline || atom->id == atom_endofhand) {
        dst[0] = uint8_t(std::strlen(kEndOfLineName));
        std::memcpy(dst + 1, kEndOfLineName, dst[0]);
        return;
    }
    Str255 word;
    atomtostring(atom, script, word);
    // A quoted literal keeps the quotes it is written with; any other word is put in quotes.
    if (atom->id == atom_strdata && word[0] > 0 && word[1] == '"') {
        std::memcpy(dst, word, size_t(word[0]) + 1);
        return;
    }
    const uint8_t n = uint8_t(std::min<int32_t>(word[0], 253));
    dst[0] = uint8_t(n + 2);
    dst[1] = '"';
    if (n) std::memcpy(dst + 2, word + 1, n);
    dst[n + 2] = '"';
}

int16_t errorword(int16_t n, const Atom* atom, const uint8_t* script, const char* one) {
    setslotname(0, atom, script);
    setslot(1, reinterpret_cast<const uint8_t*>(one), one ? std::strlen(one) : 0);
    return belongto(n);
}

int16_t errorwords(int16_t n, const Atom* zero, const Atom* one, const uint8_t* script) {
    setslotname(0, zero, script);
    setslotname(1, one, script);
    return belongto(n);
}

int16_t errortext(int16_t n, const uint8_t* bytes, int32_t length) {
    setslot(0, bytes, size_t(std::max<int32_t>(length, 0)));
    clearslot(1);
    return belongto(n);
}

int16_t errortexts(int16_t n, const char* zero, const char* one) {
    setslot(0, reinterpret_cast<const uint8_t*>(zero), zero ? std::strlen(zero) : 0);
    setslot(1, reinterpret_cast<const uint8_t*>(one), one ? std::strlen(one) : 0);
    return belongto(n);
}

int16_t errorvalue(int16_t n, ConstStr255Param value) {
    std::string shown;
    if (value) {
        // A return or tab of the value would break the message's one line: each shows as a space.
        const int32_t length = std::min<int32_t>(value[0], kValueShown);
        shown = "\"";
        for (int32_t i = 1; i <= length; i++) shown += value[i] < ' ' ? ' ' : char(value[i]);
        if (value[0] > kValueShown) shown += "...";
        shown += '"';
    }
    setslot(0, reinterpret_cast<const uint8_t*>(shown.data()), shown.size());
    clearslot(1);
    return belongto(n);
}

int16_t errornowords(int16_t n) {
    clearerrorwords();
    return n;
}

bool errorwordsfor(int16_t n) {
    return n > 0 && valuecoreown().paramerror == n;
}

bool errornamesanother(int16_t n, const Atom* atom, const uint8_t* script) {
    if (!errorwordsfor(n)) return false;
    Str255 name;
    atomname(atom, script, name);
    const uint8_t* zero = mainglobals.appshell.paramtext[0];
    return std::memcmp(zero, name, size_t(name[0]) + 1) != 0;
}

void keeperrorwords(ErrorWords* kept) {
    std::memcpy(kept->text, mainglobals.appshell.paramtext, sizeof kept->text);
    kept->error = valuecoreown().paramerror;
}

void restoreerrorwords(const ErrorWords* kept) {
    std::memcpy(mainglobals.appshell.paramtext, kept->text, sizeof kept->text);
    valuecoreown().paramerror = kept->error;
}
