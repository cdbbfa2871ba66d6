// The print command: its target and options read into a print request (see printRT.h).
//
// Errors: 2 a target that is neither a text field nor a card, background, window or project, a
// jobName without value, "to" followed by a word other than preview or file, "or" in a without
// clause not followed by progress; 7 a "from" point without "to"; 19 an option word the target does
// not take; 37 less than kPrintMemory free; 66 a card area that does not meet the card; 223 a
// destination while a job is held open; the evaluation's and the printing's errors.
#include "runtime/commands/printRT.h"

#include "platform/memory/Memory.h"
#include "platform/print/Printers.h"
#include "runtime/commands/generalRT.h"
#include "runtime/commands/moveRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/PrintSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

PrintState& state() {
    return mainglobals.commands.print;
}

void setresulttext(const std::string& s) {
    Handle h = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(h)) return;
    DebugSetHandleSize(h, Size(s.size()));
    if (GetHandleSize(h) == Size(s.size()) && !s.empty()) std::memcpy(HandlePtr(h), s.data(), s.size());
}

std::string resultitem(int16_t item) {
    const StringPtr s = resultstr(item);
    return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
}

// One point at the atom ("h, v"); *used covers it.
int16_t pointat(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, Point* out) {
    Handle list = nilhandle;
    if (int16_t err = getloclist(context, atom, text, vars, used, &list)) return err;
    const bool one = GetHandleSize(list) == Size(sizeof(Point));
    if (one) std::memcpy(out, HandlePtr(list), sizeof(Point));
    DisposeHandle(list);
    return one ? int16_t(0) : errorword(kErrBadParameter, atom, text);
}

// The words after "without": ["progress" ["or"]] [word] ["or" "progress"].
int16_t withoutclause(Atom** at, const uint8_t* text) {
    PrintState& s = state();
    const bool held = s.jobstate != 0;
    Atom* a = *at;
    if (atomends(a)) return errorword(kErrBadParameter, a, text);
    auto progress = [&] {
        if (!held) s.options |= kPrintWithoutProgress;
    };
    if (a->id == atom_progress) {
        progress();
        a++;
        if (a->id == atom_or) a++;
    }
    if (!atomends(a) && a->id != atom_or) {
        if (!held && a->id == atom_dialog) s.dialogmode = int16_t(s.dialogmode + kPrintNoPageSetup);
        if (!held && a->id == atom_dialogs) s.dialogmode = int16_t(s.dialogmode + kPrintNoDialogs);
        if (a->id == atom_progress) progress();
        a++;
    }
    if (a->id == atom_or) {
        if (a[1].id != atom_progress) return errorword(kErrBadParameter, a + 1, text);
        progress();
        a += 2;
    }
    *at = a;
    return 0;
}

// The layout words, each one option bit.
struct LayoutWord {
    int16_t word;
    uint32_t bit;
};
constexpr LayoutWord kLayoutWords[] = {
    {atom_center, kPrintCenter}, {atom_frame, kPrintFrame},           {atom_scale, kPrintScale},
    {atom_label, kPrintLabel},   {atom_rasterized, kPrintRasterized},
};

// The option bit of a layout word, or 0 for another word.
uint32_t layoutbit(int16_t word) {
    for (const LayoutWord& w : kLayoutWords)
        if (w.word == word) return w.bit;
    return 0;
}

// The options after the target; a field takes only jobName, to, with and without.
int16_t options(HierSlot* context, Atom* a, const uint8_t* text, Handle vars, bool field, PrintRequest* q) {
    PrintState& s = state();
    const bool held = s.jobstate != 0;
    while (!atomends(a)) {
        if (a->id == atom_and) {
            a++;
            continue;
        }
        const int16_t word = a->id;
        const uint32_t layout = layoutbit(word);
        if (field && (layout || word == atom_from)) return errorword(kErrExpectedEndOfLine, a, text);
        if (layout) {
            s.options |= layout, a++;
            continue;
        }
        switch (word) {
        case atom_jobname: {
            if (atomends(a + 1)) return errorword(kErrBadParameter, a, text);
            std::string name;
            int32_t used = 0;
            if (int16_t err = textvalue(context, a + 1, text, vars, &used, &name)) return err;
            if (!held) {
                s.jobtext = name.substr(0, 255);
                s.options |= kPrintJobName;
            }
            a += 1 + used;
            break;
        }
        case atom_to:
            if (a[1].id == atom_preview) {
                if (held) return errorword(kErrPrintJobOpen, a + 1, text);
                s.options |= kPrintToPreview;
                s.dialogmode = kPrintNoDialogs;
                a += 2;
            } else if (a[1].id == atom_file) {
                if (held) return errorword(kErrPrintJobOpen, a + 1, text);
                std::string path;
                int32_t used = 0;
                if (int16_t err = textvalue(context, a + 2, text, vars, &used, &path)) return err;
                s.jobtext = path.substr(0, 255);
                s.options |= kPrintToFile;
                s.dialogmode = kPrintNoDialogs;
                a += 2 + used;
            } else {
                return errorword(kErrBadParameter, a + 1, text);
            }
            break;
        case atom_from: {
            Point p1{}, p2{};
            int32_t used = 0;
            if (int16_t err = pointat(context, a + 1, text, vars, &used, &p1)) return err;
            a += 1 + used;
            if (a->id != atom_to) return errorword(kErrChunkBadIndex, a, text);
            if (int16_t err = pointat(context, a + 1, text, vars, &used, &p2)) return err;
            a += 1 + used;
            const WindRecord& w = q->count == -1 ? q->desc.wind : mainglobals.appshell.currwind;
            const Rect card = cardbounds(w);
            Rect r{std::min(p1.v, p2.v), std::min(p1.h, p2.h), std::max(p1.v, p2.v), std::max(p1.h, p2.h)};
            r.top = std::max(r.top, card.top), r.left = std::max(r.left, card.left);
            r.bottom = std::min(r.bottom, card.bottom), r.right = std::min(r.right, card.right);
            if (r.bottom <= r.top || r.right <= r.left) return kErrEmptyRect;
            q->area = r;
            q->hasarea = 1;
            break;
        }
        case atom_with:
            if (atomends(a + 1)) return errorword(kErrBadParameter, a, text);
            s.dialogmode = a[1].id == atom_dialog ? kPrintNoPageSetup : int16_t(0);
            a += 2;
            break;
        case atom_without: {
            a++;
            if (int16_t err = withoutclause(&a, text)) return err;
            break;
        }
        default:
            return errorword(kErrExpectedEndOfLine, a, text);
        }
    }
    return 0;
}

// The target after "print" (and "rasterized"): a reference, "card", "all cards" or a number of cards.
int16_t target(HierSlot* context, Atom** at, const uint8_t* text, Handle vars, PrintRequest* q) {
    Atom* a = *at;
    if (a->id == atom_rasterized && a[1].id == atom_card) {
        state().options |= kPrintRasterized;
        a++;
    }
    const bool bare =
        a->id == atom_card && (atomends(a + 1) || a[1].id == atom_and || a[1].id == atom_jobname ||
                               a[1].id == atom_to || a[1].id == atom_center || a[1].id == atom_frame ||
                               a[1].id == atom_from || a[1].id == atom_scale || a[1].id == atom_label ||
                               a[1].id == atom_rasterized || a[1].id == atom_with || a[1].id == atom_without);
    if (bare) {
        *at = a + 1;
        return 0;
    }
    if (a->id == atom_all && a[1].id == atom_cards) {
        q->count = std::max<int32_t>(1, windcardcount(mainglobals.appshell.currwind.windata));
        *at = a + 2;
        return 0;
    }
    if (whichobj(a, nullptr) != kObjectNothing) {
        int32_t used = 0;
        if (int16_t err = scanobj(context, a, text, vars, &used, &q->desc)) return err;
        const ObjectDescriptor& d = q->desc;
        if (d.kind == kObjectSpot) {
            const uint8_t* spot = HandlePtr(d.spotlist) + size_t(d.spotindex) * sizeof(SpotRecord);
            const int16_t style = peek16(spot, spottypeoff);
            if (peek16(spot, spotkindoff) != spotfieldkind ||
                (style != spotfield && style != spotscrollingfield)) {
                writeobj(&q->desc);
                q->desc = ObjectDescriptor{};
                return errorword(kErrBadParameter, a, text);
            }
            q->target = kPrintTargetField;
        } else if (d.kind >= kObjectCard && d.kind <= kObjectProject) {
            q->count = -1;
        } else {
            writeobj(&q->desc);
            q->desc = ObjectDescriptor{};
            return errorword(kErrBadParameter, a, text);
        }
        *at = a + used;
        return 0;
    }
    int32_t used = 0, n = 0;
    if (int16_t err = expressionlong(context, a, text, vars, &used, &n)) return err;
    a += used;
    if (a->id == atom_card || a->id == atom_cards) a++;
    q->count = std::max<int32_t>(n, 1);
    *at = a;
    return 0;
}

}  // namespace

Rect cardbounds(const WindRecord& w) {
    Rect r{0, 0, 0, 0};
    if (HandleIsLive(w.backdata) && GetHandleSize(w.backdata) >= Size(sizeof(BackObject))) {
        r.bottom = peek16(HandlePtr(w.backdata), offsetof(BackObject, height));
        r.right = peek16(HandlePtr(w.backdata), offsetof(BackObject, width));
    }
    return r;
}

void printerrorresult(int32_t error) {
    char number[16];
    std::snprintf(number, sizeof number, " %ld", long(error));
    setresulttext(resultitem(kResultPrintError) + number);
}

int16_t comprint(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    setresulttext("");
    if (nomemory(kPrintMemory)) return kErrNoMemory;
    if (mainglobals.seams.field)
        if (int16_t err = mainglobals.seams.field->putdownfield()) return err;
    PrintState& s = state();
    if (s.jobstate) {
        s.options &= ~kPrintLayoutOptions;
    } else {
        s.options = 0;
        s.jobtext.clear();
    }
    PrintRequest q;
    Atom* a = atom + 1;
    int16_t err = target(context, &a, text, vars, &q);
    if (!err) err = options(context, a, text, vars, q.target == kPrintTargetField, &q);
    if (!err) {
        // The label's expressions are evaluated in this command's context while its pages are laid out.
        s.labelhier = context, s.labelatom = atom, s.labelcode = text, s.labelvars = vars;
        err = printseam().printjob(&q);
        s.labelhier = nullptr, s.labelatom = nullptr, s.labelcode = nullptr, s.labelvars = nilhandle;
    }
    if (q.desc.kind != kObjectNothing) writeobj(&q.desc);
    // A failing print command ends the job held open.
    if (err && s.jobstate) printseam().closeprintjob();
    if (err == kPrintCancelled) {
        setresulttext(resultitem(kResultCancel));
        return 0;
    }
    return err;
}

int16_t printdialogs(const std::string& title, int32_t pages, int32_t paperwidth, int32_t paperheight,
                     std::string* file) {
    PrintState& s = state();
    PMDialogSettings d;
    d.title = title;
    d.printer = s.printer;
    d.copies = s.copies;
    d.orientation = s.orientation;
    d.first = s.rangefirst, d.last = s.rangelast;
    d.pages = std::max<int32_t>(pages, 1);
    d.paperwidth = paperwidth, d.paperheight = paperheight;
    file->clear();
    if (!(s.dialogmode & (kPrintNoDialogs | kPrintNoPageSetup))) {
        const int16_t answer = PMRunPageSetupDialog(&d);
        s.dialogmode = kPrintNoPageSetup;
        if (answer == kPMDialogCancelled) return kPrintCancelled;
        if (answer == kPMDialogAccepted)
            s.orientation = d.orientation, s.paperwidth = d.paperwidth, s.paperheight = d.paperheight;
    }
    if (s.dialogmode & kPrintNoDialogs) return 0;
    const int16_t answer = PMRunPrintDialog(&d);
    if (answer == kPMDialogCancelled) return kPrintCancelled;
    if (answer != kPMDialogAccepted) return 0;
    s.copies = d.copies;
    s.orientation = d.orientation;
    if (d.paperwidth > 0 && d.paperheight > 0) s.paperwidth = d.paperwidth, s.paperheight = d.paperheight;
    s.rangefirst = d.first, s.rangelast = d.last;
    s.pagecount = 0;
    s.firstpage = d.first > 0 ? d.first : 1;
    s.lastpage = d.first > 0 ? std::min(std::max(d.first, d.last), kPrintLastPage) : kPrintLastPage;
    // A printer of the printing system becomes the job's printer; the dialog's file printer names the
    // file the pages go into instead.
    bool known = false;
    for (const PrinterEntry& e : ListPrinters()) known = known || e.name == d.printer;
    if (known)
        s.printer = d.printer;
    else if (!d.file.empty())
        *file = d.file;
    return 0;
}

int16_t openpagesetup() {
    PrintState& s = state();
    const int16_t found = s.dialogmode;
    PMDialogSettings d;
    d.printer = s.printer;
    d.orientation = s.orientation;
    d.paperwidth = s.paperwidth, d.paperheight = s.paperheight;
    const int16_t answer = PMRunPageSetupDialog(&d);
    if (answer == kPMDialogCancelled) return kPrintCancelled;
    if (answer == kPMDialogAccepted)
        s.orientation = d.orientation, s.paperwidth = d.paperwidth, s.paperheight = d.paperheight;
    s.dialogmode = found == 0 ? kPrintNoPageSetup : found;
    return 0;
}
