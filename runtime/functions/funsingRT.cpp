// The one-argument functions (see funsingRT.h).
#include "runtime/functions/funsingRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/blockstepRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/valuecore/codecRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/WhirlpoolRT.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/md5RT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/utilRT_words.h"

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Whether the atoms from `arg` to the first closing bracket hold no call, no operator and no comma: read
// as an expression they could only be one reference, and reading it runs nothing.
bool plainreference(const Atom* arg) {
    // The walk has no length limit of its own, so the atom list must hold an atom that endsline
    // accepts. An unclosed bracket therefore ends in false and does not run past the line.
    for (const Atom* a = arg;; a++) {
        // The first closing bracket is the matching one, because an opening bracket fails on the
        // next line before its partner can be reached. "x)" gives true, while "f(x))" gives false
        // at its "(".
        if (a->id == atom_rightparn) return true;
        if (a->id == atom_leftparn || a->id == atom_comma || isatomoperator(a->id) || endsline(a))
            return false;
    }
}

// The 128 General MIDI instruments in program order, then the seven drum kits.
constexpr const char* kInstruments[135] = {"Acoustic Grand Piano",
                                           "Bright Acoustic Piano",
                                           "Electric Grand Piano",
                                           "Honky-tonk Piano",
                                           "Electric Piano 1",
                                           "Electric Piano 2",
                                           "Harpsichord",
                                           "Clavinet",
                                           "Celesta",
                                           "Glockenspiel",
                                           "Music Box",
                                           "Vibraphone",
                                           "Marimba",
                                           "Xylophone",
                                           "Tubular Bells",
                                           "Dulcimer",
                                           "Drawbar Organ",
                                           "Percussive Organ",
                                           "Rock Organ",
                                           "Church Organ",
                                           "Reed Organ",
                                           "Accordion",
                                           "Harmonica",
                                           "Tango Accordion",
                                           "Acoustic Guitar (nylon)",
                                           "Acoustic Guitar (steel)",
                                           "Electric Guitar (jazz)",
                                           "Electric Guitar (clean)",
                                           "Electric Guitar (muted)",
                                           "Overdriven Guitar",
                                           "Distortion Guitar",
                                           "Guitar Harmonics",
                                           "Acoustic Bass",
                                           "Electric Bass (finger)",
                                           "Electric Bass (pick)",
                                           "Fretless Bass",
                                           "Slap Bass 1",
                                           "Slap Bass 2",
                                           "Synth Bass 1",
                                           "Synth Bass 2",
                                           "Violin",
                                           "Viola",
                                           "Cello",
                                           "Contrabass",
                                           "Tremolo Strings",
                                           "Pizzicato Strings",
                                           "Orchestral Harp",
                                           "Timpani",
                                           "String Ensemble 1",
                                           "String Ensemble 2",
                                           "Synth Strings 1",
                                           "Synth Strings 2",
                                           "Choir Aahs",
                                           "Voice Oohs",
                                           "Synth Voice",
                                           "Orchestra Hit",
                                           "Trumpet",
                                           "Trombone",
                                           "Tuba",
                                           "Muted Trumpet",
                                           "French Horn",
                                           "Brass Section",
                                           "Synth Brass 1",
                                           "Synth Brass 2",
                                           "Soprano Sax",
                                           "Alto Sax",
                                           "Tenor Sax",
                                           "Baritone Sax",
                                           "Oboe",
                                           "English Horn",
                                           "Bassoon",
                                           "Clarinet",
                                           "Piccolo",
                                           "Flute",
                                           "Recorder",
                                           "Pan Flute",
                                           "Blown Bottle",
                                           "Shakuhachi",
                                           "Whistle",
                                           "Ocarina",
                                           "Lead 1 (square)",
                                           "Lead 2 (sawtooth)",
                                           "Lead 3 (calliope)",
                                           "Lead 4 (chiff)",
                                           "Lead 5 (charang)",
                                           "Lead 6 (voice)",
                                           "Lead 7 (fifths)",
                                           "Lead 8 (bass + lead)",
                                           "Pad 1 (new age)",
                                           "Pad 2 (warm)",
                                           "Pad 3 (polysynth)",
                                           "Pad 4 (choir)",
                                           "Pad 5 (bowed)",
                                           "Pad 6 (metallic)",
                                           "Pad 7 (halo)",
                                           "Pad 8 (sweep)",
                                           "FX 1 (rain)",
                                           "FX 2 (soundtrack)",
                                           "FX 3 (crystal)",
                                           "FX 4 (atmosphere)",
                                           "FX 5 (brightness)",
                                           "FX 6 (goblins)",
                                           "FX 7 (echoes)",
                                           "FX 8 (sci-fi)",
                                           "Sitar",
                                           "Banjo",
                                           "Shamisen",
                                           "Koto",
                                           "Kalimba",
                                           "Bagpipe",
                                           "Fiddle",
                                           "Shanai",
                                           "Tinkle Bell",
                                           "Agogo",
                                           "Steel Drums",
                                           "Woodblock",
                                           "Taiko Drum",
                                           "Melodic Tom",
                                           "Synth Drum",
                                           "Reverse Cymbal",
                                           "Guitar Fret Noise",
                                           "Breath Noise",
                                           "Seashore",
                                           "Bird Tweet",
                                           "Telephone Ring",
                                           "Helicopter",
                                           "Applause",
                                           "Gunshot",
                                           "Standard Kit",
                                           "Room Kit",
                                           "Power Kit",
                                           "Electronic Kit",
                                           "Analog Kit",
                                           "Brush Kit",
                                           "Orchestra Kit"};
// These run parallel to the last seven entries of kInstruments: kDrumKits[k] belongs to
// kInstruments[128 + k], so 16385 is "Standard Kit" and 16433 is "Orchestra Kit". Adding or moving
// a kit means changing both tables in step, along with the literal bounds 135, 128 and 7 in the
// two lookups.
constexpr int32_t kDrumKits[7] = {16385, 16393, 16401, 16409, 16410, 16429, 16433};

// Works on single bytes and ASCII only. Bytes from 128 up pass through unchanged, so accented
// letters keep their case and a text keeps its length.
uint8_t fold(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c;
}
uint8_t raise(uint8_t c) {
    return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c;
}
// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. A non-breaking
// space does not count as white space here.
bool iswhite(uint8_t c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// The cell's old content is released before the new bytes are read, so bytes must not point into
// the cell being filled. Callers pass a local buffer, a literal or a separate handle.
int16_t givebytes(const void* bytes, size_t n, fred* value) {
    disposfred(value);
    return charstonewfred(bytes, int32_t(n), value);
}
// The length comes from the string's size and not from a closing zero, so binary results such as
// decoded Base64 pass on their zero bytes too.
int16_t givestring(const std::string& s, fred* value) {
    return givebytes(s.data(), s.size(), value);
}

// The argument's text in a new handle; the cell is released. Nil when memory runs short.
Handle takehandle(fred* value) {
    // The cell is released whether or not the conversion works, so a caller that gets nil can
    // simply return its error. A handle that does come back belongs to the caller, who must
    // dispose of it or pass it on to a cell.
    Handle h{};
    // An error code, a nil handle and a handle that is not live all become nil here, which leaves
    // callers a single test to make.
    if (fredtonewh(value, &h) != 0 || !h || !HandleIsLive(h)) h = nilhandle;
    disposfred(value);
    return h;
}

// Case conversion in place: only A to Z and a to z change. "title" raises the first letter of each word
// (the first byte after a run of white space, and the text's first byte that is not white space) and
// lowers the rest.
void changecase(uint8_t* p, Size n, int32_t id) {
    // Starting as true lets the first word be raised with no white space before it. For a title,
    // "heLLO wORLD" becomes "Hello World": h is raised, "eLLO" is lowered, the space sets start
    // again and w is raised.
    bool start = true;
    for (Size i = 0; i < n; i++) {
        if (id == atom_lower) {
            p[i] = fold(p[i]);
        } else if (id == atom_upper) {
            p[i] = raise(p[i]);
        } else if (iswhite(p[i])) {
            start = true;
        } else if (start) {
            p[i] = raise(p[i]);
            // The first byte of a word uses up the start even when it is no letter: in "3RD" the 3
            // takes the raise without effect and the rest is lowered, giving "3rd".
            start = false;
        } else {
            p[i] = fold(p[i]);
        }
    }
}

// The conversion keeps the length, so it can be done inside the handle. The same handle is then
// given to the cell, which is why it is not disposed of after the hand-over.
int16_t casefun(fred* value, int32_t id) {
    Handle h = takehandle(value);
    if (!h) return kErrNoMemory;
    changecase(HandlePtr(h), GetHandleSize(h), id);
    return givehandtonewfred(h, value);
}

// Each side is skipped by the variant that does not want it, so plain trim passes both tests and
// cuts at both ends. The text is copied out first, since givestring releases the cell.
int16_t trimfun(fred* value, int32_t id) {
    std::string s = celltext(value);
    // The end moves first and the start stops at the end, so the length below cannot go negative.
    // "  ab " has end 5 to 4 and start 0 to 2, which leaves substr(2, 2), "ab". A text of white
    // space alone leaves an empty string.
    size_t end = s.size(), start = 0;
    if (id != atom_ltrim)
        while (end > 0 && iswhite(uint8_t(s[end - 1]))) end--;
    if (id != atom_rtrim)
        while (start < end && iswhite(uint8_t(s[start]))) start++;
    return givestring(s.substr(start, end - start), value);
}

int16_t encodefun(fred* value) {
    Handle h = takehandle(value);
    if (!h) return kErrNoMemory;
    const int64_t n = GetHandleSize(h);
    // Each group of three bytes, the last one perhaps partial, takes four characters: 0 bytes give
    // 0, 1 gives 4, 3 give 4 and 4 give 8.
    const int64_t out = (n + 2) / 3 * 4;
    // The memory test asks for 4 * n, more than the result needs for all but the shortest texts.
    // The product is formed in 64 bits and compared with the handle limit first, so it is narrowed
    // to 32 bits only once it is known to be within that limit.
    if (4 * n > kMaxHandleSize || nomemory(int32_t(4 * n)) != 0) {
        DebugDisposeHandle(h);
        return kErrNoMemory;
    }
    std::string s(size_t(out), '\0');
    base64encode(HandlePtr(h), int32_t(n), reinterpret_cast<uint8_t*>(s.data()));
    DebugDisposeHandle(h);
    return givestring(s, value);
}

int16_t decodefun(fred* value) {
    Handle h = takehandle(value);
    if (!h) return kErrNoMemory;
    const int64_t n = GetHandleSize(h);
    // The sum is made in 64 bits and tested against the handle limit before it is narrowed for
    // nomemory. The handle is released on this way out because takehandle made it ours.
    if (n + 16 > kMaxHandleSize || nomemory(int32_t(n + 16)) != 0) {
        DebugDisposeHandle(h);
        return kErrNoMemory;
    }
    // The buffer must be at least as large as the limit base64decode passes to the decoder, (n +
    // 3) / 4 * 3. For n = 10 both come to 9; for n = 8 this is 9 against 6. The extra 3 covers a
    // last partial group.
    std::string s(size_t(n / 4 * 3 + 3), '\0');
    const int32_t got = base64decode(HandlePtr(h), int32_t(n), reinterpret_cast<uint8_t*>(s.data()));
    DebugDisposeHandle(h);
    // White space, padding or an early stop leave fewer bytes than the buffer holds, so the string
    // is cut to the count the decoder reports.
    s.resize(size_t(got));
    return givestring(s, value);
}

// The source handle is released before the error is looked at, so both outcomes clean it up. When
// an error comes back the cell is already empty, because takehandle released it.
int16_t hexfun(fred* value, bool tohex) {
    Handle h = takehandle(value);
    if (!h) return kErrNoMemory;
    Handle out{};
    const int16_t err = tohex ? lowstringtohex(h, &out) : lowhextostring(h, &out);
    DebugDisposeHandle(h);
    if (err) return err;
    return givehandtonewfred(out, value);
}

int16_t zlibfun(fred* value, bool compress) {
    // The result text is shared through mainglobals and outlives this call. It is emptied before
    // anything can fail, so text from an earlier operation does not remain after this one.
    if (mainglobals.valuecore.resulttext) SetHandleSize(mainglobals.valuecore.resulttext, 0);
    Handle src = takehandle(value);
    if (!src) return kErrNoMemory;
    // The output starts at zero length and is filled through the handle. From here two handles are
    // held, and each way out must dispose of src and either dispose of dst or give it to the cell.
    Handle dst = DebugNewHandle(0);
    if (!dst || !HandleIsLive(dst)) {
        DebugDisposeHandle(src);
        return kErrNoMemory;
    }
    const int16_t err = compress ? deflatehand(src, dst) : inflatehand(src, dst);
    DebugDisposeHandle(src);
    // A failed compression is reported as a lack of memory, whatever code deflatehand gave. An
    // error from inflatehand is dropped on purpose and goes on to the hand-over below.
    if (err && compress) {
        DebugDisposeHandle(dst);
        return kErrNoMemory;
    }
    // Data that is not zlib data answers what the decompressor produced.
    return givehandtonewfred(dst, value);
}

// Letters once combining marks are stripped: the Latin-1 letters with diacritics stand for their base
// letter; any other character outside ASCII takes the lossy-conversion byte.
uint8_t baseletter(UniChar c) {
    // One entry for each code from 0xC0 to 0xFF, so the string must keep exactly 64 characters.
    // 0xE9 (e with acute) is index 41 and yields 'e'. A '?' marks a code with no base letter, such
    // as the multiplication sign at 0xD7, and sends it on to the lossy byte.
    static const char kLatin1[] = "AAAAAA?CEEEEIIII?NOOOOO?OUUUUY??aaaaaa?ceeeeiiii?nooooo?ouuuuy?y";
    if (c < 128) return uint8_t(c);
    if (c >= 0xC0 && c <= 0xFF && kLatin1[c - 0xC0] != '?') return uint8_t(kLatin1[c - 0xC0]);
    // Capital Y with diaeresis lies outside Latin-1 although its small form, 0xFF, is in the
    // table, so it needs a test of its own.
    if (c == 0x0178) return 'Y';
    return lossyconversionbyte();
}

int16_t isletterfun(fred* value) {
    CFStringRef s = nullptr;
    if (fredtonewcfstring(value, &s) != 0 || !s) return kErrNoMemory;
    const CFIndex n = CFStringGetLength(s);
    // An empty text answers false. Otherwise the answer starts as true, and the first character
    // that is not a letter ends the loop.
    bool all = n > 0;
    for (CFIndex i = 0; i < n && all; i++) {
        const UniChar c = CFStringGetCharacterAtIndex(s, i);
        // Skipping marks lets a letter written as base plus accent count like the single accented
        // character: "e" followed by U+0301 is judged by the "e" alone.
        if (c >= 0x0300 && c <= 0x036F) continue;  // a combining mark
        const uint8_t b = baseletter(c);
        // Testing the base letter, not the character itself, is what makes accented Latin letters
        // pass while digits, spaces and punctuation fail.
        all = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    }
    CFRelease(s);
    disposfred(value);
    return booltonewfred(all, value);
}

int16_t isnumberfun(fred* value) {
    Str255 s;
    fredtostring(value, s);
    // Str255 keeps its length in byte 0 and has no closing zero, while the parser wants a C
    // string. 256 bytes hold the longest case, 255 characters and the zero.
    char text[256];
    std::memcpy(text, s + 1, s[0]);
    text[s[0]] = 0;
    NSDecimal d{};
    // An empty text is ruled out before the parser is called. The parsed decimal is not used; only
    // the zero return, meaning success, matters.
    const bool number = s[0] > 0 && nsdInitWithString(text, &d) == 0;
    disposfred(value);
    return booltonewfred(number, value);
}

int16_t pathfun(fred* value, bool toposix) {
    return toposix ? hfs2posixfred(value) : posix2hfsfred(value);
}

int16_t utf8fun(fred* value, bool toutf8) {
    CFStringRef s = nullptr;
    // Both directions go through a CFString and differ in how the cell is read and written. The
    // cell must be read before the release on the next line.
    const int16_t err = toutf8 ? fredtonewcfstring(value, &s) : utf8fredtonewcfstring(value, &s);
    disposfred(value);
    if (err != 0 || !s) return givebytes("", 0, value);  // bytes that are no UTF-8: empty
    int16_t r = 0;
    if (toutf8) {
        *value = fred{};
        // The cell was released above and is reset first, so cfstringtonewUTF8fred starts from a
        // blank cell and not from stale fields.
        r = cfstringtonewUTF8fred(s, value);
    } else {
        Handle h{};
        if (cfstrtonewh(s, &h) == 0 && h)
            r = givehandtonewfred(h, value);
        else
            r = givebytes("", 0, value);
    }
    // Both conversions above create the string, so this function owns it and releases it once,
    // after the answer has been built from it.
    CFRelease(s);
    return r;
}

// The variable table's record whose position is n.
bool findparam(Handle vars, int32_t n, VarRecord* out) {
    if (!vars || !HandleIsLive(vars)) return false;
    // The table has no stored count: it follows from the handle's size, and bytes at the end that
    // make no full record are ignored.
    const Size count = GetHandleSize(vars) / Size(sizeof(VarRecord));
    for (Size i = 0; i < count; i++) {
        VarRecord r;
        // The record is copied out of the handle, so the caller's copy does not depend on where
        // the table lies in memory later on.
        std::memcpy(&r, HandlePtr(vars) + i * Size(sizeof(VarRecord)), sizeof r);
        // The position is matched against the record's flag field and not against its index, so
        // the table need not be in parameter order. The first match wins.
        if (r.flag == n) {
            *out = r;
            return true;
        }
    }
    return false;
}

int16_t paramfun(fred* value, Handle vars, bool byref) {
    int32_t n = 0;
    if (int16_t err = fredtolong(value, &n)) {
        disposfred(value);
        return err;
    }
    disposfred(value);
    // The same bad input, a negative position, gives a different error code for each of the two
    // functions served here.
    if (n < 0) return byref ? kErrColourRange : kErrBadParameter;
    VarRecord r{};
    const bool found = findparam(vars, n, &r);
    // A position with no record answers false and raises no error.
    if (byref) return booltonewfred(found && r.byref, value);
    fred* cell = found ? handfred(r.cell) : nullptr;
    // The answer begins as an empty text and is overwritten only if a cell was found, so asking
    // for a parameter beyond the last one gives empty and not an error.
    newfred(value, kFredOwner, kFredShortText, 0);
    if (cell) fredtofred(cell, value);
    return 0;
}

int16_t randomfun(fred* value) {
    int32_t n = 0;
    const int16_t err = fredtolong(value, &n);
    // The cell is released before the error is tested, so each return below leaves nothing behind
    // in it.
    disposfred(value);
    if (err) return err;
    // Negative limits are refused here; zero is let through to randomrange.
    if (n < 0) return kErrBadParameter;
    int32_t r = 0;
    randomrange(n, &r);
    return longtonewfred(r, value);
}

// "value": the text evaluated as one expression in the running handler; text with tokens left over
// after the expression is its own answer.
int16_t valuefun(HierSlot* context, Handle vars, fred* value) {
    Handle text = takehandle(value);
    if (!text) return kErrNoMemory;
    Handle list{};
    int16_t err = tokenize(text, &list);
    if (err == 0 && list && HandleIsLive(list)) {
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        // A text with no tokens, empty or blank, has its end marker first. It answers empty
        // without being passed to expression.
        if (atoms[0].id == atom_endofline || atoms[0].id == atom_endofhand) {
            err = givebytes("", 0, value);
        } else {
            int32_t used = 0;
            // The result goes into a separate cell, because it becomes the answer only once the
            // whole text proves to be used up.
            fred cell{};
            err = expression(context, atoms, HandlePtr(text), vars, &used, &cell);
            if (!err) {
                // used is the index of the first atom the expression did not take. For "2 + 3"
                // that is the end marker, so 5 is the answer. For "2 3" the expression takes the 2
                // and the 3 is left over, so the text itself is answered.
                const int32_t next = atoms[used].id;
                if (next == atom_endofline || next == atom_endofhand) {
                    *value = cell;
                } else {
                    // The evaluation has already happened by now, so whatever functions it called
                    // have run even though their result is dropped here.
                    disposfred(&cell);
                    // The last two bytes of the handle are not part of the answer, so the size is
                    // reduced before the text is copied into the cell.
                    err = givebytes(HandlePtr(text), size_t(GetHandleSize(text) - 2), value);
                }
            }
        }
    }
    // The list and the text must both live until expression has returned, since it works on
    // pointers into them. The list is tested on its own because tokenize may fail before making
    // one.
    if (list) DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    return err;
}

int16_t exclusivefun(fred* value) {
    Str255 s;
    fredtostring(value, s);
    disposfred(value);
    if (s[0] == 0) return kErrNoSuchVolume;
    std::string path(reinterpret_cast<const char*>(s + 1), s[0]);
    // A bare name such as "Disk" is taken for a volume: the added colon makes it "Disk:" and sends
    // it through the colon-path conversion. A text with a slash and no colon goes to stat as it
    // is.
    if (path.find(':') == std::string::npos && path.find('/') == std::string::npos) path += ':';
    if (path.find(':') != std::string::npos) {
        fred cell{};
        stringtonewfred(s, &cell);
        // The cell is built from s, which lacks the colon added to path above, so it has to be
        // added again. "Disk" gets one, while "Disk:" already ends in a colon and does not get a
        // second.
        if (path.back() == ':' && s[0] < 255 && s[s[0]] != ':') appendcharfred(&cell, ':');
        hfs2posixfred(&cell);
        path = celltext(&cell);
        disposfred(&cell);
    }
    struct stat st {};
    // Only whether the path can be reached matters; the details stored in st are not read.
    if (stat(path.c_str(), &st) != 0) return kErrNoSuchVolume;
    // Linux file systems take advisory whole-file locks (flock) on every volume.
    return booltonewfred(1, value);
}

// isControl and projectPath: the argument is an object reference.
int16_t objectfun(HierSlot* context, Atom* atom, Atom* arg, bool paren, const uint8_t* text, Handle vars,
                  int32_t* count, int32_t id, fred* value) {
    // Once scanobj has succeeded, each way out passes desc to writeobj, the missing-bracket error
    // included. Any early return added below must do the same.
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = mainglobals.hooks.eval.scanobj(context, arg, text, vars, &used, &desc)) return err;
    // scanobj reports how many atoms the reference took, so this is the first atom after it. In
    // the bracket form that has to be the closing bracket. The count is then taken from atom
    // itself, so a leading "the" is included: "the F of x" and "F(x)" both come to 4 when x is one
    // atom.
    Atom* end = arg + used;
    if (paren) {
        if (end->id != atom_rightparn) {
            fieldseam().writeobj(&desc);
            return kErrNoCloseParen;
        }
        end++;
    }
    *count = int32_t(end - atom);
    int16_t r = 0;
    if (id == atom_iscontrol) {
        bool control = false;
        if (desc.kind == 3 && desc.spotlist && HandleIsLive(desc.spotlist)) {
            const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
            // The whole record must lie inside the list. A negative or outdated index leaves
            // control false instead of reading past the handle.
            if (desc.spotindex >= 0 && at + Size(sizeof(SpotRecord)) <= GetHandleSize(desc.spotlist)) {
                int32_t flags = 0;
                std::memcpy(&flags, HandlePtr(desc.spotlist) + at + offsetof(SpotRecord, flags),
                            sizeof flags);
                // The shift is done before the mask, which brings bit 21 down to bit 0: flags of
                // 0x00200000 give 1. The cast to unsigned keeps a set sign bit from being copied
                // down.
                control = (uint32_t(flags) >> 21 & 1) != 0;
            }
        }
        r = booltonewfred(control, value);
    } else {
        // The folder of the project file: its colon path up to the last colon.
        std::string folder;
        const ProjectContext* project = desc.wind.path;
        if (project && project->pathtext && HandleIsLive(project->pathtext)) {
            // The path in the handle is measured by the handle's size and is not expected to end
            // in a zero.
            folder.assign(reinterpret_cast<const char*>(HandlePtr(project->pathtext)),
                          size_t(GetHandleSize(project->pathtext)));
            const size_t colon = folder.rfind(':');
            // The last colon is kept, so the answer can be joined directly with a file name:
            // "Disk:Work:App" gives "Disk:Work:". A path with no colon gives an empty text.
            folder = colon == std::string::npos ? std::string() : folder.substr(0, colon + 1);
        }
        r = givestring(folder, value);
    }
    fieldseam().writeobj(&desc);
    return r;
}

}  // namespace

void base64encode(const uint8_t* bytes, int32_t length, uint8_t* out) {
    HTUU_encodechars(bytes, length, out);
}

int32_t base64decode(const uint8_t* text, int32_t length, uint8_t* out) {
    // The decoder reads a NUL-ended copy of the text; its data ends at the first byte outside the
    // alphabet, a line break among them.
    const std::string data(reinterpret_cast<const char*>(text), size_t(length));
    // The last argument is the most bytes that may be written, and the caller's buffer must hold
    // that many: a length of 10 gives 13 / 4 * 3 = 9. Because the text is passed as a C string, a
    // zero byte inside it also ends the data.
    return HTUU_decode(data.c_str(), out, (length + 3) / 4 * 3);
}

int32_t midinametonum(const uint8_t* name, int32_t length) {
    for (int32_t k = 0; k < 135; k++) {
        const char* entry = kInstruments[k];
        // Comparing lengths first keeps the loop below inside both texts and rules out partial
        // matches, so name needs no closing zero.
        if (int32_t(std::strlen(entry)) != length) continue;
        bool same = true;
        for (int32_t i = 0; i < length && same; i++) same = fold(uint8_t(entry[i])) == fold(name[i]);
        // The first 128 entries are numbered from 1, so index 0 gives 1. The kits take their
        // number from the second table: "Power Kit" is index 130 and gives kDrumKits[2], 16401.
        if (same) return k < 128 ? k + 1 : kDrumKits[k - 128];
    }
    return 0;
}

// The inverse of midinametonum, with the same split: 1 gives entry 0, and 16393 matches k = 1 and
// gives entry 129, "Room Kit". The names are static, so the caller must not free them.
const char* midinumtoname(int32_t number) {
    if (number >= 1 && number <= 128) return kInstruments[number - 1];
    for (int32_t k = 0; k < 7; k++)
        if (kDrumKits[k] == number) return kInstruments[128 + k];
    return nullptr;
}

// Most functions follow one path: oneargument puts the evaluated argument into value, and the
// switch replaces it there with the answer. Two kinds leave that path earlier, the functions of an
// object reference and the length of a field, because they need the reference itself and not its
// evaluated text.
int16_t funsing(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    *count = 0;
    const bool the = atom->id == atom_the;
    // With a leading "the" the function's own atom is the second one. atom still points at the
    // "the", since counts are measured from there.
    const int32_t id = the ? atom[1].id : atom->id;
    Atom* word = the ? atom + 1 : atom;
    // These must be caught before oneargument, which would evaluate the reference as an expression
    // and lose the object it names.
    if (id == atom_iscontrol || id == atom_projpath) {
        // After "the" only "of" is accepted. Without it, both "F of x" and "F(x)" are allowed, and
        // only the last has a closing bracket to check.
        if (the) {
            if (word[1].id != atom_of) return kErrChunkNoOf;
            return objectfun(context, atom, word + 2, false, text, vars, count, id, value);
        }
        if (word[1].id == atom_of)
            return objectfun(context, atom, word + 2, false, text, vars, count, id, value);
        if (word[1].id != atom_leftparn) return kErrNoOpenParen;
        return objectfun(context, atom, word + 2, true, text, vars, count, id, value);
    }
    if (id == atom_length) {
        // The length of a field reads the field where it keeps its text: "the length of" a field, and
        // "length(" a field ")" whose words to the bracket call nothing and work no operator, so that
        // they can only be the field's reference. Anything else in the brackets, or a reference that
        // ends before them or fails there, is a whole expression, read as any other.
        Atom* arg = nullptr;
        bool paren = false;
        if (int16_t err = oneargumentat(atom, &arg, &paren)) return err;
        // In brackets the attempt may be given up and the argument read again by oneargument. The
        // plainreference test makes that second reading harmless: a call inside the brackets would
        // otherwise run twice. The form without brackets has no second reading, so it needs no
        // such test.
        if (isfieldfactor(arg) && (!paren || plainreference(arg))) {
            int32_t used = 0, n = 0;
            const int16_t err = countfieldchunks(context, arg, text, vars, &used, atom_char, &n);
            // Without brackets the result is final, error or not, and returns here. With brackets,
            // an error or a next atom other than ")" falls through to the general reading below.
            if (!paren) {
                if (err) return err;
                *count = int32_t(arg - atom) + used;
                return longtonewfred(n, value);
            }
            if (err == 0 && arg[used].id == atom_rightparn) {
                *count = int32_t(arg - atom) + used + 1;
                return longtonewfred(n, value);
            }
        }
    }
    // From here on value holds the argument. A case that returns has to deal with that cell
    // itself; a case that breaks leaves it to the release at the end.
    if (int16_t err = oneargument(context, atom, text, vars, count, value)) return err;

    int16_t err = 0;
    switch (id) {
    case atom_audiotrackinfo:
        err = kErrNotSupported;  // 124: no track information
        break;
    case atom_chartonum: {
        Str255 s;
        fredtostring(value, s);
        disposfred(value);
        // Only the first byte counts, as a code from 0 to 255: "Abc" gives 65. An empty text gives
        // 0.
        return longtonewfred(s[0] ? s[1] : 0, value);
    }
    case atom_numtochar: {
        int32_t n = 0;
        err = fredtolong(value, &n);
        if (err) break;
        // Only the low eight bits are kept, so 321 gives the same character as 65, and -1 gives
        // byte 255.
        const uint8_t c = uint8_t(n);
        return givebytes(&c, 1, value);
    }
    case atom_length: {
        // The length must be taken before the cell is released on the next line.
        const int32_t n = readlength(value);
        disposfred(value);
        return longtonewfred(n, value);
    }
    case atom_lower:
    case atom_upper:
    case atom_title:
        return casefun(value, id);
    case atom_trim:
    case atom_ltrim:
    case atom_rtrim:
        return trimfun(value, id);
    case atom_digest:
    case atom_whirlpool: {
        // The argument is moved to a cell of its own and value is blanked, so the digest can be
        // written while its input is still intact. The blanking also leaves a single owner, so the
        // argument is released just once.
        fred arg = *value;
        *value = fred{};
        err = id == atom_digest ? fundigest(&arg, value) : funwhirlpool(&arg, value);
        disposfred(&arg);
        return err;
    }
    case atom_encode:
        return encodefun(value);
    case atom_decode:
        return decodefun(value);
    case atom_escape:
        return escapefred(value);
    case atom_unescape:
        return unescapefred(value);
    case atom_stringtohex:
        return hexfun(value, true);
    case atom_hextostring:
        return hexfun(value, false);
    case atom_hfstoposix:
        return pathfun(value, true);
    case atom_posixtohfs:
        return pathfun(value, false);
    case atom_macromantoutf8:
        return utf8fun(value, true);
    case atom_utf8tomacroman:
        return utf8fun(value, false);
    case atom_deflate:
        return zlibfun(value, true);
    case atom_inflate:
        return zlibfun(value, false);
    case atom_detranslocate: {
        // No system translocates applications here: a path is where its application lies.
        if (getfredsize(value) == 0) err = kErrNoSuchPath;
        if (!err) return copyfred(value) ? kErrNoMemory : 0;
        break;
    }
    case atom_isletter:
        return isletterfun(value);
    case atom_isnumber:
        return isnumberfun(value);
    case atom_isreservedword: {
        Str255 s;
        fredtostring(value, s);
        disposfred(value);
        return booltonewfred(badname(s) != 0, value);
    }
    case atom_isuuid: {
        // The validator answers 0 for a good text, so the comparison turns its error code into a
        // truth value. Malformed text therefore gives false and not an error.
        const bool uuid = validateuuidfred(value, 1) == 0;
        disposfred(value);
        return booltonewfred(uuid, value);
    }
    case atom_merge:
        if (copyfred(value)) return kErrNoMemory;
        return merge(context, atom, text, vars, value);
    case atom_rot13:
        return funrot13(context, atom, text, vars, id, value);
    case atom_midinametonum: {
        const std::string s = celltext(value);
        disposfred(value);
        return longtonewfred(midinametonum(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size())),
                             value);
    }
    case atom_midinumtoname: {
        int32_t n = 0;
        err = fredtolong(value, &n);
        if (err) break;
        const char* name = midinumtoname(n);
        if (!name) {
            // A number with no name is an error, unlike the reverse lookup, where an unknown name
            // answers 0.
            err = kErrColourRange;
            break;
        }
        return givebytes(name, std::strlen(name), value);
    }
    case atom_param:
        return paramfun(value, vars, false);
    case atom_paramisbyreference:
        return paramfun(value, vars, true);
    case atom_random:
        return randomfun(value);
    case atom_supportsexclusivefileaccess:
        return exclusivefun(value);
    case atom_value:
        return valuefun(context, vars, value);
    default:
        err = kErrNoSuchFunction;
    }
    // Only the cases that break arrive here, each with an error set, so the argument left in the
    // cell is released and no answer is given.
    disposfred(value);
    return err;
}
