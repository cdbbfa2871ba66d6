// Test helpers for value cells: the bridge bound once, the number format at its per-pass default, and
// a cell under test that is either an owning cell or a kind 7 copy of a variable's own cell, so that
// each table of cases runs on both and checks what the variable sees after the copy is released.
#pragma once
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/objectrefs/varsRT.h"
#include "runtime/types/fred.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_store.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace fredkit {

// Binds the decimal bridge (once), installs the throwing fatal hook and the variables' services, and
// puts the number format at the default a pass of the main loop starts with.
inline void bridgeup() {
    ASSERT_EQ(bindbridgefortests(), 0) << bridgebindfailure();
    startupkit::valueservices();
}

inline void setformat(const char* text) {
    Handle h = mainglobals.valuecore.numberformat;
    DebugSetHandleSize(h, Size(std::strlen(text)));
    if (*text) std::memcpy(HandlePtr(h), text, std::strlen(text));
    decodeformat();
}

inline NSDecimal dec(const char* text) {
    NSDecimal d{};
    EXPECT_EQ(nsdInitWithString(text, &d), 0) << text;
    return d;
}

inline std::string plain(const NSDecimal& d) {
    char buf[300];
    NSDecimalToChars(&d, buf, sizeof buf);
    return buf;
}

inline std::string pstr(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

inline void tostr(const std::string& text, Str255 s) {
    size_t n = text.size() > 255 ? 255 : text.size();
    std::memcpy(s + 1, text.data(), n);
    s[0] = uint8_t(n);
}

using tvhandles::hand;
using tvhandles::text;

// The text a cell holds, without converting it (type 4 or 5 only).
inline std::string celltext(const fred& c) {
    if (c.type == kFredShortText) return std::string(reinterpret_cast<const char*>(c.text + 1), c.text[0]);
    if (c.type == kFredHandText) return validhandle(c.texthand) ? tvhandles::text(c.texthand) : "";
    return "<type " + std::to_string(c.type) + ">";
}

enum class Mode { owner, copy };
inline const char* modename(Mode m) {
    return m == Mode::owner ? "owner" : "copy";
}

// The cell a case works on. In copy mode `cell` is a plain 64-byte copy of a variable's own cell (kind
// 7, sharing its text handle), and `settled` releases it and answers the variable's cell, so a case sees
// what was written back. In owner mode `cell` owns its storage and `settled` answers the cell itself.
struct CellUnderTest {
    Mode mode;
    fred cell{};
    Handle var{};
    bool released = false;

    // A constant is always a copy of a read-only variable's cell.
    explicit CellUnderTest(Mode m, bool constant = false) : mode(constant ? Mode::copy : m) {
        if (mode == Mode::owner) {
            newfred(&cell, kFredOwner, kFredShortText, 0);
        } else {
            var = newvarcell(constant);
            cell = *handfred(var);
        }
    }
    ~CellUnderTest() {
        if (!released) disposfred(&cell);
        if (var) killfred(var);
    }
    fred* operator->() { return &cell; }
    fred* get() { return &cell; }

    // Gives the cell a value through the variable (copy mode: stored into the variable's own cell, then
    // the copy taken again), so that the copy shares the variable's handle as the evaluator's would.
    void settext(const std::string& text) {
        fred* target = mode == Mode::copy ? handfred(var) : &cell;
        uint16_t kind = target->kind;
        target->kind = kFredBound;  // a constant's value is set up as if it were writable
        Handle h = tvhandles::hand(text);
        EXPECT_EQ(handtofred(h, target), 0);
        DebugDisposeHandle(h);
        target->kind = kind;
        if (mode == Mode::copy) cell = *handfred(var);
    }
    void setnumber(const char* text, uint8_t type) {
        fred* target = mode == Mode::copy ? handfred(var) : &cell;
        target->number = dec(text);
        target->type = type;
        if (mode == Mode::copy) cell = *handfred(var);
    }
    void setflag(uint8_t type, bool on) {
        fred* target = mode == Mode::copy ? handfred(var) : &cell;
        target->type = type;
        target->flag = on;
        if (mode == Mode::copy) cell = *handfred(var);
    }

    // What the value's owner holds once the cell is done with: in copy mode the variable's cell after
    // the copy was released (written back); in owner mode the cell itself (not released yet).
    const fred& settled() {
        if (mode == Mode::copy) {
            if (!released) disposfred(&cell);
            released = true;
            return *handfred(var);
        }
        return cell;
    }
};

}  // namespace fredkit
