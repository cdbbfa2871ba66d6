// The address book's search language (see absearchRT.h).
#include "runtime/addressbook/absearchRT.h"

#include "runtime/addressbook/abRT.h"
#include "runtime/addressbook/abpropsRT.h"
#include "runtime/addressbook/addressbookown.h"
#include "runtime/functions/datesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/osservices/probesRT.h"
#include "runtime/types/chartables.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// ---- the keywords ----

// The keyword ids.
enum : int16_t {
    // The parser tests these ids by range and uses some as table offsets, so a changed number must
    // be matched in the keyword table and in the range tests.
    abDay = 21,
    abMonth = 22,
    abWeek = 23,
    abYear = 24,
    abShowAsCompany = 31,
    abShowAsRoom = 34,
    abNot = 102,
    abContains = 108,
    abAnd = 115,
    abOr = 116,
    abWithin = 117,
    abStarts = 119,
    abEnds = 120,
    // A label word's id less 201 is its row in kLabelWords. The property words from 301 and the
    // address keys from 401 index their tables the same way.
    abFirstLabel = 201,
    abLastLabel = 220,
    abFirstProperty = 301,
    abLastProperty = 329,
    abFirstKey = 401,
    abLastKey = 406,
    abAfter = 501,
    abIn = 506,
    abFrom = 601,
    abToday = 602,
    abWith = 605,
    abYearless = 606,
};

// Several spellings may share an id, as "day" and "days" do, and the parser then cannot tell them
// apart. Capitals do not matter, since both the table and the looked-up word are lowered.
struct ABKeyword {
    const char* spelling;
    int16_t id;
};

// Every spelling in letter order, each letter's in alphabetical order: the order the hash table is
// built in.
constexpr ABKeyword kABKeywords[] = {
    {"after", 501},
    {"aim", 302},
    {"and", 115},
    {"anniversary", 201},
    {"assistant", 202},
    {"before", 502},
    {"birthday", 303},
    {"brother", 203},
    {"child", 204},
    {"city", 401},
    {"contains", 108},
    {"country", 402},
    {"countrycode", 403},
    {"created", 304},
    {"day", 21},
    {"days", 21},
    {"department", 306},
    {"each", 503},
    {"email", 307},
    {"ends", 120},
    {"every", 504},
    {"father", 205},
    {"first", 308},
    {"flags", 309},
    {"friend", 207},
    {"from", 601},
    {"group", 310},
    {"home", 208},
    {"homepage", 209},
    {"icq", 311},
    {"in", 506},
    {"is", 112},
    {"jabber", 312},
    {"job", 313},
    {"kABShowAsCompany", 31},
    {"kABShowAsPerson", 32},
    {"kABShowAsResource", 33},
    {"kABShowAsRoom", 34},
    {"last", 314},
    {"maiden", 315},
    {"main", 210},
    {"middle", 316},
    {"mobile", 212},
    {"modified", 317},
    {"month", 22},
    {"months", 22},
    {"mother", 213},
    {"msn", 318},
    {"name", 319},
    {"names", 319},
    {"next", 505},
    {"nickname", 320},
    {"not", 102},
    {"note", 321},
    {"now", 602},
    {"occurring", 603},
    {"of", 506},
    {"on", 604},
    {"or", 116},
    {"organization", 322},
    {"other", 214},
    {"pager", 215},
    {"parent", 216},
    {"partner", 217},
    {"phone", 323},
    {"prefix", 324},
    {"prev", 507},
    {"previous", 507},
    {"sister", 218},
    {"spouse", 219},
    {"starting", 603},
    {"starts", 119},
    {"state", 404},
    {"street", 405},
    {"suffix", 325},
    {"the", 508},
    {"this", 509},
    {"title", 326},
    {"to", 510},
    {"today", 602},
    {"uid", 327},
    {"url", 328},
    {"urls", 328},
    {"week", 23},
    {"weeks", 23},
    {"with", 605},
    {"within", 117},
    {"work", 220},
    {"yahoo", 329},
    {"year", 24},
    {"years", 24},
    {"yearless", 606},
    {"zip", 406},
};
static_assert(std::size(kABKeywords) == 93);

constexpr uint32_t kHashBuckets = 97;
// 97 buckets of 8 slots make 776, so the last slot is 775. A full group runs on into the next one.
// A cell of 32 bytes holds a length byte and up to 31 letters.
constexpr int32_t kHashGroup = 8, kHashLastSlot = 775, kTokenCell = 32;
static_assert(size_t(kHashLastSlot) < sizeof(AddressBookOwn::abhashtable) / sizeof(uint16_t));
// The 93 rows need 93 * 32 = 2976 bytes.
static_assert(std::size(kABKeywords) * kTokenCell <= sizeof(AddressBookOwn::tokentext));

// The property of each property word (301 to 329; none for 301 and 305, which no word spells, but
// which the grammar reaches through address keys and date labels).
constexpr const char* kPropertyWords[] = {
    kABAddressProperty,
    kABAIMInstantProperty,
    kABBirthdayProperty,
    kABCreationDateProperty,
    kABOtherDatesProperty,
    kABDepartmentProperty,
    kABEmailProperty,
    kABFirstNameProperty,
    kABPersonFlags,
    kABGroupNameProperty,
    kABICQInstantProperty,
    kABJabberInstantProperty,
    kABJobTitleProperty,
    kABLastNameProperty,
    kABMaidenNameProperty,
    kABMiddleNameProperty,
    kABModificationDateProperty,
    kABMSNInstantProperty,
    kABRelatedNamesProperty,
    kABNicknameProperty,
    kABNoteProperty,
    kABOrganizationProperty,
    kABPhoneProperty,
    kABTitleProperty,
    kABSuffixProperty,
    kABTitleProperty,
    kABUIDProperty,
    kABURLsProperty,
    kABYahooInstantProperty,
};
// 329 - 301 + 1 = 29 rows. A missing row would shift the words after it to wrong properties.
static_assert(std::size(kPropertyWords) == abLastProperty - abFirstProperty + 1);

// The label of each label word (201 to 220); 206 is the plain text "fax".
constexpr const char* kLabelWords[] = {
    kABAnniversaryLabel, kABAssistantLabel, kABBrotherLabel,
    kABChildLabel,       kABFatherLabel,    "fax",
    kABFriendLabel,      kABHomeLabel,      kABHomePageLabel,
    kABPhoneMainLabel,   kABManagerLabel,   kABPhoneMobileLabel,
    kABMotherLabel,      kABOtherLabel,     kABPhonePagerLabel,
    kABParentLabel,      kABPartnerLabel,   kABSisterLabel,
    kABSpouseLabel,      kABWorkLabel,
};
static_assert(std::size(kLabelWords) == abLastLabel - abFirstLabel + 1);

// In the order of ids 401 to 406, so "state" (404) is row 3.
constexpr const char* kAddressKeyWords[] = {kABAddressCityKey,        kABAddressCountryKey,
                                            kABAddressCountryCodeKey, kABAddressStateKey,
                                            kABAddressStreetKey,      kABAddressZIPKey};

// The labels that imply a property, and the property.
constexpr struct {
    // Used when a label stands alone before an operator, as in anniversary = "...". A label
    // without a row here needs a property or an address key after it, unless "within" follows.
    const char* label;
    const char* property;
} kImpliedProperties[] = {
    {kABHomePageLabel, kABURLsProperty},          {kABAnniversaryLabel, kABOtherDatesProperty},
    {kABAssistantLabel, kABRelatedNamesProperty}, {kABBrotherLabel, kABRelatedNamesProperty},
    {kABChildLabel, kABRelatedNamesProperty},     {kABFatherLabel, kABRelatedNamesProperty},
    {kABFriendLabel, kABRelatedNamesProperty},    {kABManagerLabel, kABRelatedNamesProperty},
    {kABMotherLabel, kABRelatedNamesProperty},    {kABParentLabel, kABRelatedNamesProperty},
    {kABPartnerLabel, kABRelatedNamesProperty},   {kABSisterLabel, kABRelatedNamesProperty},
    {kABSpouseLabel, kABRelatedNamesProperty},    {kABPhoneMobileLabel, kABPhoneProperty},
    {kABPhoneMainLabel, kABPhoneProperty},        {kABPhoneHomeFAXLabel, kABPhoneProperty},
    {kABPhoneWorkFAXLabel, kABPhoneProperty},     {kABPhonePagerLabel, kABPhoneProperty},
};

// ---- lexing ----

// The character classes of the condition's bytes.
enum : uint8_t {
    // The class of an atom's first byte decides how lex reads the whole atom.
    clSkip = 0,
    clSign = 1,
    clQuote = 2,
    clNumber = 3,
    clLetter = 4,
    clLineEnd = 5,
    clEnd = 6,
    clContinue = 7,
    clSingle = 8,
};

// One class for each value of a byte, worked out at compile time. Bytes not named below, the space
// among them, stay clSkip and merely separate atoms. Later assignments win over earlier ones.
constexpr std::array<uint8_t, 256> kABTokenTable = [] {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; b++) t[size_t(b)] = clSkip;
    for (char b : {'&', '(', ')', '*', '+', ',', '-', '/', '<', '=', '>', '^'}) t[uint8_t(b)] = clSign;
    // Lex reads 173 as not equal, 178 as less or equal and 179 as greater or equal, so these signs
    // take one byte each.
    for (int b : {173, 178, 179, 197}) t[size_t(b)] = clSign;
    t['"'] = clQuote;
    t['.'] = clNumber;
    for (int b = '0'; b <= '9'; b++) t[size_t(b)] = clNumber;
    for (int b = 'A'; b <= 'Z'; b++) t[size_t(b)] = clLetter;
    for (int b = 'a'; b <= 'z'; b++) t[size_t(b)] = clLetter;
    t['_'] = clLetter;
    for (int b = 128; b <= 159; b++) t[size_t(b)] = clLetter;
    for (int b : {167, 174, 175, 190, 191, 216}) t[size_t(b)] = clLetter;
    for (int b = 203; b <= 207; b++) t[size_t(b)] = clLetter;
    t[13] = clLineEnd;
    t[0] = clEnd;
    // This byte makes lex drop the rest of the line together with its CR, so that the condition
    // goes on in the next line.
    t[194] = clContinue;
    for (int b : {8, 33, 35, 36, 37, 39, 58, 59, 63, 64, 91, 92, 93, 96, 123, 124, 125, 126})
        t[size_t(b)] = clSingle;
    for (int b = 160; b <= 166; b++) t[size_t(b)] = clSingle;
    for (int b = 168; b <= 172; b++) t[size_t(b)] = clSingle;
    for (int b : {176, 177, 192, 193, 195, 196}) t[size_t(b)] = clSingle;
    for (int b = 180; b <= 189; b++) t[size_t(b)] = clSingle;
    for (int b = 198; b <= 202; b++) t[size_t(b)] = clSingle;
    for (int b = 208; b <= 215; b++) t[size_t(b)] = clSingle;
    return t;
}();

// An atom refers to the source by offset and length and copies nothing, so the text must stay in
// place until parsing is done.
void addatom(std::vector<Atom>* atoms, int16_t id, int32_t offset, int32_t length) {
    Atom a{};
    a.id = id;
    a.offset = offset;
    a.length = length;
    a.link = -1;
    atoms->push_back(a);
}

// The id of a word: a keyword (any case), a label short name or a property name of the record type
// (as written), else abWord.
int16_t wordid(const uint8_t* word, int32_t length, const char* recordtype) {
    // The buffer takes 256 bytes. A longer word is looked up by its first 255, which cannot match
    // a keyword, as those are far shorter.
    const int32_t n = std::min<int32_t>(length, 255);
    uint8_t lowered[256];
    for (int32_t i = 0; i < n; i++) lowered[i] = lowertable[word[i]];
    // The keywords all begin with a letter from a to z, so other words go straight to the label
    // and property names.
    if (lowered[0] >= 'a' && lowered[0] <= 'z') {
        const AddressBookOwn& own = addressbookown();
        // The hash must be taken over the same lowered bytes as in abhashkeywords, which has to
        // have filled the table before this lookup.
        const uint32_t bucket = ElfHash(lowered, int16_t(n)) % kHashBuckets;
        // A slot of 0 is free and ends the search. This works because words are put into the first
        // free slot from their bucket on and are not taken out again.
        for (int32_t s = int32_t(bucket) * kHashGroup; s <= kHashLastSlot && own.abhashtable[s]; s++) {
            // Slots hold the row plus one, so that row 0 differs from a free slot.
            const uint16_t row = own.abhashtable[s] - 1;
            const uint8_t* cell = own.tokentext + row * kTokenCell;
            if (cell[0] == n && std::memcmp(cell + 1, lowered, size_t(n)) == 0) return kABKeywords[row].id;
        }
    }
    const std::string written(reinterpret_cast<const char*>(word), size_t(n));
    // Keywords were tried first, so a word that is both a keyword and a label's short name gets
    // the keyword's id.
    if (ablabelofshortname(written)) return abLabelName;
    for (const std::string& name : abCopyPropsOfRecordType(recordtype))
        if (name == written) return abPropertyName;
    return abWord;
}

// The atoms of the condition; the list ends with an end atom.
void lex(const uint8_t* text, int32_t length, const char* recordtype, std::vector<Atom>* atoms) {
    int32_t i = 0;
    while (i < length) {
        const uint8_t c = text[i];
        switch (kABTokenTable[c]) {
        case clSign: {
            // The byte after the sign, or 0 at the end of the text, so that the two-byte signs can
            // be tested without reading past it.
            const uint8_t d = i + 1 < length ? text[i + 1] : 0;
            // A comment runs up to the CR and leaves it to end the line.
            if (c == '-' && d == '-') {
                while (i < length && text[i] != 13 && text[i] != 0) i++;
                // After a line end the CRs following the comment are dropped too, so a line
                // holding just a comment does not add a second line end.
                if (!atoms->empty() && atoms->back().id == abLineEnd)
                    while (i < length && text[i] == 13) i++;
                continue;
            }
            int16_t id = abSign;
            int32_t n = 1;
            if (c == '(')
                id = abOpen;
            else if (c == ')')
                id = abClose;
            else if (c == '+')
                id = abPlus;
            else if (c == '=')
                id = abEquals;
            else if (c == '<' && d == '=')
                id = abLessOrEqual, n = 2;
            else if (c == '<' && d == '>')
                id = abNotEqual, n = 2;
            else if (c == '<')
                id = abLess;
            else if (c == '>' && d == '=')
                id = abGreaterOrEqual, n = 2;
            else if (c == '>')
                id = abGreater;
            else if (c == 178)
                id = abLessOrEqual;
            else if (c == 179)
                id = abGreaterOrEqual;
            else if (c == 173)
                id = abNotEqual;
            // The two-byte signs are tested before their first byte alone, or "<=" would come out
            // as a less-than and an equals atom.
            addatom(atoms, id, i, n);
            i += n;
            break;
        }
        case clQuote: {
            // There is no escape for a quote inside a literal. An unclosed literal ends before the
            // CR or NUL, and atomtext copes with the missing quote.
            int32_t j = i + 1;
            while (j < length && text[j] != '"' && text[j] != 13 && text[j] != 0) j++;
            if (j < length && text[j] == '"') j++;
            addatom(atoms, abQuoted, i, j - i);
            i = j;
            break;
        }
        case clNumber: {
            // Digits and points in a row make one atom, so "1.2.3" is a single number here. A
            // minus before it is an atom of its own.
            int32_t j = i;
            while (j < length && kABTokenTable[text[j]] == clNumber) j++;
            addatom(atoms, abNumber, i, j - i);
            i = j;
            break;
        }
        case clLetter: {
            int32_t j = i;
            // Digits and points go on with a word once a letter has begun it.
            while (j < length && (kABTokenTable[text[j]] == clNumber || kABTokenTable[text[j]] == clLetter))
                j++;
            addatom(atoms, wordid(text + i, j - i, recordtype), i, j - i);
            i = j;
            break;
        }
        case clLineEnd:
            // A run of CRs gives one line end atom, so blank lines add nothing.
            addatom(atoms, abLineEnd, i, 1);
            while (i < length && text[i] == 13) i++;
            break;
        case clEnd:
            addatom(atoms, abEnd, i, 0);
            return;
        case clContinue:
            while (i < length && text[i] != 13 && text[i] != 0) i++;
            // One CR is taken with the skipped text. A second one would still end the line.
            if (i < length && text[i] == 13) i++;
            break;
        case clSingle:
            addatom(atoms, abSign, i, 1);
            i++;
            break;
        default:
            i++;
            break;
        }
    }
    // Text without a NUL gets its end atom here, which lets the scan in abSearchText find a stop.
    addatom(atoms, abEnd, length, 0);
}

// ---- parsing ----

constexpr int16_t kMostElements = 63;
// The room asked of nostack on entry to abSearchExpression, which calls itself for a parenthesis.
constexpr int64_t kParseStack = 32768;

// One comparison as it is put together: subject fills the property, label and key, then comparison
// fills the comparison and value. The three flags tell an absent part from an empty one, and
// absent parts are handed on as null.
struct Term {
    std::string property, label, key;
    bool haslabel = false, haskey = false, hasvalue = false;
    ABValue value;
    int32_t comparison = kABEqual;
};

// What the parsing functions share. The text is borrowed from the caller of abSearchText, and the
// position is passed along separately as an index into the atoms.
struct Parse {
    const uint8_t* text;
    std::vector<Atom> atoms;
    int32_t extent;  // atoms from here on read as a line end
    const char* recordtype;
    int16_t the_element = 0;  // the elements made and not yet joined into others

    // The extent stays within the list, so the parser can look two atoms ahead at its end without
    // a check of its own.
    int16_t id(int32_t at) const { return at < extent ? int16_t(atoms[size_t(at)].id) : int16_t(abLineEnd); }
    // An atom's text (a quoted literal without its quotes) in UTF-8.
    int16_t atomtext(int32_t at, std::string* out) const {
        // Reads the list itself and so does not heed the extent. Callers look at the atom's id
        // first.
        const Atom& a = atoms[size_t(at)];
        int32_t from = a.offset, n = a.length;
        if (a.id == abQuoted) {
            from++;
            // For the five bytes of "abc" with its quotes, the opening one leaves 4 and the
            // closing one 3. A lone quote gives 0, an empty text.
            n--;
            if (n > 0 && text[from + n - 1] == '"') n--;
        }
        fred cell{};
        if (const int16_t err = charstonewfred(text + from, std::max(n, 0), &cell)) return err;
        const int16_t err = abfredtotext(&cell, out);
        // The cell is given back whether or not the conversion worked.
        disposfred(&cell);
        return err;
    }
};

bool isoperator(int16_t id) {
    // The line end and the end count as well, so subject accepts a subject with nothing behind it
    // and leaves the refusal to comparison.
    return (id >= 101 && id <= 120) || id == abLineEnd || id == abEnd;
}
bool isshowas(int16_t id) {
    return id >= abShowAsCompany && id <= abShowAsRoom;
}
bool ispropertyword(int16_t id) {
    return (id >= abFirstProperty && id <= abLastProperty) || id == abPropertyName;
}
bool iskey(int16_t id) {
    return id >= abFirstKey && id <= abLastKey;
}
bool islabellike(int16_t id) {
    // A plain word or a quoted text will do as a label, which lets a condition name labels that
    // have no keyword.
    return (id >= abFirstLabel && id <= abLastLabel) || id == abLabelName || id == abWord || id == abQuoted;
}

int16_t atomtoproperty(const Parse& p, int32_t at, std::string* property) {
    const int16_t id = p.id(at);
    if (id >= abFirstProperty && id <= abLastProperty) {
        *property = kPropertyWords[id - abFirstProperty];
        return 0;
    }
    // A property name written out in full is already the name the record uses.
    return p.atomtext(at, property);
}

int16_t atomtolabel(const Parse& p, int32_t at, std::string* label) {
    const int16_t id = p.id(at);
    if (id >= abFirstLabel && id <= abLastLabel) {
        *label = kLabelWords[id - abFirstLabel];
        return 0;
    }
    std::string written;
    if (const int16_t err = p.atomtext(at, &written)) return err;
    // A short name becomes the book's own label. A quoted text is kept as written, even when it
    // spells a short name.
    const char* own = id == abLabelName ? ablabelofshortname(written) : nullptr;
    *label = own ? own : written;
    return 0;
}

// The subject of a term at *at: its fields set and *at past it.
int16_t subject(const Parse& p, int32_t* at, Term* t) {
    // Two atoms of lookahead decide the form before anything is taken, so *at moves only once a
    // form has matched.
    const int16_t a0 = p.id(*at), a1 = p.id(*at + 1), a2 = p.id(*at + 2);
    const bool within = a1 == abWithin || (a1 == abNot && a2 == abWithin);
    if (isshowas(a0) && a1 == abPlus && isshowas(a2)) {
        t->property = kABPersonFlags;
        *at += 3;
        return 0;
    }
    if (isshowas(a0) && isoperator(a1)) {
        t->property = kABPersonFlags;
        *at += 1;
        return 0;
    }
    if (ispropertyword(a0) && isoperator(a1)) {
        if (const int16_t err = atomtoproperty(p, *at, &t->property)) return err;
        *at += 1;
        return 0;
    }
    // An address key alone, as in city = "...", looks at addresses without regard to their label.
    // Before "within" the property becomes the other dates, as it does for a label.
    if (iskey(a0) && (within || isoperator(a1))) {
        t->property = within ? kABOtherDatesProperty : kABAddressProperty;
        t->key = kAddressKeyWords[a0 - abFirstKey];
        t->haskey = true;
        *at += 1;
        return 0;
    }
    if (!islabellike(a0)) return kErrNoExpression;
    // A label alone must be followed by an operator. With "within" it names one of the other
    // dates, so the table of implied properties is not asked.
    if (within || isoperator(a1)) {
        if (const int16_t err = atomtolabel(p, *at, &t->label)) return err;
        t->haslabel = true;
        *at += 1;
        if (within) {
            t->property = kABOtherDatesProperty;
            return 0;
        }
        for (const auto& row : kImpliedProperties)
            if (t->label == row.label) {
                t->property = row.property;
                return 0;
            }
        return kErrNoExpression;
    }
    // Label and key together, as in home city = "...", narrow the search to addresses under that
    // label.
    if (iskey(a1) && isoperator(a2)) {
        if (const int16_t err = atomtolabel(p, *at, &t->label)) return err;
        t->haslabel = t->haskey = true;
        t->key = kAddressKeyWords[a1 - abFirstKey];
        t->property = kABAddressProperty;
        *at += 2;
        return 0;
    }
    if (ispropertyword(a1) && isoperator(a2)) {
        if (const int16_t err = atomtolabel(p, *at, &t->label)) return err;
        if (const int16_t err = atomtoproperty(p, *at + 1, &t->property)) return err;
        t->haslabel = true;
        // The entries of a multi-valued property carry labels, so a label before a single-valued
        // one, as in work first = "...", is refused.
        if (!(ABSearchTypeOfProperty(p.recordtype, t->property) & kABMultiValueMask)) return kErrNoExpression;
        *at += 2;
        return 0;
    }
    return kErrNoExpression;
}

// The quoted value's text as a value of the property's type: 0 or 3.
int16_t valuefortype(const Parse& p, const std::string& property, const std::string& text, ABValue* v) {
    // A multi-valued property is compared by its entries, so the value takes the type without the
    // multi-value bit.
    const int16_t type = int16_t(ABSearchTypeOfProperty(p.recordtype, property) & ~kABMultiValueMask);
    // Set for the number types as well, and replaced below for a date.
    v->text = text;
    switch (type) {
    case kABIntegerProperty: {
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        // The whole text has to be a number: "12" is taken, while "12a" and an empty text are
        // refused.
        if (end == text.c_str() || *end) return kErrNoExpression;
        v->number = double(n);
        return 0;
    }
    case kABRealProperty: {
        char* end = nullptr;
        const double n = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end) return kErrNoExpression;
        v->number = n;
        return 0;
    }
    case kABDateProperty: {
        // The language's date value (local time, seconds since 1904) as the day it falls on.
        int64_t seconds = 0;
        if (stringtolongdatetime(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), 0,
                                 &seconds))
            return kErrNoExpression;
        // From 1904 to 1970 there are 66 years with 17 leap days: 66 * 365 + 17 = 24107.
        constexpr int64_t kDays1904To1970 = 24107;
        // Rounds down before the shift, so a moment before 1904 falls on its own day and not on
        // the one after.
        const int64_t day = (seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400) - kDays1904To1970;
        const time_t t = time_t(day * 86400);
        // The day was already counted in local time. gmtime_r splits it without applying the zone
        // a second time.
        struct tm g {};
        gmtime_r(&t, &g);
        char out[48];
        std::snprintf(out, sizeof out, "%04d-%02d-%02d", g.tm_year + 1900, g.tm_mon + 1, g.tm_mday);
        v->text = out;
        return 0;
    }
    default:
        return 0;
    }
}

// The date forms after "within" at *at (the number): the interval and the comparison.
int16_t dateform(const Parse& p, int32_t* at, bool negated, Term* t) {
    const int16_t base = int16_t(ABSearchTypeOfProperty(p.recordtype, t->property) & ~kABMultiValueMask);
    // "within" measures time, so the property must hold dates, single or multi-valued.
    if (base != kABDateProperty) return kErrNoExpression;
    std::string digits;
    if (const int16_t err = p.atomtext(*at, &digits)) return err;
    fred cell{};
    int32_t n = 0;
    int16_t err = charstonewfred(digits.data(), int32_t(digits.size()), &cell);
    if (!err) err = fredtolong(&cell, &n);
    disposfred(&cell);
    if (err) return kErrNoExpression;
    int64_t seconds = 0;
    switch (p.id(*at + 1)) {
    case abDay:
        seconds = int64_t(n) * 86400;
        break;
    case abWeek:
        seconds = int64_t(n) * 604800;
        break;
    case abMonth:
        // A month is taken as 30 days: 30 * 86400 = 2592000 seconds.
        seconds = int64_t(n) * 2592000;
        break;
    case abYear:
        seconds = int64_t(n) * 31536000 + int64_t(n / 4) * 21600;
        break;
    default:
        return kErrNoExpression;
    }
    // The product is made in 64 bits and then held to the 32-bit range: 25000 days are 2160000000
    // seconds and become 2147483647.
    t->value.number = double(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
    t->hasvalue = true;
    int32_t k = *at + 2;
    bool fromtoday = false;
    const int16_t w = p.id(k);
    // "within 3 days" may close the condition, but to go on with "and" or "or" it has to be
    // written out, as in "within 3 days of today and ...".
    if (w == abLineEnd || (w == abYearless && p.id(k + 1) == abLineEnd)) {
        // The short forms: the line must end right after them.
    } else if ((w == abIn || w == abFrom || w == abAfter) && p.id(k + 1) == abToday) {
        // "in" and "of" share an id and mean around today. "from" and "after" count from today on.
        fromtoday = w != abIn;
        k += 2;
    } else {
        return kErrNoExpression;
    }
    const bool yearless = p.id(k) == abYearless;
    if (yearless) k++;
    // Indexed by negated, from today and yearless. "not within 2 weeks from today yearless" is row
    // 1, 1, 1 with a value of 1209600 seconds.
    static constexpr int32_t kForms[2][2][2] = {
        {{kABWithinIntervalAroundToday, kABWithinIntervalAroundTodayYearless},
         {kABWithinIntervalFromToday, kABWithinIntervalFromTodayYearless}},
        {{kABNotWithinIntervalAroundToday, kABNotWithinIntervalAroundTodayYearless},
         {kABNotWithinIntervalFromToday, kABNotWithinIntervalFromTodayYearless}},
    };
    t->comparison = kForms[negated][fromtoday][yearless];
    *at = k;
    return 0;
}

// The comparison and value of a term at *at.
int16_t comparison(const Parse& p, int32_t* at, Term* t) {
    // Read before *at moves, since some operators take up to three atoms.
    const int16_t op = p.id(*at), next = p.id(*at + 1), after = p.id(*at + 2);
    if (op < 100 || op > 121) return kErrNoSearchOperator;
    int32_t used = 1;
    bool within = false, negated = false;
    switch (op) {
    case abLess:
        t->comparison = kABLessThan;
        break;
    case abGreater:
        t->comparison = kABGreaterThan;
        break;
    case abLessOrEqual:
        t->comparison = kABLessThanOrEqual;
        break;
    case abGreaterOrEqual:
        t->comparison = kABGreaterThanOrEqual;
        break;
    case abContains:
        t->comparison = kABContainsSubStringCaseInsensitive;
        break;
    case abEquals:
        // "= in" tests for a contained text and takes two atoms, "= not in" tests for its absence
        // and takes three.
        if (next == abIn) {
            t->comparison = kABContainsSubStringCaseInsensitive;
            used = 2;
        } else if (next == abNot && after == abIn) {
            t->comparison = kABDoesNotContainSubStringCaseInsensitive;
            used = 3;
        } else {
            t->comparison = kABEqual;
        }
        break;
    case abNotEqual:
        t->comparison = kABNotEqual;
        break;
    case abNot:
        // "not =" is the same as the not-equal sign. "not within" keeps its negation for dateform,
        // which has a comparison of its own for it.
        if (next == abEquals) {
            t->comparison = kABNotEqual;
        } else if (next == abWithin) {
            within = negated = true;
        } else {
            return kErrNoExpression;
        }
        used = 2;
        break;
    case abWithin:
        within = true;
        break;
    case abStarts:
    case abEnds:
        t->comparison = op == abStarts ? kABPrefixMatchCaseInsensitive : kABSuffixMatchCaseInsensitive;
        // The "with" after "starts" or "ends" may be left out.
        if (next == abWith) used = 2;
        break;
    default:
        t->comparison = kABEqual;
        break;
    }
    *at += used;
    const int16_t v = p.id(*at);
    if (within) {
        // The number must follow "within" directly, and dateform takes it together with its unit.
        if (v != abNumber) return kErrNoExpression;
        return dateform(p, at, negated, t);
    }
    // A value is a quoted text or a number. A bare word is refused here, though it would do as a
    // label.
    if (v != abQuoted && v != abNumber) return kErrNoExpression;
    std::string text;
    if (const int16_t err = p.atomtext(*at, &text)) return err;
    // Needs the property that subject has set, as its type decides how the text is read.
    if (const int16_t err = valuefortype(p, t->property, text, &t->value)) return err;
    t->hasvalue = true;
    *at += 1;
    return 0;
}

// The list is cleared as its references are given up, so a second call on it releases nothing
// twice.
void releaseall(std::vector<ABSearchElementRef>* elements) {
    for (ABSearchElementRef e : *elements) ABSearchElementRelease(e);
    elements->clear();
}

// The members joined into one element in place of them (a single member stays itself).
ABSearchElementRef join(Parse& p, int32_t conjunction, std::vector<ABSearchElementRef>* members) {
    if (members->size() == 1) {
        ABSearchElementRef only = members->front();
        members->clear();
        return only;
    }
    ABSearchElementRef joined =
        ABSearchElementCreateWithConjunction(conjunction, members->data(), members->size());
    // The members count as one from now on: with 5 elements open and 3 of them joined, 5 - 3 + 1 =
    // 3 remain.
    p.the_element = int16_t(p.the_element - int16_t(members->size()) + 1);
    releaseall(members);
    return joined;
}

// Reads terms into a group joined by "and", and closes the group into the alternatives at an "or"
// or at the end. "and" thus binds tighter: a or b and c becomes a, or b with c. On 0 the caller
// owns *out and *at stands on the atom that stopped the reading. On a failure nothing is handed
// out.
int16_t abSearchExpression(Parse& p, int32_t* at, ABSearchElementRef* out) {
    if (nostack(kParseStack)) return kErrNoStack;
    // 63 elements may be open at once, counted across the nested calls. This stops a parenthesis
    // from being opened when the count is already full.
    if (p.the_element > kMostElements - 1) return kErrTooComplex;
    if (p.id(*at) == abLineEnd) return kErrNoExpression;
    std::vector<ABSearchElementRef> alternatives, group;
    // Releases what this call has made so far. A nested call that fails has already done so for
    // its own elements.
    auto fail = [&](int16_t err) {
        releaseall(&group);
        releaseall(&alternatives);
        return err;
    };
    // A parenthesis is taken at the start of an expression, and the loop below reads plain terms.
    // "and" or "or" and a further term must follow the closing one.
    if (p.id(*at) == abOpen) {
        if (p.id(*at + 1) == abClose) return kErrNoExpression;
        (*at)++;
        ABSearchElementRef inner = nullptr;
        if (const int16_t err = abSearchExpression(p, at, &inner)) return err;
        // Put into the group at once, so that the failures below release it.
        group.push_back(inner);
        if (p.id(*at) != abClose) return fail(kErrNoCloseParen);
        (*at)++;
        if (p.id(*at) == abOr) {
            // Before "or" the parenthesis is an alternative of its own. Before "and" it stays in
            // the group and is joined with the terms that follow.
            alternatives.push_back(join(p, kABSearchAnd, &group));
        } else if (p.id(*at) != abAnd) {
            return fail(kErrNoExpression);
        }
        (*at)++;
    }
    for (;;) {
        Term t;
        if (const int16_t err = subject(p, at, &t)) return fail(err);
        if (const int16_t err = comparison(p, at, &t)) return fail(err);
        // Tested before the element is made, so that the 64th is not created.
        if (p.the_element + 1 > kMostElements) return fail(kErrTooComplex);
        const std::string* label = t.haslabel ? &t.label : nullptr;
        const std::string* key = t.haskey ? &t.key : nullptr;
        const ABValue* value = t.hasvalue ? &t.value : nullptr;
        // The record types are texts and are compared by content, as the caller's pointer need not
        // be the constant itself.
        group.push_back(std::strcmp(p.recordtype, kABGroupRecordType) == 0
                            ? ABGroupCreateSearchElement(t.property, label, key, value, t.comparison)
                            : ABPersonCreateSearchElement(t.property, label, key, value, t.comparison));
        p.the_element++;
        const int16_t next = p.id(*at);
        if (next == abAnd) {
            (*at)++;
            continue;
        }
        // Whatever follows other than "and" closes the group, the last one included.
        alternatives.push_back(join(p, kABSearchAnd, &group));
        if (next == abOr) {
            (*at)++;
            continue;
        }
        // The stopping atom is not taken, so that the caller can check for the closing
        // parenthesis.
        if (next != abClose && next != abLineEnd && next != abEnd) return fail(kErrNoExpression);
        break;
    }
    *out = join(p, kABSearchOr, &alternatives);
    return 0;
}

}  // namespace

// Builds the lookup that wordid reads, once for the shared state of addressbookown. It must run
// before a condition is lexed.
int16_t abhashkeywords() {
    AddressBookOwn& own = addressbookown();
    if (own.hashed) return 0;
    std::memset(own.abhashtable, 0, sizeof own.abhashtable);
    std::memset(own.tokentext, 0, sizeof own.tokentext);
    own.hashed = true;
    for (size_t row = 0; row < std::size(kABKeywords); row++) {
        const char* spelling = kABKeywords[row].spelling;
        const size_t n = std::strlen(spelling);
        uint8_t* cell = own.tokentext + row * kTokenCell;
        cell[0] = uint8_t(n);
        for (size_t i = 0; i < n; i++) cell[1 + i] = lowertable[uint8_t(spelling[i])];
        // The word goes into the first free slot from its bucket's first one on: bucket 3 begins
        // at slot 24. A full group spills into the next.
        int32_t s = int32_t(ElfHash(cell + 1, int16_t(n)) % kHashBuckets) * kHashGroup;
        while (s <= kHashLastSlot && own.abhashtable[s]) s++;
        if (s > kHashLastSlot) {
            static constexpr char kOverflow[] = "Error! Token hash table overflow!";
            Str255 message;
            // A Str255 carries its length in the first byte, so the text's terminating NUL is not
            // counted.
            message[0] = uint8_t(sizeof kOverflow - 1);
            std::memcpy(message + 1, kOverflow, sizeof kOverflow - 1);
            TVDebugMsg(message);
            return kErrUnknownCommand;  // 1
        }
        // Row 0 is stored as 1, leaving 0 to mean a free slot.
        own.abhashtable[s] = uint16_t(row + 1);
    }
    return 0;
}

// Lexes the text, finds how much of it belongs to the condition, and parses that part. A condition
// with no atoms gives 0 and a null element, so callers must look at both. An element handed out is
// the caller's to release.
int16_t abSearchText(const uint8_t* text, int32_t length, const char* recordtype,
                     ABSearchElementRef* element) {
    *element = nullptr;
    Parse p{text, {}, 0, recordtype};
    lex(text, length, recordtype, &p.atoms);
    // The extent: up to the ")" that closes more than it opened, or the first line end outside
    // parentheses.
    int32_t depth = 1;
    // The depth begins at 1 for a parenthesis opened before the text. In city = "x") the closing
    // one brings it to 0 and ends the condition there.
    p.extent = int32_t(p.atoms.size()) - 1;
    for (int32_t i = 0; i < int32_t(p.atoms.size()); i++) {
        const int32_t id = p.atoms[size_t(i)].id;
        if (id == abOpen) depth++;
        if (id == abClose && --depth == 0) {
            p.extent = i;
            break;
        }
        if (id == abLineEnd || id == abEnd) {
            // The line ended with a parenthesis of the text still open.
            if (depth > 1) return kErrNoExpression;
            p.extent = i;
            break;
        }
    }
    std::vector<ABSearchElementRef> expressions;
    int32_t at = 0;
    // The expressions read so far are released when a later one fails, so no element is left
    // without an owner.
    while (at < p.extent) {
        ABSearchElementRef e = nullptr;
        if (const int16_t err = abSearchExpression(p, &at, &e)) {
            releaseall(&expressions);
            return err;
        }
        expressions.push_back(e);
        if (at < p.extent && p.id(at) == abClose) at++;
    }
    if (expressions.empty()) return 0;
    *element = join(p, kABSearchOr, &expressions);
    return 0;
}

// The condition is the value of a factor in the script: it is worked out first, and the text it
// gives is then parsed by abSearchText.
int16_t abSearchCondition(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                          const char* recordtype, int32_t* used, ABSearchElementRef* element) {
    *element = nullptr;
    *used = 0;
    fred cell{};
    if (const int16_t err = factor(context, atom, script, vars, used, &cell)) return err;
    Handle h = nilhandle;
    const int16_t err = fredtonewh(&cell, &h);
    disposfred(&cell);
    if (err || !HandleIsLive(h)) return kErrNoMemory;
    const Size n = GetHandleSize(h);
    // An empty condition is no failure: the answer is 0 and the element stays null.
    if (n == 0) {
        DisposeHandle(h);
        return 0;
    }
    // Copied out so that the handle can be disposed of before the parsing, which has many ways to
    // return.
    std::vector<uint8_t> text(HandlePtr(h), HandlePtr(h) + n);
    DisposeHandle(h);
    // The CR gives the condition its line end, which the short forms of "within" ask for, and the
    // NUL gives the end atom.
    text.push_back(13);
    text.push_back(0);
    return abSearchText(text.data(), int32_t(text.size()), recordtype, element);
}
