// The spell checker over Enchant (see Spell.h). The checker keeps one broker of its own and one per
// spell document: a document's dictionaries are Enchant sessions of their own, so the words it
// ignores stay within it and last only while it is open. Learned words are Enchant's personal word
// list of the language, on disk, which Enchant reads again whenever it has changed.
#include "platform/spell/Spell.h"
#include "platform/spell/LayerState.h"
#include "platform/text/UTF8.h"

#include <enchant.h>
#include <sys/stat.h>
#include <unicode/ubrk.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

constinit PlatSpellState platspell;

SpellDocuments::~SpellDocuments() {
    for (auto& [tag, document] : documents) {
        for (auto& [language, dict] : document.dicts) enchant_broker_free_dict(document.broker, dict);
        if (document.broker) enchant_broker_free(document.broker);
    }
    for (auto& [language, dict] : dicts) enchant_broker_free_dict(broker, dict);
    if (broker) enchant_broker_free(broker);
}

namespace {

// Where Hunspell's dictionaries are, for the completions of a partial word.
constexpr const char* kHunspellFolders[] = {"/usr/share/hunspell/", "/usr/share/myspell/"};
constexpr const char* kFallbackLanguage = "en_US";
constexpr const char* kProviders = "hunspell,nuspell,aspell";

SpellDocuments& checker() {
    return platspell.checker.get();
}

EnchantBroker* ownbroker() {
    SpellDocuments& c = checker();
    if (!c.broker) c.broker = enchant_broker_init();
    return c.broker;
}

// The user's language settings, less encodings and modifiers ("fr_CA.UTF-8@euro" gives "fr_CA"); the
// C and POSIX locales name no language.
std::vector<std::string> userlanguages() {
    std::vector<std::string> out;
    auto add = [&out](std::string l) {
        l = l.substr(0, l.find_first_of(".@"));
        if (l.empty() || l == "C" || l == "POSIX") return;
        if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    };
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string s = list;
        for (size_t at = 0; at <= s.size();) {
            size_t colon = s.find(':', at);
            if (colon == std::string::npos) colon = s.size();
            add(s.substr(at, colon - at));
            at = colon + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) {
            add(v);
            break;
        }
    return out;
}

bool exists(const std::string& language) {
    return !language.empty() && ownbroker() && enchant_broker_dict_exists(ownbroker(), language.c_str());
}

// The language a call names: its own, or the current one for ""; a language without a region that
// has no dictionary of its own is its first region's ("en" is "en_US" when only that is there).
std::string named(const std::string& language) {
    if (language.empty()) return SpellLanguage();
    if (language.find('_') != std::string::npos || exists(language)) return language;
    for (const std::string& a : SpellAvailableLanguages())
        if (a.compare(0, language.size() + 1, language + "_") == 0) return a;
    return language;
}

// A dictionary of the language from the broker, opened once and kept in `dicts`; null when the
// language has none.
EnchantDict* dictionary(EnchantBroker* broker, std::map<std::string, EnchantDict*>* dicts,
                        const std::string& language) {
    if (!broker || language.empty()) return nullptr;
    auto at = dicts->find(language);
    if (at != dicts->end()) return at->second;
    // Hunspell's dictionary, wherever the system's ordering puts another provider first.
    enchant_broker_set_ordering(broker, language.c_str(), kProviders);
    EnchantDict* d = enchant_broker_request_dict(broker, language.c_str());
    if (d) (*dicts)[language] = d;
    return d;
}

// Where Enchant keeps the personal word list of a language: the folder ENCHANT_CONFIG_DIR names, else
// "enchant" in the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
std::string personallist(const std::string& language) {
    std::string folder;
    if (const char* own = std::getenv("ENCHANT_CONFIG_DIR")) {
        folder = own;
    } else if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        folder = std::string(config) + "/enchant";
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.config/enchant";
    }
    return folder + "/" + language + ".dic";
}

// Enchant reads a personal list again only when its file's time in seconds has changed; a change
// within the same second is seen here, by the time in nanoseconds, and every dictionary is opened
// afresh.
void freshen(const std::string& language) {
    struct stat st {};
    const int64_t t = stat(personallist(language).c_str(), &st) == 0
                          ? int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec
                          : -1;
    SpellDocuments& c = checker();
    auto at = c.listtimes.find(language);
    if (at == c.listtimes.end()) {
        c.listtimes[language] = t;
        return;
    }
    if (at->second == t) return;
    at->second = t;
    for (auto& [name, dict] : c.dicts) enchant_broker_free_dict(c.broker, dict);
    c.dicts.clear();
    c.learned++;
}

EnchantDict* owndictionary(const std::string& language) {
    const std::string l = named(language);
    if (!l.empty()) freshen(l);
    return dictionary(ownbroker(), &checker().dicts, l);
}

SpellDocument* document(int32_t tag) {
    auto& docs = checker().documents;
    auto at = docs.find(tag);
    return at == docs.end() ? nullptr : &at->second;
}

// The dictionary a check of the document uses: its own session, holding its ignored words.
EnchantDict* documentdictionary(int32_t tag, const std::string& language) {
    SpellDocument* d = document(tag);
    if (!d) return owndictionary(language);
    const std::string l = named(language);
    if (!l.empty()) freshen(l);
    if (!d->broker) d->broker = enchant_broker_init();
    if (d->learned != checker().learned) {
        for (auto& [name, dict] : d->dicts) enchant_broker_free_dict(d->broker, dict);
        d->dicts.clear();
        d->learned = checker().learned;
    }
    const bool fresh = !d->dicts.count(l);
    EnchantDict* dict = dictionary(d->broker, &d->dicts, l);
    if (dict && fresh)
        for (const std::string& w : d->ignored)
            enchant_dict_add_to_session(dict, w.c_str(), ssize_t(w.size()));
    return dict;
}

// Calls f(location, length) for each word of the text, in order, until it answers false.
template <class F> void eachword(const std::u16string& text, F f) {
    if (text.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* words =
        ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    if (U_FAILURE(status)) return;
    for (int32_t from = ubrk_first(words), to = ubrk_next(words); to != UBRK_DONE;
         from = to, to = ubrk_next(words)) {
        const int32_t kind = ubrk_getRuleStatus(words);
        if (kind < UBRK_WORD_LETTER || kind >= UBRK_WORD_IDEO_LIMIT) continue;
        if (!f(from, to - from)) break;
    }
    ubrk_close(words);
}

std::vector<std::string> stringlist(char** list, size_t n, EnchantDict* dict) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; i++) out.emplace_back(list[i]);
    if (list) enchant_dict_free_string_list(dict, list);
    return out;
}

}  // namespace

int32_t SpellNewDocument() {
    // The document's broker is made when it is first checked, so that taking a tag loads nothing.
    SpellDocuments& c = checker();
    int32_t tag = c.lasttag;
    do {
        tag = tag == INT32_MAX ? kSpellStartTag + 1 : tag + 1;
    } while (c.documents.count(tag));
    c.lasttag = tag;
    c.documents[tag].learned = c.learned;
    return tag;
}

void SpellCloseDocument(int32_t tag) {
    SpellDocument* d = document(tag);
    if (!d) return;
    for (auto& [language, dict] : d->dicts) enchant_broker_free_dict(d->broker, dict);
    if (d->broker) enchant_broker_free(d->broker);
    checker().documents.erase(tag);
}

void SpellIgnoreWord(const std::string& word, int32_t tag) {
    SpellDocument* d = document(tag);
    if (!d || word.empty()) return;
    if (std::find(d->ignored.begin(), d->ignored.end(), word) != d->ignored.end()) return;
    d->ignored.push_back(word);
    for (auto& [language, dict] : d->dicts)
        enchant_dict_add_to_session(dict, word.c_str(), ssize_t(word.size()));
}

void SpellSetIgnoredWords(const std::vector<std::string>& words, int32_t tag) {
    SpellDocument* d = document(tag);
    if (!d) return;
    // A session cannot forget one word: the document's dictionaries are opened afresh.
    for (auto& [language, dict] : d->dicts) enchant_broker_free_dict(d->broker, dict);
    d->dicts.clear();
    d->ignored.clear();
    for (const std::string& w : words)
        if (!w.empty() && std::find(d->ignored.begin(), d->ignored.end(), w) == d->ignored.end())
            d->ignored.push_back(w);
}

std::vector<std::string> SpellIgnoredWords(int32_t tag) {
    SpellDocument* d = document(tag);
    return d ? d->ignored : std::vector<std::string>{};
}

SpellRange SpellCheckText(const std::u16string& text, int32_t start, const std::string& language, bool wrap,
                          int32_t tag, int32_t* wordcount) {
    if (wordcount) *wordcount = 0;
    SpellRange found, before;
    EnchantDict* dict = tag ? documentdictionary(tag, language) : owndictionary(language);
    if (!dict || start < 0) return found;
    int32_t count = 0;
    eachword(text, [&](int32_t at, int32_t length) {
        if (at < start && !wrap) return true;
        if (at < start && before.length) return true;
        const std::string w = TextUTF16ToUTF8(text.data() + at, size_t(length));
        count += at >= start;
        if (enchant_dict_check(dict, w.c_str(), ssize_t(w.size())) == 0) return true;
        if (at < start) {
            before = SpellRange{at, length};
            return true;
        }
        found = SpellRange{at, length};
        return false;
    });
    if (wordcount) *wordcount = count;
    return found.length ? found : before;
}

int32_t SpellCountWords(const std::u16string& text, const std::string&) {
    int32_t n = 0;
    eachword(text, [&n](int32_t, int32_t) { return ++n, true; });
    return n;
}

std::vector<std::string> SpellGuesses(const std::string& word, const std::string& language) {
    EnchantDict* dict = owndictionary(language);
    if (!dict || word.empty() || enchant_dict_check(dict, word.c_str(), ssize_t(word.size())) == 0) return {};
    size_t n = 0;
    char** list = enchant_dict_suggest(dict, word.c_str(), ssize_t(word.size()), &n);
    return stringlist(list, n, dict);
}

std::vector<std::string> SpellCompletions(const std::string& partial, const std::string& language) {
    const std::string l = named(language);
    std::set<std::string> words;
    if (partial.empty() || l.empty()) return {};
    for (const char* folder : kHunspellFolders) {
        std::ifstream dic(std::string(folder) + l + ".dic");
        if (!dic) continue;
        std::string line;
        std::getline(dic, line);  // the word count
        while (std::getline(dic, line)) {
            const std::string w = line.substr(0, line.find_first_of("/\t "));
            if (w.size() > partial.size() && w.compare(0, partial.size(), partial) == 0) words.insert(w);
        }
        break;
    }
    // The learned words complete too; a word the user excluded does not.
    EnchantDict* dict = owndictionary(l);
    std::vector<std::string> out;
    for (const std::string& w : words) {
        if (out.size() == kSpellCompletionsMax) break;
        if (!dict || enchant_dict_check(dict, w.c_str(), ssize_t(w.size())) == 0) out.push_back(w);
    }
    return out;
}

void SpellLearnWord(const std::string& word) {
    if (EnchantDict* dict = owndictionary(""); dict && !word.empty()) {
        enchant_dict_add(dict, word.c_str(), ssize_t(word.size()));
        checker().learned++;
    }
}

void SpellUnlearnWord(const std::string& word) {
    // Enchant's removal also excludes the word from the dictionary: only a learned word is removed, so
    // that unlearning a word the user never learned changes nothing.
    EnchantDict* dict = owndictionary("");
    if (dict && !word.empty() && enchant_dict_is_added(dict, word.c_str(), ssize_t(word.size()))) {
        enchant_dict_remove(dict, word.c_str(), ssize_t(word.size()));
        checker().learned++;
    }
}

bool SpellHasLearnedWord(const std::string& word) {
    EnchantDict* dict = owndictionary("");
    return dict && !word.empty() && enchant_dict_is_added(dict, word.c_str(), ssize_t(word.size()));
}

std::string SpellLanguage() {
    SpellDocuments& c = checker();
    if (!c.language.empty()) return c.language;
    for (const std::string& l : SpellPreferredLanguages())
        if (exists(l)) return c.language = l;
    if (exists(kFallbackLanguage)) return c.language = kFallbackLanguage;
    const std::vector<std::string> all = SpellAvailableLanguages();
    return c.language = all.empty() ? "" : all.front();
}

bool SpellSetLanguage(const std::string& language) {
    if (!exists(language)) return false;
    checker().language = language;
    return true;
}

std::vector<std::string> SpellAvailableLanguages() {
    std::set<std::string> found;
    if (EnchantBroker* b = ownbroker())
        enchant_broker_list_dicts(
            b,
            [](const char* tag, const char*, const char*, const char*, void* data) {
                static_cast<std::set<std::string>*>(data)->insert(tag);
            },
            &found);
    return {found.begin(), found.end()};
}

std::vector<std::string> SpellUserLanguages() {
    std::vector<std::string> out = userlanguages();
    if (out.empty()) out.push_back("en");
    return out;
}

std::vector<std::string> SpellPreferredLanguages() {
    const std::vector<std::string> all = SpellAvailableLanguages();
    std::vector<std::string> out;
    for (const std::string& l : userlanguages()) {
        std::string match;
        if (std::find(all.begin(), all.end(), l) != all.end())
            match = l;
        else if (l.find('_') == std::string::npos)
            for (const std::string& a : all)
                if (a.compare(0, l.size() + 1, l + "_") == 0) {
                    match = a;
                    break;
                }
        if (!match.empty() && std::find(out.begin(), out.end(), match) == out.end()) out.push_back(match);
    }
    return out;
}
