// Field printing (see fieldprintRT.h).
#include "runtime/fieldext/fieldprintRT.h"
#include "runtime/fieldext/fieldextown.h"

#include "runtime/core/mainglobals.h"

#include "platform/toolbox/ToolboxEvents.h"

#include <algorithm>
#include <cmath>

namespace {

// Prints a field's text by turning the page format's paper and page rectangles into a text
// rectangle, then opening a text-engine print session that splits the text into pages of that
// size. DoPrint draws the chosen pages one by one into the job's port, and printfieldtopdf wraps
// it with a PDF job of its own. A flag in the shared extension state is set while DoPrint works.
Rect truncated(const PMRect& r) {
    return Rect{int16_t(std::trunc(r.top)), int16_t(std::trunc(r.left)), int16_t(std::trunc(r.bottom)),
                int16_t(std::trunc(r.right))};
}

// One side's margin brought within [lower, upper]; the lower limit wins a conflict.
Fixed within(Fixed margin, int32_t edge, int32_t extent) {
    const Fixed lower = Fixed(edge) * kFixedOne;
    // Multiplying before halving keeps half points: an extent of 101 leaves 65, so the limit is
    // 32.5 points.
    const Fixed upper = (Fixed(extent - kMinPrintExtent) * kFixedOne) >> 1;  // arithmetic halving
    // Testing the lower limit first is what lets the printer's edge win on small paper.
    if (margin < lower) return lower;
    if (margin > upper) return upper;
    return margin;
}

}  // namespace

void ValidateMargins(const Rect* paper, const Rect* page, PrintMargins* m) {
    const int32_t height = paper->bottom - paper->top, width = paper->right - paper->left;
    m->top = within(m->top, page->top - paper->top, height);
    m->bottom = within(m->bottom, paper->bottom - page->bottom, height);
    m->left = within(m->left, page->left - paper->left, width);
    m->right = within(m->right, paper->right - page->right, width);
}

void CalculatePageRect(const Rect* paper, const PrintMargins* m, Rect* out) {
    out->top = int16_t(paper->top + FixRound(m->top));
    out->left = int16_t(paper->left + FixRound(m->left));
    out->bottom = int16_t(paper->bottom - FixRound(m->bottom));
    out->right = int16_t(paper->right - FixRound(m->right));
}

int16_t DoPrint(const FieldPrintRequest* q) {
    if (!q) return 0;
    fieldextown().printingfield = 1;
    WEPrintSessionRef session = nilhandle;
    PMRect paperrect{}, pagerect{};
    if (PMGetAdjustedPaperRect(q->pageFormat, &paperrect) == 0 &&
        PMGetAdjustedPageRect(q->pageFormat, &pagerect) == 0) {
        const Rect paper = truncated(paperrect), page = truncated(pagerect);
        // Zero margins are raised to the unprintable edges, so on ordinary paper the text fills
        // the printable page.
        PrintMargins margins{0, 0, 0, 0};
        ValidateMargins(&paper, &page, &margins);
        Rect text{};
        CalculatePageRect(&paper, &margins, &text);
        const PMRect frame{double(text.top), double(text.left), double(text.bottom), double(text.right)};
        WEPrintOptions options{};
        options.pageRect = text;
        uint32_t first = 0, last = 0;
        if (WENewPrintSession(&options, q->textEngine, &session) == noErr &&
            PMGetFirstPage(q->printSettings, &first) == 0 && PMGetLastPage(q->printSettings, &last) == 0) {
            const uint32_t count = uint32_t(WECountPages(session));
            // Clamps an open-ended range: three pages with a last of 1000 become 1 to 3, then 0 to
            // 2 below.
            if (count < last) last = count;
            // From here the pages count from 0; a first page of 0 or a last before the first prints none.
            first--;
            last--;
            // With no pages, last wraps round to the largest value, and only the test against
            // count stops the loop.
            for (uint32_t p = first; p <= last && p < count; p++) {
                if (CheckEventQueueForUserCancel()) break;
                if (PMSessionBeginPage(q->printSession, q->pageFormat, &frame) != 0) break;
                CGrafPtr port = 0;
                const bool drawn =
                    PMSessionGetGraphicsContext(q->printSession, kPMGraphicsContextQuickDraw, &port) == 0 &&
                    WEPrintPage(int32_t(p), port, nullptr, session) == noErr;
                // A page once begun is ended even when drawing failed; only then does the failure
                // stop the loop.
                if (PMSessionEndPage(q->printSession) != 0 || !drawn) break;
            }
        }
    }
    // Reached on failure and cancel too, so the session is released and the flag cleared on each
    // path that set it.
    if (session) WEDisposePrintSession(session);
    fieldextown().printingfield = 0;
    return 0;
}

int16_t printfieldtopdf(WEReference we, const std::string& path, const PMPageFormatRecord* format,
                        uint32_t first, uint32_t last) {
    PMPrintSession job = 0;
    if (OSStatus err = PMCreatePDFSession(path, &job)) return int16_t(err);
    const PMPrintSettingsRecord settings{first, last};
    const FieldPrintRequest request{we, FourCC("TEXT"), job, format, &settings};
    DoPrint(&request);
    // DoPrint reports nothing, so the error passed on comes from closing the job.
    const OSStatus err = PMRelease(job);
    return int16_t(err);
}
