// The functions of libfontconfig.so.1 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <fontconfig/fontconfig.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libfontconfig.so.1");
    return lib;
}

}  // namespace

// The name given need not be that of the enclosing function: FcObjectSetBuild binds
// FcObjectSetVaBuild through it.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

void(FcConfigDestroy)(FcConfig* a0) {
    static const auto call = TV_BIND(FcConfigDestroy);
    call(a0);
}

// Matching needs an order: this call with FcMatchPattern, then FcDefaultSubstitute, then
// FcFontMatch. A null a0 stands for the current configuration.
FcBool(FcConfigSubstitute)(FcConfig* a0, FcPattern* a1, FcMatchKind a2) {
    static const auto call = TV_BIND(FcConfigSubstitute);
    return call(a0, a1, a2);
}

void(FcDefaultSubstitute)(FcPattern* a0) {
    static const auto call = TV_BIND(FcDefaultSubstitute);
    call(a0);
}

// Releases the library's global data, so fonts sets, patterns and configurations should be
// destroyed before it. The shared object stays loaded and the bound pointers remain usable.
void(FcFini)() {
    static const auto call = TV_BIND(FcFini);
    call();
}

FcFontSet*(FcFontList)(FcConfig* a0, FcPattern* a1, FcObjectSet* a2) {
    static const auto call = TV_BIND(FcFontList);
    return call(a0, a1, a2);
}

// The result is a new pattern that the caller passes to FcPatternDestroy.
FcPattern*(FcFontMatch)(FcConfig* a0, FcPattern* a1, FcResult* a2) {
    static const auto call = TV_BIND(FcFontMatch);
    return call(a0, a1, a2);
}

// Destroys the patterns in the set too, so one taken from it must not be destroyed separately or
// used afterwards.
void(FcFontSetDestroy)(FcFontSet* a0) {
    static const auto call = TV_BIND(FcFontSetDestroy);
    call(a0);
}

FcBool(FcInit)() {
    static const auto call = TV_BIND(FcInit);
    return call();
}

// The new configuration is handed to the caller and is not made the current one.
FcConfig*(FcInitLoadConfigAndFonts)() {
    static const auto call = TV_BIND(FcInitLoadConfigAndFonts);
    return call();
}

// C++ cannot pass "..." on to another variadic function, so the arguments travel as a va_list to
// the library's va_list variant. The list must end in a null pointer: for ("family", "file",
// nullptr), a0 is "family" and ap yields "file" and then the end.
FcObjectSet*(FcObjectSetBuild)(const char* a0, ...) {
    static const auto call = TV_BIND(FcObjectSetVaBuild);
    va_list ap;
    va_start(ap, a0);
    // The result is held in r because va_end has to run before the function returns.
    const auto r = call(a0, ap);
    va_end(ap);
    return r;
}

void(FcObjectSetDestroy)(FcObjectSet* a0) {
    static const auto call = TV_BIND(FcObjectSetDestroy);
    call(a0);
}

FcBool(FcPatternAddBool)(FcPattern* a0, const char* a1, FcBool a2) {
    static const auto call = TV_BIND(FcPatternAddBool);
    return call(a0, a1, a2);
}

FcBool(FcPatternAddInteger)(FcPattern* a0, const char* a1, int a2) {
    static const auto call = TV_BIND(FcPatternAddInteger);
    return call(a0, a1, a2);
}

FcBool(FcPatternAddString)(FcPattern* a0, const char* a1, const FcChar8* a2) {
    static const auto call = TV_BIND(FcPatternAddString);
    return call(a0, a1, a2);
}

FcPattern*(FcPatternCreate)() {
    static const auto call = TV_BIND(FcPatternCreate);
    return call();
}

void(FcPatternDestroy)(FcPattern* a0) {
    static const auto call = TV_BIND(FcPatternDestroy);
    call(a0);
}

// a2 picks one of several values stored under the name a1, from 0. FcResultMatch is 0, so success
// is tested by comparison and not by truth; the other getters work alike.
FcResult(FcPatternGetBool)(const FcPattern* a0, const char* a1, int a2, FcBool* a3) {
    static const auto call = TV_BIND(FcPatternGetBool);
    return call(a0, a1, a2, a3);
}

// The set stored in a3 still belongs to the pattern: do not destroy it, nor use it after the
// pattern is gone.
FcResult(FcPatternGetCharSet)(const FcPattern* a0, const char* a1, int a2, FcCharSet** a3) {
    static const auto call = TV_BIND(FcPatternGetCharSet);
    return call(a0, a1, a2, a3);
}

FcResult(FcPatternGetLangSet)(const FcPattern* a0, const char* a1, int a2, FcLangSet** a3) {
    static const auto call = TV_BIND(FcPatternGetLangSet);
    return call(a0, a1, a2, a3);
}

FcBool(FcCharSetHasChar)(const FcCharSet* a0, FcChar32 a1) {
    static const auto call = TV_BIND(FcCharSetHasChar);
    return call(a0, a1);
}

// FcLangEqual is 0, the best result, and larger values mean a looser match or none.
FcLangResult(FcLangSetHasLang)(const FcLangSet* a0, const FcChar8* a1) {
    static const auto call = TV_BIND(FcLangSetHasLang);
    return call(a0, a1);
}

FcResult(FcPatternGetInteger)(const FcPattern* a0, const char* a1, int a2, int* a3) {
    static const auto call = TV_BIND(FcPatternGetInteger);
    return call(a0, a1, a2, a3);
}

// The string is the pattern's own; copy it if it must outlive the pattern.
FcResult(FcPatternGetString)(const FcPattern* a0, const char* a1, int a2, FcChar8** a3) {
    static const auto call = TV_BIND(FcPatternGetString);
    return call(a0, a1, a2, a3);
}
