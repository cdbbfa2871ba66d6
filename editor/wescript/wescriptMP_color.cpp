// Syntax colouring (see wescriptMP_color.h): the category rules, the line-range colouring over the
// lexer's tokens, and the collapse of an instance's styles to one.
#include "editor/wescript/wescriptMP_color.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/screenMP.h"
#include "editor/wescript/wescriptMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"

#include <algorithm>
#include <cstring>

namespace pellamy {

// The position in this table is the category number of ScriptColourCategory, so reordering either
// one recolours scripts. Entry 2, for example, is the base colour painted under every token. The
// three values are 16-bit red, green and blue, and the colour dialog copies the whole table when
// its defaults item is chosen.
const RGBColor defaultColors[19] = {
    {0xB6B3, 0x81A4, 0x137A}, {0x0000, 0x0000, 0x0000}, {0x7C84, 0x04EC, 0x8E1C}, {0xDBE5, 0x0391, 0xD4D9},
    {0x1386, 0xA082, 0xB483}, {0xC834, 0x1198, 0x1FD4}, {0x09B9, 0x796F, 0x0365}, {0x1DF9, 0x4176, 0x7A87},
    {0x4614, 0x9A41, 0x97D2}, {0xDBE5, 0x0391, 0xD4D9}, {0x008E, 0x0000, 0x0118}, {0x4C23, 0x65BE, 0x1713},
    {0x0000, 0x0000, 0x0000}, {0x76D6, 0x16D8, 0xC71C}, {0x2230, 0x36CB, 0xF0AE}, {0x7024, 0x773F, 0x7341},
    {0xEB36, 0x6E80, 0x0E65}, {0x952A, 0x428B, 0x0385}, {0x0000, 0x0000, 0x0000},
};

// The test for kColourBlack has to come first: its value is -1, which the range check below would
// otherwise turn into the base colour.
RGBColor categoryColor(int16_t category) {
    if (category == kColourBlack) return RGBColor{0, 0, 0};
    if (category < 0 || category >= kScriptColours) category = kColourBase;
    return editorglobals.script.colors[category];
}

namespace {

// Accepts null, so the first and last tokens of a range can be tested without a separate check for
// a missing neighbour.
bool isword(const Atom* a, int32_t id) {
    return a && a->id == id;
}

// The words after which a word stands where a command or handler name does.
bool commandposition(const Atom* p) {
    return p &&
           (p->id == atom_endofline || p->id == atom_on || p->id == atom_function || p->id == atom_then ||
            p->id == atom_else || p->id == atom_end || p->id == atom_exit || p->id == atom_send);
}

}  // namespace

bool twobytefont(int16_t family) {
    const uint32_t e = _WEFontFamilyToTextEncoding(family);
    return e == 1 || e == 2 || e == 3 || e == 25;
}

// The first test that matches wins, so the order carries meaning: literals, then unknown words
// judged by their neighbours, then single words with a fixed or context-dependent category, and
// last the lexer's word groups. A word that belongs to two groups takes the colour of the one
// asked first.
int16_t tokencategory(const Atom* previous, const Atom& token, const Atom* next, const uint8_t* text,
                      int16_t indentlevel) {
    const int32_t id = token.id;
    if (id == atom_numdata) return kColourNumber;
    if (id == atom_strdata) return kColourQuoted;
    if (id == atom_unknown) {
        // One-byte unknown tokens have to be looked up in the text itself; these four count as
        // ordinary words whatever stands before them.
        if (token.length == 1) {
            const uint8_t c = text[token.offset];
            if (c == '[' || c == ']' || c == 0xC7 || c == 0xC8) return kColourWord;
        }
        // Without a previous token there is no line end to show command position, so the block
        // depth decides. An unknown first word on a line at depth 1 is taken as a command, at
        // depth 0 it is black.
        if (!previous) return indentlevel != 0 ? kColourCommandWord : kColourBlack;
        if (commandposition(previous)) return kColourCommandWord;
        if (previous->id == atom_the) return kColourAfterThe;
        // Reached only when the word before gave no answer, so an unknown name followed by a
        // parenthesis is coloured as a call, as in "put foo(3)".
        if (isword(next, atom_leftparn)) return kColourCommandWord;
        return kColourWord;
    }
    // After "is" or "is not" the word belongs to a comparison. Any other "in" falls through to the
    // group tests below, so this exception must stay above them.
    if (id == atom_in && previous && (previous->id == atom_is || previous->id == atom_not))
        return kColourOperator;
    if (id == atom_comma) return kColourComma;
    if (id == atom_variable) return kColourCommand;
    if (id == atom_leftparn || id == atom_rightparn) return kColourParenthesis;
    if (id == atom_on || id == atom_function) return kColourControl;
    // Here "return" starts a statement; in other places it is left to the group tests.
    if (id == atom_return && previous &&
        (previous->id == atom_then || previous->id == atom_else || previous->id == atom_endofline))
        return kColourCommand;
    if (isatomoperator(id)) return kColourOperator;
    if (isatomcommand(id)) return kColourCommand;
    if (isatomfunction(id)) return isword(next, atom_leftparn) ? kColourFunctionCall : kColourFunction;
    if (isatomproperty(id)) return kColourProperty;
    if (isatomconstant(id)) return kColourConstant;
    if (isatomordinal(id)) return kColourOrdinal;
    if (isatomchunk(id)) return kColourChunk;
    if (isatomnameform(id)) return kColourNameForm;
    if (isatomcontrol(id)) return kColourControl;
    if (isatomobject(id)) return kColourFunction;
    return kColourBlack;
}

// Builds one style by hand and lets the engine replace all runs with it. Text with fewer than two
// runs is left alone, having nothing to collapse. The line height is the sum of the font's three
// measures, so ascent 9, descent 2 and leading 1 give 12. Text colour stays at its zero value,
// black, and colorize paints over it.
int16_t weConsolidateStyles(uint32_t we) {
    WERec* r = _WERecOf(we);
    if (!r || editorglobals.core.twobytescript) return 0;
    const int16_t font = scriptfont();
    if (twobytefont(font) || r->styleRunTotal < 2 || !HandleIsLive(r->styleRunTable)) return 0;
    StyleRecord style{};
    style.ts.fontFamily = font;
    style.ts.pointSize = scriptsize();
    style.ts.backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    style.ts.patternCode = 1;
    FontInfo info{};
    myFetchFontInfo(font, style.ts.pointSize, 0, &info);
    style.runHeight = int16_t(info.ascent + info.descent + info.leading);
    style.runAscent = info.ascent;
    _WECollapseStyles(style, r);
    return 0;
}

int16_t colorize(int32_t start, int32_t end, uint32_t we) {
    EditorScriptState& s = editorglobals.script;
    if (!s.usesyntaxcolor || editorglobals.core.twobytescript) return 0;
    if (!we) we = s.templang.we;
    WERec* r = _WERecOf(we);
    if (!r) return 0;
    // The byte count is refreshed from the text handle first, because every limit below is
    // measured against it.
    r->textByteCount = GetHandleSize(r->textH);
    const int32_t length = r->textByteCount;
    WERunInfo first{};
    WEGetRunInfo(0, &first, we);
    // Judged by the font of the first run: when it is not of script 0, the whole text is made
    // plain black and nothing is lexed.
    if (_WEFontFamilyToScript(first.fontFamily) != 0) {
        lockscreen();
        weConsolidateStyles(we);
        RunStyle black{};
        _WESetStyleRange(0, length, weDoTextColor, &black, we);
        unlockscreen();
        return 0;
    }
    lockscreen();
    if (start > end && end != -1) std::swap(start, end);
    // Only a whole pass may collapse the styles. Doing so for a few lines would turn the rest of
    // the text black without painting it again.
    const bool whole = start == -1 || end == -1 || (start <= 0 && end >= length);
    if (whole) {
        start = 0;
        end = length;
        weConsolidateStyles(we);
    } else {
        int32_t a = 0, b = 0;
        WEGetLineRange(WEOffsetToLine(start, we), &a, &b, we);
        start = a;
        WEGetLineRange(WEOffsetToLine(std::max(end - 1, start), we), &a, &b, we);
        end = std::max(b, end);
    }
    r = _WERecOf(we);
    r->statusWord |= statusColorQD;
    int32_t selstart = 0, selend = 0;
    WEGetSelection(&selstart, &selend, we);
    // Each call returns the former setting, which is put back at the end. Redrawing and
    // recalculation stay off so that painting hundreds of tokens does not trigger them for each
    // one.
    const int16_t undo = WEFeatureFlag(featureUndo, 0, we);
    const int16_t redraw = WEFeatureFlag(featureNoRedraw, 1, we);
    const int16_t recalc = WEFeatureFlag(featureNoRecalc, 1, we);
    RunStyle paint{};
    paint.textColor = categoryColor(kColourBase);
    // The base colour goes down first over the full range, then tokens are painted over it.
    // Whatever the lexer skips keeps this colour, and so does everything if lexing fails.
    _WESetStyleRange(start, end, weDoTextColor, &paint, we);
    int16_t level = 0;
    // A pass from offset 0 keeps level 0.
    if (start > 0) level = _WELine(_WERecOf(we), WEOffsetToLine(start, we))->lineIndentCount;

    // The lines' bytes, with a return and a NUL after them, lexed into a token list.
    int16_t result = 0;
    const int32_t span = end - start;
    Handle copy = NewHandle(span + 2);
    Handle list = NewHandle(Size(512 * sizeof(Atom)));
    if (!copy || !list) {
        // Failure only sets the result; the clean-up below still runs, so the selection, flags and
        // screen lock are restored on every path from here.
        result = -50;
    } else {
        std::memcpy(HandlePtr(copy), HandlePtr(_WERecOf(we)->textH) + start, size_t(span));
        HandlePtr(copy)[span] = kCarriageReturn;
        HandlePtr(copy)[span + 1] = 0;
        if (atomize(copy, list, nullptr) != 0) result = -50;
    }
    if (result == 0) {
        // The token count comes from the size of the list handle after lexing, not from the 512
        // entries it was created with.
        const int32_t count = GetHandleSize(list) / int32_t(sizeof(Atom));
        const uint8_t* text = HandlePtr(copy);
        for (int32_t i = 0; i < count; i++) {
            const Atom* atoms = reinterpret_cast<const Atom*>(HandlePtr(list));
            const Atom& t = atoms[i];
            // Stops at the end token or at anything lexed from the two added bytes. For 40 bytes
            // of text the added return lies at offset 40, which is already past the span.
            if (t.id == atom_endofhand || t.offset + start >= length || t.offset >= span) break;
            // Line ends are not painted but stay in the list, since the token after one needs it
            // as its previous token to be seen in command position.
            if (t.id == atom_endofline) continue;
            const Atom* previous = i > 0 ? &atoms[i - 1] : nullptr;
            const Atom* next = i + 1 < count ? &atoms[i + 1] : nullptr;
            paint.textColor = categoryColor(tokencategory(previous, t, next, text, level));
            // Token offsets count from the start of the copy. With start 100, a token at offset 6
            // of length 4 paints 106 to 110.
            const int32_t a = start + t.offset;
            _WESetStyleRange(a, std::min(a + t.length, length), weDoTextColor, &paint, we);
        }
    }
    if (copy) DisposeHandle(copy);
    if (list) DisposeHandle(list);
    WESetSelection(std::min(selstart, selend), std::max(selstart, selend), we);
    WEFeatureFlag(featureNoRecalc, recalc, we);
    WEFeatureFlag(featureNoRedraw, redraw, we);
    WEFeatureFlag(featureUndo, undo, we);
    // Nothing was drawn while redrawing was off, so the whole view is invalidated and the new
    // colours appear with the next update.
    if (GrafPtr port = _WERecOf(we)->hostPort) {
        LongRect view{};
        WEGetViewRect(&view, we);
        Rect v{};
        WELongRectToRect(&view, &v);
        if (WindowRef w = GetWindowFromPort(port)) InvalWindowRect(w, &v);
    }
    unlockscreen();
    return result;
}

}  // namespace pellamy
