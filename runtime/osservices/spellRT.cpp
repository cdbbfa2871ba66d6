// The spellCheck function (see spellRT.h). The function word is followed by "(", the form word, an
// optional comma, the form's arguments and ")": the form's handler reads its arguments and says how
// many atoms they took; a token other than ")" after them is error 88 whatever the handler answered.
// Texts go to the checker as strings of the system text encoding and come back in it; lists are one
// item a line, CR between lines.
#include "runtime/osservices/spellRT.h"

#include "platform/resources/Resources.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/convertRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <unicode/uchar.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// English language names and their ISO codes, both ways: "EnglishToISO" looks a name up, "ISOToEnglish"
// a code (the first row of the code).
struct LanguageName {
    const char* english;
    const char* iso;
};
// Lookups compare exactly, so an English name must be spelled the way englishToISO capitalises its
// input: first letter of each word upper case, the rest lower case. A row named "British english"
// would never be found. Where two rows share a code, the earlier one supplies the name.
constexpr LanguageName kLanguageNames[] = {
    {"English", "en"},
    {"American English", "en_US"},
    {"British English", "en_GB"},
    {"Canadian English", "en_CA"},
    {"Australian English", "en_AU"},
    {"French", "fr"},
    {"German", "de"},
    {"Spanish", "es"},
    {"Italian", "it"},
    {"Portuguese", "pt"},
    {"Brazilian Portuguese", "pt_BR"},
    {"Dutch", "nl"},
    {"Swedish", "sv"},
    {"Danish", "da"},
    {"Norwegian", "nb"},
    {"Finnish", "fi"},
    {"Polish", "pl"},
    {"Russian", "ru"},
    {"Czech", "cs"},
    {"Hungarian", "hu"},
    {"Turkish", "tr"},
    {"Greek", "el"},
    {"Ukrainian", "uk"},
    {"Catalan", "ca"},
    {"Romanian", "ro"},
    {"Japanese", "ja"},
    {"Chinese", "zh"},
    {"Korean", "ko"},
    {"Arabic", "ar"},
    {"Hebrew", "he"},
};

// The arguments every form reads its values with.
struct Call {
    HierSlot* context;
    const uint8_t* text;
    Handle vars;
};
using FormProc = int16_t (*)(const Call& call, Atom* atom, int32_t* used, fred* value);

// May be null, and single entries of the table may be null too, so the forms test both before a
// call and fall back to an empty, zero or "false" value.
CocoaProcs* procs() {
    return cocoaprocs();
}

// Read afresh for each call and never kept, because resetwords replaces the tag. Without a table
// the tag is 0.
int32_t spelltag() {
    return procs() ? int32_t(procs()->spelldocumenttag) : 0;
}

// One expression at the atom into the cell (which comes empty); *used grows by the atoms it took.
int16_t evaluate(const Call& c, Atom* atom, int32_t* used, fred* cell) {
    // The expression reports its atoms into a local count, which is added even when it fails, so
    // `used` keeps running over several arguments of one form.
    int32_t n = 0;
    int16_t err = expression(c.context, atom, c.text, c.vars, &n, cell);
    *used += n;
    return err;
}

// The next expression's value converted by `convert` into *out.
template <class T>
int16_t evalas(const Call& c, Atom* atom, int32_t* used, T* out, int16_t (*convert)(fred*, T*)) {
    // The cell is disposed whether evaluation, conversion or neither failed, so a caller has only
    // `out` to look after. `convert` runs only on a value that was evaluated.
    fred cell{};
    int16_t err = evaluate(c, atom, used, &cell);
    if (!err) err = convert(&cell, out);
    disposfred(&cell);
    return err;
}

// The next expression as a new string; 37 when none can be made of its value.
int16_t evalstring(const Call& c, Atom* atom, int32_t* used, CFStringRef* out) {
    *out = nullptr;
    return evalas(c, atom, used, out, fredtonewcfstring);
}

int16_t evallong(const Call& c, Atom* atom, int32_t* used, int32_t* out) {
    return evalas(c, atom, used, out, fredtolong);
}

// The string's text in the encoding as bytes; false when a character cannot be converted and no
// lossy byte is given.
bool stringbytes(CFStringRef s, CFStringEncoding encoding, uint8_t lossy, std::string* out) {
    // The buffer is sized for the longest possible result and then cut to the bytes really used.
    // Success is judged by characters, not bytes: "é" in UTF-8 is one character converted and two
    // bytes used. With a lossy byte of 0 the conversion stops at the first character that does not
    // fit, and `out` holds the part before it.
    out->clear();
    // A null string counts as empty text converted in full, so the result of a getter can be
    // passed in without a test.
    if (!s) return true;
    const CFIndex n = CFStringGetLength(s);
    out->resize(size_t(CFStringGetMaximumSizeForEncoding(n, encoding)) + 1);
    CFIndex used = 0;
    const CFIndex converted =
        CFStringGetBytes(s, CFRangeMake(0, n), encoding, lossy, false,
                         reinterpret_cast<uint8_t*>(out->data()), CFIndex(out->size()), &used);
    out->resize(size_t(used));
    return converted == n;
}

CFStringEncoding systemencoding() {
    return CFStringEncoding(systemtextencoding());
}

// A new string of the bytes in the system text encoding.
CFStringRef newsystemstring(const std::string& bytes) {
    // The caller owns the string. The result is null when the bytes are not valid in the encoding;
    // the last argument says that no byte order mark is expected.
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                                   CFIndex(bytes.size()), systemencoding(), false);
}

// The strings of the array one a line, each as a short string of the system text encoding (a word
// longer than 255 bytes, or one that does not convert, is left out).
std::string wordlist(CFArrayRef words) {
    std::string out, w;
    for (CFIndex i = 0; i < CFArrayGetCount(words); i++) {
        const auto s = static_cast<CFStringRef>(CFArrayGetValueAtIndex(words, i));
        // The type test must come first: the cast above checks nothing, and stringbytes may only
        // be given a real string.
        if (CFGetTypeID(s) != CFStringGetTypeID() || !stringbytes(s, systemencoding(), 0, &w) ||
            w.size() > 255)
            continue;
        // The separator depends on what was already written, not on the index, so a word left out
        // produces no blank line.
        if (!out.empty()) out += '\r';
        out += w;
    }
    return out;
}

// The list's value: the words one a line, or empty; the array is released.
int16_t listvalue(CFArrayRef words, fred* value) {
    // The text is built before the array is released, since the array keeps its strings alive. A
    // null array, as from a checker that lacks the call, gives the empty value.
    const std::string list = words ? wordlist(words) : "";
    if (words) CFRelease(words);
    return textvalue(list, value);
}

// An optional ", language" at the atom, through englishToISO: *language a new string or nullptr.
int16_t optionallanguage(const Call& c, Atom* a, int32_t* used, CFStringRef* language) {
    *language = nullptr;
    // Without a comma nothing is consumed and the language stays null, which the forms turn into
    // an empty string through orempty. With one, the comma counts as one atom and the expression
    // after it adds its own: for a literal of one atom, `used` grows by 2. "french" becomes "fr".
    if (a->id != atom_comma) return 0;
    *used += 1;
    CFStringRef name = nullptr;
    if (int16_t err = evalstring(c, a + 1, used, &name)) return err;
    *language = englishToISO(name);
    CFRelease(name);
    return *language ? 0 : kErrNoMemory;
}

// CFRelease must not be given null; this wrapper lets cleanup run over strings that were never
// made.
void release(CFTypeRef o) {
    if (o) CFRelease(o);
}

// The result is borrowed, either the argument itself or a constant, so it is not released on its
// own account.
CFStringRef orempty(CFStringRef s) {
    return s ? s : CFSTR("");
}

// Turns a zero-based location and length into the one-based first and last character used by
// scripts: location 4 with length 3 gives "5,7". An empty range has no such form, so callers test
// the length first.
std::string rangetext(CFIndex location, CFIndex length) {
    char line[48];
    std::snprintf(line, sizeof line, "%ld,%ld", location + 1, location + length);
    return line;
}

// ---- the forms ----

// text [, start [, language]]: the start and language of the checks. *start stays 1 without one; the
// handler stops before the language when the start is refused (*stop).
struct CheckArgs {
    CFStringRef text = nullptr;
    int32_t start = 1;
    bool hasstart = false;
    CFStringRef language = nullptr;
    // Owning both strings here lets the forms return early from any point without cleanup. Pass
    // the struct by pointer: a copy would release the same strings twice.
    ~CheckArgs() {
        release(text);
        release(language);
    }
};

int16_t checkargs(const Call& c, Atom* atom, int32_t* used, CheckArgs* args, bool* stop) {
    *stop = false;
    // `used` must be 0 on entry, because from here on it is both the count and the index of the
    // next atom: atom[*used] is the one right after the text.
    if (int16_t err = evalstring(c, atom, used, &args->text)) return err;
    if (atom[*used].id != atom_comma) return 0;
    *used += 1;
    if (int16_t err = evallong(c, atom + *used, used, &args->start)) return err;
    args->hasstart = true;
    // A start below 1 is not an error here; the caller chooses. spellcheck answers
    // kErrChunkNegative and grammarcheck the empty value. A language after the refused start stays
    // unread, so funspellcheck then finds a comma where it wants ")" and reports that instead.
    if (args->start < 1) {
        *stop = true;
        return 0;
    }
    return optionallanguage(c, atom + *used, used, &args->language);
}

int16_t spellcheck(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CheckArgs args;
    bool stop = false;
    if (int16_t err = checkargs(c, atom, used, &args, &stop)) return err;
    if (stop) return kErrChunkNegative;
    CocoaProcs* p = procs();
    CFRange r{0, 0};
    // The call with options is needed only for a language or a start past the first character. The
    // script's start is one-based and the checker's zero-based, so a start of 5 is passed as 4.
    if (p && (args.language || args.start > 1) && p->CheckSpellingOfStringWithOptions) {
        int32_t words = 0;
        r = p->CheckSpellingOfStringWithOptions(args.text, args.start - 1, orempty(args.language), 0,
                                                spelltag(), &words);
    } else if (p && p->CheckSpellingOfString) {
        r = p->CheckSpellingOfString(args.text, 0);
    }
    // A range of length 0 means nothing was found and gives the empty value. A misspelled "teh" at
    // the start of the text comes back as location 0, length 3, and so as "1,3".
    return textvalue(r.length ? rangetext(r.location, r.length) : "", value);
}

int16_t grammarcheck(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CheckArgs args;
    bool stop = false;
    if (int16_t err = checkargs(c, atom, used, &args, &stop)) return err;
    CocoaProcs* p = procs();
    // A refused start ends in the same empty value as a checker without grammar support, without a
    // script error.
    if (stop || !p || !p->CheckGrammarOfStringWithOptions) return textvalue("", value);
    CFArrayRef details = nullptr;
    const CFRange r = p->CheckGrammarOfStringWithOptions(args.text, args.start - 1, orempty(args.language), 0,
                                                         spelltag(), &details);
    // The checker of this system gives no details (it finds no problem); a report is the range alone.
    release(details);
    return textvalue(r.length ? rangetext(r.location, r.length) : "", value);
}

// word or text, then an optional location "first,last" and language.
struct LocationArgs {
    CFStringRef word = nullptr;
    bool haslocation = false;
    int32_t first = 0, last = 0;
    CFStringRef language = nullptr;
    // Frees whatever was read before a form returned, including after a refused location.
    ~LocationArgs() {
        release(word);
        release(language);
    }
};

int16_t locationargs(const Call& c, Atom* atom, int32_t* used, LocationArgs* args) {
    if (int16_t err = evalstring(c, atom, used, &args->word)) return err;
    if (atom[*used].id != atom_comma) return 0;
    *used += 1;
    int32_t n = 0;
    // The location is read by getloc as a pair and its atoms are counted apart from `used`, then
    // added once the read has succeeded.
    if (int16_t err = getloc(c.context, atom + *used, c.text, c.vars, &n, &args->first, &args->last))
        return err;
    *used += n;
    args->haslocation = true;
    // Both ends are one-based and inclusive: "3,3" is a single character and passes, while "3,2"
    // and "0,4" are refused.
    if (args->first < 1 || args->last < args->first) return kErrChunkNegative;
    return optionallanguage(c, atom + *used, used, &args->language);
}

int16_t guessword(const Call& c, Atom* atom, int32_t* used, fred* value) {
    LocationArgs args;
    if (int16_t err = locationargs(c, atom, used, &args)) return err;
    CocoaProcs* p = procs();
    CFArrayRef guesses = nullptr;
    // With a location the string is the text around the word, and "5,7" is passed as location 4
    // and length 3. Without one the string itself is the word, and the simpler call serves.
    if (p && args.haslocation && p->GuessesForWordWithOptions)
        guesses = p->GuessesForWordWithOptions(args.first - 1, args.last - args.first + 1, args.word,
                                               orempty(args.language), spelltag());
    else if (p && p->CopyGuessesForWord)
        guesses = p->CopyGuessesForWord(args.word);
    return listvalue(guesses, value);
}

int16_t completeword(const Call& c, Atom* atom, int32_t* used, fred* value) {
    LocationArgs args;
    if (int16_t err = locationargs(c, atom, used, &args)) return err;
    // Without a location the whole string is to be completed: "hel" gives location 0 and length 3.
    // The length counts UTF-16 units, as Core Foundation does.
    int32_t location = 0, length = int32_t(CFStringGetLength(args.word));
    if (args.haslocation) {
        location = args.first - 1;
        length = args.last - args.first + 1;
    }
    CocoaProcs* p = procs();
    CFArrayRef completions = nullptr;
    if (p && p->CompletionsForWord)
        completions = p->CompletionsForWord(location, length, args.word, orempty(args.language), spelltag());
    return listvalue(completions, value);
}

int16_t countwords(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CFStringRef text = nullptr, language = nullptr;
    // The steps are chained through `err` instead of returning early, so both strings reach the
    // releases below on every path. With no checker the count is 0.
    int16_t err = evalstring(c, atom, used, &text);
    if (!err) err = optionallanguage(c, atom + *used, used, &language);
    int32_t n = 0;
    if (!err && procs() && procs()->CountWords) n = procs()->CountWords(text, orempty(language));
    release(text);
    release(language);
    return err ? err : longtonewfred(n, value);
}

int16_t ignoreword(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CFStringRef word = nullptr;
    if (int16_t err = evalstring(c, atom, used, &word)) return err;
    // The word is ignored under the current document tag, the same one ignoredwords lists and
    // sets.
    if (procs() && procs()->IgnoreWord) procs()->IgnoreWord(word, spelltag());
    CFRelease(word);
    return textvalue("", value);
}

// The lines of a list given by a script: trailing returns removed, split at returns into lines of at
// most 255 bytes, empty lines skipped.
std::vector<std::string> scriptlines(fred* cell) {
    Handle h = nilhandle;
    std::vector<std::string> lines;
    // A value that gives no usable handle yields an empty list, not an error, so callers cannot
    // tell it from an empty text.
    if (fredtonewh(cell, &h) || !HandleIsLive(h)) return lines;
    // The text is copied out first because the handle is disposed on the next line.
    std::string all(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    while (!all.empty() && all.back() == '\r') all.pop_back();
    // `at` is the start of a line and `end` the return after it, or the end of the text. For "a",
    // two returns and "b", the second line has `end` equal to `at` and is skipped, leaving "a" and
    // "b". A line over the limit is cut there and its remainder dropped.
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\r', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) lines.push_back(all.substr(at, std::min<size_t>(end - at, 255)));
        at = end + 1;
    }
    return lines;
}

// Reads the ignored words when the form has no argument and sets them from a list of lines when it
// has one.
int16_t ignoredwords(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CocoaProcs* p = procs();
    // A closing parenthesis right here means no argument was given. `used` then stays 0, so
    // funspellcheck finds the same parenthesis again.
    if (atom->id == atom_rightparn) {
        CFArrayRef words = p && p->CopyIgnoredWordsInSpellDocumentWithTag
                               ? p->CopyIgnoredWordsInSpellDocumentWithTag(spelltag())
                               : nullptr;
        return listvalue(words, value);
    }
    fred cell{};
    if (int16_t err = evaluate(c, atom, used, &cell)) return err;
    const std::vector<std::string> lines = scriptlines(&cell);
    disposfred(&cell);
    // The array's callbacks retain each string on append, which is why the loop releases its own
    // reference at once.
    CFMutableArrayRef words = CFArrayCreateMutable(nullptr, CFIndex(lines.size()), &kCFTypeArrayCallBacks);
    for (const std::string& line : lines) {
        CFStringRef s = newsystemstring(line);
        // The whole array is given up when one line cannot be made into a string, so the checker's
        // list is either replaced in full or left as it was.
        if (!s) {
            CFRelease(words);
            return kErrNoMemory;
        }
        CFArrayAppendValue(words, s);
        CFRelease(s);
    }
    if (p && p->SetIgnoredWords) p->SetIgnoredWords(words, spelltag());
    CFRelease(words);
    return textvalue("", value);
}

// learnWord and unlearnWord: the word (an empty one is passed over) goes to the dictionary's `verb`;
// the value is empty.
int16_t dictionaryword(const Call& c, Atom* atom, int32_t* used, fred* value,
                       void (*CocoaProcs::*verb)(CFStringRef word)) {
    CFStringRef word = nullptr;
    if (int16_t err = evalstring(c, atom, used, &word)) return err;
    CocoaProcs* p = procs();
    // `verb` is a pointer to a member of the table, so p->*verb first tests that the entry is
    // filled and then calls it. This lets learnword and unlearnword share the argument handling.
    if (p && p->*verb && CFStringGetLength(word) > 0) (p->*verb)(word);
    CFRelease(word);
    return textvalue("", value);
}

int16_t learnword(const Call& c, Atom* atom, int32_t* used, fred* value) {
    return dictionaryword(c, atom, used, value, &CocoaProcs::LearnWord);
}

int16_t unlearnword(const Call& c, Atom* atom, int32_t* used, fred* value) {
    return dictionaryword(c, atom, used, value, &CocoaProcs::UnLearnWord);
}

int16_t haslearnedword(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CFStringRef word = nullptr;
    if (int16_t err = evalstring(c, atom, used, &word)) return err;
    std::string answer;
    // There are three answers: "true", "false", and empty when the checker has no such call, so a
    // script can tell "not learned" from "cannot say".
    if (procs() && procs()->HasLearnedWord) answer = procs()->HasLearnedWord(word) ? "true" : "false";
    CFRelease(word);
    return textvalue(answer, value);
}

// The list item is a Pascal string: s[0] holds the length and the text starts at s + 1. For 3,
// 'a', 'b', 'c' the result is "abc". The buffer starts zeroed, which reads as an empty text.
std::string messageitem(int16_t item) {
    Str255 s{};
    GetIndString(s, kMessageList, item);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// The folder of the learned-words files: the message list's (a leading "~" the home folder), where
// Enchant keeps its word lists unless the user's settings move them: ENCHANT_CONFIG_DIR names the
// folder itself, and XDG_CONFIG_HOME stands for "~/.config". False when it does not resolve.
bool learnedwordsfolder(std::string* folder) {
    if (const char* own = std::getenv("ENCHANT_CONFIG_DIR")) {
        *folder = std::string(own) + "/";
        return true;
    }
    *folder = messageitem(kLearnedWordsFolderItem);
    constexpr char kConfig[] = "~/.config/";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Tested before the plain "~" case, because "~/.config/" also begins with "~" and would
    // otherwise go to the home folder. sizeof counts the terminator, so the length compared is 10.
    // With the variable set to "/x", "~/.config/enchant/" becomes "/x" + "/" + "enchant/".
    if (config && *config && folder->compare(0, sizeof kConfig - 1, kConfig) == 0) {
        *folder = std::string(config) + "/" + folder->substr(sizeof kConfig - 1);
    } else if (!folder->empty() && (*folder)[0] == '~') {
        // Only the "~" is replaced: "~/words/" with a home of "/home/u" gives "/home/u/words/".
        // The closing slash matters, because learnedwordspath appends the file name directly to
        // the folder.
        const char* home = std::getenv("HOME");
        if (!home || !*home) return false;
        *folder = home + folder->substr(1);
    }
    return !folder->empty();
}

// The path of the learned-words file: the folder, then the checker's language, or the default name
// under automatic identification or without a language, then the word list's suffix. False when the
// folder does not resolve.
bool learnedwordspath(std::string* path) {
    std::string folder;
    if (!learnedwordsfolder(&folder)) return false;
    CocoaProcs* p = procs();
    std::string name;
    // Under automatic identification the language is not even asked for, so the name stays empty
    // and the default below applies.
    const bool automatic = p && p->GetAutoIdentify && p->GetAutoIdentify();
    if (!automatic && p && p->GetLanguage) {
        CFStringRef language = p->GetLanguage();
        // The '?' replaces what cannot be converted, and a null language leaves the name empty,
        // which again leads to the default name.
        stringbytes(language, kCFStringEncodingUTF8, '?', &name);
        release(language);
    }
    if (name.empty()) name = messageitem(kLearnedWordsDefaultItem);
    *path = folder + name + kLearnedWordsSuffix;
    return true;
}

// A folder that does not resolve or a file that cannot be opened reads as an empty list and not as
// an error, unlike in writelearnedwords.
int16_t readlearnedwords(fred* value) {
    std::string path;
    if (!learnedwordspath(&path)) return textvalue("", value);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return textvalue("", value);
    std::string bytes;
    char block[8192];
    // Reads in blocks until the end of the file; a read error ends the loop too, and what was read
    // so far is used.
    for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) bytes.append(block, size_t(n));
    close(fd);
    // The file is UTF-8. Bytes that are not valid UTF-8 give a null string, which is answered with
    // kErrNoMemory.
    CFStringRef s = CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                                            CFIndex(bytes.size()), kCFStringEncodingUTF8, false);
    if (!s) return kErrNoMemory;
    std::string text;
    // Characters missing from the system encoding are replaced by the lossy byte, so one foreign
    // word does not stop the others from being read.
    stringbytes(s, systemencoding(), lossyconversionbyte(), &text);
    CFRelease(s);
    // The file separates words by line feeds, the script by returns; writelearnedwords does the
    // reverse.
    for (char& ch : text)
        if (ch == '\n') ch = '\r';
    return textvalue(text, value);
}

int16_t writelearnedwords(fred* cell, fred* value) {
    std::string path;
    if (!learnedwordspath(&path)) return kErrNoSuchPath;
    Handle h = nilhandle;
    if (int16_t err = fredtonewh(cell, &h)) return err;
    std::string text =
        HandleIsLive(h) ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)))
                        : std::string();
    DebugDisposeHandle(h);
    // The file's last line must be ended as well, so a return is added unless there is one. An
    // empty text becomes a single return and is written as one empty line.
    if (text.empty() || text.back() != '\r') text += '\r';
    CFStringRef s = newsystemstring(text);
    std::string utf8;
    // No lossy byte here: a text that does not convert is refused, not stored altered. This
    // happens before the file is opened, because O_TRUNC empties the old list at once.
    if (!s || !stringbytes(s, kCFStringEncodingUTF8, 0, &utf8)) {
        release(s);
        return kErrNotConvertible;
    }
    CFRelease(s);
    // Replacing single bytes after the conversion is sound, since in UTF-8 a byte with the value
    // of a return never occurs inside a longer character.
    for (char& ch : utf8)
        if (ch == '\r') ch = '\n';
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat st {};
    // The folder has to exist already; it is not created. A missing one gets the same error as a
    // folder that does not resolve.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrNoSuchPath;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return kErrNotConvertible;
    bool written = true;
    // write may take only part of the bytes, so the loop goes on from where it stopped. With 10
    // bytes and a first write of 4, the second starts at byte 4 with 6 to go.
    for (size_t at = 0; at < utf8.size();) {
        const ssize_t n = write(fd, utf8.data() + at, utf8.size() - at);
        if (n <= 0) {
            written = false;
            break;
        }
        at += size_t(n);
    }
    // Some file systems report a failed write only at close, so its answer counts as well.
    if (close(fd) != 0) written = false;
    return written ? textvalue("", value) : kErrNotConvertible;
}

int16_t learnedwords(const Call& c, Atom* atom, int32_t* used, fred* value) {
    if (atom->id == atom_rightparn) return readlearnedwords(value);
    fred cell{};
    int16_t err = evaluate(c, atom, used, &cell);
    // The cell is only lent to the writer and disposed here, on success and on error alike.
    if (!err) err = writelearnedwords(&cell, value);
    disposfred(&cell);
    return err;
}

int16_t resetwords(const Call&, Atom*, int32_t*, fred* value) {
    CocoaProcs* p = procs();
    // Both calls are required before either is used, so the old tag is never closed without a new
    // one to take its place.
    if (p && p->CloseSpellDocumentWithTag && p->UniqueSpellDocumentTag) {
        // The order matters: spelltag() must still give the old tag here. After the next line all
        // tagged calls use the new one.
        p->CloseSpellDocumentWithTag(spelltag());
        p->spelldocumenttag = p->UniqueSpellDocumentTag();
    }
    return textvalue("", value);
}

// One line a code: the code, a tab and its English name when the table's differs from it; the
// array is released.
int16_t languagelist(CFArrayRef codes, CFStringEncoding encoding, fred* value) {
    std::string out, code;
    for (CFIndex i = 0; i < CFArrayGetCount(codes); i++) {
        const auto s = static_cast<CFStringRef>(CFArrayGetValueAtIndex(codes, i));
        // The code itself is read in Mac Roman whatever `encoding` says; `encoding` applies to the
        // English name only. A code that does not convert or exceeds 255 bytes gets no line.
        if (!stringbytes(s, kCFStringEncodingMacRoman, 0, &code) || code.size() > 255) continue;
        if (!out.empty()) out += '\r';
        // The tab is written even when the table has no name for the code: "en_GB" gives the code,
        // a tab and "British English", while an unlisted code ends at its tab.
        out += code + '\t';
        for (const LanguageName& l : kLanguageNames)
            if (code == l.iso) {
                CFStringRef english = CFStringCreateWithCString(nullptr, l.english, kCFStringEncodingASCII);
                std::string name;
                stringbytes(english, encoding, lossyconversionbyte(), &name);
                CFRelease(english);
                out += name;
                break;
            }
    }
    release(codes);
    return textvalue(out, value);
}

int16_t availablelanguages(const Call&, Atom*, int32_t*, fred* value) {
    CocoaProcs* p = procs();
    return languagelist(p && p->AvailableLanguages ? p->AvailableLanguages() : nullptr,
                        kCFStringEncodingMacRoman, value);
}

int16_t preferredlanguages(const Call&, Atom*, int32_t*, fred* value) {
    CocoaProcs* p = procs();
    return languagelist(p && p->PreferredLanguages ? p->PreferredLanguages() : nullptr, systemencoding(),
                        value);
}

int16_t getsetlanguage(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CocoaProcs* p = procs();
    if (atom->id == atom_rightparn) {
        std::string text;
        if (p && p->GetLanguage) {
            CFStringRef language = p->GetLanguage();
            stringbytes(language, systemencoding(), lossyconversionbyte(), &text);
            release(language);
        }
        return textvalue(text, value);
    }
    CFStringRef language = nullptr;
    if (int16_t err = evalstring(c, atom, used, &language)) return err;
    // The text goes to the checker as the script wrote it, without englishToISO, so a name like
    // "French" is not turned into a code here. The answer says whether the checker accepted it;
    // without a checker it is "false".
    const bool accepted = p && p->SetLanguage && p->SetLanguage(language);
    CFRelease(language);
    return textvalue(accepted ? "true" : "false", value);
}

int16_t getsetautoidentify(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CocoaProcs* p = procs();
    if (atom->id == atom_rightparn) {
        // Empty stands for "cannot say", apart from the "false" of a checker with identification
        // switched off.
        if (!p || !p->GetAutoIdentify) return textvalue("", value);
        return textvalue(p->GetAutoIdentify() ? "true" : "false", value);
    }
    fred cell{};
    if (int16_t err = evaluate(c, atom, used, &cell)) return err;
    int16_t flag = 0;
    // A value that is no boolean is not a script error: the setting is left alone and the answer
    // is "false".
    const bool isbool = fredtobool(&cell, &flag) == 0;
    disposfred(&cell);
    bool agrees = false;
    if (isbool && p && p->SetAutoIdentify && p->GetAutoIdentify) {
        p->SetAutoIdentify(flag ? 1 : 0);
        // The setting is read back, so "true" means the checker now holds the wanted state, not
        // that identification is on: switching it off successfully also answers "true". Both sides
        // are compared with 0 first, since any nonzero number counts as on.
        agrees = (p->GetAutoIdentify() != 0) == (flag != 0);
    }
    return textvalue(agrees ? "true" : "false", value);
}

int16_t english2iso(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CFStringRef name = nullptr;
    if (int16_t err = evalstring(c, atom, used, &name)) return err;
    // A name without a row comes back capitalised instead of failing: "klingon" gives "Klingon",
    // and "german" gives "de".
    CFStringRef iso = englishToISO(name);
    CFRelease(name);
    std::string text;
    const bool converted = stringbytes(iso, systemencoding(), 0, &text);
    release(iso);
    return converted ? textvalue(text, value) : kErrNoMemory;
}

int16_t iso2english(const Call& c, Atom* atom, int32_t* used, fred* value) {
    CFStringRef code = nullptr;
    if (int16_t err = evalstring(c, atom, used, &code)) return err;
    std::string text;
    stringbytes(code, systemencoding(), lossyconversionbyte(), &text);
    CFRelease(code);
    // The code must match exactly, case included: "pt_BR" gives "Brazilian Portuguese", while
    // "PT_br" has no row and is returned as it was given.
    for (const LanguageName& l : kLanguageNames)
        if (text == l.iso) return textvalue(l.english, value);
    return textvalue(text, value);
}

struct Form {
    int16_t atom;
    FormProc proc;
};
// Pairs the word after the parenthesis with its handler. A handler gets the atom after the form
// word and its optional comma, with `used` at 0, and must add every atom it reads; otherwise
// funspellcheck looks for ")" in the wrong place.
constexpr Form kForms[] = {
    {atom_spelling, spellcheck},
    {atom_grammar, grammarcheck},
    {atom_guess, guessword},
    {atom_complete, completeword},
    {atom_words, countwords},
    {atom_ignore, ignoreword},
    {atom_ignoredwords, ignoredwords},
    {atom_learn, learnword},
    {atom_unlearn, unlearnword},
    {atom_haslearned, haslearnedword},
    {atom_learnedwords, learnedwords},
    {atom_reset, resetwords},
    {atom_availablelanguages, availablelanguages},
    {atom_preferredlanguages, preferredlanguages},
    {atom_language, getsetlanguage},
    {atom_identifylanguageautomatically, getsetautoidentify},
    {atom_english2iso, english2iso},
    {atom_iso2english, iso2english},
};

}  // namespace

// The caller owns the result, whether it is a code or the capitalised name; only a null name or a
// failed allocation gives null.
CFStringRef englishToISO(CFStringRef name) {
    if (!name) return nullptr;
    // Each word's first letter upper case, the rest lower case.
    std::u16string t(reinterpret_cast<const char16_t*>(CFStringGetCharactersPtr(name)),
                     size_t(CFStringGetLength(name)));
    bool start = true;
    for (char16_t& ch : t) {
        // Any character that is not a letter makes the next letter start a word. "american
        // ENGLISH" becomes "American English", which matches its row and gives "en_US".
        const bool letter = u_isalpha(ch);
        ch = char16_t(letter ? (start ? u_toupper(ch) : u_tolower(ch)) : ch);
        start = !letter;
    }
    CFStringRef capitalised =
        CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(t.data()), CFIndex(t.size()));
    if (!capitalised) return nullptr;
    std::string key;
    stringbytes(capitalised, kCFStringEncodingUTF8, 0, &key);
    for (const LanguageName& l : kLanguageNames)
        if (key == l.english) {
            CFRelease(capitalised);
            return CFStringCreateWithCString(nullptr, l.iso, kCFStringEncodingASCII);
        }
    // No row matched, so the capitalised name itself is handed over with its reference instead of
    // being released.
    return capitalised;
}

// Uses the locale's entry of the table, not the spell checker's list behind the preferredlanguages
// form. The array is passed on unreleased, and is null when the entry is absent.
CFArrayRef CopyPreferredLanguages() {
    CocoaProcs* p = procs();
    return p && p->nslocaleCopyPreferredLanguages ? p->nslocaleCopyPreferredLanguages() : nullptr;
}

int16_t funspellcheck(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value) {
    // From here `a` moves over the call: past the form word, past an optional comma, then past the
    // arguments. `atom` stays at the start so the total can be taken as a difference.
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    const int16_t form = a->id;
    a++;
    if (a->id == atom_comma) a++;
    for (const Form& f : kForms) {
        if (f.atom != form) continue;
        int32_t used = 0;
        const int16_t err = f.proc(Call{context, text, vars}, a, &used, value);
        // Now `a` should be on ")". The count includes that parenthesis, hence the + 1: with `a`
        // at atom + 5 it is 6. It is set before the test below, so it is filled in on errors too.
        a += used;
        *count = int32_t(a + 1 - atom);
        if (a->id != atom_rightparn) {
            // The handler may already have stored a value, so it is disposed and the cell emptied
            // before the error replaces the handler's own answer.
            disposfred(value);
            *value = fred{};
            return kErrNoCloseParen;
        }
        return err;
    }
    // The word is no known form; neither `count` nor `value` has been touched.
    return kErrBadParameter;
}
