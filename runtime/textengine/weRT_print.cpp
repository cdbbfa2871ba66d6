// Printing: a print session lays an instance's text out to the width of the printable page (when that
// differs from the instance's own) and cuts its lines into pages no taller than the page; each page is
// then drawn into any port by pointing the instance's view and destination at it for one update. The
// instance keeps its own lines, view and destination between the calls.
#include "runtime/textengine/weRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

// A dead handle becomes null here, and the public calls below turn that into an error, a zero or
// no action.
WEPrintSession* sessionof(WEPrintSessionRef s) {
    return HandleIsLive(s) ? reinterpret_cast<WEPrintSession*>(HandlePtr(s)) : nullptr;
}

// Entry i is the first line of page i and entry pageCount is the line total, so i may run from 0
// to pageCount. Seven lines at three to a page are stored as 0, 3, 6, 7.
int32_t breakat(const WEPrintSession* s, int32_t i) {
    int32_t v = 0;
    std::memcpy(&v, HandlePtr(s->pageBreaks) + size_t(i) * 4, 4);
    return v;
}

// Lends the session's page lines to the instance for one call, and takes them back.
struct Borrowed {
    WERec* r;
    Handle lines;
    int32_t total;
    // A session as wide as its instance has no page lines. Nothing is swapped then, and the
    // instance's current lines serve.
    Borrowed(WERec* rec, const WEPrintSession* s) : r(rec), lines(rec->lineTable), total(rec->lineTotal) {
        if (s->pageLineTable) {
            r->lineTable = s->pageLineTable;
            r->lineTotal = s->pageLineTotal;
        }
    }
    ~Borrowed() {
        r->lineTable = lines;
        r->lineTotal = total;
    }
};

}  // namespace

OSErr WENewPrintSession(const WEPrintOptions* options, WEReference we, WEPrintSessionRef* result) {
    *result = nilhandle;
    WERec* r = _WERecOf(we);
    if (!r || !options) return paramErr;
    const Rect& page = options->pageRect;
    const int32_t height = page.bottom - page.top, width = page.right - page.left;
    if (width <= 0 || height <= 0 || options->firstPageOffset < 0 || options->firstPageOffset >= height)
        return paramErr;
    Handle sh{}, breaks{};
    if (OSErr err = _WEAllocate(Size(sizeof(WEPrintSession)), 1, &sh)) return err;
    if (OSErr err = _WEAllocate(0, 0, &breaks)) {
        DebugDisposeHandle(sh);
        return err;
    }
    // Laid out again at the page's width, the instance's own lines kept aside.
    Handle ownLines = nilhandle;
    const int32_t ownTotal = r->lineTotal;
    const LongRect ownDest = r->destBounds;
    if (width != r->destBounds.right - r->destBounds.left) {
        ownLines = r->lineTable;
        // The copy keeps the old lines while WECalText rewrites the table the instance still
        // holds.
        OSErr err = DebugHandToHand(&ownLines);
        // After a failed copy the variable would still name the instance's own table, and the
        // error path would dispose it.
        if (err) ownLines = nilhandle;
        if (!err) {
            LongRect dest;
            WERectToLongRect(&page, &dest);
            r->destBounds = dest;
            err = WECalText(we);
        }
        if (err) {
            r = _WERecOf(we);
            if (HandleIsLive(ownLines)) {
                _WEForgetHandle(&r->lineTable);
                r->lineTable = ownLines;
            }
            r->lineTotal = ownTotal;
            r->destBounds = ownDest;
            DebugDisposeHandle(breaks);
            DebugDisposeHandle(sh);
            return err;
        }
        r = _WERecOf(we);
    }
    int32_t pages = 0;
    OSErr err = noErr;
    for (int32_t s = 0; err == noErr;) {
        // Each page's first line is appended before its end is known. Because e starts at s + 1, a
        // page takes its first line whatever its height, and s grows on every pass, so the loop
        // ends.
        err = _WESplice(breaks, &s, 4, int32_t(GetHandleSize(breaks)));
        int32_t e = s + 1;
        while (e <= r->lineTotal && WEGetHeight(s, e + 1, we) <= height) e++;
        pages++;
        if (e > r->lineTotal) break;
        s = e;
    }
    // The closing entry lets the last page find its end in the same way as the others, at page +
    // 1.
    if (!err) err = _WESplice(breaks, &r->lineTotal, 4, int32_t(GetHandleSize(breaks)));
    WEPrintSession* ps = reinterpret_cast<WEPrintSession*>(HandlePtr(sh));
    // The record is filled in even after an error, because WEDisposePrintSession below finds the
    // handles to release through it.
    ps->instance = we;
    ps->pageBreaks = breaks;
    ps->pageLineTotal = r->lineTotal;
    ps->pageCount = pages;
    ps->pageRect = page;
    ps->firstPageOffset = options->firstPageOffset;
    // The new lines pass to the session and the instance gets its copy back, before the error
    // check, so a failure leaves the instance as it was.
    if (HandleIsLive(ownLines)) {
        ps->pageLineTable = r->lineTable;
        r->lineTable = ownLines;
        r->lineTotal = ownTotal;
        r->destBounds = ownDest;
    }
    if (err) {
        WEDisposePrintSession(sh);
        return err;
    }
    *result = sh;
    return noErr;
}

void WEDisposePrintSession(WEPrintSessionRef session) {
    WEPrintSession* s = sessionof(session);
    if (!s) return;
    _WEForgetHandle(&s->pageLineTable);
    _WEForgetHandle(&s->pageBreaks);
    DebugDisposeHandle(session);
}

int32_t WECountPages(WEPrintSessionRef session) {
    const WEPrintSession* s = sessionof(session);
    return s ? s->pageCount : 0;
}

// The page is pinned, so with three pages page 9 gives the third. With a dead session or no pages
// the outputs are not written, which is why callers set theirs to 0 first.
void _WEGetPageRange(int32_t page, int32_t* firstLine, int32_t* endLine, WEPrintSessionRef session) {
    const WEPrintSession* s = sessionof(session);
    if (!s || s->pageCount < 1) return;
    page = _WEPinInRange(page, 0, s->pageCount - 1);
    if (firstLine) *firstLine = breakat(s, page);
    if (endLine) *endLine = breakat(s, page + 1);
}

int32_t WEGetPageHeight(int32_t page, WEPrintSessionRef session) {
    const WEPrintSession* s = sessionof(session);
    if (!s) return 0;
    WERec* r = _WERecOf(s->instance);
    if (!r) return 0;
    int32_t first = 0, end = 0;
    _WEGetPageRange(page, &first, &end, session);
    s = sessionof(session);
    const Borrowed lent(r, s);
    const int32_t height = WEGetHeight(first, end, s->instance);
    // The pinned number is tested, so a negative page also counts as the first and gets the
    // offset.
    return _WEPinInRange(page, 0, s->pageCount - 1) == 0 ? height + s->firstPageOffset : height;
}

OSErr WEPrintPage(int32_t page, GrafPtr port, const Rect* destination, WEPrintSessionRef session) {
    const WEPrintSession* s = sessionof(session);
    if (!s) return paramErr;
    const WEReference we = s->instance;
    WERec* r = _WERecOf(we);
    if (!r) return paramErr;
    if (page < 0 || page >= s->pageCount) return paramErr;
    const Rect dest = destination ? *destination : s->pageRect;
    // The lines were broken for the page's width, so another width is refused. The height may
    // differ.
    if (dest.right - dest.left != s->pageRect.right - s->pageRect.left) return paramErr;
    int32_t first = 0, end = 0;
    _WEGetPageRange(page, &first, &end, session);
    s = sessionof(session);
    const GrafPtr ownPort = r->hostPort;
    const LongRect ownView = r->viewBounds, ownDest = r->destBounds;
    const uint32_t features = r->featureWord, status = r->statusWord;
    {
        const Borrowed lent(r, s);
        r->hostPort = port;
        r->featureWord &= ~((1u << featureOutlineInactive) | (1u << featureOffscreen));
        r->statusWord = (r->statusWord & ~statusActive) | statusPrinting;
        LongRect d;
        WERectToLongRect(&dest, &d);
        LongRect moved = d;
        WEOffsetLongRect(&moved, 0, -WEGetHeight(0, first, we));
        WESetDestRect(&moved, we);
        LongRect view = d;
        // The view ends with the page's last line, which keeps the next page's lines out of a
        // taller destination.
        view.bottom = view.top + WEGetHeight(first, end, we);
        WESetViewRect(&view, we);
        WEUpdate(_WERecOf(we)->viewRegion, we);
        r = _WERecOf(we);
        r->statusWord = status;
        r->featureWord = features;
    }
    // The view and destination go back after the block has closed, when the instance has its own
    // lines again.
    WESetViewRect(&ownView, we);
    WESetDestRect(&ownDest, we);
    _WERecOf(we)->hostPort = ownPort;
    return noErr;
}
