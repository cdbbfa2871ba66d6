// The item info dialog on the terminal (see menuMP_dialog.h).
#include "editor/browsers/menuMP_dialog.h"

#include "editor/browsers/fourMP_uprop.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/core/utilMP_text.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/titleMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/dialogmenus/scriptdrawRT.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pellamy {
namespace {

constexpr int16_t kBeepLength = 5;

// Byte 0 of a Pascal string is its length and the text starts at byte 1.
std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
void settext(StringPtr s, const std::string& t) {
    // The length byte can count no further than 255, so longer text loses its tail.
    const size_t n = std::min<size_t>(t.size(), 255);
    s[0] = uint8_t(n);
    std::memcpy(s + 1, t.data(), n);
}

// ---- the drawn dialog ----
// The dialog's size, its text fields (name, key) and buttons, and the check boxes: two columns of
// rows, the first column items 5 to 10, the second 11 to 15.
constexpr int16_t kWidth = 420, kHeight = 276;
// Rect members run top, left, bottom, right: the name box is 18 high and 330 wide.
constexpr Rect kNameBox{40, 70, 58, 400}, kKeyBox{64, 70, 82, 100};
constexpr int16_t kCheckTop = 96, kCheckRow = 22, kCheckSize = 12, kCheckLefts[2] = {20, 220};
// The order fixes the item numbers: button b is item b + 1, both in clickdrawn and in the result.
// The titles below follow the same order.
constexpr Rect kButtons[4] = {
    {236, 320, 260, 400}, {236, 230, 260, 310}, {236, 140, 260, 220}, {236, 20, 260, 120}};
constexpr const char* kButtonTitles[4] = {"OK", "Cancel", "Script", "Properties\xC9"};
constexpr uint16_t kDimGrey = 0x9000;

// The state that the draw, click and key callbacks share through their context pointer. Edits go
// straight into d, which belongs to the caller, so they are in place whichever button ends the
// dialog.
struct Drawn {
    ItemDialogState* d;
    Handle props;
    int32_t itemid;
    std::string header;
    int16_t focus = kItemName;  // the text field typed into
    bool selectall = true;      // the focused field's text is selected
    int16_t item = 0;           // the item that ended the dialog
};

// Item 13 is the ninth box: k is 8, so column 1 and row 2, with its top at 96 + 44 = 140 and its
// left at 220.
Rect checkbox(int16_t item) {
    const int16_t k = int16_t(item - kItemFirstCheck);
    const int16_t column = k < 6 ? 0 : 1, row = k < 6 ? k : int16_t(k - 6);
    const int16_t top = int16_t(kCheckTop + kCheckRow * row), left = kCheckLefts[column];
    return Rect{top, left, int16_t(top + kCheckSize), int16_t(left + kCheckSize)};
}
// The right and bottom edges are outside: a click at h 400 misses the OK button, which ends there.
bool inrect(const Rect& r, int16_t h, int16_t v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}
void drawtext(int16_t h, int16_t v, const std::string& t) {
    Str255 s;
    settext(s, t);
    MoveTo(h, v);
    DrawString(s);
}
void drawfield(const Rect& box, ConstStr255Param value, bool focused, bool selected) {
    EraseRect(&box);
    FrameRect(&box);
    // Puts the text on the line of its label: 58 - 5 is the 53 of "Name:", 82 - 5 the 77 of
    // "Key:".
    const int16_t base = int16_t(box.bottom - 5);
    MoveTo(int16_t(box.left + 4), base);
    DrawString(value);
    if (!focused) return;
    // An empty field has nothing to highlight, so it shows the caret even while selected.
    if (selected && value[0]) {
        const Rect sel{int16_t(box.top + 2), int16_t(box.left + 3), int16_t(box.bottom - 2),
                       int16_t(box.left + 5 + StringWidth(value))};
        // Comes after the text is drawn, so the letters are inverted with their background.
        InvertRect(&sel);
    } else {
        const int16_t x = int16_t(box.left + 4 + StringWidth(value));
        MoveTo(x, int16_t(box.top + 3));
        DrawLineTo(x, int16_t(box.bottom - 3));
    }
}
// Redraws the whole dialog from the state at each call and keeps nothing between calls, so the
// callbacks only need to change the state.
void drawdialog(void* c) {
    const Drawn& w = *static_cast<const Drawn*>(c);
    const Rect all{0, 0, kHeight, kWidth};
    EraseRect(&all);
    TextFont(GetAppFont());
    TextSize(12);
    TextFace(1);
    drawtext(20, 24, w.header);
    TextFace(0);
    drawtext(20, 53, "Name:");
    drawtext(20, 77, "Key:");
    drawfield(kNameBox, w.d->name, w.focus == kItemName, w.selectall);
    Str255 hint;
    itemnamehint(w.d, hint);
    // Has to follow drawfield, which erases the box.
    if (hint[0]) {
        // The name the list shows, dimmed: it is not the field's text and is not stored.
        const RGBColor grey{kDimGrey, kDimGrey, kDimGrey}, black{0, 0, 0};
        RGBForeColor(&grey);
        MoveTo(int16_t(kNameBox.left + 6), int16_t(kNameBox.bottom - 5));
        DrawString(hint);
        // Back to black, or everything drawn after the hint would be grey too.
        RGBForeColor(&black);
    }
    drawfield(kKeyBox, w.d->key, w.focus == kItemKey, w.selectall);
    for (int16_t item = kItemFirstCheck; item <= kItemLastCheck; item++) {
        const Rect box = checkbox(item);
        const RGBColor grey{kDimGrey, kDimGrey, kDimGrey}, black{0, 0, 0};
        // The colour covers the box, its cross and its title, and is reset at the end of each
        // turn.
        RGBForeColor(w.d->enabled[item] ? &black : &grey);
        FrameRect(&box);
        if (w.d->checked[item]) {
            MoveTo(int16_t(box.left + 2), int16_t(box.top + 2));
            DrawLineTo(int16_t(box.right - 3), int16_t(box.bottom - 3));
            MoveTo(int16_t(box.right - 3), int16_t(box.top + 2));
            DrawLineTo(int16_t(box.left + 2), int16_t(box.bottom - 3));
        }
        drawtext(int16_t(box.right + 6), int16_t(box.bottom - 1), kItemCheckNames[item - kItemFirstCheck]);
        RGBForeColor(&black);
    }
    for (int16_t b = 0; b < 4; b++) {
        const Rect r = kButtons[b];
        FrameRoundRect(&r, 10, 10);
        if (b == 0) {
            // The default button gets a second, thicker frame 3 pixels outside the first; the pen
            // then returns to one pixel for the remaining buttons.
            const Rect outer{int16_t(r.top - 3), int16_t(r.left - 3), int16_t(r.bottom + 3),
                             int16_t(r.right + 3)};
            PenSize(2, 2);
            FrameRoundRect(&outer, 14, 14);
            PenSize(1, 1);
        }
        Str255 t;
        settext(t, kButtonTitles[b]);
        // Centres the title: on the OK button, from 320 to 400, a title 20 wide starts at 350.
        MoveTo(int16_t((r.left + r.right - StringWidth(t)) / 2), int16_t(r.bottom - 8));
        DrawString(t);
    }
}
// Returns true only when a button ends the dialog, with its number in w.item. Buttons are tried
// first, then check boxes, then the text fields.
bool clickdrawn(void* c, int16_t h, int16_t v, bool) {
    Drawn& w = *static_cast<Drawn*>(c);
    for (int16_t b = 0; b < 4; b++)
        if (inrect(kButtons[b], h, v)) {
            // Properties opens its editor and leaves the dialog running, so w.item stays 0.
            if (b + 1 == kItemProperties) {
                itemdialogprops(w.d, w.props, w.itemid);
                return false;
            }
            w.item = int16_t(b + 1);
            return true;
        }
    for (int16_t item = kItemFirstCheck; item <= kItemLastCheck; item++) {
        const Rect box = checkbox(item);
        // The title counts as part of the box: the line is 150 wide, so item 5 answers from 20 to
        // 169.
        const Rect line{box.top, box.left, box.bottom, int16_t(box.left + 150)};
        if (inrect(line, h, v)) {
            // A click on a dimmed box is taken but changes nothing.
            if (w.d->enabled[item]) itemdialoghit(w.d, item);
            // Checking the separator box selects the whole name, so the next character typed
            // replaces it.
            if (item == kItemSeparatorCheck && w.d->checked[item]) w.focus = kItemName, w.selectall = true;
            return false;
        }
    }
    // A click on the name keeps its text and puts the caret at the end; a click on the key selects
    // it, so that typing replaces it.
    if (inrect(kNameBox, h, v)) w.focus = kItemName, w.selectall = false;
    if (inrect(kKeyBox, h, v)) w.focus = kItemKey, w.selectall = true;
    return false;
}
// The order of the tests matters: Command-period must be seen before other Command keys are
// dropped, and Return, Escape and Tab before the filter on control characters.
bool keydrawn(void* c, uint8_t ch, bool command) {
    Drawn& w = *static_cast<Drawn*>(c);
    if (ch == kReturnCharacter || ch == kEnterCharacter) {
        w.item = kItemOK;
        return true;
    }
    if (ch == kEscapeChar || (command && ch == '.')) {
        w.item = kItemCancel;
        return true;
    }
    if (ch == kTabCharacter) {
        w.focus = w.focus == kItemName ? kItemKey : kItemName;
        w.selectall = true;
        return false;
    }
    // Keeps Command shortcuts from being typed into a field.
    if (command) return false;
    StringPtr field = w.focus == kItemName ? w.d->name : w.d->key;
    // Deletes the whole text when it is selected, otherwise the last byte by shortening the
    // length. An empty field is left alone, as its unsigned length would wrap to 255.
    if (ch == kBackspaceCharacter) {
        if (w.selectall)
            field[0] = 0;
        else if (field[0])
            field[0]--;
        w.selectall = false;
        return false;
    }
    if (ch < 32) return false;
    // Asked before the selected text is cleared, so a refused character leaves the old key in
    // place.
    if (w.focus == kItemKey && !itemkeyaccepted(w.d, ch, w.selectall)) {
        PYBeep(kBeepLength);
        return false;
    }
    if (w.selectall) field[0] = 0;
    w.selectall = false;
    // The length is raised first and then used as the index: a text of 3 gets its new character at
    // byte 4. At 255 further typing is dropped, since the length byte would wrap to 0.
    if (field[0] < 255) field[++field[0]] = ch;
    return false;
}

}  // namespace

void itemnamehint(const ItemDialogState* d, StringPtr hint) {
    hint[0] = 0;
    if (!d->name[0]) editorstring(kEditorMessages, kNoNameText, hint);
}

// Built from the state alone, so printing it again after a command shows the effect, including
// boxes that became dimmed.
std::string itemdialogline(const ItemDialogState* d, ConstStr255Param menuname, int32_t number,
                           int32_t itemid) {
    Str255 hint;
    itemnamehint(d, hint);
    std::string line = "Item " + std::to_string(number) + " (id " + std::to_string(itemid) + ") of \"" +
                       text(menuname) + "\": name \"" + text(d->name) + "\"";
    if (hint[0]) line += " (shown as \"" + text(hint) + "\")";
    line += ", key \"" + text(d->key) + "\"";
    for (int16_t item = kItemFirstCheck; item <= kItemLastCheck; item++) {
        line += d->checked[item] ? " [x] " : " [ ] ";
        line += kItemCheckNames[item - kItemFirstCheck];
        if (!d->enabled[item]) line += " (dimmed)";
    }
    return line;
}

int16_t itemdialogcommand(ItemDialogState* d, const std::string& line) {
    if (line.empty() || line == "ok") return kItemOK;
    if (line == "cancel") return kItemCancel;
    if (line == "script") return kItemScript;
    // A bare "name" clears the field, while a word such as "names" fails both tests and falls
    // through as unknown.
    if (line.rfind("name ", 0) == 0 || line == "name") {
        settext(d->name, line.size() > 5 ? line.substr(5) : std::string());
        return 0;
    }
    // The fourth character must be a space, so "keyboard" is no key command. Of "key AB" only the
    // A is used, and "key" alone clears the field.
    if (line.rfind("key", 0) == 0 && (line.size() == 3 || line[3] == ' ')) {
        // The field holds one character: typing over it replaces it.
        const std::string typed = line.size() > 4 ? line.substr(4, 1) : std::string();
        if (!typed.empty() && !itemkeyaccepted(d, uint8_t(typed[0]), true)) {
            PYBeep(kBeepLength);
            return 0;
        }
        settext(d->key, typed);
        return 0;
    }
    const auto* found = std::find_if(std::begin(kItemCheckNames), std::end(kItemCheckNames),
                                     [&](const char* name) { return line == name; });
    if (found != std::end(kItemCheckNames)) {
        // The position in the name table gives the item number: "bold" is at index 3, hence item
        // 8.
        const int16_t item = int16_t(kItemFirstCheck + (found - std::begin(kItemCheckNames)));
        if (!d->enabled[item]) PYBeep(kBeepLength);
        itemdialoghit(d, item);
    }
    return 0;
}

void itemdialogprops(const ItemDialogState* d, Handle props, int32_t itemid) {
    if (!props) return;
    Handle name{};
    // The handle is made for this call only and disposed of after the editor returns, so the
    // target must not be used beyond it.
    pellamy::stringtonewh(d->name, &name);
    EditorTarget target;
    target.kind = kObjectMenuItem;
    target.thirdid = itemid;
    target.name = name;
    editorglobals.hooks.editors.dlogprop(props, &target);
    if (name) DisposeHandle(name);
}

// Tries the drawn dialog first and falls back to the terminal when RunDrawnDialog returns false.
// Both change the same state d, and the caller learns from the result which button ended it.
int16_t runitemdialog(ItemDialogState* d, Handle props, ConstStr255Param menuname, int32_t number,
                      int32_t itemid) {
    // Lives on the stack; the dialog reaches it through w.context while RunDrawnDialog runs.
    Drawn drawn{d, props, itemid,
                "Item " + std::to_string(number) + " (id " + std::to_string(itemid) + ") of \"" +
                    text(menuname) + "\""};
    DrawnDialog w;
    w.title = "Item Info";
    w.width = kWidth, w.height = kHeight;
    w.context = &drawn;
    w.draw = [](void* c, uint32_t* pixels) { drawtopixels(kWidth, kHeight, drawdialog, c, pixels); };
    w.click = clickdrawn;
    w.key = keydrawn;
    if (RunDrawnDialog(w)) return drawn.item;
    for (;;) {
        // Printed before each read, so the user sees the settings as the last line left them.
        SayOnDialogTerminal(itemdialogline(d, menuname, number, itemid));
        std::string line;
        if (!ReadDialogTerminal(&line)) return kItemCancel;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // Handled here because itemdialogcommand gets neither the property list nor the item's id.
        if (line == "properties") {
            itemdialogprops(d, props, itemid);
            continue;
        }
        // A result of 0 means the line was a change or unknown, and the loop goes on.
        if (const int16_t hit = itemdialogcommand(d, line)) return hit;
    }
}

}  // namespace pellamy
