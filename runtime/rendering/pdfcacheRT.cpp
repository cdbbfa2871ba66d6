// The rendered-graphic cache; see pdfcacheRT.h.
#include "runtime/rendering/pdfcacheRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>

namespace {

// The entry count comes from the handle's byte size, so no separate counter is kept: 24 bytes of
// 8-byte records give 3. An invalid handle counts as 0, which lets the loops below run over a
// missing table or queue without a test of their own.
template <typename T> int32_t count(Handle h) {
    return HandleValid(h) ? int32_t(GetHandleSize(h) / Size(sizeof(T))) : 0;
}
// Copies the record out, so no pointer into the relocatable block is held while a later call
// resizes it. A changed copy must go back through `setentry`. The index is not checked here.
template <typename T> T entry(Handle h, int32_t i) {
    T e;
    std::memcpy(&e, HandlePtr(h) + size_t(i) * sizeof(T), sizeof e);
    return e;
}
template <typename T> void setentry(Handle h, int32_t i, const T& e) {
    std::memcpy(HandlePtr(h) + size_t(i) * sizeof(T), &e, sizeof e);
}

Handle table() {
    // A reference, so that the new handle lands in the global itself. Only `pdqput` comes through
    // here; the lookups read the global directly and never create the table.
    Handle& t = mainglobals.rendering.pdqtable;
    if (!HandleValid(t)) t = NewHandle(0);
    return t;
}

// The index of the list's entry in the table, or -1.
int32_t findlist(Handle list) {
    const Handle t = mainglobals.rendering.pdqtable;
    for (int32_t i = 0; i < count<PdqListEntry>(t); i++)
        if (entry<PdqListEntry>(t, i).list == list) return i;
    return -1;
}

// Gives nilhandle both for an unknown list and for a known one whose queue has not been made yet.
Handle queueof(Handle list) {
    const int32_t i = findlist(list);
    return i < 0 ? nilhandle : entry<PdqListEntry>(mainglobals.rendering.pdqtable, i).queue;
}

int32_t findid(Handle queue, int32_t id) {
    for (int32_t i = 0; i < count<PdqEntry>(queue); i++)
        if (entry<PdqEntry>(queue, i).id == id) return i;
    return -1;
}

void releaseall(Handle queue) {
    for (int32_t i = 0; i < count<PdqEntry>(queue); i++) {
        PdqEntry e = entry<PdqEntry>(queue, i);
        if (e.pdf) CGPDFDocumentRelease(e.pdf);
        // Cleared so that no entry names a document whose reference has been given up. The entries
        // themselves stay; the callers then dispose of the queue or empty it.
        e.pdf = 0;
        setentry(queue, i, e);
    }
}

constexpr int16_t kRectButtonStyle = 200, kPolygonButtonStyle = 202;

}  // namespace

bool pdqcachable(const SpotRecord* spot) {
    if (spotkind(spot) == spotgraphic) return true;
    return spotkind(spot) == spotbutton &&
           (spottype(spot) == kRectButtonStyle || spottype(spot) == kPolygonButtonStyle);
}

CGPDFDocumentRef pdfqgetbyid(Handle queue, int32_t id) {
    int32_t i = 0;
    while (i < count<PdqEntry>(queue)) {
        const PdqEntry e = entry<PdqEntry>(queue, i);
        if (e.id == id) {
            if (e.pdf) return e.pdf;
            qdelete(queue, i, int16_t(sizeof(PdqEntry)));  // the next entry moved into its place
            // `i` stays put: with entries (5, none), (5, doc), removing index 0 brings the second
            // to index 0, where the next pass finds it. The count is read afresh on each pass, so
            // the shrunken queue ends the loop in time.
            continue;
        }
        i++;
    }
    return 0;
}

CGPDFDocumentRef pdqgetbyid(Handle list, int32_t id) {
    if (!HandleValid(mainglobals.rendering.pdqtable)) return 0;
    const Handle q = queueof(list);
    return HandleValid(q) ? pdfqgetbyid(q, id) : 0;
}

int16_t pdqput(Handle list, const SpotRecord* spot, CGPDFDocumentRef pdf) {
    const WindRecord& w = mainglobals.appshell.currwind;
    // A document without pages is refused too. `list` is tested before the comparison, so a nil
    // list cannot match a window that has a nil list of its own.
    if (!pdf || !CGPDFDocumentGetNumberOfPages(pdf) || !list ||
        (list != w.cardspots && list != w.backspots) || !pdqcachable(spot))
        return 0;
    const Handle t = table();
    if (!HandleValid(t)) return 0;
    int32_t li = findlist(list);
    if (li < 0) {
        li = count<PdqListEntry>(t);  // appended
        if (qadd(t, &li, int16_t(sizeof(PdqListEntry))) != noErr) return 0;
        setentry(t, li, PdqListEntry{list, nilhandle});
    }
    PdqListEntry le = entry<PdqListEntry>(t, li);
    // True for an entry just appended, and for one left without a queue when an earlier allocation
    // failed; that case is tried again here.
    if (!HandleValid(le.queue)) {
        le.queue = NewHandle(0);
        if (!HandleValid(le.queue)) return 0;
        setentry(t, li, le);
    }
    const int32_t id = spotid(spot);
    const int32_t at = findid(le.queue, id);
    if (at >= 0) {
        PdqEntry e = entry<PdqEntry>(le.queue, at);
        // Storing the same document again takes no second reference, since the entry gives back
        // only one when it is dropped.
        if (e.pdf != pdf) {
            if (e.pdf) CGPDFDocumentRelease(e.pdf);
            e.pdf = CGPDFDocumentRetain(pdf);
            setentry(le.queue, at, e);
        }
        return 1;
    }
    int32_t ni = count<PdqEntry>(le.queue);  // appended
    if (qadd(le.queue, &ni, int16_t(sizeof(PdqEntry))) != noErr) return 0;
    // The reference is taken only after `qadd` has succeeded, so a failed append leaves none
    // behind.
    setentry(le.queue, ni, PdqEntry{id, CGPDFDocumentRetain(pdf)});
    return 1;
}

void pdqcut(Handle list, int32_t id) {
    if (!HandleValid(mainglobals.rendering.pdqtable)) return;
    const Handle q = queueof(list);
    const int32_t at = HandleValid(q) ? findid(q, id) : -1;
    if (at < 0) return;
    const PdqEntry e = entry<PdqEntry>(q, at);
    if (e.pdf) CGPDFDocumentRelease(e.pdf);
    qdelete(q, at, int16_t(sizeof(PdqEntry)));
}

void pdqcheck(Handle list, const SpotRecord* spot, int32_t property) {
    if (!HandleValid(mainglobals.rendering.pdqtable) || !list || !spot || !pdqcachable(spot)) return;
    // The exemptions go by kind: hilite spares a button's rendering but drops a graphic's, and
    // opacity the reverse.
    if (spotkind(spot) == spotbutton && (property == atom_disabled || property == atom_hilite)) return;
    if (spotkind(spot) == spotgraphic && (property == atom_opacity || property == atom_rotation)) return;
    pdqcut(list, spotid(spot));
}

void pdqdump(Handle list) {
    const Handle t = mainglobals.rendering.pdqtable;
    if (!HandleValid(t) || !list) return;
    const int32_t li = findlist(list);
    if (li < 0) return;
    const PdqListEntry le = entry<PdqListEntry>(t, li);
    if (HandleValid(le.queue)) {
        // Disposing of the handle frees only the records' bytes, so the document references must
        // be released first.
        releaseall(le.queue);
        DisposeHandle(le.queue);
    }
    qdelete(t, li, int16_t(sizeof(PdqListEntry)));
}

void pdfqclean(Handle queue) {
    if (!HandleValid(queue)) return;
    releaseall(queue);
    SetHandleSize(queue, 0);
}

void pdqclean(Handle list) {
    const Handle t = mainglobals.rendering.pdqtable;
    for (int32_t i = 0; i < count<PdqListEntry>(t); i++) {
        const PdqListEntry le = entry<PdqListEntry>(t, i);
        // Only the queue is emptied and no table entry is removed, so `i` stays right throughout
        // the loop.
        if (!list || le.list == list) pdfqclean(le.queue);
    }
}
