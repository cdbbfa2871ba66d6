// The blank seams and the recording fakes (see seamfakes.h).
#include "testing/fakes/seamfakes.h"

#include "platform/quickdraw/Regions.h"
#include "platform/resources/Resources.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/layouts.h"
#include "runtime/recordstore/transMP_lists.h"
#include "testing/handles/handles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fakes {

namespace {

// Shifts the code down from its top byte, so the letters come out in reading order on any machine:
// i = 0 takes bits 24 to 31, i = 3 the lowest eight. The result has four characters whatever the
// code holds, zero bytes included.
std::string fourcc(OSType t) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; i++) s[size_t(i)] = char(uint8_t(t >> (24 - 8 * i)));
    return s;
}

// Leaves out the style's third member, which the initializers here set to 0, so that two styles
// that differ just there still count as one run.
bool samestyle(const WETextStyle& a, const WETextStyle& b) {
    return a.tsFont == b.tsFont && a.tsFace == b.tsFace && a.tsSize == b.tsSize &&
           std::memcmp(&a.tsColor, &b.tsColor, sizeof a.tsColor) == 0;
}

// Copies the attributes whose bits are in `mode` and leaves the others as they were, so a change
// of size keeps the font, face and colour.
void merge(WETextStyle& into, int16_t mode, const WETextStyle& style) {
    if (mode & weDoFont) into.tsFont = style.tsFont;
    if (mode & weDoFace) into.tsFace = style.tsFace;
    if (mode & weDoSize) into.tsSize = style.tsSize;
    if (mode & weDoColor) into.tsColor = style.tsColor;
}

// Gives the handle exactly n bytes while the handle itself stays the same, so whoever holds it
// sees the new content. The pointer is asked for after the resize, which may move the block.
void sethandle(Handle h, const void* bytes, size_t n) {
    SetHandleSize(h, Size(n));
    // The bytes of an empty string or vector may be a null pointer, which memcpy must not get even
    // for a length of 0.
    if (n) std::memcpy(HandlePtr(h), bytes, n);
}

}  // namespace

// Matches the start of an entry, so "WEDispose 1" is also found in "WEDispose 12"; a test that
// means one exact number must compare whole entries.
bool logged(const Log& log, const std::string& prefix) {
    return countlogged(log, prefix) > 0;
}

size_t countlogged(const Log& log, const std::string& prefix) {
    return size_t(std::count_if(log.begin(), log.end(), [&](const std::string& e) {
        // An entry shorter than the prefix is compared with what it has and does not match. An
        // empty prefix matches each entry, so the count is then the log's length.
        return e.compare(0, prefix.size(), prefix) == 0;
    }));
}

// ---- text engine ----

WEReference FakeTextEngine::make(const std::string& text, const WETextStyle& style) {
    // References count upward and are not given out twice: a disposed instance keeps its own, and
    // a test can still look at it.
    WEReference we = next++;
    Instance& in = instances[we];
    in.text = text;
    // One style for each byte of text. The sizes of `styles` and `text` must stay equal, since the
    // edits and the style calls index both with the same offsets.
    in.styles.assign(text.size(), style);
    in.selstart = in.selend = int32_t(text.size());
    return we;
}

// The style of the character at the offset. At the end of the text, or outside it, this is the
// pending typing style or else the default, not the style of the last character as in typingstyle.
WETextStyle FakeTextEngine::styleat(WEReference we, int32_t offset) {
    Instance& in = at(we);
    if (offset >= 0 && size_t(offset) < in.styles.size()) return in.styles[size_t(offset)];
    return in.nullstyle.value_or(defaultstyle);
}

// Joins neighbouring characters of equal style: five characters, three in one style and two in
// another, give runs that start at 0 and 3. An empty text gives no run at all, which WEStreamRange
// has to allow for.
std::vector<Run> FakeTextEngine::runs(WEReference we) {
    std::vector<Run> out;
    Instance& in = at(we);
    for (size_t i = 0; i < in.styles.size(); i++)
        if (out.empty() || !samestyle(out.back().style, in.styles[i]))
            out.push_back({int32_t(i), in.styles[i]});
    return out;
}

// The style that text typed at this offset takes: first the pending one, then that of the
// character before, at offset 0 that of the first character, and in an empty text the default. At
// offset 3 it is styles[2].
WETextStyle FakeTextEngine::typingstyle(const Instance& in, int32_t at) const {
    if (in.nullstyle) return *in.nullstyle;
    if (at > 0 && size_t(at) <= in.styles.size()) return in.styles[size_t(at) - 1];
    if (!in.styles.empty()) return in.styles[0];
    return defaultstyle;
}

// WEInsert, weinsert, WEDelete and WEPut change the text through here, which keeps the text, its
// styles, the caret and the shared handle in step. Replacing 2 to 4 of "abcdef" with "XYZ" gives
// "abXYZef" and the caret at 5.
void FakeTextEngine::replace(Instance& in, int32_t start, int32_t end, const std::string& text) {
    const int32_t len = int32_t(in.text.size());
    start = std::clamp(start, 0, len);
    // The end is held at or after the start, so a reversed range becomes an insertion at the start
    // and the erase below never gets a negative length.
    end = std::clamp(end, start, len);
    // Must be read before the erase: the style may come from a character that the edit moves or
    // removes.
    WETextStyle style = typingstyle(in, start);
    in.text.replace(size_t(start), size_t(end - start), text);
    in.styles.erase(in.styles.begin() + start, in.styles.begin() + end);
    in.styles.insert(in.styles.begin() + start, text.size(), style);
    // The pending style has now gone into the inserted text. A mere deletion inserts nothing and
    // leaves it waiting for the next typing.
    if (!text.empty()) in.nullstyle.reset();
    in.selstart = in.selend = start + int32_t(text.size());
    synctext(in);
}

// Changes the characters of the range, or, when the range is empty, the style that waits for the
// next typed text. Callers therefore need no case of their own for a caret.
void FakeTextEngine::applystyle(Instance& in, int32_t start, int32_t end, int16_t mode,
                                const WETextStyle& style) {
    if (start >= end) {
        // Starts from the style that typing would have here, so the attributes not named in `mode`
        // carry over. Setting just the size after a character in font 3 leaves font 3 with the new
        // size pending.
        WETextStyle base = typingstyle(in, start);
        merge(base, mode, style);
        in.nullstyle = base;
        return;
    }
    // Both ends are clipped to the text, as the offsets can come from style data that does not fit
    // it.
    for (int32_t i = std::max(start, 0); i < end && size_t(i) < in.styles.size(); i++)
        merge(in.styles[size_t(i)], mode, style);
}

// Reads a style scrap, the form WECopyRange writes: a 16-bit count, then elements of 20 bytes,
// each with the offset where its style begins. The handle is read and stays the caller's.
void FakeTextEngine::applyscrap(Instance& in, int32_t start, int32_t end, Handle scrap) {
    if (GetHandleSize(scrap) < 2) return;
    int16_t count = peek16(HandlePtr(scrap), 0);
    // The scrap must hold all the elements it counts: three need 62 bytes. A shorter one is passed
    // over whole rather than applied in part.
    if (count < 1 || GetHandleSize(scrap) < 2 + 20 * count) return;
    for (int16_t i = 0; i < count; i++) {
        StyleElement e;
        // Copied out because the elements begin at byte 2, where a 32-bit member may not be
        // aligned for a direct read.
        std::memcpy(&e, HandlePtr(scrap) + 2 + 20 * i, sizeof e);
        // Element offsets count from the start of the range. An element lasts until the next one
        // begins and the last until the end: for the range 10 to 20, elements at 0 and 4 cover 10
        // to 14 and 14 to 20.
        int32_t from = start + e.start, to = end;
        if (i + 1 < count) {
            StyleElement n;
            std::memcpy(&n, HandlePtr(scrap) + 2 + 20 * (i + 1), sizeof n);
            to = start + n.start;
        }
        WETextStyle ts{e.font, e.face, 0, e.size, {e.red, e.green, e.blue}};
        // The next element may begin beyond the range, so the end is cut there. For a caret the
        // range is empty from the first element on, and applystyle makes the style the pending
        // one.
        applystyle(in, from, std::min(to, end), weDoAll, ts);
        if (from >= end && in.text.empty()) in.nullstyle = ts;
    }
}

// Does nothing until the instance has a text handle, from WEGetText or WEUseText. From then on
// each edit refreshes it, so a caller that kept the handle reads the current text.
void FakeTextEngine::synctext(Instance& in) {
    if (!HandleIsLive(in.texthandle)) return;
    sethandle(in.texthandle, in.text.data(), in.text.size());
}

OSErr FakeTextEngine::WENew(const LongRect* dest, const LongRect* view, uint32_t options, WEReference* out) {
    // Logged before the failure below, so a test can see that creation was tried even when
    // `failnew` makes it fail.
    log.push_back("WENew " + std::to_string(options));
    if (failnew) {
        *out = 0;
        // The failed call leaves reference 0 in `out` and adds no instance.
        return -108;
    }
    *out = make("", defaultstyle);
    at(*out).dest = *dest;
    at(*out).view = *view;
    return 0;
}

// Marks the instance instead of removing it, so a test can still read its text, styles and flags
// after the code under test has let it go.
void FakeTextEngine::WEDispose(WEReference we) {
    log.push_back("WEDispose " + std::to_string(we));
    Instance& in = at(we);
    in.disposed = true;
    // This also frees a handle that came in through WEUseText. The nil stored next keeps the
    // instance from pointing at a freed handle, which the destructor of FakeSeams would otherwise
    // look at again.
    if (HandleIsLive(in.texthandle)) DisposeHandle(in.texthandle);
    in.texthandle = nilhandle;
}

// Returns the state before the call as 1 or 0, so a caller can put it back later. An action that
// is neither weBitTest nor weBitSet clears the feature.
int16_t FakeTextEngine::WEFeatureFlag(int16_t feature, int16_t action, WEReference we) {
    Instance& in = at(we);
    bool old = in.features[feature];
    // A mere test changes nothing and is left out of the log, which then lists the real settings.
    if (action != weBitTest) {
        in.features[feature] = action == weBitSet;
        log.push_back("WEFeatureFlag " + std::to_string(feature) + (action == weBitSet ? " on" : " off"));
    }
    return old ? 1 : 0;
}

void FakeTextEngine::WESetPort(GrafPtr port, WEReference we) {
    log.push_back("WESetPort " + std::to_string(port));
    at(we).port = port;
}

int32_t FakeTextEngine::WEGetTextLength(WEReference we) {
    return int32_t(at(we).text.size());
}

// The handle belongs to the instance, so the caller must not dispose of it. It is made on the
// first call; later calls return the same one with the text brought up to date.
Handle FakeTextEngine::WEGetText(WEReference we) {
    Instance& in = at(we);
    if (!HandleIsLive(in.texthandle)) in.texthandle = NewHandle(0);
    synctext(in);
    return in.texthandle;
}

void FakeTextEngine::WEGetSelection(int32_t* start, int32_t* end, WEReference we) {
    *start = at(we).selstart;
    *end = at(we).selend;
}

// Clamps both ends to the text and a reversed range to a caret at its start. The log shows the
// clamped values: 0 to 99 in a text of five characters is logged as "0 5".
void FakeTextEngine::WESetSelection(int32_t start, int32_t end, WEReference we) {
    Instance& in = at(we);
    const int32_t len = int32_t(in.text.size());
    in.selstart = std::clamp(start, 0, len);
    in.selend = std::clamp(end, in.selstart, len);
    log.push_back("WESetSelection " + std::to_string(in.selstart) + " " + std::to_string(in.selend));
}

OSErr FakeTextEngine::WEDelete(WEReference we) {
    Instance& in = at(we);
    log.push_back("WEDelete " + std::to_string(in.selstart) + " " + std::to_string(in.selend));
    if (in.selstart < in.selend) {
        // Taken before the deletion removes it. When the text ends up empty there is no character
        // left to take a style from, and without this the next typing would fall back to the
        // default.
        WETextStyle kept = in.styles[size_t(in.selstart)];
        replace(in, in.selstart, in.selend, "");
        if (in.text.empty()) in.nullstyle = kept;
    }
    return 0;
}

// Replaces the selection and leaves the caret behind the new text. A negative length counts as 0,
// so the call then just deletes the selection.
OSErr FakeTextEngine::WEInsert(const void* text, int32_t length, WEReference we) {
    Instance& in = at(we);
    std::string t(static_cast<const char*>(text), size_t(std::max(length, 0)));
    log.push_back("WEInsert " + t);
    replace(in, in.selstart, in.selend, t);
    return 0;
}

// Replaces the whole text at once, without going through `replace`; the characters get the pending
// style or the default, and the selection is not touched.
OSErr FakeTextEngine::WEUseText(Handle text, WEReference we) {
    Instance& in = at(we);
    log.push_back("WEUseText");
    in.text = tvhandles::text(text);
    in.styles.assign(in.text.size(), in.nullstyle.value_or(defaultstyle));
    // The instance has one text handle at a time, so the earlier one goes before the new one takes
    // its place.
    if (HandleIsLive(in.texthandle)) DisposeHandle(in.texthandle);
    in.texthandle = text;  // the instance owns the handle from now on
    return 0;
}

// Replaces the range with the text first and then lays the flavours over it, as their offsets
// count from the start of the inserted text. A flavour other than the three handled below is
// logged and has no other effect.
OSErr FakeTextEngine::WEPut(int32_t start, int32_t end, const void* text, int32_t length, uint32_t encoding,
                            uint32_t options, int32_t flavourcount, const OSType* flavours,
                            const Handle* data, WEReference we) {
    Instance& in = at(we);
    std::string entry = "WEPut";
    for (int32_t i = 0; i < flavourcount; i++) entry += " " + fourcc(flavours[i]);
    log.push_back(entry);
    const int32_t len = int32_t(in.text.size());
    // Clamped here as well as in `replace`, because the style offsets below are added to the start
    // that was really used.
    start = std::clamp(start, 0, len);
    end = std::clamp(end, start, len);
    replace(in, start, end, std::string(static_cast<const char*>(text), size_t(std::max(length, 0))));
    // The end of the inserted text, not of the range it replaced: five characters put over 2 to 4
    // give a stop of 7.
    const int32_t stop = start + std::max(length, 0);
    for (int32_t i = 0; i < flavourcount; i++) {
        const std::string bytes = tvhandles::text(data[i]);
        if (flavours[i] == FourCC("WEst")) {
            // Private form: a 32-bit count, then per run a 32-bit start and the style.
            constexpr size_t kRun = 4 + sizeof(WETextStyle);
            int32_t count = 0;
            // With fewer than four bytes the count stays 0 and no run is read.
            if (bytes.size() >= 4) std::memcpy(&count, bytes.data(), 4);
            // Stops at the first run that the data does not hold whole, so a count that is too
            // high cannot lead beyond the bytes; the runs before it still apply.
            for (int32_t r = 0; r < count && 4 + size_t(r + 1) * kRun <= bytes.size(); r++) {
                int32_t from;
                WETextStyle ts;
                std::memcpy(&from, bytes.data() + 4 + r * kRun, 4);
                std::memcpy(&ts, bytes.data() + 8 + r * kRun, sizeof ts);
                int32_t to = stop;
                // A run ends where the next one starts, the last at the end of the inserted text.
                // Eight characters put at 5 with runs at 0 and 3 are styled from 5 to 8 and from 8
                // to 13.
                if (r + 1 < count && 4 + size_t(r + 2) * kRun <= bytes.size()) {
                    std::memcpy(&to, bytes.data() + 4 + (r + 1) * kRun, 4);
                    to += start;
                }
                applystyle(in, start + from, to, weDoAll, ts);
                // A run at or behind the end covers no inserted character. Its style becomes the
                // pending one, which is how the style of an empty text survives being streamed and
                // put back.
                if (start + from >= stop) in.nullstyle = ts;
            }
        } else if (flavours[i] == FourCC("WEpf") && !bytes.empty()) {
            // One byte, as WEStreamRange writes it. The cast brings back the sign, as alignments
            // may be negative.
            in.alignment = int8_t(bytes[0]);
        } else if (flavours[i] == FourCC("styl")) {
            applyscrap(in, start, stop, data[i]);
        }
    }
    return 0;
}

// There are no lines to lay out in this engine, so the log entry is the whole effect.
void FakeTextEngine::WECalText(WEReference we) {
    log.push_back("WECalText");
}
void FakeTextEngine::WEResetModCount(WEReference we) {
    at(we).modcount = 0;
    log.push_back("WEResetModCount");
}

// Fills the handles that are live and skips the others, so a caller can ask for the text or the
// styles alone. This reads the instance without a log entry.
OSErr FakeTextEngine::WECopyRange(int32_t start, int32_t end, Handle text, Handle styles, Handle other,
                                  WEReference we) {
    Instance& in = at(we);
    const int32_t len = int32_t(in.text.size());
    start = std::clamp(start, 0, len);
    end = std::clamp(end, start, len);
    if (HandleIsLive(text)) sethandle(text, in.text.data() + start, size_t(end - start));
    if (!HandleIsLive(styles)) return 0;
    std::vector<StyleElement> elements;
    for (int32_t i = start; i < end; i++) {
        const WETextStyle& ts = in.styles[size_t(i)];
        // Compares with the style put back together from the last element, so a new element is
        // added just where the style changes.
        if (!elements.empty()) {
            const StyleElement& b = elements.back();
            WETextStyle prev{b.font, b.face, 0, b.size, {b.red, b.green, b.blue}};
            if (samestyle(prev, ts)) continue;
        }
        FontInfo fi;
        myFetchFontInfo(ts.tsFont, ts.tsSize, ts.tsFace, &fi);
        // Offsets are stored relative to the range, so the scrap can be applied at another place.
        // With the metrics of myFetchFontInfo, size 12 gives a line height of 12 + 3 + 1 = 16.
        elements.push_back(StyleElement{i - start, int16_t(fi.ascent + fi.descent + fi.leading), fi.ascent,
                                        ts.tsFont, ts.tsFace, 0, ts.tsSize, ts.tsColor.red, ts.tsColor.green,
                                        ts.tsColor.blue});
    }
    if (elements.empty()) {  // an empty range reports the style of its position
        WETextStyle ts = typingstyle(in, start);
        elements.push_back(StyleElement{0, 0, 0, ts.tsFont, ts.tsFace, 0, ts.tsSize, ts.tsColor.red,
                                        ts.tsColor.green, ts.tsColor.blue});
    }
    // A 2-byte count and 20 bytes an element: two styles make 42 bytes. applyscrap and
    // WEUpdateStyleScrap rely on this same layout.
    std::vector<uint8_t> out(2 + 20 * elements.size());
    int16_t count = int16_t(elements.size());
    std::memcpy(out.data(), &count, 2);
    std::memcpy(out.data() + 2, elements.data(), 20 * elements.size());
    sethandle(styles, out.data(), out.size());
    return 0;
}

// Writes what WEPut reads back for styles and alignment. Both describe the whole instance,
// whatever range is given.
OSErr FakeTextEngine::WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t options, Handle dest,
                                    WEReference we) {
    log.push_back("WEStreamRange " + fourcc(flavour) + " " + std::to_string(options));
    Instance& in = at(we);
    std::string out;
    if (flavour == FourCC("WEst")) {
        std::vector<Run> rs = runs(we);
        // An empty text has no runs, so one is made from its typing style; otherwise that style
        // would be lost on the way to another field.
        if (rs.empty()) rs.push_back({0, typingstyle(in, 0)});
        int32_t count = int32_t(rs.size());
        out.append(reinterpret_cast<const char*>(&count), 4);
        for (const Run& r : rs) {
            out.append(reinterpret_cast<const char*>(&r.start), 4);
            out.append(reinterpret_cast<const char*>(&r.style), sizeof r.style);
        }
    } else if (flavour == FourCC("WEpf")) {
        out.push_back(char(in.alignment));
    } else {
        // Another flavour yields its own four letters as data, so a test can tell which flavour
        // ended up in which handle.
        out = fourcc(flavour);
    }
    sethandle(dest, out.data(), out.size());
    return 0;
}

// `mode` goes in as the attributes asked about and comes out as those equal over the whole
// selection. With two fonts in one size, asking for font and size gives back size alone and false.
bool FakeTextEngine::WEContinuousStyle(int16_t* mode, WETextStyle* style, WEReference we) {
    Instance& in = at(we);
    // A caret has a single style, the one for typing, so `mode` stays as it was and the answer is
    // true.
    if (in.selstart >= in.selend) {
        *style = typingstyle(in, in.selstart);
        return true;
    }
    *style = in.styles[size_t(in.selstart)];
    int16_t same = *mode;
    // Each character is compared with the first one selected. `style` keeps that first character's
    // values, also for attributes that turn out mixed, so the caller has to look at `mode` before
    // using them.
    for (int32_t i = in.selstart + 1; i < in.selend; i++) {
        const WETextStyle& s = in.styles[size_t(i)];
        if (s.tsFont != style->tsFont) same &= ~weDoFont;
        if (s.tsFace != style->tsFace) same &= ~weDoFace;
        if (s.tsSize != style->tsSize) same &= ~weDoSize;
        if (std::memcmp(&s.tsColor, &style->tsColor, sizeof s.tsColor) != 0) same &= ~weDoColor;
    }
    bool all = same == *mode;
    *mode = same;
    return all;
}

// With a caret this changes no character but sets the pending style, through applystyle.
OSErr FakeTextEngine::WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) {
    Instance& in = at(we);
    log.push_back("WESetStyle " + std::to_string(mode));
    applystyle(in, in.selstart, in.selend, mode, *style);
    return 0;
}

OSErr FakeTextEngine::WEUseStyleScrap(Handle styles, WEReference we) {
    Instance& in = at(we);
    log.push_back("WEUseStyleScrap");
    applyscrap(in, in.selstart, in.selend, styles);
    return 0;
}

void FakeTextEngine::WESetAlignment(int8_t alignment, WEReference we) {
    log.push_back("WESetAlignment " + std::to_string(alignment));
    at(we).alignment = alignment;
}

// Knows one attribute, the alignment, as a four-byte code. Since an instance has a single
// alignment, the range makes no difference. With another tag or size `value` is left unwritten.
OSErr FakeTextEngine::WEGetOneAttribute(int32_t start, int32_t end, OSType tag, void* value, int32_t size,
                                        WEReference we) {
    if (tag != FourCC("pjst") || size != 4) return -50;
    // Remains for alignment 0 and for a value the switch does not list.
    OSType j = FourCC("deft");
    switch (at(we).alignment) {
    case 1:
        j = FourCC("cent");
        break;
    case -1:
        j = FourCC("rght");
        break;
    case -2:
        j = FourCC("left");
        break;
    case 2:
        j = FourCC("full");
        break;
    }
    std::memcpy(value, &j, 4);
    return 0;
}

// Compares the instance's alignment with each of the `count` four-byte codes in `values`. On an
// error nothing has been written to `matches` or `continuous`.
OSErr FakeTextEngine::WEMatchAttributes(int32_t start, int32_t end, OSType tag, int32_t size, int32_t count,
                                        const void* values, bool* matches, bool* continuous, WEReference we) {
    OSType j = 0;
    if (OSErr err = WEGetOneAttribute(start, end, tag, &j, size, we)) return err;
    for (int32_t i = 0; i < count; i++)
        matches[i] = std::memcmp(static_cast<const uint8_t*>(values) + size_t(i) * 4, &j, 4) == 0;
    // The caller may pass null here. The answer is a plain true because one alignment holds for
    // the whole text.
    if (continuous) *continuous = true;
    return 0;
}

// Keeps a copy of the bytes under the tag alone; the creator shows up just in the log.
OSErr FakeTextEngine::WESetProperty(OSType creator, OSType tag, int32_t size, const void* value,
                                    WEReference we) {
    at(we).properties[tag] = std::string(static_cast<const char*>(value), size_t(size));
    log.push_back("WESetProperty " + fourcc(creator) + "/" + fourcc(tag));
    return 0;
}

// Reports a pending style that was really set, without the fallbacks of typingstyle. When there is
// none, `style` is left as it was.
bool FakeTextEngine::WEGetNullStyle(WETextStyle* style, WEReference we) {
    Instance& in = at(we);
    if (!in.nullstyle) return false;
    *style = *in.nullstyle;
    return true;
}

uint32_t FakeTextEngine::WEGetFieldFlags(WEReference we) {
    return at(we).fieldflags;
}

// Lists the font of each run, not each font once: runs in fonts 3, 4 and 3 give "FT3;4;3;".
OSErr FakeTextEngine::WEBuildFontTable(Handle dest, WEReference we) {
    std::string out = "FT";
    for (const Run& r : runs(we)) out += std::to_string(r.style.tsFont) + ";";
    sethandle(dest, out.data(), out.size());
    return 0;
}

// Does not look at the table: the answer depends on whether the test has filled `fontremap`, the
// map WEUpdateStyleScrap then applies.
OSErr FakeTextEngine::WEUpdateFontTable(Handle table, bool* changed) {
    log.push_back("WEUpdateFontTable");
    *changed = !fontremap.empty();
    return 0;
}

OSErr FakeTextEngine::WEUpdateStyleScrap(Handle styles, Handle table) {
    log.push_back("WEUpdateStyleScrap");
    int16_t count = GetHandleSize(styles) >= 2 ? peek16(HandlePtr(styles), 0) : 0;
    // Checked for each element, so a scrap cut short is changed as far as it is whole.
    for (int16_t i = 0; i < count && GetHandleSize(styles) >= 2 + 20 * (i + 1); i++) {
        // The font lies 8 bytes into an element, behind the 32-bit offset and the 16-bit line
        // height and ascent. The second element's font is thus at 2 + 20 + 8 = 30.
        int16_t font = peek16(HandlePtr(styles), size_t(2 + 20 * i + 8));
        auto it = fontremap.find(font);
        if (it != fontremap.end()) poke16(HandlePtr(styles), size_t(2 + 20 * i + 8), it->second);
    }
    return 0;
}

// Metrics worked out from the size alone, so that expected line heights do not depend on installed
// fonts. Size 12 gives an ascent of 12 and a descent of 3.
void FakeTextEngine::myFetchFontInfo(int16_t font, int16_t size, uint8_t face, FontInfo* info) {
    *info = FontInfo{size, int16_t(size / 4), size, 1};
}

void FakeTextEngine::WEGetDestRect(LongRect* r, WEReference we) {
    *r = at(we).dest;
}
void FakeTextEngine::WESetDestRect(const LongRect* r, WEReference we) {
    at(we).dest = *r;
    // Logs the top edge alone, which is the value that moves when a field is scrolled vertically.
    log.push_back("WESetDestRect " + std::to_string(r->top));
}
void FakeTextEngine::WEGetViewRect(LongRect* r, WEReference we) {
    *r = at(we).view;
}
void FakeTextEngine::WESetViewRect(const LongRect* r, WEReference we) {
    at(we).view = *r;
}

// Reference 0 is refused before the instance is looked up, so code that asks about a field without
// a text instance gets an error.
OSErr FakeTextEngine::WESetUserInfo(OSType tag, int32_t value, WEReference we) {
    if (!we) return weNoInstanceErr;
    at(we).userinfo[tag] = value;
    return 0;
}

OSErr FakeTextEngine::WEGetUserInfo(OSType tag, int32_t* value, WEReference we) {
    if (!we) return weNoInstanceErr;
    Instance& in = at(we);
    auto it = in.userinfo.find(tag);
    // A tag that was never set is an error and leaves `value` unwritten, so the caller can tell it
    // from a stored 0.
    if (it == in.userinfo.end()) return -1;
    *value = it->second;
    return 0;
}

// This call and those down to InstallIotaObject leave the instance alone; their log entries let a
// test check which were made and in what order.
void FakeTextEngine::WEInstallCrOnlyHook(WEReference we) {
    log.push_back("WEInstallCrOnlyHook");
}
void FakeTextEngine::WEInstallTabHooks(WEReference we, int16_t tabwidth) {
    log.push_back("WEInstallTabHooks " + std::to_string(tabwidth));
}
void FakeTextEngine::WEInstallScrollCallbackHook(WEReference we) {
    log.push_back("WEInstallScrollCallbackHook");
}
void FakeTextEngine::InstallPictureObject(WEReference we) {
    log.push_back("InstallPictureObject");
}
void FakeTextEngine::InstallTIFFObject(WEReference we) {
    log.push_back("InstallTIFFObject");
}
void FakeTextEngine::InstallHyperlinkObjects(WEReference we) {
    log.push_back("InstallHyperlinkObjects");
}
void FakeTextEngine::InstallIotaObject(WEReference we) {
    log.push_back("InstallIotaObject");
}
// Here `position` is an index into the objects a test has listed for the instance, and comes back
// as `offset`. An unknown reference or an index outside the list gives false and writes nothing.
bool FakeTextEngine::WEGetObjectAt(int32_t position, OSType* type, Handle* data, int32_t* offset,
                                   WEReference we) {
    auto it = instances.find(we);
    if (it == instances.end() || position < 0 || size_t(position) >= it->second.objects.size()) return false;
    *type = it->second.objects[size_t(position)].first;
    *data = it->second.objects[size_t(position)].second;
    *offset = position;
    return true;
}

// Edits just as WEInsert does but logs under its own name, so a test can tell which of the two
// calls the code chose.
OSErr FakeTextEngine::weinsert(const void* text, int32_t length, WEReference we) {
    Instance& in = at(we);
    std::string t(static_cast<const char*>(text), size_t(std::max(length, 0)));
    log.push_back("weinsert " + t);
    replace(in, in.selstart, in.selend, t);
    return 0;
}

void FakeTextEngine::weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly, bool monostyle,
                                 WEReference we) {
    // The flags become five digits in the order of the parameters: no wrapping and read-only alone
    // give "weconfigure 10010". The instance's `fieldflags` are not changed by this.
    log.push_back(std::string("weconfigure ") + char('0' + dontwrap) + char('0' + scroll) +
                  char('0' + allowobjects) + char('0' + readonly) + char('0' + monostyle));
}
void FakeTextEngine::SetDontWrapFlag(WEReference we, bool flag) {
    log.push_back(std::string("SetDontWrapFlag ") + (flag ? "1" : "0"));
    // Each of the three flag setters changes its own bit and keeps the others, so they can be
    // called in any order; WEGetFieldFlags returns the sum.
    at(we).fieldflags = flag ? at(we).fieldflags | 0x10000 : at(we).fieldflags & ~0x10000u;
}
void FakeTextEngine::SetScrollBarFlag(WEReference we, bool flag) {
    log.push_back(std::string("SetScrollBarFlag ") + (flag ? "1" : "0"));
    at(we).fieldflags = flag ? at(we).fieldflags | 0x20000 : at(we).fieldflags & ~0x20000u;
}
void FakeTextEngine::SetAllowObjectsFlag(WEReference we, bool flag) {
    log.push_back(std::string("SetAllowObjectsFlag ") + (flag ? "1" : "0"));
    at(we).fieldflags = flag ? at(we).fieldflags | 0x40000 : at(we).fieldflags & ~0x40000u;
}
void FakeTextEngine::SetFieldMargins(const uint8_t* spot, WEReference we) {
    log.push_back("SetFieldMargins");
}

// ---- windows ----

FakeWindow::~FakeWindow() {
    // The regions were made by QDSetDirtyRegion and belong to this object.
    for (auto& [p, r] : dirty) DisposeRgn(r);
}

void FakeWindow::SetPort(GrafPtr p) {
    log.push_back("SetPort " + std::to_string(p));
    port = p;
}

// Hands back a blank record as the saved one. `record` is read for the log, so it must not be
// null.
void FakeWindow::swapcurrentwindow(const WindRecord* record, WindRecord* saved) {
    log.push_back("swapcurrentwindow " + std::to_string(record->window));
    *saved = WindRecord{};
}

void FakeWindow::DisableScreenUpdates() {
    // Counts the nesting: a test finds 0 again when each disable had its enable. `penhidden` works
    // the same way for HidePen and ShowPen.
    disabled++;
    log.push_back("DisableScreenUpdates");
}
void FakeWindow::EnableScreenUpdates() {
    disabled--;
    log.push_back("EnableScreenUpdates");
}
void FakeWindow::HidePen() {
    penhidden++;
    log.push_back("HidePen");
}
void FakeWindow::ShowPen() {
    penhidden--;
    log.push_back("ShowPen");
}
void FakeWindow::PenNormal() {
    log.push_back("PenNormal");
}
void FakeWindow::InvalWindowRect(WindowRef window, const Rect* r) {
    log.push_back("InvalWindowRect");
}
void FakeWindow::TextFont(int16_t f) {
    font = f;
    log.push_back("TextFont " + std::to_string(f));
}
void FakeWindow::TextSize(int16_t s) {
    size = s;
    log.push_back("TextSize " + std::to_string(s));
}
void FakeWindow::TextFace(uint8_t f) {
    face = f;
    log.push_back("TextFace " + std::to_string(f));
}
// Returns what TextFont, TextSize and TextFace last stored, so code that saves the port's text
// style and restores it later can be followed.
void FakeWindow::GetPortTextStyle(int16_t* f, int16_t* s, uint8_t* fc) {
    *f = font;
    *s = size;
    *fc = face;
}
void FakeWindow::RGBForeColor(const RGBColor* c) {
    fore = *c;
    log.push_back("RGBForeColor " + std::to_string(c->red) + "," + std::to_string(c->green) + "," +
                  std::to_string(c->blue));
}

// Writes a Pascal string, the length in the first byte and the letters behind it. An id without an
// entry gives a length of 0.
void FakeWindow::GetFontName(int16_t id, StringPtr name) {
    auto it = fonts.find(id);
    std::string n = it == fonts.end() ? "" : it->second;
    name[0] = uint8_t(n.size());
    std::memcpy(name + 1, n.data(), n.size());
}

// The reverse of GetFontName, with an exact comparison that minds upper and lower case. `id` is
// left as it was when the name is not found.
bool FakeWindow::GetFNum(ConstStr255Param name, int16_t* id) {
    std::string n(reinterpret_cast<const char*>(name + 1), name[0]);
    for (auto& [i, f] : fonts)
        if (f == n) {
            *id = i;
            return true;
        }
    return false;
}

int16_t FakeWindow::CharWidthIn(uint8_t c, int16_t f, int16_t s, uint8_t fc) {
    log.push_back("CharWidthIn " + std::string(1, char(c)) + " " + std::to_string(f));
    // The same width for any character, font, size and face, so that expected positions in a test
    // can be worked out by hand.
    return charwidth;
}

// Window, creator and tag together make the key, as in "7/abcd/efgh", so equal tags on two windows
// stay apart.
static std::string propkey(WindowRef w, OSType creator, OSType tag) {
    return std::to_string(w) + "/" + fourcc(creator) + "/" + fourcc(tag);
}

OSStatus FakeWindow::GetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                                       void* buffer) {
    auto it = properties.find(propkey(window, creator, tag));
    if (it == properties.end()) return errWindowPropertyNotFound;
    // The size must be exactly the stored one. On this error, as on a missing property, the buffer
    // is not written.
    if (it->second.size() != size) return -5604;
    std::memcpy(buffer, it->second.data(), size);
    return 0;
}

OSStatus FakeWindow::SetWindowProperty(WindowRef window, OSType creator, OSType tag, uint32_t size,
                                       const void* buffer) {
    // Keeps a copy of the bytes and replaces an earlier value, which may have had another size.
    properties[propkey(window, creator, tag)] = std::string(static_cast<const char*>(buffer), size);
    log.push_back("SetWindowProperty " + fourcc(tag));
    return 0;
}

// Flushing does not empty the port's dirty region here; that changes through QDSetDirtyRegion
// alone.
void FakeWindow::QDFlushPortBuffer(GrafPtr p, RgnHandle region) {
    log.push_back("QDFlushPortBuffer " + std::to_string(p));
}

// Copies into the caller's own region, so later changes to it do not reach the stored one. A port
// never set has an empty region.
void FakeWindow::QDGetDirtyRegion(GrafPtr p, RgnHandle region) {
    auto it = dirty.find(p);
    if (it == dirty.end())
        SetEmptyRgn(region);
    else
        CopyRgn(it->second, region);
}

void FakeWindow::QDSetDirtyRegion(GrafPtr p, RgnHandle region) {
    // A reference to the map's slot, so that the region made on first use is kept there and used
    // again by later calls for the same port.
    RgnHandle& mine = dirty[p];
    if (!HandleIsLive(mine)) mine = NewRgn();
    CopyRgn(region, mine);
    log.push_back("QDSetDirtyRegion " + std::to_string(p));
}

// ---- fields ----

bool FakeField::readisfield(const ObjectDescriptor* desc) {
    // The answer is set by the test and does not depend on the descriptor.
    return isedited;
}
int16_t FakeField::putdownfield() {
    log.push_back("putdownfield");
    return putdownresult;
}
// Lets go of the text instance whose reference is held at byte 78 of the spot record. With a flag
// of 0 it logs the call and leaves the record alone.
void FakeField::putdownspotwerec(uint8_t* spot, int16_t flag) {
    log.push_back("putdownspotwerec " + std::to_string(flag));
    if (!flag) return;
    int32_t ref = peek32(spot, 78);
    if (engine && ref) engine->WEDispose(WEReference(ref));
    // Cleared even when no engine is connected, so that a second call for the same spot finds no
    // reference and disposes of nothing twice.
    poke32(spot, 78, 0);
}
void FakeField::drawread(const ObjectDescriptor* desc) {
    log.push_back("drawread");
}
void FakeField::drawput(const ObjectDescriptor* desc) {
    log.push_back("drawput");
}
void FakeField::ldestview(const uint8_t* spot, LongRect* d, LongRect* v) {
    *d = dest;
    *v = view;
}
void FakeField::recalcfldscroll(Handle spots, int16_t index, WEReference we) {
    log.push_back("recalcfldscroll");
}
void FakeField::resyncwerects(uint8_t* spot) {
    log.push_back("resyncwerects");
}
void FakeField::writeobj(ObjectDescriptor* desc) {
    log.push_back("writeobj");
}
void FakeField::setdirtyflag(int16_t flag) {
    log.push_back("setdirtyflag " + std::to_string(flag));
}

// Keeps a working property list of 12-byte entries. A name that is there already leaves the list
// and the log unchanged and still returns 0.
int16_t FakeField::lowdefineprop(Handle* list, ConstStr255Param name) {
    // A list that does not exist yet is made here and handed back through `list`, so the caller
    // has to keep the handle.
    if (!HandleIsLive(*list)) *list = NewHandle(0);
    const int32_t n = GetHandleSize(*list) / 12;
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(*list) + 12 * i, 12);
        if (tvhandles::text(e.name) == std::string(reinterpret_cast<const char*>(name + 1), name[0]))
            return 0;
    }
    UserPropEntry e{};
    uint32_t key = 0;
    getkey(name, &key);
    e.key = int32_t(key);
    // The name is stored without its length byte, as the handle's size gives the length. The entry
    // owns this handle and the one for the value, and lowundefineprop frees both.
    e.name = NewHandle(name[0]);
    if (name[0]) std::memcpy(HandlePtr(e.name), name + 1, name[0]);
    e.value = NewHandle(0);
    PtrAndHand(&e, *list, 12);
    log.push_back("lowdefineprop " + std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    return 0;
}

int16_t FakeField::lowundefineprop(Handle* list, ConstStr255Param name) {
    // Logged before the search, so an attempt to remove a missing name shows up too, unlike a
    // repeated definition in lowdefineprop.
    log.push_back("lowundefineprop " + std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    if (!HandleIsLive(*list)) return 1;
    const int32_t n = GetHandleSize(*list) / 12;
    for (int32_t i = 0; i < n; i++) {
        UserPropEntry e;
        std::memcpy(&e, HandlePtr(*list) + 12 * i, 12);
        if (tvhandles::text(e.name) != std::string(reinterpret_cast<const char*>(name + 1), name[0]))
            continue;
        // The two handles are freed by way of the copy `e`, before the entry that holds them is
        // cut out of the list.
        if (HandleIsLive(e.name)) DisposeHandle(e.name);
        if (HandleIsLive(e.value)) DisposeHandle(e.value);
        // Munger replaces the 12 bytes at this offset with nothing, which closes the gap. The
        // replacement pointer must not be null, or nothing would be deleted. The count `n` no
        // longer fits afterwards, hence the return.
        Munger(*list, 12 * i, nullptr, 12, "", 0);
        return 0;
    }
    return 1;
}

// ---- lists ----

void FakeList::forcelistload(uint8_t* spot, int16_t flag) {
    log.push_back("forcelistload");
}
void FakeList::scrolltostored(uint8_t* spot) {
    log.push_back("scrolltostored");
}
void FakeList::SetControlValue(ControlRef control, int16_t value) {
    log.push_back("SetControlValue " + std::to_string(control) + " " + std::to_string(value));
}
void FakeList::HiliteControl(ControlRef control, int16_t part) {
    log.push_back("HiliteControl " + std::to_string(control) + " " + std::to_string(part));
}

// ---- message box, dialogs, text-edit records ----

TEHandle FakeMessageBox::make(const std::string& text) {
    // Numbers the records upward, so a disposed record is not overwritten by a later one. The
    // caret starts behind the text.
    TEHandle te = nextte++;
    records[te].text = text;
    records[te].selstart = records[te].selend = int32_t(text.size());
    return te;
}

int16_t FakeMessageBox::cardsend(ConstStr255Param message, int16_t mode, WindowRef window) {
    log.push_back("cardsend " + std::string(reinterpret_cast<const char*>(message + 1), message[0]) + " " +
                  std::to_string(mode));
    if (onsend) {
        // The callback is copied and cleared before it runs, because it may itself lead to another
        // cardsend, which would otherwise call it again without end.
        auto f = onsend;
        onsend = nullptr;  // one nested put is enough for any test
        int16_t r = f(sendcontext);
        // A nonzero answer from the callback takes the place of `sendresult`; with 0 the test's
        // fixed result applies.
        if (r) return r;
    }
    return sendresult;
}

void FakeMessageBox::dlogcursor(DialogRef dialog) {
    // The dialog and update calls from here to DrawDialog just log, so a test can check their
    // order around a redraw.
    log.push_back("dlogcursor");
}
void FakeMessageBox::setdefault(DialogRef dialog) {
    log.push_back("setdefault");
}
void FakeMessageBox::flashdefault(DialogRef dialog) {
    log.push_back("flashdefault");
}
void FakeMessageBox::BeginUpdate(WindowRef window) {
    log.push_back("BeginUpdate");
}
void FakeMessageBox::EndUpdate(WindowRef window) {
    log.push_back("EndUpdate");
}
void FakeMessageBox::DrawDialog(DialogRef dialog) {
    log.push_back("DrawDialog");
}

TEHandle FakeMessageBox::TENew() {
    return make("");
}

// The record stays readable after disposal, with the text of that moment in `atdispose`; the
// handle that TEGetText gave out is freed.
void FakeMessageBox::TEDispose(TEHandle te) {
    TERecord& r = records[te];
    r.atdispose = r.text;
    r.disposed = true;
    auto it = texthandles.find(te);
    if (it != texthandles.end()) {
        if (HandleIsLive(it->second)) DisposeHandle(it->second);
        texthandles.erase(it);
    }
}

void FakeMessageBox::TEGetSelection(TEHandle te, int32_t* start, int32_t* end) {
    *start = records[te].selstart;
    *end = records[te].selend;
}

// Clamps as WESetSelection does: both ends to the text, and a reversed range to a caret at its
// start.
void FakeMessageBox::TESetSelect(int32_t start, int32_t end, TEHandle te) {
    TERecord& r = records[te];
    const int32_t len = int32_t(r.text.size());
    r.selstart = std::clamp(start, 0, len);
    r.selend = std::clamp(end, r.selstart, len);
}

void FakeMessageBox::TEKey(uint8_t c, TEHandle te) {
    TERecord& r = records[te];
    if (c == 8) {
        // Backspace with a caret first widens the selection to the character before it, so the
        // erase below serves both cases. At offset 0 the selection stays empty and nothing is
        // erased.
        if (r.selstart == r.selend && r.selstart > 0) r.selstart--;
        r.text.erase(size_t(r.selstart), size_t(r.selend - r.selstart));
        r.selend = r.selstart;
        return;
    }
    // The key replaces the selection: X typed over 1 to 2 of "abc" gives "aXc" and the caret at 2.
    r.text.replace(size_t(r.selstart), size_t(r.selend - r.selstart), 1, char(c));
    r.selstart = r.selend = r.selstart + 1;
}

void FakeMessageBox::TEPaste(TEHandle te) {
    TERecord& r = records[te];
    // Pastes the private scrap, not the clipboard. TEFromScrap has to run first to bring over text
    // that was copied elsewhere.
    r.text.replace(size_t(r.selstart), size_t(r.selend - r.selstart), scrap);
    r.selstart = r.selend = r.selstart + int32_t(scrap.size());
}

void FakeMessageBox::TESetText(const void* text, int32_t length, TEHandle te) {
    records[te].text.assign(static_cast<const char*>(text), size_t(std::max(length, 0)));
    // The caret goes to the front here, while a record from `make` starts with it at the end.
    records[te].selstart = records[te].selend = 0;
}

int32_t FakeMessageBox::TEGetTextLength(TEHandle te) {
    return int32_t(records[te].text.size());
}

// One handle a record, owned by this fake until TEDispose. It is refreshed by this call and not by
// the edits, so a caller that wants the current text must ask again.
Handle FakeMessageBox::TEGetText(TEHandle te) {
    Handle& h = texthandles[te];
    if (!HandleIsLive(h)) h = NewHandle(0);
    sethandle(h, records[te].text.data(), records[te].text.size());
    return h;
}

OSErr FakeMessageBox::TEFromScrap() {
    log.push_back("TEFromScrap");
    scrap = clipboard;
    return 0;
}

int32_t FakeMessageBox::ScrapHasFlavor(OSType flavour) {
    // Returns the length of the text, so an empty clipboard looks the same as one without the
    // flavour.
    return flavour == FourCC("TEXT") ? int32_t(clipboard.size()) : 0;
}

void FakeMessageBox::TVBeep(int16_t length) {
    log.push_back("TVBeep");
}

// ---- the recording text engine ----

RecordingTextEngine::~RecordingTextEngine() {
    // Disposes of the instances still open, on the inner engine directly, so these do not count as
    // calls of the code under test.
    for (WEReference we : made) inner.WEDispose(we);
}

// Sets up an instance through the inner engine alone, so the log stays free for the code under
// test. Returns 0 when the inner engine makes none.
WEReference RecordingTextEngine::make(const std::string& text, const WETextStyle& style) {
    const LongRect r{0, 0, 100, 200};
    WEReference we = 0;
    if (inner.WENew(&r, &r, 0, &we) != 0) return 0;
    made.push_back(we);
    const int32_t n = int32_t(text.size());
    inner.WEInsert(text.data(), n, we);
    // The inner engine styles the selection, so all of the text is selected for WESetStyle and the
    // caret then goes back to the end, where FakeTextEngine's `make` leaves it as well.
    inner.WESetSelection(0, n, we);
    inner.WESetStyle(weDoAll, &style, we);
    inner.WESetSelection(n, n, we);
    return we;
}

std::string RecordingTextEngine::textof(WEReference we) {
    const Handle h = inner.WEGetText(we);
    // The length is asked of the engine rather than taken from the handle's size. The handle stays
    // the engine's and is not disposed of here.
    const int32_t n = inner.WEGetTextLength(we);
    return HandleIsLive(h) ? std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(n))
                           : std::string();
}

// Finds a style by copying the scrap of a single character and reading its first element. At the
// end of the text the range is empty, and the engine's element for that position is used.
WETextStyle RecordingTextEngine::styleat(WEReference we, int32_t offset) {
    const int32_t n = inner.WEGetTextLength(we);
    Handle scrap = NewHandle(0);
    inner.WECopyRange(offset, offset < n ? offset + 1 : offset, nilhandle, scrap, nilhandle, we);
    StyleElement e{};
    // One whole element needs 2 + 20 = 22 bytes; with less, `e` stays zero and so does the style
    // returned.
    if (GetHandleSize(scrap) >= Size(2 + sizeof e)) std::memcpy(&e, HandlePtr(scrap) + 2, sizeof e);
    DisposeHandle(scrap);
    return WETextStyle{e.font, e.face, 0, e.size, {e.red, e.green, e.blue}};
}

int32_t RecordingTextEngine::selstart(WEReference we) {
    int32_t start = 0, end = 0;
    inner.WEGetSelection(&start, &end, we);
    return start;
}

// Turns the engine's code back into the number WESetAlignment takes. An error or a code not in the
// table, such as the default one, gives 0.
int8_t RecordingTextEngine::alignment(WEReference we) {
    static const std::pair<OSType, int8_t> kCodes[] = {
        {FourCC("cent"), 1}, {FourCC("rght"), -1}, {FourCC("left"), -2}, {FourCC("full"), 2}};
    OSType code = 0;
    if (inner.WEGetOneAttribute(0, 0, FourCC("pjst"), &code, 4, we) != 0) return 0;
    for (const auto& [c, a] : kCodes)
        if (c == code) return a;
    return 0;
}

OSErr RecordingTextEngine::WENew(const LongRect* dest, const LongRect* view, uint32_t options,
                                 WEReference* out) {
    log.push_back("WENew " + std::to_string(options));
    // Fails without asking the inner engine, so no instance is left behind to dispose of.
    if (failnew) {
        *out = 0;
        return -108;
    }
    const OSErr err = inner.WENew(dest, view, options, out);
    // Remembered so that the destructor can close what the code under test leaves open.
    if (err == 0 && *out) made.push_back(*out);
    return err;
}
void RecordingTextEngine::WEDispose(WEReference we) {
    log.push_back("WEDispose " + std::to_string(we));
    // Taken off the list, as the destructor would otherwise dispose of the instance a second time.
    std::erase(made, we);
    inner.WEDispose(we);
}
int16_t RecordingTextEngine::WEFeatureFlag(int16_t feature, int16_t action, WEReference we) {
    // Tests of a feature are passed on without a log entry, which keeps the log equal to that of
    // FakeTextEngine.
    if (action != weBitTest)
        log.push_back("WEFeatureFlag " + std::to_string(feature) + (action == weBitSet ? " on" : " off"));
    return inner.WEFeatureFlag(feature, action, we);
}
void RecordingTextEngine::WESetPort(GrafPtr port, WEReference we) {
    log.push_back("WESetPort " + std::to_string(port));
    inner.WESetPort(port, we);
}
void RecordingTextEngine::WESetSelection(int32_t start, int32_t end, WEReference we) {
    // Sets first and then reads back, so the log holds the selection the inner engine really made
    // and not the one asked for.
    inner.WESetSelection(start, end, we);
    int32_t s = 0, e = 0;
    inner.WEGetSelection(&s, &e, we);
    log.push_back("WESetSelection " + std::to_string(s) + " " + std::to_string(e));
}
OSErr RecordingTextEngine::WEDelete(WEReference we) {
    int32_t s = 0, e = 0;
    // Read before the deletion, which changes the selection.
    inner.WEGetSelection(&s, &e, we);
    log.push_back("WEDelete " + std::to_string(s) + " " + std::to_string(e));
    return inner.WEDelete(we);
}
OSErr RecordingTextEngine::WEInsert(const void* text, int32_t length, WEReference we) {
    // Logs the text that is inserted, with a negative length as empty, while the inner engine gets
    // the length unchanged.
    log.push_back("WEInsert " + std::string(static_cast<const char*>(text), size_t(std::max(length, 0))));
    return inner.WEInsert(text, length, we);
}
OSErr RecordingTextEngine::WEUseText(Handle text, WEReference we) {
    log.push_back("WEUseText");
    return inner.WEUseText(text, we);
}
OSErr RecordingTextEngine::WEPut(int32_t start, int32_t end, const void* text, int32_t length,
                                 uint32_t encoding, uint32_t options, int32_t flavourcount,
                                 const OSType* flavours, const Handle* data, WEReference we) {
    std::string entry = "WEPut";
    for (int32_t i = 0; i < flavourcount; i++) entry += " " + fourcc(flavours[i]);
    log.push_back(entry);
    return inner.WEPut(start, end, text, length, encoding, options, flavourcount, flavours, data, we);
}
void RecordingTextEngine::WECalText(WEReference we) {
    log.push_back("WECalText");
    inner.WECalText(we);
}
void RecordingTextEngine::WEResetModCount(WEReference we) {
    log.push_back("WEResetModCount");
    inner.WEResetModCount(we);
}
OSErr RecordingTextEngine::WEStreamRange(int32_t start, int32_t end, OSType flavour, uint32_t options,
                                         Handle dest, WEReference we) {
    log.push_back("WEStreamRange " + fourcc(flavour) + " " + std::to_string(options));
    return inner.WEStreamRange(start, end, flavour, options, dest, we);
}
OSErr RecordingTextEngine::WESetStyle(int16_t mode, const WETextStyle* style, WEReference we) {
    log.push_back("WESetStyle " + std::to_string(mode));
    return inner.WESetStyle(mode, style, we);
}
OSErr RecordingTextEngine::WEUseStyleScrap(Handle styles, WEReference we) {
    log.push_back("WEUseStyleScrap");
    return inner.WEUseStyleScrap(styles, we);
}
void RecordingTextEngine::WESetAlignment(int8_t alignment, WEReference we) {
    log.push_back("WESetAlignment " + std::to_string(alignment));
    inner.WESetAlignment(alignment, we);
}
OSErr RecordingTextEngine::WESetProperty(OSType creator, OSType tag, int32_t size, const void* value,
                                         WEReference we) {
    log.push_back("WESetProperty " + fourcc(creator) + "/" + fourcc(tag));
    return inner.WESetProperty(creator, tag, size, value, we);
}
OSErr RecordingTextEngine::WEUpdateFontTable(Handle table, bool* changed) {
    log.push_back("WEUpdateFontTable");
    return inner.WEUpdateFontTable(table, changed);
}
OSErr RecordingTextEngine::WEUpdateStyleScrap(Handle styles, Handle table) {
    log.push_back("WEUpdateStyleScrap");
    return inner.WEUpdateStyleScrap(styles, table);
}
void RecordingTextEngine::WESetDestRect(const LongRect* r, WEReference we) {
    log.push_back("WESetDestRect " + std::to_string(r->top));
    inner.WESetDestRect(r, we);
}
void RecordingTextEngine::WEInstallCrOnlyHook(WEReference we) {
    log.push_back("WEInstallCrOnlyHook");
    inner.WEInstallCrOnlyHook(we);
}
void RecordingTextEngine::WEInstallTabHooks(WEReference we, int16_t tabwidth) {
    log.push_back("WEInstallTabHooks " + std::to_string(tabwidth));
    inner.WEInstallTabHooks(we, tabwidth);
}
void RecordingTextEngine::WEInstallScrollCallbackHook(WEReference we) {
    log.push_back("WEInstallScrollCallbackHook");
    inner.WEInstallScrollCallbackHook(we);
}
void RecordingTextEngine::InstallPictureObject(WEReference we) {
    log.push_back("InstallPictureObject");
    inner.InstallPictureObject(we);
}
void RecordingTextEngine::InstallTIFFObject(WEReference we) {
    log.push_back("InstallTIFFObject");
    inner.InstallTIFFObject(we);
}
void RecordingTextEngine::InstallHyperlinkObjects(WEReference we) {
    log.push_back("InstallHyperlinkObjects");
    inner.InstallHyperlinkObjects(we);
}
void RecordingTextEngine::InstallIotaObject(WEReference we) {
    log.push_back("InstallIotaObject");
    inner.InstallIotaObject(we);
}
OSErr RecordingTextEngine::weinsert(const void* text, int32_t length, WEReference we) {
    log.push_back("weinsert " + std::string(static_cast<const char*>(text), size_t(std::max(length, 0))));
    return inner.weinsert(text, length, we);
}
void RecordingTextEngine::weconfigure(bool dontwrap, bool scroll, bool allowobjects, bool readonly,
                                      bool monostyle, WEReference we) {
    log.push_back(std::string("weconfigure ") + char('0' + dontwrap) + char('0' + scroll) +
                  char('0' + allowobjects) + char('0' + readonly) + char('0' + monostyle));
    inner.weconfigure(dontwrap, scroll, allowobjects, readonly, monostyle, we);
}
void RecordingTextEngine::SetDontWrapFlag(WEReference we, bool flag) {
    log.push_back(std::string("SetDontWrapFlag ") + (flag ? "1" : "0"));
    inner.SetDontWrapFlag(we, flag);
}
void RecordingTextEngine::SetScrollBarFlag(WEReference we, bool flag) {
    log.push_back(std::string("SetScrollBarFlag ") + (flag ? "1" : "0"));
    inner.SetScrollBarFlag(we, flag);
}
void RecordingTextEngine::SetAllowObjectsFlag(WEReference we, bool flag) {
    log.push_back(std::string("SetAllowObjectsFlag ") + (flag ? "1" : "0"));
    inner.SetAllowObjectsFlag(we, flag);
}
void RecordingTextEngine::SetFieldMargins(const uint8_t* spot, WEReference we) {
    log.push_back("SetFieldMargins");
    inner.SetFieldMargins(spot, we);
}

// ---- the blank seams' calls that are more than one line ----

namespace {

// Writes a Pascal string: "done" becomes a 4 followed by the four letters. `out` needs room for
// one byte more than the text has.
void setstring(StringPtr out, const char* text) {
    const size_t n = std::strlen(text);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, text, n);
}

}  // namespace

void BlankField::resyncwerects(uint8_t*) {}
void BlankField::writeobj(ObjectDescriptor*) {}
void BlankField::setdirtyflag(int16_t) {}
// Answers 1 and leaves the list as it is, where FakeField really adds the entry and returns 0.
int16_t BlankField::lowdefineprop(Handle*, ConstStr255Param) {
    return 1;
}
int16_t BlankField::lowundefineprop(Handle*, ConstStr255Param) {
    return 1;
}

void BlankClipboard::clipname(StringPtr name) {
    setstring(name, "empty");
}

void BlankMedia::soundname(StringPtr name) {
    setstring(name, "done");
}
void BlankMedia::getrecogstate(StringPtr text) {
    // The text comes from the program's string list resource, so it follows the wording there
    // instead of repeating it here.
    GetIndString(text, kRecognitionStateList, kRecognitionOffItem);
}

int16_t BlankDialog::myNavGetProjectDialogReply(const std::string&, std::string*) {
    // Answers as if the user had cancelled, so no dialog waits for input; the path string is not
    // written.
    return kUserCanceled;
}
int16_t BlankDialog::myNavPutProjectDialogReply(const std::string&, const std::string&, std::string*) {
    return kUserCanceled;
}
void BlankDialog::domessage(int16_t list, int16_t item, ConstStr255Param param) {
    printmessageitem(list, item, param);
}

// ---- installation ----

FakeSeams::FakeSeams() : keep(mainglobals.seams) {
    // Connects the field fake to the same engine, so that putdownspotwerec disposes of the
    // instances the tests see. `keep` has taken the seams before the lines below replace five of
    // them.
    field.engine = &te;
    Seams& s = mainglobals.seams;
    s.textengine = &te;
    s.window = &window;
    s.field = &field;
    s.list = &list;
    s.messagebox = &msg;
}

FakeSeams::~FakeSeams() {
    // Frees the text handles of instances that were never disposed of; WEDispose has already set
    // the others to nil.
    for (auto& [we, in] : te.instances)
        if (HandleIsLive(in.texthandle)) DisposeHandle(in.texthandle);
}

}  // namespace fakes
