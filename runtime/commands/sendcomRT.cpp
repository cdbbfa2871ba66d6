// The send command and the delivery of a message text to a resolved object (see sendcomRT.h).
#include "runtime/commands/sendcomRT.h"
#include "runtime/commands/commandsown.h"

#include "runtime/commands/pendingRT.h"
#include "runtime/commands/syscomRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/seams/OsServicesSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstring>
#include <string>

namespace {

// The room the assembly buffer keeps from its first use.
constexpr Size kWorkReserve = 4096;

// The front card window, to which menus and items are sent.
WindowRef frontcardwindow() {
    WindowSeam& w = windowseam();
    const WindRecord* r = w.topwindowrecord();
    return r ? r->window : w.currentcardwindow();
}

// Whether the descriptor's menu is the one shown as the Dock menu.
bool isdockdescriptor(const ObjectDescriptor* desc) {
    // The Dock menu is recognised by project path and menu number, not by comparing menu handles.
    // With no Dock menu the hook answers false and the comparison is skipped.
    MenuLine line{};
    return mainglobals.hooks.sender.dockmenuline(&line) && line.path == desc->menuline.path &&
           line.menunum == desc->menuline.menunum;
}

// Whether the descriptor's menu is in the current menu set.
bool incurrentset(const ObjectDescriptor* desc) {
    // The line and index that hasmenu fills in are scratch here; its answer alone counts.
    MenuLine line{};
    int16_t index = 0;
    return hasmenu(desc->menuline.path, desc->menuline.menunum, &line, &index) != 0;
}

}  // namespace

// The new text is assembled in a work handle kept between calls, and message is overwritten at the
// very end, so the offsets used in the loop refer to the original text throughout. An error during
// assembly leaves message as it was. The caller's handle itself stays the same one.
int16_t putinvariables(Handle message, Handle vars) {
    Handle& work = commandsown().sendwork;
    if (!validhandle(work)) {
        work = DebugNewHandle(kWorkReserve);
        if (!HandleIsLive(work)) return kErrNoMemory;
    }
    SetHandleSize(work, 0);
    const Size length = GetHandleSize(message);
    // Without a table the count is 0 and each word is copied as it stands.
    const int32_t varcount = validhandle(vars) ? int32_t(GetHandleSize(vars) / Size(sizeof(VarRecord))) : 0;
    int16_t err = 0;
    Size i = 0;
    while (i < length && !err) {
        // gap marks where the separators before the next word begin. With total holding 12,
        // "setTotal  ,total," (17 characters) runs like this: the first pass copies the word at 0
        // to 8; the second has gap 8 and start 11, copies the two spaces and the comma, then puts
        // 12 for the word at 11 to 16; the third reaches 17 and stops. The result is "setTotal
        // ,12".
        const Size gap = i;
        auto separator = [&](Size at) {
            const uint8_t c = HandlePtr(message)[at];
            return c == ' ' || c == ',';
        };
        while (i < length && separator(i)) i++;
        if (i == length) break;  // the separators after the last word are dropped
        const Size start = i;
        while (i < length && !separator(i)) i++;
        if (PtrAndHand(HandlePtr(message) + gap, work, start - gap)) err = kErrNoMemory;
        bool replaced = false;
        // A Str255 keeps its length in one byte, so a word over 255 characters cannot be looked up
        // and is copied unchanged below.
        if (!err && i - start <= 255) {
            Str255 word;
            word[0] = uint8_t(i - start);
            std::memcpy(word + 1, HandlePtr(message) + start, size_t(word[0]));
            uint32_t key = 0;
            getkey(word, &key);
            // Going backwards lets the later entry win when a name occurs twice: with Qty = first
            // and then qty = last, the word QTY becomes "last".
            for (int32_t v = varcount - 1; v >= 0 && !replaced; v--) {
                VarRecord r;
                std::memcpy(&r, HandlePtr(vars) + size_t(v) * sizeof(VarRecord), sizeof r);
                // The key is a quick filter and the name comparison decides. An entry whose cell
                // is not live is passed over, and the search goes on to earlier entries of that
                // name.
                if (r.key != key || !equalhand(r.name, word) || !HandleIsLive(r.cell)) continue;
                fred cell;
                std::memcpy(&cell, HandlePtr(r.cell), sizeof cell);
                if (fredandhand(&cell, work)) err = kErrNoMemory;
                // Set even when the append failed: it ends the search, and err ends the outer
                // loop.
                replaced = true;
            }
        }
        if (!err && !replaced && PtrAndHand(HandlePtr(message) + start, work, i - start)) err = kErrNoMemory;
    }
    // Copies the bytes into the existing message handle, which takes the new length, shorter or
    // longer.
    if (!err && handtohand(work, message)) err = kErrNoMemory;
    SetHandleSize(work, 0);
    return err;
}

namespace {

// A handle of the text, or nil when memory is short.
Handle texthandle(const char* text) {
    // The terminating NUL is not part of the handle. An empty text gives a live handle of size 0,
    // which callers can tell from a failed allocation.
    const Size n = Size(std::strlen(text));
    Handle h = DebugNewHandle(n);
    if (HandleIsLive(h) && n) std::memcpy(HandlePtr(h), text, size_t(n));
    return h;
}

}  // namespace

// Works on a copy, so message stays the caller's to dispose of and is not what the lexer or the
// commands are handed.
int16_t runascommand(Handle message, HierSlot* context, Handle vars) {
    Handle text = DebugNewHandle(0);
    if (!HandleIsLive(text) || handtohand(message, text)) {
        DebugDisposeHandle(text);
        return kErrNoMemory;
    }
    Handle list = nilhandle;
    int16_t err = tokenize(text, &list);
    // The externals first, then the built-in commands; no script handler sees the message. An external
    // that passed it leaves it to the built-ins.
    if (!err && HandleIsLive(list)) {
        // This pointer serves the external lookup alone. An external can run code that moves
        // memory, so the list is dereferenced afresh for syscom.
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        int16_t ran = 0;
        const int16_t x = externalsseam().xlookup(context, atoms, HandlePtr(text), vars, &ran, nullptr);
        // x counts only when ran is set. An external that ran and answered 0 ends the command
        // here, while an answer given with ran still 0 is dropped and syscom decides.
        if (ran && x != kErrNotHandled)
            err = x;
        else
            err = syscom(context, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(text), vars);
    }
    // The atoms hold offsets into the text, so both handles have to last until the command has
    // returned.
    DebugDisposeHandle(list);
    DebugDisposeHandle(text);
    return err;
}

// The descriptor is borrowed: it is not released here, whatever the answer. context and vars
// matter to the application case alone; the other sends do not receive them.
int16_t lowsendlong(Handle message, HierSlot* context, Handle vars, ObjectDescriptor* desc) {
    // A card other than the one its window shows is reached through that window.
    WindowRef window = desc->wind.window;
    WindRecord shown{};
    if (!window && desc->kind >= kObjectSpot && desc->kind <= kObjectProject &&
        haswind(desc->wind.path, desc->wind.windnum, &shown))
        window = shown.window;
    // A descriptor can outlast its window, so a window reference that is not nil is still checked
    // before use.
    const bool open = window && windowseam().IsValidWindowPtr(window);
    switch (desc->kind) {
    case kObjectMenuItem:
        // The Dock menu is tested first, so a menu that is also in the current set is sent to as
        // the Dock menu.
        if (isdockdescriptor(desc))
            return dockmenuitemsendlong(desc->menuline.menudata, desc->index, message, frontcardwindow());
        if (incurrentset(desc))
            return itemsendlong(desc->menuline.menudata, desc->index, message, frontcardwindow());
        return kErrWindowNotOpen;
    case kObjectMenu:
        if (isdockdescriptor(desc))
            return dockmenusendlong(desc->menuline.menudata, message, frontcardwindow());
        if (incurrentset(desc)) return menusendlong(desc->menuline.menudata, message, frontcardwindow());
        return kErrWindowNotOpen;
    case kObjectSpot:
        return open ? spotsendlongof(desc->spotlist, desc->spotindex, &desc->wind, message, window)
                    : int16_t(kErrWindowNotOpen);
    case kObjectCard:
        return open ? cardsendlong(message, kSendUnlocked, window) : int16_t(kErrWindowNotOpen);
    case kObjectBackground:
        return open ? backsendlong(message, window) : int16_t(kErrWindowNotOpen);
    case kObjectWindow:
        return open ? windsendlong(message, window) : int16_t(kErrWindowNotOpen);
    case kObjectProject:
        return open ? filesendlong(message, window) : int16_t(kErrWindowNotOpen);
    case kObjectSharedProject:
        return sharesendlong(message);
    case kObjectApplication:
        return runascommand(message, context, vars);
    default:
        return kErrBadParameter;
    }
}

// The descriptor is not released here, though it is passed by value; that remains with the caller.
int16_t lowsend(const char* message, HierSlot* context, Handle vars, ObjectDescriptor desc) {
    // Kind 7 and the embedded objects take no messages: nothing is sent.
    if (desc.kind == kObjectNothing) return kErrBadParameter;
    if (desc.kind == 7 || desc.kind > kObjectApplication) return 0;
    Handle h = texthandle(message);
    if (!HandleIsLive(h)) return kErrNoMemory;
    const int16_t err = lowsendlong(h, context, vars, &desc);
    DebugDisposeHandle(h);
    return err;
}

int16_t comsend(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (validhandle(mainglobals.valuecore.resulttext)) SetHandleSize(mainglobals.valuecore.resulttext, 0);
    Atom* a = atom + 1;
    const bool file = a->id == atom_file;
    if (file) a++;
    // Kept because a moves on: the first word of the message later decides whether variables are
    // put in.
    Atom* first = a;
    fred value{};
    int32_t used = 0;
    if (int16_t err = expression(context, a, text, vars, &used, &value)) return err;
    a += used;
    // Tested before scanobj sees the words after "to". putinvariables is not run on this path.
    if (a->id == atom_to && a[1].id == atom_program) {
        // Messages to other programs travel as events (the OS services' sendae).
        Handle message = nilhandle;
        const int16_t err = fredtonewh(&value, &message);
        disposfred(&value);
        if (err) return err;
        const std::string messagetext = handletext(message);
        DisposeHandle(message);
        if (HandleIsLive(mainglobals.valuecore.resulttext))
            SetHandleSize(mainglobals.valuecore.resulttext, 0);
        return osservicesseam().sendae(context, a + 1, text, vars, messagetext, first, file);
    }
    Handle message = nilhandle;
    int16_t err = fredtonewh(&value, &message);
    disposfred(&value);
    if (err) return err;
    // Just the first word is looked at, so a longer expression that opens with a quoted string
    // also has variables put into its evaluated text.
    if (first->id == atom_strdata) err = putinvariables(message, vars);
    if (!err) {
        if (a->id == atom_endofline) {
            err = runascommand(message, context, vars);
        } else if (a->id != atom_to) {
            err = kErrChunkBadIndex;
        } else {
            ObjectDescriptor desc{};
            int32_t count = 0;
            err = scanobj(context, a + 1, text, vars, &count, &desc);
            if (!err) {
                // count covers the object's words after "to": for an object of two words, a[3]
                // must be the end of the line.
                if (a[1 + count].id != atom_endofline) {
                    writeobj(&desc);
                    err = kErrBadParameter;
                } else {
                    // The descriptor stays held until the message is delivered, so that a spot of a card
                    // that its window does not show keeps its spot list; the release tolerates a window
                    // or project the handler closed.
                    const int32_t cardflip = desc.wind.cardflip, windflip = desc.wind.windflip,
                                  cardnum = desc.wind.cardnum;
                    // The three numbers are copied before this call because a handler may change
                    // cards or windows while it runs, and the release needs the earlier values.
                    err = lowsendlong(message, context, vars, &desc);
                    safewriteobj(&desc, cardflip, windflip, cardnum);
                }
            }
        }
    }
    DebugDisposeHandle(message);
    return err;
}
