/*
 * Turns named text lists into sorted tables and answers lookups against them. A lookup first makes
 * sure its table is loaded: LoadTextList fetches the text, preferring an override to the resource,
 * Scanner splits it into fields, putfield cuts these to fixed width, and the rows are sorted by
 * strcmp. Bisection depends on that order, so entries may be added only before the final sort. The
 * tables, their loaded flags and the overrides live in the shared loomwork104 state, and the
 * pointers handed out by the Find functions point into those tables, so they end with
 * ResetTextListTables.
 */
#include "Loomwork/nsdTextLists.h"
#include "Loomwork/LayerState.h"

#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/resources/AppResources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace {
std::map<std::string, std::string>& overrides() {
    return loomwork104.overrides.get();
}

constexpr uint32_t kTextType = 0x74787420;  // 'txt '

// The platform scanner over UTF-16: skips its skip set before each field.
struct Scanner {
    std::u16string t;
    // Index in UTF-16 units, never beyond t.size(), which keeps the substr and compare calls in
    // range.
    size_t at = 0;
    std::u16string skip;
    bool skipping(char16_t c) const { return skip.find(c) != std::u16string::npos; }
    void skipset() {
        while (at < t.size() && skipping(t[at])) at++;
    }
    // Moves past skip characters even though it reads like a plain test. After a false answer the
    // scanner stands on a character outside the skip set; the parsing loops rely on this, since
    // their first field then takes at least one character and each pass advances.
    bool atend() {
        skipset();
        return at >= t.size();
    }
    // The field up to the first character of `stops` (or the end); false when empty.
    bool upto(std::u16string_view stops, std::u16string* out) {
        skipset();
        size_t b = at;
        while (at < t.size() && stops.find(t[at]) == std::u16string::npos) at++;
        // The stop character is not consumed; the next call passes it when it belongs to the skip
        // set. On failure out is still written, as an empty string.
        if (out) *out = t.substr(b, at - b);
        return at > b;
    }
    // The longest run of characters of `set`; false when empty.
    bool from(std::u16string_view set, std::u16string* out) {
        skipset();
        size_t b = at;
        while (at < t.size() && set.find(t[at]) != std::u16string::npos) at++;
        if (out) *out = t.substr(b, at - b);
        return at > b;
    }
    bool startswith(const char16_t* s) {
        skipset();
        // compare clamps the length to what is left, so a text shorter than s is simply unequal.
        return t.compare(at, std::char_traits<char16_t>::length(s), s) == 0;
    }
};

constexpr std::u16string_view kWhite = u" \t\n\r\v\f\u0085\u00A0\u2028\u2029";
constexpr std::u16string_view kLineEnds = u"\n\r";
// Leaves out the no-break space that kWhite contains: it is a valid grouping separator here, and
// skipping it before the field would lose it.
constexpr std::u16string_view kOverrideSkip = u"\n\r\t ";
constexpr std::u16string_view kGroupingChars = u".,\u00A0";

// UTF-8 text cut to at most n bytes (at a character boundary).
template <size_t N> void putfield(char (&dst)[N], const std::u16string& s, size_t n = N - 1) {
    std::string u = UTF16ToUTF8(s);
    if (u.size() > n) {
        // Backs up while the first byte to be dropped is a UTF-8 continuation byte. With n = 15
        // and a two-byte character at bytes 14 and 15, k goes from 15 to 14 and the whole
        // character is dropped.
        size_t k = n;
        while (k > 0 && (uint8_t(u[k]) & 0xC0) == 0x80) k--;
        u.resize(k);
    }
    // The zero fill supplies the terminating NUL, so n must stay below N.
    std::memset(dst, 0, N);
    std::memcpy(dst, u.data(), u.size());
}

bool readlist(const char* name, Scanner* sc, std::u16string_view skip) {
    std::string text;
    if (!LoadTextList(name, &text)) return false;
    sc->t = UTF8ToUTF16(text);
    sc->skip = skip;
    return true;
}

// Allocated at capacity, filled, shrunk, sorted (stable, by strcmp of the first field).
template <class T> void sorttable(std::vector<T>& v, const char* (*key)(const T&)) {
    // Stability matters for duplicate keys: they keep their order from the list, and bisection
    // with lower_bound lands on the first of them.
    std::stable_sort(v.begin(), v.end(),
                     [&](const T& a, const T& b) { return std::strcmp(key(a), key(b)) < 0; });
}

}  // namespace

void Loomwork104State::PlainList::load(const char* name, size_t capacity, bool append) {
    Scanner sc;
    if (!readlist(name, &sc, kWhite)) return;
    if (!append) entries.clear();
    entries.reserve(capacity);
    std::u16string e;
    // The capacity limits the whole table, including entries already there when appending. Only
    // leading white space is skipped, so spaces inside a line stay part of the entry.
    while (entries.size() < capacity && !sc.atend() && sc.upto(kLineEnds, &e)) {
        Field<15> f;
        putfield(f.s, e, 15);
        entries.push_back(f);
    }
}
void Loomwork104State::PlainList::finish() {
    sorttable<Field<15>>(entries, [](const Field<15>& f) -> const char* { return f.s; });
    loaded = !entries.empty();  // a list that loaded nothing is looked for again next time
}
// Needs the sorted order left by finish. Entries hold at most 15 bytes, so a longer s never
// matches.
bool Loomwork104State::PlainList::has(const char* s) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), s,
                               [](const Field<15>& f, const char* k) { return std::strcmp(f.s, k) < 0; });
    return it != entries.end() && std::strcmp(it->s, s) == 0;
}

namespace {
using PlainList = Loomwork104State::PlainList;

// Parses rows into got first, then merges them into the table. A row of de_DE, comma, full stop, €
// and a note, parted by tabs, gives those four fields, and the note is passed over.
void readcurrency(const char* name, std::vector<CurrencyOverride>* into, bool overlay) {
    Scanner sc;
    if (!readlist(name, &sc, kOverrideSkip)) return;
    // Marks off the rows of earlier lists: an overlay row replaces only one of those, never a row
    // added from its own list.
    size_t before = into->size();
    std::vector<CurrencyOverride> got;
    while (!sc.atend()) {
        if (sc.startswith(u"//")) {
            sc.upto(kLineEnds, nullptr);
            continue;
        }
        std::u16string key, dec, group, sym;
        bool ok = sc.upto(u"\t", &key);
        // The read stands before && ok so that it runs even after a failed field; the other way
        // round, the scanner would stop moving through the record.
        ok = sc.upto(u"\t", &dec) && ok;
        sc.from(u"\t", nullptr);
        ok = sc.from(kGroupingChars, &group) && ok;
        sc.from(u"\t", nullptr);
        ok = sc.upto(u"\t", &sym) && ok;
        sc.upto(kLineEnds, nullptr);
        if (!ok) continue;  // a record lacking a field is dropped
        CurrencyOverride r;
        putfield(r.key, key);
        putfield(r.decimalSeparator, dec);
        putfield(r.groupingSeparator, group);
        putfield(r.currencySymbol, sym);
        got.push_back(r);
    }
    for (const auto& r : got) {
        auto it = std::find_if(into->begin(), into->begin() + long(before),
                               [&](const CurrencyOverride& x) { return std::strcmp(x.key, r.key) == 0; });
        if (overlay && it != into->begin() + long(before)) {
            *it = r;
        } else if (into->size() < 64) {
            // Appending breaks the sort order, which is why the search above is linear and the
            // table is sorted again at the end. The limit of 64 rows stops additions, while
            // replacements still go through in a full table.
            into->push_back(r);
        }
    }
    sorttable<CurrencyOverride>(*into, [](const CurrencyOverride& r) -> const char* { return r.key; });
}

void loadcurrency() {
    if (loomwork104.currency) return;
    loomwork104.currency.emplace();  // the table exists from the first attempt
    readcurrency("Currency Part Overrides", &*loomwork104.currency, false);
    // The overlays only amend a base list; without one they are not read, and the empty table
    // stays until a reset.
    if (loomwork104.currency->empty()) return;
    if (RunningOnCarbonXdotwelve())
        readcurrency("10.12 Currency Part Overrides", &*loomwork104.currency, true);
    // Comes after the 10.12 list, so where both apply its rows replace those with the same key.
    if (RunningOnCarbonXdothirteen())
        readcurrency("10.13 Currency Part Overrides", &*loomwork104.currency, true);
}

void loaddecimal() {
    if (loomwork104.decimalloaded) return;
    Scanner sc;
    if (!readlist("Decimal Part Overrides", &sc, kOverrideSkip)) return;
    loomwork104.decimal.clear();
    while (!sc.atend() && loomwork104.decimal.size() < 64) {
        std::u16string key, dec, group;
        bool ok = sc.upto(u"\t", &key);
        ok = sc.upto(u"\t", &dec) && ok;
        sc.from(u"\t", nullptr);
        ok = sc.from(kGroupingChars, &group) && ok;
        sc.upto(kLineEnds, nullptr);
        if (!ok) continue;
        DecimalOverride r;
        putfield(r.key, key);
        putfield(r.decimalSeparator, dec);
        putfield(r.groupingSeparator, group);
        loomwork104.decimal.push_back(r);
    }
    sorttable<DecimalOverride>(loomwork104.decimal,
                               [](const DecimalOverride& r) -> const char* { return r.key; });
    // An empty result leaves the flag false, so the next lookup reads the list again, unlike the
    // currency table, which is tried once.
    loomwork104.decimalloaded = !loomwork104.decimal.empty();
}

template <class T> void readsymbols(const char* name, std::vector<T>* into, bool firstchars) {
    Scanner sc;
    if (!readlist(name, &sc, kWhite)) return;
    while (!sc.atend() && into->size() < 128) {
        std::u16string sym, rep, remark;
        bool ok = sc.upto(u"\t", &sym);
        ok = sc.upto(u"\t", &rep) && ok;
        // The third field must be present for the row to count, but its text is not stored.
        ok = sc.upto(kLineEnds, &remark) && ok;
        if (!ok) continue;
        T r;
        putfield(r.symbol, sym);
        putfield(r.replacement, rep);
        into->push_back(r);
        // sym[0] exists because ok demands a non-empty symbol. The search keeps each character in
        // the set once.
        if (firstchars && loomwork104.symbolset.get().find(sym[0]) == std::u16string::npos)
            loomwork104.symbolset.get().push_back(sym[0]);
    }
    sorttable<T>(*into, [](const T& r) -> const char* { return r.symbol; });
}

void loadsymbols() {
    if (loomwork104.symbolstried) return;
    // Since a missing Unicode list leads to another attempt on the next call, all three are
    // emptied first; otherwise the compound rows would pile up.
    loomwork104.unicode.clear();
    loomwork104.compound.clear();
    loomwork104.symbolset.get().clear();
    readsymbols("Unicode Currency Symbols", &loomwork104.unicode, true);
    readsymbols("Compound Currency Symbols", &loomwork104.compound, false);
    loomwork104.symbolstried = !loomwork104.unicode.empty();
}

void ensureplain(PlainList& l, const char* name, size_t capacity) {
    if (l.loaded) return;
    l.entries.clear();
    l.load(name, capacity);
    l.finish();
}

// v must be sorted by the same field that is passed here. The pointer returned refers to the
// element inside v.
template <class T> const T* exact(const std::vector<T>& v, const char* key, const char* (*field)(const T&)) {
    auto it = std::lower_bound(v.begin(), v.end(), key,
                               [&](const T& r, const char* k) { return std::strcmp(field(r), k) < 0; });
    return (it != v.end() && std::strcmp(field(*it), key) == 0) ? &*it : nullptr;
}
}  // namespace

bool LoadTextList(const char* name, std::string* text) {
    auto o = overrides().find(name);
    if (o != overrides().end()) {
        *text = o->second;
        // An override ends the search even when empty, so the resource is not used as a fallback.
        return !text->empty();
    }
    for (int i = 0; i < kAppResourceCount; i++) {
        const AppResource& r = kAppResources[i];
        if (r.type == kTextType && r.name && std::strcmp(r.name, name) == 0) {
            text->assign(reinterpret_cast<const char*>(r.data), r.length);
            return !text->empty();
        }
    }
    return false;
}

void SetTextListOverride(const char* name, const char* text) {
    if (!name || !*name)
        overrides().clear();
    else
        overrides()[name] = text ? text : "";
}

// Leaves the overrides in place; the next lookups rebuild the tables from them.
void ResetTextListTables() {
    loomwork104.scientific = PlainList();
    loomwork104.latin = PlainList();
    loomwork104.numbernames = PlainList();
    loomwork104.nonarabic = PlainList();
    loomwork104.currency.reset();
    loomwork104.decimal.clear();
    loomwork104.decimalloaded = false;
    loomwork104.unicode.clear();
    loomwork104.compound.clear();
    loomwork104.symbolstried = false;
    loomwork104.symbolset.get().clear();
}

bool ScientificOverrideListed(const char* identifier) {
    ensureplain(loomwork104.scientific, "Scientific Overrides", 64);
    return loomwork104.scientific.has(identifier);
}

bool LatinLanguageListed(const char* identifier) {
    ensureplain(loomwork104.latin, "Latin Languages", 512);
    return loomwork104.latin.has(identifier);
}

bool NumberNameLanguageListed(const char* language) {
    if (!loomwork104.numbernames.loaded) {
        loomwork104.numbernames.entries.clear();
        // Both lists share the limit of 256: if this one gives 200 entries, the double-byte list
        // can add 56.
        loomwork104.numbernames.load("UTF # Name Languages", 256);
        // The double-byte list joins only while the host's text is in a two-byte script.
        if (carbacks.twoByteScriptProc && carbacks.twoByteScriptProc())
            loomwork104.numbernames.load("Double Byte UTF # Name Languages", 256, true);
        // Sorting waits until both lists are in, as has bisects them as one table.
        loomwork104.numbernames.finish();
    }
    return loomwork104.numbernames.has(language);
}

bool NonArabicDigitLanguageListed(const char* language) {
    ensureplain(loomwork104.nonarabic, "UTF # Languages", 128);
    return loomwork104.nonarabic.has(language);
}

const CurrencyOverride* FindCurrencyOverride(const char* key) {
    loadcurrency();
    auto field = [](const CurrencyOverride& r) -> const char* { return r.key; };
    // The exact search goes first so that a row naming the key itself wins over a pattern that
    // also fits.
    if (const CurrencyOverride* r = exact<CurrencyOverride>(*loomwork104.currency, key, field)) return r;
    // Patterns are tried in the byte order of their keys, not in list order, and the first match
    // wins.
    for (const auto& r : *loomwork104.currency)
        if (wildCardMatch(key, r.key) == 0) return &r;
    return nullptr;
}

const DecimalOverride* FindDecimalOverride(const char* key) {
    loaddecimal();
    auto field = [](const DecimalOverride& r) -> const char* { return r.key; };
    if (const DecimalOverride* r = exact<DecimalOverride>(loomwork104.decimal, key, field)) return r;
    for (const auto& r : loomwork104.decimal)
        if (wildCardMatch(key, r.key) == 0) return &r;
    return nullptr;
}

const UnicodeSymbol* FindUnicodeSymbol(const char* symbol) {
    loadsymbols();
    return exact<UnicodeSymbol>(loomwork104.unicode, symbol,
                                [](const UnicodeSymbol& r) -> const char* { return r.symbol; });
}

const CompoundSymbol* FindCompoundSymbol(const char* symbol) {
    loadsymbols();
    return exact<CompoundSymbol>(loomwork104.compound, symbol,
                                 [](const CompoundSymbol& r) -> const char* { return r.symbol; });
}

const std::u16string& CurrencySymbolSet() {
    loadsymbols();
    return loomwork104.symbolset.get();
}
