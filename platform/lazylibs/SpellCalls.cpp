// The spell checker's calls in a bridge bundle: each calls the process's one checker in the shared object
// tvspell (platform/spell/SpellTable.h), which is loaded on the first call, as the libraries of
// LazyLibraries.h are. The bundles find it beside themselves (their search path is their own folder);
// a program that links it has it loaded already.
#include "platform/lazylibs/LazyLibraries.h"
#include "platform/lazylibs/LayerState.h"
#include "platform/spell/SpellTable.h"

#include <dlfcn.h>

#include <string>

constinit PlatLazyLibsState platlazylibs;

namespace {

// tvspell: the one a program links, else the one beside the object this code is part of (a bundle in
// Frameworks/). The path is made here, not left to the loader's search, which does not always know the
// calling object (a sanitizer's dlopen calls from its own library).
void* spelllibrary() {
    if (void* linked = dlopen(kSpellLibrary, RTLD_NOW | RTLD_NOLOAD)) return linked;
    Dl_info info{};
    std::string path = kSpellLibrary;
    if (dladdr(reinterpret_cast<void*>(&spelllibrary), &info) && info.dli_fname) {
        const std::string self = info.dli_fname;
        const size_t slash = self.rfind('/');
        if (slash != std::string::npos) path = self.substr(0, slash + 1) + kSpellLibrary;
    }
    return requiredlibrary(path.c_str());
}

// The table of the checker's calls (the library's slot holds the table tvspell answers); each call goes
// through it.
void* library() {
    static void* const lib =
        const_cast<void*>(requiredsymbol<SpellTableFunction>(spelllibrary(), kSpellTableFunction)());
    return lib;
}

const SpellTable& table() {
    return *static_cast<const SpellTable*>(library());
}

}  // namespace

int32_t SpellNewDocument() {
    // The runtime binds its document at start-up: while the checker is not loaded in the process, the
    // first document taken here is the start document, which loads nothing (the checker has it open
    // from the start and never hands that tag out itself). Only one bundle takes a document before
    // anything is checked.
    if (!platlazylibs.spellstarttaken && !dlopen(kSpellLibrary, RTLD_NOW | RTLD_NOLOAD)) {
        platlazylibs.spellstarttaken = 1;
        return kSpellStartTag;
    }
    return table().newdocument();
}
void SpellCloseDocument(int32_t tag) {
    table().closedocument(tag);
}
void SpellIgnoreWord(const std::string& word, int32_t tag) {
    table().ignoreword(word, tag);
}
void SpellSetIgnoredWords(const std::vector<std::string>& words, int32_t tag) {
    table().setignoredwords(words, tag);
}
std::vector<std::string> SpellIgnoredWords(int32_t tag) {
    return table().ignoredwords(tag);
}
SpellRange SpellCheckText(const std::u16string& text, int32_t start, const std::string& language, bool wrap,
                          int32_t tag, int32_t* wordcount) {
    return table().checktext(text, start, language, wrap, tag, wordcount);
}
int32_t SpellCountWords(const std::u16string& text, const std::string& language) {
    return table().countwords(text, language);
}
std::vector<std::string> SpellGuesses(const std::string& word, const std::string& language) {
    return table().guesses(word, language);
}
std::vector<std::string> SpellCompletions(const std::string& partial, const std::string& language) {
    return table().completions(partial, language);
}
void SpellLearnWord(const std::string& word) {
    table().learnword(word);
}
void SpellUnlearnWord(const std::string& word) {
    table().unlearnword(word);
}
bool SpellHasLearnedWord(const std::string& word) {
    return table().haslearnedword(word);
}
std::string SpellLanguage() {
    return table().language();
}
bool SpellSetLanguage(const std::string& language) {
    return table().setlanguage(language);
}
std::vector<std::string> SpellAvailableLanguages() {
    return table().availablelanguages();
}
std::vector<std::string> SpellUserLanguages() {
    return table().userlanguages();
}
std::vector<std::string> SpellPreferredLanguages() {
    return table().preferredlanguages();
}
