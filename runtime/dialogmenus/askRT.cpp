// The ask command (see askRT.h).
#include "runtime/dialogmenus/askRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/files/Files.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/commands/generalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/iconpickRT.h"
#include "runtime/dialogmenus/instrumentRT.h"
#include "runtime/dialogmenus/listcolumnsRT.h"
#include "runtime/dialogmenus/panelsRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t kDefaultButtonItem = 1;  // list 1005: the one button's title when none is named
constexpr int16_t kSelectOnlyOne = 0x80;   // the list's selection flag: one line only (and double-click)

// Every parsing loop here stops at either end atom and never steps past it, which is also what
// makes a look at a[1] from a clause word stay inside the line's atoms.
bool isend(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

// Empties `it`, for a dialog that was cancelled; the store's own error, if there is one, becomes
// the command's.
int16_t empties(Handle vars) {
    Str255 empty = {0};
    return stringtoit(empty, vars);
}

// Goes through a temporary handle rather than a short string, so an answer longer than 255 bytes,
// such as several chosen list lines, reaches `it` whole. Empty text still stores, as a handle of
// size 0. The temporary handle is released whether or not the store worked.
int16_t texttoit(const std::string& text, Handle vars) {
    Handle h = NewHandle(Size(text.size()));
    if (!HandleIsLive(h)) return kErrNoMemory;
    if (!text.empty()) std::memcpy(HandlePtr(h), text.data(), text.size());
    const int16_t err = handtoit(h, vars);
    DisposeHandle(h);
    return err;
}

// ---- the list form ----

// The words that start a clause of the list form.
bool listclause(int32_t id) {
    // readstyles stops at these words because its style words are taken raw from the script;
    // without the stop it would swallow the next clause. The modifier key words are listed too,
    // though asklist accepts them only after the titles of "with".
    switch (id) {
    case atom_title:
    case atom_prompt:
    case atom_at:
    case atom_using:
    case atom_style:
    case atom_hilitedlines:
    case atom_return:
    case atom_with:
    case atom_optionkey:
    case atom_cmdkey:
    case atom_controlkey:
    case atom_shiftkey:
        return true;
    default:
        return false;
    }
}

// The style words after "using" up to the next clause, as getliststyles reads them.
int16_t readstyles(Atom** at, const uint8_t* script, int16_t* flags) {
    // Collects the source text of the atoms themselves, without evaluating them, joined by single
    // spaces with commas dropped: three atoms `a`, `,` and `b` give "a b". *at is moved to the
    // clause word or end that stopped the scan, even when a later step fails.
    Atom* a = *at;
    std::string words;
    while (!isend(a) && !listclause(a->id)) {
        if (a->id != atom_comma) {
            if (!words.empty()) words += ' ';
            words.append(reinterpret_cast<const char*>(script + a->offset), size_t(a->length));
        }
        a++;
    }
    *at = a;
    Handle text = NewHandle(Size(words.size()));
    if (!HandleIsLive(text)) return kErrNoMemory;
    if (!words.empty()) std::memcpy(HandlePtr(text), words.data(), words.size());
    int16_t styles = 0;
    const int16_t err = getliststyles(text, &styles);
    DisposeHandle(text);
    // The styles replace the caller's flags instead of adding to them, so a "using" clause that
    // does not ask for a single line turns off the one-line default. On an error the flags stay as
    // they were.
    if (!err) *flags = int16_t(styles & 0xFF);
    return err;
}

// Reads the lines and the clauses, which may come in any order, runs the dialog and puts the
// chosen lines' numbers or texts in `it` and the button's title in the result. `atom` is the word
// "list" itself, which is skipped here. The clause loop ends at the first error, and nothing is
// shown then.
int16_t asklist(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom + 1;
    fred listvalue{};
    int32_t used = 0;
    if (int16_t err = expression(context, a, script, vars, &used, &listvalue)) {
        disposfred(&listvalue);
        return err;
    }
    a += used;
    std::string all;
    int16_t err = fredtobytes(&listvalue, &all);
    if (err) return err;
    while (!all.empty() && all.back() == '\r') all.pop_back();  // trailing returns are no empty lines
    std::vector<std::string> lines;
    // Splits at returns and keeps empty lines in the middle, since they count in the line numbers:
    // "a\r\rb" gives "a", "" and "b". An empty text gives no lines at all, not one empty line.
    for (size_t i = 0; !all.empty() && i <= all.size();) {
        const size_t cr = all.find('\r', i);
        lines.push_back(all.substr(i, cr == std::string::npos ? std::string::npos : cr - i));
        if (cr == std::string::npos) break;
        i = cr + 1;
    }
    Str255 title = {0}, prompt = {0}, buttons[3] = {{0}, {0}, {0}}, modifiers[4] = {{0}, {0}, {0}, {0}};
    // One line only is the default; a "using" clause overwrites it.
    int16_t count = 0, flags = kSelectOnlyOne;
    bool returntext = false;
    int32_t h = kDialogNoPlace, v = kDialogNoPlace;
    std::vector<int32_t> hilited;
    Handle columnlayout = nilhandle;
    while (!err && !isend(a)) {
        switch (a->id) {
        case atom_title:
        case atom_prompt:
            // A repeated title or prompt clause overwrites the earlier one. The clause word is 1
            // atom and the expression `used` atoms, hence the step of 1 + used.
            err =
                evalstring(context, a + 1, script, vars, false, &used, a->id == atom_title ? title : prompt);
            a += 1 + used;
            break;
        case atom_at: {
            int32_t n = 0;
            err = getloc(context, a + 1, script, vars, &n, &h, &v);
            a += 1 + n;
            break;
        }
        case atom_using:
            a++;
            err = readstyles(&a, script, &flags);
            break;
        case atom_style: {
            // The column layout, its whole text.
            fred layout{};
            err = expression(context, a + 1, script, vars, &used, &layout);
            a += 1 + used;
            // A second style clause replaces the first, so the earlier layout's handle is released
            // before the new one is made.
            if (validhandle(columnlayout)) DisposeHandle(columnlayout);
            columnlayout = nilhandle;
            if (!err) err = fredtonewh(&layout, &columnlayout);
            disposfred(&layout);
            break;
        }
        case atom_hilitedlines:
            a++;
            // Reads one expression for each comma, so "2,5" adds 2 and then 5. The first atom
            // after a number that is not a comma is left for the clause loop.
            while (!err) {
                fred n{};
                err = expression(context, a, script, vars, &used, &n);
                int32_t line = 0;
                if (!err) err = fredtolong(&n, &line);
                disposfred(&n);
                a += used;
                if (!err) hilited.push_back(line);
                if (a->id != atom_comma) break;
                a++;
            }
            break;
        case atom_return:
            if (a[1].id != atom_lines && a[1].id != atom_text) {
                err = errorword(kErrExpectedLinesOrText, a + 1, script);
                break;
            }
            // Decides whether `it` receives the texts of the chosen lines or their numbers; the
            // last such clause counts.
            returntext = a[1].id == atom_text;
            a += 2;
            break;
        case atom_with: {
            a++;
            int16_t k = 0;
            while (!err && k < 3) {
                // Reads one operand only, not a whole expression, because "or" separates the
                // titles here and would otherwise be taken as the operator.
                err = evalstring(context, a, script, vars, true, &used, buttons[k]);
                a += used;
                k++;
                if (a->id != atom_or && a->id != atom_comma) break;
                // After the third title the separator is not passed over. The clause loop then
                // meets "or" or a comma, which starts no clause, and reports a bad parameter, so a
                // fourth title is an error rather than being dropped.
                if (k < 3) a++;
            }
            count = int16_t(count + k);
            // The modifier keys' titles for the default button.
            static constexpr int32_t kModifiers[] = {atom_optionkey, atom_cmdkey, atom_controlkey,
                                                     atom_shiftkey};
            // Starts over after each match, so the modifier titles may come in any order and a
            // repeated one overwrites the earlier. The loop ends on a pass that finds none. The
            // index in kModifiers is the index in `modifiers`.
            for (bool more = true; !err && more;) {
                more = false;
                for (int16_t m = 0; m < 4; m++)
                    if (a->id == kModifiers[m]) {
                        err = evalstring(context, a + 1, script, vars, true, &used, modifiers[m]);
                        a += 1 + used;
                        more = true;
                        break;
                    }
            }
            break;
        }
        default:
            err = errorword(kErrBadParameter, a, script);
            break;
        }
    }
    // A column layout lays the lines out in its columns; one that cannot be read shows nothing.
    ColumnListDialog columns;
    if (!err && validhandle(columnlayout)) err = opencolumnlist(columnlayout, lines, &columns);
    if (validhandle(columnlayout)) DisposeHandle(columnlayout);
    // The no-cancel flag is shared by the dialogs, so it is cleared on this way out too; left set,
    // it would take the cancel button from the next dialog.
    if (err) {
        mainglobals.dialogmenus.nocancel = 0;
        return err;
    }
    if (count == 0) {
        pstrcpy(buttons[0], upstrsrc(kDefaultButtonItem));
        count = 1;
    }
    count = std::min<int16_t>(count, 3);
    ListDialog d;
    d.prompt = toplatform(prompt);
    d.title = toplatform(title);
    for (size_t i = 0; i < lines.size(); i++) {
        // With a column layout the dialog gets the row's text as laid out, while `lines` keeps the
        // original text, which is what "return text" answers.
        const std::string shown = columns.list ? columnrowtext(&columns, int32_t(i)) : lines[i];
        d.lines.push_back(toplatform(reinterpret_cast<const uint8_t*>(shown.data()), shown.size()));
    }
    if (columns.list) {
        // The painter holds a reference to `columns`, so `columns` must stay open until
        // RunListDialog returns; closecolumnlist comes only after it.
        d.paintrow = [&columns](int32_t row, bool selected, std::vector<uint32_t>* argb) {
            paintcolumnrow(&columns, row, selected, argb);
        };
        d.rowwidth = columns.width;
        d.rowheight = columns.height;
    }
    d.selected = hilited;
    d.onlyone = (flags & kSelectOnlyOne) != 0;
    d.doubleclickok = d.onlyone;
    d.count = count;
    for (int16_t i = 0; i < count; i++) d.buttons[i] = toplatform(buttons[i]);
    for (int16_t m = 0; m < 4; m++) d.modifiertitles[m] = toplatform(modifiers[m]);
    d.cancel = mainglobals.dialogmenus.nocancel == 0;
    d.h = h, d.v = v;
    std::vector<int32_t> chosen;
    // The dialog writes the modifier in force through this pointer. It is zeroed first so that a
    // value from an earlier list cannot choose a title; 1 to 4 stand for the entries of
    // `modifiers` in order.
    int16_t& modifier = dialogmenusown().currentmodifier;
    modifier = 0;
    d.modifier = &modifier;
    const int16_t item = RunListDialog(d, &chosen);
    closecolumnlist(&columns);
    mainglobals.dialogmenus.nocancel = 0;
    // An item of 0 or less is no button, so the command fails and leaves `it` and the result
    // alone.
    if (item <= 0) return kErrNoExpression;
    std::string out;
    for (size_t i = 0; i < chosen.size(); i++) {
        if (i) out += returntext ? '\r' : ',';
        out += returntext ? lines[size_t(chosen[i] - 1)] : std::to_string(chosen[i]);
    }
    if ((err = texttoit(out, vars)) != 0) return err;
    // The list dialog has its own number for the third button; titleofitem knows it as the "other"
    // item, so it is translated before the title is looked up.
    const int16_t shown = item == kDialogItemListThird ? kDialogItemOther : item;
    // The default button pressed while a modifier key changed its title answers that title.
    if (shown == kDialogItemDefault && modifier >= 1 && modifier <= 4 && modifiers[modifier - 1][0])
        setresult(modifiers[modifier - 1]);
    else
        setresult(titleofitem(shown, buttons, count));
    return 0;
}

// ---- the typed answer, the password and the file to save ----

enum class AskForm { plain, password, file };

}  // namespace

namespace {

// The typed-answer dialog (dialog 130 fitted to its prompt and default) centred on (h, v): the item
// pressed, and for OK the typed text cut to 255 bytes. Clears the no-cancel flag.
int16_t typedanswer(ConstStr255Param prompt, ConstStr255Param title, ConstStr255Param answer, bool password,
                    int32_t h, int32_t v, std::string* text) {
    AskLayout l = asklayout();
    // A password's default is neither measured nor shown: the layout gets null with length 0, and
    // the dialog an empty answer.
    adjustask(&l, prompt + 1, prompt[0], password ? nullptr : answer + 1, password ? 0 : answer[0]);
    AskDialog d;
    d.prompt = toplatform(prompt);
    d.title = toplatform(title);
    d.answer = password ? std::string() : toplatform(answer);
    d.password = password;
    // The flag must be read before the dialog runs, as it is cleared right after it for the next
    // dialog.
    d.cancel = mainglobals.dialogmenus.nocancel == 0;
    d.h = h, d.v = v;
    d.width = l.width, d.height = l.height;
    // Pairs the layout's items with the dialog's boxes: items 2 and 3 are the prompt and the
    // answer field, items 0 and 1 the two buttons. Each box is copied as left, top, right, bottom.
    const ItemBox* boxes[4] = {&l.items[2], &l.items[3], &l.items[0], &l.items[1]};
    int16_t* targets[4] = {d.promptbox, d.answerbox, d.buttonbox[0], d.buttonbox[1]};
    for (int i = 0; i < 4; i++) {
        targets[i][0] = boxes[i]->left, targets[i][1] = boxes[i]->top;
        targets[i][2] = boxes[i]->right, targets[i][3] = boxes[i]->bottom;
    }
    std::string typed;
    const int16_t item = RunAskDialog(d, &typed);
    mainglobals.dialogmenus.nocancel = 0;
    // Only the default item hands text back; for any other item *text is left untouched. The cut
    // comes after the conversion from the platform's text, so the 255 counts bytes of the
    // converted text and callers can store it as a short string.
    if (item == kDialogItemDefault) {
        *text = fromplatform(typed);
        if (text->size() > 255) text->resize(255);
    }
    return item;
}

}  // namespace

// `answer` is both the default shown and the place for the typed text, so it must have room for
// 256 bytes. It changes only when the default item was pressed.
int16_t runask(ConstStr255Param prompt, StringPtr answer, int32_t h, int32_t v) {
    const Str255 untitled = {0};
    std::string text;
    const int16_t item = typedanswer(prompt, untitled, answer, false, h, v, &text);
    if (item == kDialogItemDefault) {
        answer[0] = uint8_t(text.size());
        std::memcpy(answer + 1, text.data(), text.size());
    }
    return item;
}

namespace {
// Longer text is cut, since the length byte cannot hold more than 255.
void putp(StringPtr out, const std::string& text) {
    out[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(out + 1, text.data(), out[0]);
}
void putcancel(StringPtr result) {
    // Copies the length byte along with the characters, hence the + 1.
    std::memcpy(result, resultstr(kResultCancel), size_t(resultstr(kResultCancel)[0]) + 1);
}
}  // namespace

// Any of the pointers may be null. The file form gives 1 for a chosen file and 0 for none; the
// other forms give the item pressed. Whatever is not an acceptance empties `answer` and puts the
// cancel text in `result`.
int16_t xask(int16_t form, ConstStr255Param prompt, StringPtr answer, int32_t h, int32_t v, StringPtr result,
             int16_t password, int16_t* vrefnum, int32_t* dirid) {
    dialogmenusown().extensionhidden = kExtensionAsIs;
    const Str255 none = {0};
    if (!prompt) prompt = none;
    if (form == kAskFileForm) {
        mainglobals.dialogmenus.nocancel = 0;
        Chooser c;
        c.kind = ChooserKind::save;
        c.prompt = toplatform(prompt);
        c.defaultname = answer ? toplatform(answer) : std::string();
        std::string path;
        // Splits the path at its last slash: "/tmp/a" has it at 4, giving folder "/tmp" and name
        // "a". For "/a" it is at 0, where the part before it would be empty, so the folder is
        // given as "/". A cancelled chooser is folded into npos, and a folder that cannot be
        // resolved counts as cancelled too.
        const size_t slash = RunChooser(c, &path) == 0 ? path.rfind('/') : std::string::npos;
        int16_t vol = 0;
        int32_t folder = 0;
        if (slash == std::string::npos ||
            FSFolderForPath(slash == 0 ? "/" : path.substr(0, slash).c_str(), &vol, &folder) != noErr) {
            if (answer) answer[0] = 0;
            if (result) putcancel(result);
            return 0;
        }
        if (result) putp(result, fromplatform(path.substr(slash + 1)));
        if (vrefnum) *vrefnum = vol;
        if (dirid) *dirid = folder;
        return 1;
    }
    const Str255 untitled = {0};
    std::string text;
    const int16_t item = typedanswer(prompt, untitled, answer ? answer : none, password != 0, h, v, &text);
    if (item != kDialogItemDefault) {
        if (answer) answer[0] = 0;
        if (result) putcancel(result);
        return item;
    }
    // A password is never handed back as typed, only as its key in decimal. The key is printed as
    // a signed number, so 0xFFFFFFFF becomes "-1"; comask writes it the same way, and the two must
    // agree for the answers to compare equal.
    if (password) {
        Str255 s;
        putp(s, text);
        uint32_t key = 0;
        getkey(s, &key);
        text = std::to_string(int32_t(key));
    }
    if (answer) putp(answer, text);
    return item;
}

// Hands the list, instrument and icon forms to their own readers, then reads one shared grammar
// for the plain, password and file forms: the prompt, then options in any order, each checked
// against the form. Nothing is shown until the whole line has been read without an error.
int16_t comask(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    // Drops an extension choice left by an earlier command, since the value is shared and outlives
    // it.
    dialogmenusown().extensionhidden = kExtensionAsIs;
    Atom* a = atom + 1;
    if (a->id == atom_list) return asklist(context, a, script, vars);
    if (a->id == atom_instrument) return askinstrument(context, a + 1, script, vars);
    if (a->id == atom_icon) return askicon(context, a + 1, script, vars);
    AskForm form = AskForm::plain;
    bool returntext = false;
    if (a->id == atom_password) {
        form = AskForm::password, a++;
        // "return text" may stand before the prompt or among the options after it. It has to be
        // taken here, or the prompt's expression would start at "return".
        if (a->id == atom_return && a[1].id == atom_text) returntext = true, a += 2;
    } else if (a->id == atom_file) {
        form = AskForm::file, a++;
    }
    Str255 prompt = {0}, answer = {0}, title = {0};
    int32_t used = 0, h = kDialogNoPlace, v = kDialogNoPlace;
    bool titled = false, defaulted = false, placed = false;
    int16_t err = evalstring(context, a, script, vars, false, &used, prompt);
    if (!err) a += used;
    while (!err && !isend(a)) {
        // An option read with an error also comes back true; the error is then in `err`, and the
        // loop's condition ends the scan.
        if (dialogoption(context, &a, script, vars, &placed, &h, &v, &err)) continue;
        if (a->id == atom_title) {
            // The file form takes no title, and the other forms take one only once.
            if (form == AskForm::file || titled) {
                err = errorword(kErrBadParameter, a, script);
                break;
            }
            err = evalstring(context, a + 1, script, vars, false, &used, title);
            a += 1 + used;
            titled = true;
        } else if (a->id == atom_return && a[1].id == atom_text && form == AskForm::password) {
            returntext = true;
            a += 2;
        } else if (a->id == atom_with && !defaulted) {
            err = evalstring(context, a + 1, script, vars, false, &used, answer);
            a += 1 + used;
            defaulted = true;
        } else if ((a->id == atom_show || a->id == atom_hide) && a[1].id == atom_extension &&
                   form == AskForm::file) {
            // Accepted for the file form only; when both are given, the later one counts.
            dialogmenusown().extensionhidden = a->id == atom_show ? kExtensionShow : kExtensionHide;
            a += 2;
        } else {
            err = errorword(kErrExpectedEndOfLine, a, script);
        }
    }
    if (err) {
        mainglobals.dialogmenus.nocancel = 0;
        return err;
    }
    // Clears the previous command's result before the dialog, but only once the line has been
    // read; a line with an error leaves the result as it was.
    setresult(reinterpret_cast<const uint8_t*>(""));
    if (form == AskForm::file) {
        mainglobals.dialogmenus.nocancel = 0;
        Chooser c;
        c.kind = ChooserKind::save;
        c.prompt = toplatform(prompt);
        c.defaultname = toplatform(answer);
        c.hideextension = dialogmenusown().extensionhidden == kExtensionHide;
        std::string path;
        int16_t chosen = kDialogCancelled;
        if (panelsbound()) {
            // The bridge's save panel; its extension flag comes back 1 when the user hid the extension.
            int16_t flag = dialogmenusown().extensionhidden;
            chosen = runsavepanel(c.prompt, c.defaultname, &flag, &path);
            // The panel's flag is taken over only when a file was chosen: nonzero becomes "hide",
            // and zero becomes "as is", even where the script asked for "show".
            if (chosen == 0) dialogmenusown().extensionhidden = flag != 0 ? kExtensionHide : kExtensionAsIs;
        } else {
            chosen = RunChooser(c, &path);
        }
        if (chosen != 0) {
            setresultitem(kResultCancel);
            return empties(vars);
        }
        // Only "hide" reports a hidden extension; "show" and "as is" both report it as shown. The
        // value has to be read before it is reset below.
        setresultitem(dialogmenusown().extensionhidden == kExtensionHide ? kResultExtensionHidden
                                                                         : kResultExtensionShown);
        dialogmenusown().extensionhidden = kExtensionAsIs;
        return texttoit(languagepath(path, false), vars);
    }
    std::string text;
    // Any item other than the default counts as cancelled: "Cancel" goes in the result and `it` is
    // emptied, so a script can tell this from an empty answer that was accepted, which leaves the
    // result empty.
    if (typedanswer(prompt, title, answer, form == AskForm::password, h, v, &text) != kDialogItemDefault) {
        setresultitem(kResultCancel);
        return empties(vars);
    }
    setresult(reinterpret_cast<const uint8_t*>(""));
    // Without "return text" a password reaches `it` only as its key. The typed text is at most 255
    // bytes by now, so it fits the short string that getkey reads.
    if (form == AskForm::password && !returntext) {
        Str255 s;
        s[0] = uint8_t(text.size());
        std::memcpy(s + 1, text.data(), text.size());
        uint32_t key = 0;
        getkey(s, &key);
        text = std::to_string(int32_t(key));
    }
    return texttoit(text, vars);
}
