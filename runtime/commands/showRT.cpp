// The show and hide commands (see showRT.h).
#include "runtime/commands/showRT.h"

#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/commands/goRT.h"
#include "runtime/commands/moveRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/cf/CFBundle.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/MessageWindow.h"
#include "runtime/types/atomids.h"
#include "runtime/types/cardform.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/version.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int32_t kVisibleBit = 0x1;

// The one point of an "at" clause: 0, or the list's error (2 for anything but one point).
int16_t onepoint(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, Point* at) {
    Handle points{};
    if (int16_t err = getloclist(context, atom, text, vars, used, &points)) return err;
    const bool one = GetHandleSize(points) == Size(sizeof(Point));
    if (one) std::memcpy(at, HandlePtr(points), sizeof *at);
    DebugDisposeHandle(points);
    return one ? int16_t(0) : kErrBadParameter;
}

// The rectangle of the same size centred on the point.
Rect centredon(const Rect& r, Point at) {
    const int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    Rect moved{int16_t(at.v - (h >> 1)), int16_t(at.h - (w >> 1)), 0, 0};
    moved.bottom = int16_t(moved.top + h);
    moved.right = int16_t(moved.left + w);
    return moved;
}

// show or hide of a window: it must be open, and the statement must end after it; "show … at" a point
// first centres the window on the point, the new place kept in the window's record. Releases the
// descriptor.
int16_t showhidewindow(HierSlot* context, ObjectDescriptor* desc, Atom* atom, int32_t used,
                       const uint8_t* text, Handle vars, bool visible) {
    WindRecord wind = desc->wind;
    Point at{};
    const bool moving = visible && atom[used].id == atom_at;
    if (moving) {
        int32_t more = 0;
        if (int16_t err = onepoint(context, atom + used + 1, text, vars, &more, &at)) {
            writeobj(desc);
            return err;
        }
        used += 1 + more;
    }
    if (atom[used].id != atom_endofline) {
        writeobj(desc);
        // hide takes nothing after its window; its answer is 59, not show's 19.
        return visible ? errorword(kErrExpectedEndOfLine, atom + used, text) : kErrMessageBoxObject;
    }
    if (!wind.window) {
        writeobj(desc);
        return errorword(kErrNoSuchWindow, atom, text);
    }
    if (moving && validhandle(wind.windata) &&
        GetHandleSize(wind.windata) >= Size(offsetof(WindObject, rect) + sizeof(Rect))) {
        Rect r;
        std::memcpy(&r, HandlePtr(wind.windata) + offsetof(WindObject, rect), sizeof r);
        const Rect moved = centredon(r, at);
        std::memcpy(HandlePtr(wind.windata) + offsetof(WindObject, rect), &moved, sizeof moved);
        checkerr(changevir(wind.path, wind.windid), "showRT", "showhidewindow", __LINE__);
        drawseam().movewindow(&wind, &moved);
    }
    writeobj(desc);
    drawseam().showwindow(&wind, visible ? 1 : 0);
    return 0;
}

// show groups / hide groups, and show selected: the whole current window redrawn.
void redrawcurrent() {
    WindRecord& w = mainglobals.appshell.currwind;
    if (w.window) drawseam().drawedit(&w, nullptr);
}

int16_t showgroups(Atom* atom, const uint8_t* text, int16_t on) {
    if (atom[1].id != atom_endofline) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    mainglobals.rendering.showgroups = on;
    redrawcurrent();
    return 0;
}

// show selected: the window drawn once with the pointer tool, so that the selected spots show their
// knobs, then the tool it had.
int16_t showselected(Atom* atom, const uint8_t* text) {
    if (atom[1].id != atom_endofline) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    WindRecord& w = mainglobals.appshell.currwind;
    if (!w.window) return 0;
    const int16_t tool = w.thetool;
    w.thetool = kToolPointer;
    if (mainglobals.seams.window) mainglobals.seams.window->putwind(w.window, &w);
    redrawcurrent();
    w.thetool = tool;
    if (mainglobals.seams.window) mainglobals.seams.window->putwind(w.window, &w);
    return 0;
}

// The word that ends an effect's name: a speed, a wait or the target image, or the end of the line.
bool effectclauseword(int32_t id) {
    return id == atom_endofline || id == atom_very || id == atom_fast || id == atom_slow || id == atom_for ||
           id == atom_wait || id == atom_to;
}

// The images of "to": black, card, gray, inverse, white; -1 for another word.
constexpr struct {
    int16_t word;
    int16_t image;
} kEffectImages[] = {{atom_black, 0}, {atom_card, 1}, {atom_gray, 2}, {atom_inverse, 3}, {atom_white, 4}};

int16_t effectimage(int32_t id) {
    for (const auto& row : kEffectImages)
        if (row.word == id) return row.image;
    return -1;
}

// Sets or clears the visible bit of the spot the words name, marks its owner changed and redraws the
// card window when the spot is on the one it shows.
int16_t showhidespot(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool visible) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom, text, vars, &used, &desc)) return err;
    if (desc.kind == kObjectWindow) return showhidewindow(context, &desc, atom, used, text, vars, visible);
    if (desc.kind != kObjectSpot) {
        writeobj(&desc);
        return errorword(kErrBadParameter, atom, text);
    }
    Point at{};
    const bool moving = visible && atom[used].id == atom_at;
    if (moving) {
        int32_t more = 0;
        if (int16_t err = onepoint(context, atom + used + 1, text, vars, &more, &at)) {
            writeobj(&desc);
            return err;
        }
        used += 1 + more;
    }
    if (atom[used].id != atom_endofline) {
        writeobj(&desc);
        return errorword(kErrExpectedEndOfLine, atom + used, text);
    }
    const Size spotat = Size(desc.spotindex) * Size(sizeof(SpotRecord));
    if (!validhandle(desc.spotlist) || desc.spotindex < 0 ||
        GetHandleSize(desc.spotlist) < spotat + Size(sizeof(SpotRecord))) {
        writeobj(&desc);
        return kErrDamagedRecord;
    }
    Rect before{};
    if (moving) {
        // The spot's centre goes to the point; both its old and its new place are redrawn.
        DrawSeam& draw = drawseam();
        draw.calcspot(desc.spotlist, desc.spotindex, &before);
        Rect r;
        std::memcpy(&r, HandlePtr(desc.spotlist) + spotat + spotboundsoff, sizeof r);
        Rect moved = centredon(r, at);
        draw.mapspot(desc.spotlist, desc.spotindex, &moved, 0);
    }
    uint8_t* spot = HandlePtr(desc.spotlist) + spotat;
    const int32_t flags = peek32(spot, spotflagsoff);
    const int32_t now = visible ? (flags | kVisibleBit) : (flags & ~kVisibleBit);
    if (now != flags) poke32(spot, spotflagsoff, now);
    if (now != flags || moving)
        checkerr(changevir(desc.wind.path, desc.spotowner), "showRT", "showhidespot", __LINE__);
    const WindowRef window = desc.wind.window;
    WindRecord wind = desc.wind;
    Rect after{};
    if (moving) drawseam().calcspot(desc.spotlist, desc.spotindex, &after);
    // The editing of that very spot ends once it is drawn: the painting of its bitmap, the typing into
    // its text graphic or into the open field.
    const bool painted = fieldseam().readisbmap(&desc), graphic = fieldseam().readisgraph(&desc),
               field = fieldseam().readisfield(&desc);
    writeobj(&desc);
    if (window && mainglobals.seams.draw) {
        if (moving) {
            Rect both{};
            UnionRect(&before, &after, &both);
            mainglobals.seams.draw->drawedit(&wind, &both);
        } else if (now != flags) {
            mainglobals.seams.draw->drawedit(&wind, nullptr);
        }
    }
    if (painted)
        if (int16_t err = fieldseam().putdownbmap()) return err;
    if (graphic) fieldseam().putdowngraph();
    return field ? fieldseam().putdownfield() : int16_t(0);
}

// show [count | all] cards: with messages locked, the next card count times ("cards" alone: once
// round the window).
int16_t showcards(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    int32_t count = 0;
    if (atom->id == atom_cards) {
        // One card after another until a click or the abort key; the key that stopped it goes with
        // the other waiting keys.
        const uint8_t locked = mainglobals.interpreter.lockmessages;
        mainglobals.interpreter.lockmessages = 1;
        int16_t err = 0;
        bool clicked = false;
        while (!clicked && !(err = showutil(1, &clicked))) {
        }
        mainglobals.interpreter.lockmessages = locked;
        if (err == kErrAborted) {
            FlushEvents(keyDownMask | keyUpMask | autoKeyMask);
            return 0;
        }
        return err == kErrMovedElsewhere ? int16_t(0) : err;
    } else if (atom->id == atom_all && atom[1].id == atom_cards) {
        count = windcardcount(mainglobals.appshell.currwind.windata);
    } else {
        int32_t used = 0;
        if (int16_t err = expressionlong(context, atom, text, vars, &used, &count)) return err;
        if (atom[used].id != atom_cards) return errorword(kErrBadParameter, atom + used, text);
    }
    const uint8_t locked = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    bool clicked = false;
    const int16_t err = showutil(count, &clicked);
    mainglobals.interpreter.lockmessages = locked;
    return err == kErrMovedElsewhere ? int16_t(0) : err;
}

// show menuBar / hide menuBar: nothing may follow.
int16_t showhidemenubar(Atom* atom, const uint8_t* text, bool visible) {
    if (atom[1].id != atom_endofline) return errorword(kErrExpectedEndOfLine, atom + 1, text);
    if (visible)
        menubarseam().showmenu();
    else
        menubarseam().hidemenu();
    return 0;
}

// show message [box | window] [at location] and hide message [box | window] (the word "the" before
// "message" skipped): "at" centres the box's window on the point (on a display; headless the terminal
// is the box and stays where it is).
int16_t showhidemessage(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool visible) {
    Atom* w = atom + 1;
    if (w->id == atom_box || w->id == atom_wd) w++;
    if (visible && w->id == atom_at) {
        Point at{};
        int32_t used = 0;
        if (int16_t err = onepoint(context, w + 1, text, vars, &used, &at)) return err;
        w += 1 + used;
        // Shown first, so that its size is the one it shows with.
        ShowMessageWindow();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (MessageWindowBounds(&left, &top, &right, &bottom)) {
            const Rect r{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
            const Rect moved = centredon(r, at);
            MoveMessageWindow(moved.left, moved.top);
        }
    }
    if (w->id != atom_endofline) return errorword(kErrExpectedEndOfLine, w, text);
    if (visible)
        menubarseam().showmes();
    else
        menubarseam().hidemes();
    return 0;
}

bool lastiscards(const Atom* atom) {
    const Atom* last = nullptr;
    for (const Atom* a = atom; a->id != atom_endofline; a++) last = a;
    return last && last->id == atom_cards;
}

// "controllers", or "movie" "controllers": the word after them, else none.
Atom* controllerswords(Atom* w) {
    if (w->id == atom_controllers) return w + 1;
    if (w->id == atom_movie && w[1].id == atom_controllers) return w + 2;
    return nullptr;
}

// show or hide [movie] controllers: every movie's controller while a movie is open, nothing after the
// words.
int16_t showhidecontrollers(Atom* after, const uint8_t* text, int16_t show) {
    if (!atomends(after)) return errorword(kErrExpectedEndOfLine, after, text);
    if (mainglobals.appshell.moviecount > 0) mediaseam().showhidecontrollers(show);
    return 0;
}

// show or hide extension of [file] PATH: the item's name is shown with or without its extension. 5
// without "of", 19 for a word after the path, 227 for a path that names nothing.
int16_t showhideextension(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool visible) {
    Atom* w = atom + 1;
    if (w->id != atom_of) return kErrChunkNoOf;
    w++;
    if (w->id == atom_file) w++;
    int32_t used = 0;
    Handle path{};
    int16_t err = expressiontext(context, w, text, vars, &used, &path);
    if (err) return err;
    if (w[used].id != atom_endofline) {
        err = errorword(kErrExpectedEndOfLine, w + used, text);
    } else {
        err = mainglobals.hooks.command.hideextension(path, !visible);
    }
    DebugDisposeHandle(path);
    return err;
}

bool ismessage(int32_t id) {
    return id == atom_message || id == atom_msg;
}

// "the" before "message", "extension" and "about" is skipped.
Atom* skipthe(Atom* w) {
    return w->id == atom_the && (ismessage(w[1].id) || w[1].id == atom_extension || w[1].id == atom_about)
               ? w + 1
               : w;
}

// "about" ["box" | "window"] and the end of the line: 0, or 2 for another first word, 19 for a word
// left.
int16_t aboutwords(Atom* w, const uint8_t* text) {
    if (w->id != atom_about) return errorword(kErrBadParameter, w, text);
    w++;
    if (w->id == atom_box || w->id == atom_wd) w++;
    return w->id == atom_endofline ? int16_t(0) : errorword(kErrExpectedEndOfLine, w, text);
}

// A text of the program's information list, else the fallback.
std::string infotext(const char* key, const std::string& fallback) {
    const CFInfoValue* v = CFBundleGetValueForInfoDictionaryKey(key);
    return v && v->kind == CFInfoValue::kString && !v->text.empty() ? v->text : fallback;
}

constexpr char kAboutName[] = "Tolvane";
constexpr char kAboutCredits[] = "The Tolvane runtime engine, %d.\nStyled text by the Warp text engine, %d.";

}  // namespace

int16_t showutil(int32_t count, bool* clicked) {
    *clicked = false;
    for (int32_t i = 0; i < count; i++) {
        CardForm form{};
        form.card.how = hownext;
        form.card.value = mainglobals.appshell.currwind.cardnum;
        const int16_t err = gotocard(&form);
        disposeform(&form);
        if (err) return err;
        if (mainglobals.hooks.interp.isabort(0)) return kErrAborted;
        if (mainglobals.hooks.interp.isclick()) {
            // A click ends the steps and goes with the button's other waiting events.
            FlushEvents(mDownMask | mUpMask);
            *clicked = true;
            return 0;
        }
    }
    return 0;
}

int16_t comshow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    Atom* w = atom + 1;
    if (w->id == atom_groups) return showgroups(w, text, 1);
    if (w->id == atom_selected) return showselected(w, text);
    if (w->id == atom_menubar) return showhidemenubar(w, text, true);
    w = skipthe(w);
    if (ismessage(w->id)) return showhidemessage(context, w, text, vars, true);
    if (w->id == atom_extension) return showhideextension(context, w, text, vars, true);
    // There are no help balloons to show.
    if (w->id == atom_help || w->id == atom_balloon) return errorword(kErrStyleFixed, w, text);
    if (Atom* after = controllerswords(w)) return showhidecontrollers(after, text, 1);
    if (lastiscards(w)) return showcards(context, w, text, vars);
    return showhidespot(context, w, text, vars, true);
}

int16_t comhide(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* w = atom + 1;
    if (w->id == atom_help || w->id == atom_balloon) return errorword(kErrExpectedEndOfLine, w, text);
    if (w->id == atom_groups) return showgroups(w, text, 0);
    if (w->id == atom_menubar) return showhidemenubar(w, text, false);
    w = skipthe(w);
    if (w->id == atom_about) {
        if (int16_t err = aboutwords(w, text)) return err;
        hideabout();
        return 0;
    }
    if (ismessage(w->id)) return showhidemessage(context, w, text, vars, false);
    if (w->id == atom_extension) return showhideextension(context, w, text, vars, false);
    if (Atom* after = controllerswords(w)) return showhidecontrollers(after, text, 0);
    return showhidespot(context, w, text, vars, false);
}

int16_t pusheffect(Handle name, int16_t speed, int16_t image) {
    RenderingState& r = mainglobals.rendering;
    if (r.effectcount >= kMaxEffects) {
        DebugDisposeHandle(name);
        return 0;
    }
    r.effects[r.effectcount++] = EffectEntry{name, speed, image, 0};
    return 0;
}

int16_t scanvisi(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    int32_t used = 0;
    Handle name{};
    int16_t err = expressiontext(context, atom, text, vars, &used, &name);
    if (err) return err;
    Atom* a = atom + used;
    // An effect's name may run over several words ("wipe left", "iris open") up to its clauses.
    while (!effectclauseword(a->id)) {
        Str255 word;
        atomtostring(a, text, word);
        const uint8_t space = ' ';
        if (DebugPtrAndHand(&space, name, 1) != noErr || DebugPtrAndHand(word + 1, name, word[0]) != noErr) {
            DebugDisposeHandle(name);
            return kErrNoMemory;
        }
        a++;
    }
    int16_t speed = 0, image = 1;
    if (a->id == atom_very) {
        if (a[1].id == atom_fast)
            speed = 0;
        else if (a[1].id == atom_slow)
            speed = 6;
        else
            err = errorword(kErrBadParameter, a + 1, text);
        a += 2;
    } else if (a->id == atom_fast) {
        speed = 2, a++;
    } else if (a->id == atom_slow) {
        speed = 4, a++;
    } else if (a->id == atom_for || a->id == atom_wait) {
        int32_t n = 0, count = 0;
        err = expressionlong(context, a + 1, text, vars, &count, &n);
        speed = int16_t(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX));
        a += 1 + count;
        if (a->id == atom_ticks) a++;
    }
    if (!err && a->id == atom_to) {
        image = effectimage(a[1].id);
        if (image < 0) err = errorword(kErrBadParameter, a + 1, text);
        a += 2;
    }
    if (!err && a->id != atom_endofline) err = errorword(kErrBadParameter, a, text);
    if (err) {
        DebugDisposeHandle(name);
        return err;
    }
    return pusheffect(name, speed, image);
}

int16_t comvisi(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_effect) a++;
    return scanvisi(context, a, text, vars);
}

void hideabout() {
    HideAboutBoxes();
}

int16_t comdisplay(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
    if (int16_t err = aboutwords(skipthe(atom + 1), text)) return err;
    AboutBox box;
    box.name = infotext("CFBundleName", kAboutName);
    box.version = "Version " + infotext("CFBundleShortVersionString", kShortVersion);
    // A standalone names its own copyright; the runtime itself shows only the credits.
    const Handle settings = mainglobals.recordstore.settings;
    const bool standalone =
        HandleIsLive(settings) && GetHandleSize(settings) >= 2 && peek16(HandlePtr(settings), 0);
    if (standalone) box.copyright = infotext("NSHumanReadableCopyright", "");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char credits[160];
    std::snprintf(credits, sizeof credits, kAboutCredits, local.tm_year + 1900, local.tm_year + 1900);
    box.credits = credits;
    ShowAboutBox(box);
    return 0;
}
