// The value cell's lifetimes.
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/types/errors.h"

#include "runtime/types/cardform.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {
bool isbound(const fred* c) {
    return c->kind == kFredBound || c->kind == kFredConstant;
}

// Clearing the field after the free lets the same reference be disposed twice: the second pass
// finds no name and does nothing.
void dropname(FormPart* part) {
    if (part->name) {
        DebugDisposeHandle(part->name);
        part->name = nilhandle;
    }
}
}  // namespace

fred* boundcell(const fred* cell) {
    return isbound(cell) ? handfred(cell->target) : nullptr;
}

// Leaves the cell's type alone, so a caller dropping a text must set the new type itself, as
// fredtofred and givehandtofred do next.
void dropfredhand(fred* cell) {
    Handle h = cell->texthand;
    if (!h) return;
    if (cell->kind != kFredView) {
        // A variable's own cell targets itself, so t equals cell there and the assignment below
        // clears the field.
        if (fred* t = boundcell(cell); t && t != cell && t->texthand == h) t->texthand = nilhandle;
        DebugDisposeHandle(h);
    }
    cell->texthand = nilhandle;
}

void newfred(fred* cell, uint16_t kind, int16_t type, int32_t length) {
    *cell = fred{};
    cell->kind = kind;
    if (kind != kFredOwner) {
        cell->type = uint8_t(type);
        return;
    }
    // A negative length counts as empty. The limit is 31 bytes: short text of 31 stays inline with
    // its length in text[0], while 32 gets a handle and becomes type 4.
    if (length < 0) length = 0;
    if (type == kFredShortText && length <= kFredInlineMax) {
        cell->text[0] = uint8_t(length);
        cell->type = kFredShortText;
    } else if (type == kFredHandText || type == kFredShortText) {
        cell->texthand = DebugNewHandle(length);
        cell->type = kFredHandText;
    } else {
        cell->type = uint8_t(type);
    }
}

void releaseheld(fred* cell) {
    switch (cell->kind) {
    case kFredOwner:
        if (cell->texthand) {
            DebugDisposeHandle(cell->texthand);
            cell->texthand = nilhandle;
        }
        break;
    case kFredBound:
    case kFredConstant: {
        // The variable's cell, looked up once: disposing a text handle below leaves the cell's own
        // handle as it is.
        fred* const t = handfred(cell->target);
        // When the variable's own cell is released, t is the cell itself: nothing is written back,
        // and its text handle and target stay in place.
        if (t && t != cell) {
            t->type = cell->type;
            if (cell->type == kFredInteger || cell->type == kFredFraction) t->number = cell->number;
            t->flag = cell->flag;
            if (cell->type == kFredShortText) std::memcpy(t->text, cell->text, sizeof t->text);
            // Equal handles mean the text is still shared and must not be freed, even if the value
            // is now a number. If they differ, the variable's old handle is freed before it takes
            // the copy's.
            if (t->texthand != cell->texthand) {
                DebugDisposeHandle(t->texthand);
                // A handle freed meanwhile through another copy is not handed on.
                t->texthand = validhandle(cell->texthand) ? cell->texthand : nilhandle;
            }
        }
        // The handle now belongs to the variable's cell (or to nobody when the variable is gone).
        if (t != cell) {
            cell->texthand = nilhandle;
            cell->target = nilhandle;
        }
        break;
    }
    default:
        // Blank, views and released cells own nothing; a view forgets the handle it showed.
        cell->texthand = nilhandle;
        break;
    }
    cell->kind = kFredReleased;
}

void forgetfred(fred* cell) {
    // The release has to come first, since it needs the kind, target and handle that the next line
    // wipes.
    disposfred(cell);
    *cell = fred{};
}

void killfred(Handle cellhandle) {
    if (fred* c = handfred(cellhandle)) {
        // The text goes first because the cell naming it lives inside cellhandle.
        if (c->texthand) {
            DebugDisposeHandle(c->texthand);
            c->texthand = nilhandle;
        }
    }
    DebugDisposeHandle(cellhandle);
}

void fredtofred(const fred* source, fred* destination) {
    if (destination->kind == kFredConstant || source == destination) return;
    // Only a bound copy gives up its handle here. An owning cell that turns from text to number
    // keeps it attached, and a later text reuses it.
    if (destination->type == kFredHandText && source->type != kFredHandText &&
        destination->kind == kFredBound)
        dropfredhand(destination);
    destination->type = source->type;
    switch (source->type) {
    case kFredInteger:
    case kFredFraction:
        destination->number = source->number;
        break;
    case kFredBool:
    case kFredUpDown:
        destination->flag = source->flag;
        break;
    case kFredHandText:
        // With one handle on both sides, emptying the destination below would erase the source's
        // text before it could be appended.
        if (destination->texthand == source->texthand && validhandle(source->texthand)) return;
        if (validhandle(destination->texthand))
            DebugSetHandleSize(destination->texthand, 0);
        else
            destination->texthand = DebugNewHandle(0);
        if (validhandle(source->texthand)) DebugHandAndHand(source->texthand, destination->texthand);
        break;
    case kFredShortText:
        std::memcpy(destination->text, source->text, sizeof destination->text);
        break;
    default:
        break;
    }
}

int16_t givehandtofred(Handle h, fred* cell) {
    if (cell->kind == kFredConstant) return kErrReadOnly;
    // Without this return, dropfredhand would free the very handle about to be read. The type is
    // not touched either.
    if (cell->texthand == h && h) return 0;
    dropfredhand(cell);
    // A handle that is not valid counts as zero bytes, so the cell ends up as empty inline text.
    Size n = validhandle(h) ? GetHandleSize(h) : 0;
    if (n > kFredInlineMax) {
        cell->type = kFredHandText;
        cell->texthand = h;
    } else {
        // The bytes are copied before the handle is freed: 31 bytes fill text[1] to text[31],
        // behind the length in text[0].
        if (n) std::memcpy(cell->text + 1, HandlePtr(h), size_t(n));
        cell->text[0] = uint8_t(n);
        cell->type = kFredShortText;
        DebugDisposeHandle(h);
    }
    return 0;
}

void disposeform(CardForm* form) {
    dropname(&form->card);
    dropname(&form->back);
    dropname(&form->wind);
    dropname(&form->proj);
}

void disposetray(MenuTray* tray) {
    dropname(&tray->menu);
    dropname(&tray->proj);
}
