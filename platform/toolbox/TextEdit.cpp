// Styled text-edit records (see TextEdit.h).
#include "platform/toolbox/TextEdit.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The record's fixed part, followed in its handle by `runs` style runs.
struct RecordHead {
    Rect dest, view;
    int16_t just;
    int16_t lineheight;
    // Byte offsets into the text, selstart included and selend not, with selstart <= selend; equal
    // values are a caret. TESetSelect keeps them ordered and inside the text, and the style and
    // insert code indexes with them unchecked.
    int32_t selstart, selend;
    // The id of a separate handle holding the characters. The record owns it, and TEDispose frees
    // it.
    uint32_t text;
    // Written by store() from the vector's size, so changing it in a loaded record has no effect.
    int32_t runs;
};

// A working copy: changes to it reach the record only through store(). The characters are not part
// of it, so writes to the text handle take effect at once.
struct Record {
    RecordHead head{};
    std::vector<ScrpSTElement> runs;
};

Handle handleof(TEHandle te) {
    return Handle{te};
}

bool load(TEHandle te, Record* r) {
    const Handle h = handleof(te);
    if (!HandleValid(h) || GetHandleSize(h) < Size(sizeof(RecordHead))) return false;
    std::memcpy(&r->head, HandlePtr(h), sizeof r->head);
    // The stored count is limited to what the handle can hold: a negative count gives 0, and a
    // count of 5 in a handle with room for 2 gives 2.
    const size_t n =
        std::min<size_t>(size_t(std::max(r->head.runs, 0)),
                         (size_t(GetHandleSize(h)) - sizeof(RecordHead)) / sizeof(ScrpSTElement));
    r->runs.resize(n);
    if (n) std::memcpy(r->runs.data(), HandlePtr(h) + sizeof(RecordHead), n * sizeof(ScrpSTElement));
    return true;
}

void store(TEHandle te, Record& r) {
    const Handle h = handleof(te);
    r.head.runs = int32_t(r.runs.size());
    SetHandleSize(h, Size(sizeof(RecordHead) + r.runs.size() * sizeof(ScrpSTElement)));
    // Without room for the new size nothing is copied, as the copies below would run past the
    // handle's end.
    if (MemError() != noErr) return;
    std::memcpy(HandlePtr(h), &r.head, sizeof r.head);
    if (!r.runs.empty())
        std::memcpy(HandlePtr(h) + sizeof(RecordHead), r.runs.data(), r.runs.size() * sizeof(ScrpSTElement));
}

// Sets one of the record's fixed 16-bit fields; a handle that is not a record is left alone.
void sethead(TEHandle te, int16_t RecordHead::*field, int16_t value) {
    Record r;
    if (!load(te, &r)) return;
    r.head.*field = value;
    store(te, r);
}

int32_t textlength(const Record& r) {
    const Handle t{r.head.text};
    return HandleValid(t) ? int32_t(GetHandleSize(t)) : 0;
}

// A run of the style from `start`, its height and ascent from the font's metrics.
ScrpSTElement element(int32_t start, const TextStyle& s) {
    FontInfo fi{};
    FetchFontInfo(s.tsFont, s.tsSize, s.tsFace, &fi);
    // The line height is the sum of the three metrics: ascent 12, descent 3 and leading 1 give 16.
    return ScrpSTElement{
        start,    int16_t(fi.ascent + fi.descent + fi.leading), fi.ascent, s.tsFont, s.tsFace, 0, s.tsSize,
        s.tsColor};
}

TextStyle styleof(const ScrpSTElement& e) {
    return TextStyle{e.scrpFont, e.scrpFace, 0, e.scrpSize, e.scrpColor};
}

// The run the offset lies in.
size_t runat(const Record& r, int32_t offset) {
    // Finds the last run starting at or before the offset. With runs at 0, 4 and 9, offset 4 and
    // offset 8 give run 1, and 20 gives run 2. With no runs it still returns 0, so callers must
    // check before indexing.
    size_t i = 0;
    while (i + 1 < r.runs.size() && r.runs[i + 1].scrpStartChar <= offset) i++;
    return i;
}

TextStyle apply(TextStyle s, int16_t mode, const TextStyle& with) {
    if (mode & doFont) s.tsFont = with.tsFont;
    if (mode & doFace) s.tsFace = with.tsFace;
    if (mode & doSize) s.tsSize = with.tsSize;
    if (mode & doColor) s.tsColor = with.tsColor;
    return s;
}

bool samestyle(const TextStyle& a, const TextStyle& b) {
    // Compares field by field, leaving out the filler that styleof() sets to 0.
    return a.tsFont == b.tsFont && a.tsFace == b.tsFace && a.tsSize == b.tsSize &&
           std::memcmp(&a.tsColor, &b.tsColor, sizeof a.tsColor) == 0;
}

// The style of each character; the record's typing style as the one entry of an empty text.
std::vector<TextStyle> perchar(const Record& r) {
    const int32_t n = textlength(r);
    std::vector<TextStyle> out;
    // The result is never empty, which lets TESetStyle use front() and TEStyleInsert index it
    // without a check.
    if (n == 0) {
        out.push_back(r.runs.empty() ? TextStyle{} : styleof(r.runs.front()));
        return out;
    }
    out.reserve(size_t(n));
    for (int32_t c = 0; c < n; c++)
        out.push_back(styleof(r.runs.empty() ? element(0, TextStyle{}) : r.runs[runat(r, c)]));
    return out;
}

// The runs again from each character's style.
void fromchars(Record& r, const std::vector<TextStyle>& styles) {
    // Equal neighbours merge into one run: styles A A B A give runs at 0, 2 and 3. The single
    // entry of an empty text gives one run at 0, which keeps the typing style.
    r.runs.clear();
    for (size_t c = 0; c < styles.size(); c++)
        if (r.runs.empty() || !samestyle(styleof(r.runs.back()), styles[c]))
            r.runs.push_back(element(int32_t(c), styles[c]));
}

}  // namespace

TEHandle TEStyleNew(const Rect* dest, const Rect* view) {
    Record r;
    r.head.dest = dest ? *dest : Rect{};
    r.head.view = view ? *view : Rect{};
    r.head.just = teFlushDefault;
    r.head.lineheight = -1;
    const Handle text = NewHandle(0);
    const Handle h = NewHandle(0);
    // Either allocation may have failed alone, so whichever succeeded is released.
    if (!text || !h) {
        if (text) DisposeHandle(text);
        if (h) DisposeHandle(h);
        return 0;
    }
    r.head.text = text.id;
    GrafPtr port = 0;
    GetPort(&port);
    TextStyle s;
    GetPortTextStyle(port, &s.tsFont, &s.tsSize, &s.tsFace);
    // This first run is the typing style while the text is empty; its font, size and face come
    // from the current port.
    r.runs.push_back(element(0, s));
    store(h.id, r);
    return h.id;
}

void TEDispose(TEHandle te) {
    Record r;
    if (!load(te, &r)) return;
    // The text goes first, since its id was read from the record being disposed.
    if (HandleValid(Handle{r.head.text})) DisposeHandle(Handle{r.head.text});
    DisposeHandle(handleof(te));
}

void TESetText(const void* text, int32_t length, TEHandle te) {
    Record r;
    if (!load(te, &r) || length < 0) return;
    const Handle t{r.head.text};
    SetHandleSize(t, Size(length));
    if (MemError() != noErr) return;
    if (length) std::memcpy(HandlePtr(t), text, size_t(length));
    // At most the first run survives, so the whole new text takes that run's style, and the caret
    // goes to its end.
    r.runs.resize(std::min<size_t>(r.runs.size(), 1));
    r.head.selstart = r.head.selend = length;
    store(te, r);
}

Handle TEGetText(TEHandle te) {
    Record r;
    // This is the record's own handle, not a copy, so it stays the record's to dispose.
    return load(te, &r) ? Handle{r.head.text} : nilhandle;
}

int32_t TEGetTextLength(TEHandle te) {
    Record r;
    return load(te, &r) ? textlength(r) : 0;
}

void TESetAlignment(int16_t just, TEHandle te) {
    sethead(te, &RecordHead::just, just);
}

int16_t TEGetAlignment(TEHandle te) {
    Record r;
    return load(te, &r) ? r.head.just : teFlushDefault;
}

void TESetLineHeight(int16_t height, TEHandle te) {
    sethead(te, &RecordHead::lineheight, height);
}

int16_t TEGetLineHeight(TEHandle te) {
    Record r;
    return load(te, &r) ? r.head.lineheight : int16_t(-1);
}

void TESetSelect(int32_t start, int32_t end, TEHandle te) {
    Record r;
    if (!load(te, &r)) return;
    const int32_t n = textlength(r);
    // The ends may come in either order and out of range: 9 and 2 in a text of 5 become 2 to 5.
    start = std::clamp(start, 0, n);
    end = std::clamp(end, 0, n);
    r.head.selstart = std::min(start, end);
    r.head.selend = std::max(start, end);
    store(te, r);
}

void TEGetSelection(TEHandle te, int32_t* start, int32_t* end) {
    Record r;
    const bool ok = load(te, &r);
    if (start) *start = ok ? r.head.selstart : 0;
    if (end) *end = ok ? r.head.selend : 0;
}

Handle TEGetStyleScrapHandle(TEHandle te) {
    Record r;
    if (!load(te, &r)) return nilhandle;
    const int32_t a = r.head.selstart, b = r.head.selend;
    std::vector<ScrpSTElement> out;
    // The scrap is a 2-byte count followed by the elements, their starts counted from the
    // selection. With runs at 0, 4 and 9 and a selection of 2 to 9, it holds two elements, at 0
    // and 2.
    for (size_t i = runat(r, a); i < r.runs.size(); i++) {
        // The first run is taken even when the selection is a caret, so the scrap then carries the
        // style at that point.
        if (!out.empty() && r.runs[i].scrpStartChar >= b) break;
        ScrpSTElement e = r.runs[i];
        e.scrpStartChar = std::max(e.scrpStartChar - a, 0);
        out.push_back(e);
    }
    const Handle h = NewHandle(Size(2 + out.size() * sizeof(ScrpSTElement)));
    if (!h) return nilhandle;
    const int16_t count = int16_t(out.size());
    std::memcpy(HandlePtr(h), &count, 2);
    if (!out.empty()) std::memcpy(HandlePtr(h) + 2, out.data(), out.size() * sizeof(ScrpSTElement));
    return h;
}

bool TEContinuousStyle(int16_t* mode, TextStyle* style, TEHandle te) {
    Record r;
    if (!mode || !load(te, &r) || r.runs.empty()) return false;
    const size_t first = runat(r, r.head.selstart);
    const TextStyle s = styleof(r.runs[first]);
    // Attributes are only ever removed from the mode asked for. Asking for font and size over runs
    // that differ in size leaves font alone and returns false; the style given back is the first
    // run's.
    int16_t same = *mode;
    for (size_t i = first + 1; i < r.runs.size() && r.runs[i].scrpStartChar < r.head.selend; i++) {
        const TextStyle o = styleof(r.runs[i]);
        if (o.tsFont != s.tsFont) same &= ~doFont;
        if (o.tsFace != s.tsFace) same &= ~doFace;
        if (o.tsSize != s.tsSize) same &= ~doSize;
        if (std::memcmp(&o.tsColor, &s.tsColor, sizeof s.tsColor) != 0) same &= ~doColor;
    }
    if (style) *style = s;
    const bool whole = same == *mode;
    *mode = same;
    return whole;
}

void TESetStyle(int16_t mode, const TextStyle* style, TEHandle te) {
    Record r;
    if (!style || !load(te, &r)) return;
    std::vector<TextStyle> styles = perchar(r);
    const int32_t a = r.head.selstart, b = r.head.selend;
    if (textlength(r) == 0)
        styles.front() = apply(styles.front(), mode, *style);  // an empty text takes a typing style
    // A caret makes this loop empty, so in a text with characters it changes no style.
    for (int32_t c = a; c < b; c++) styles[size_t(c)] = apply(styles[size_t(c)], mode, *style);
    fromchars(r, styles);
    store(te, r);
}

OSErr TEStyleInsert(const void* text, int32_t length, Handle scrap, TEHandle te) {
    Record r;
    if (!load(te, &r) || length < 0) return paramErr;
    const Handle t{r.head.text};
    const int32_t a = r.head.selstart, b = r.head.selend, n = textlength(r);
    std::vector<TextStyle> styles = perchar(r);
    // The style of the character at the selection's start, or of the last one when the caret is at
    // the end: in a text of 5, offset 5 uses index 4.
    const TextStyle typing = styles[size_t(std::min(a, std::max(n - 1, 0)))];
    std::vector<uint8_t> chars(HandlePtr(t), HandlePtr(t) + n);
    chars.erase(chars.begin() + a, chars.begin() + b);
    const auto* in = static_cast<const uint8_t*>(text);
    chars.insert(chars.begin() + a, in, in + length);
    // The inserted characters' styles from the scrap's elements (starts counted from the insertion).
    std::vector<TextStyle> added(size_t(length), typing);
    const size_t bytes = HandleValid(scrap) ? size_t(GetHandleSize(scrap)) : 0;
    int16_t count = 0;
    if (bytes >= 2) std::memcpy(&count, HandlePtr(scrap), 2);
    // The count is followed only as far as whole elements fit in the handle.
    for (int16_t k = 0; k < count && 2 + sizeof(ScrpSTElement) * size_t(k + 1) <= bytes; k++) {
        ScrpSTElement e;
        std::memcpy(&e, HandlePtr(scrap) + 2 + sizeof e * size_t(k), sizeof e);
        // Each element styles everything from its start to the end, and later ones overwrite it:
        // starts 0 and 3 over 5 characters leave the first on 0 to 2 and the second on 3 and 4.
        for (int32_t c = std::max(e.scrpStartChar, 0); c < length; c++) added[size_t(c)] = styleof(e);
    }
    if (n == 0)
        styles.clear();
    else
        styles.erase(styles.begin() + a, styles.begin() + b);
    styles.insert(styles.begin() + a, added.begin(), added.end());
    // When everything was deleted and nothing inserted, the typing style is kept for what comes
    // next.
    if (styles.empty()) styles.push_back(typing);
    SetHandleSize(t, Size(chars.size()));
    // The record has not been stored yet, so its runs and selection stay as they were on failure.
    if (MemError() != noErr) return memFullErr;
    if (!chars.empty()) std::memcpy(HandlePtr(t), chars.data(), chars.size());
    fromchars(r, styles);
    r.head.selstart = r.head.selend = a + length;
    store(te, r);
    return noErr;
}
