// The runtime's dialogs: the choice of backend and the dialogs on the terminal (see Dialogs.h).
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/LayerState.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Terminal = PlatToolboxState::Terminal;

// The streams are looked up again on each call, so a change made by SetDialogTerminal takes effect
// from the next read or write. A null stream stands for the default.
FILE* termin() {
    return plattoolbox.terminal.in ? plattoolbox.terminal.in : stdin;
}
// The default is stderr, which keeps the dialogs' text out of what the program writes to its
// standard output.
FILE* termout() {
    return plattoolbox.terminal.out ? plattoolbox.terminal.out : stderr;
}

// Writes by length, then flushes, so that a prompt is visible before readline blocks waiting for
// the answer.
void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), termout());
    std::fputc('\n', termout());
    std::fflush(termout());
}

// The next line of the terminal's input without its line end: false at the end of input. With
// `hidden` and a terminal for input, what is typed is not echoed.
bool readline(std::string* line, bool hidden = false) {
    FILE* in = termin();
    termios saved{};
    const int fd = fileno(in);
    // Echo is switched only when tcgetattr has filled `saved`, since those settings are what gets
    // put back afterwards. Input from a file or pipe is read the same way without touching any
    // settings.
    const bool quiet = hidden && fd >= 0 && isatty(fd) && tcgetattr(fd, &saved) == 0;
    if (quiet) {
        termios t = saved;
        t.c_lflag &= tcflag_t(~ECHO);
        tcsetattr(fd, TCSANOW, &t);
    }
    line->clear();
    // c is an int so that EOF stays distinct from a byte of 0xFF. It keeps its last value after
    // the loop, which tells a line end from the end of input.
    int c = EOF;
    while ((c = std::fgetc(in)) != EOF && c != '\n') *line += char(c);
    if (quiet) {
        // The settings must be restored before returning, or the terminal would stay without echo.
        // The user's own line end was not shown either, so one is written in its place.
        tcsetattr(fd, TCSANOW, &saved);
        std::fputc('\n', termout());
    }
    // Drops the return left over from a line that ended in return and line feed.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    // A last line without a line end still counts as a line: "abc" and then the end of input gives
    // true, and the next call gives false. An empty line that was ended by a line feed is also
    // true.
    return !(c == EOF && line->empty());
}

// tolower is undefined for negative values other than EOF, so bytes above 127 have to pass through
// unsigned char first.
std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Strips spaces and tabs at both ends. A line of nothing else gives an empty string, which the
// dialogs here use as their test for a bare Enter.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return std::string();
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The prompt's lines as the terminal shows them: returns become line ends.
std::string shownprompt(const std::string& prompt) {
    std::string s = prompt;
    std::replace(s.begin(), s.end(), '\r', '\n');
    return s;
}

// The item of the button at place p from the left of `count` buttons.
int16_t itemofplace(int16_t p, int16_t count) {
    // The default is the rightmost button and cancel the one to its left. With three buttons,
    // places 0, 1, 2 are other, cancel, default. With one button, place 0 is the default and count
    // - 2 is -1, which no place equals.
    if (p == count - 1) return kDialogItemDefault;
    if (p == count - 2) return kDialogItemCancel;
    return kDialogItemOther;
}

// "[Cancel/*OK]": the titles from left to right, the default marked.
std::string buttonlist(const std::string* buttons, int16_t count) {
    std::string s = "[";
    for (int16_t p = 0; p < count; p++) {
        if (p) s += "/";
        if (p == count - 1) s += "*";
        s += buttons[p];
    }
    return s + "]";
}

// The place (0 from the left) that the typed line names by title (letter case not counting) or by its
// number from 1; -1 when it names none.
int16_t namedplace(const std::string& typed, const std::string* buttons, int16_t count) {
    // Titles are tried before numbers, so a button titled "2" is found by its title even when it
    // stands at another place. Only the typed side is trimmed.
    const std::string t = lowered(trimmed(typed));
    for (int16_t p = 0; p < count; p++)
        if (lowered(buttons[p]) == t) return p;
    // With digits alone, a sign or trailing text cannot reach strtol. A number too long for a long
    // comes back as the largest long and fails the range test below.
    if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(uint8_t(c)); })) {
        const long n = std::strtol(t.c_str(), nullptr, 10);
        if (n >= 1 && n <= count) return int16_t(n - 1);
    }
    return -1;
}

int16_t buttonsonterminal(const ButtonDialog& d) {
    // d.count is held to 1 to 3 before it indexes d.buttons, so a count of 0 is treated as one
    // button, the default.
    const int16_t count = std::clamp<int16_t>(d.count, 1, 3);
    std::string line = shownprompt(d.prompt);
    if (!d.explanation.empty()) line += "\n" + shownprompt(d.explanation);
    line += (line.empty() ? "" : " ") + buttonlist(d.buttons, count);
    say(line);
    // The end of input presses the cancel button, or the default where there is none.
    const int16_t atend = count >= 2 && d.cancel ? kDialogItemCancel : kDialogItemDefault;
    std::string typed;
    while (true) {
        if (!readline(&typed)) return atend;
        // The empty line is handled before namedplace, so plain Enter presses the default button
        // and is not reported as an unknown title.
        if (trimmed(typed).empty()) return kDialogItemDefault;
        const int16_t p = namedplace(typed, d.buttons, count);
        if (p >= 0) return itemofplace(p, count);
        // An unknown answer changes nothing and asks again; the loop ends through one of the
        // returns above.
        say("Type one of " + buttonlist(d.buttons, count) + ", or its number.");
    }
}

// Enter alone accepts the offered answer. For a password the stored answer is neither shown nor
// used, and Enter gives an empty string. The typed text is not trimmed, so its spaces are kept. At
// the end of input `answer` is left as it was.
int16_t askonterminal(const AskDialog& d, std::string* answer) {
    std::string line = shownprompt(d.prompt);
    if (!d.password && !d.answer.empty()) line += " [" + d.answer + "]";
    say(line);
    std::string typed;
    if (!readline(&typed, d.password)) return kDialogItemCancel;
    *answer = typed.empty() ? (d.password ? std::string() : d.answer) : typed;
    return kDialogItemDefault;
}

// The numbers of a line such as "2, 5" or "2 5"; false when it holds anything else.
bool linenumbers(const std::string& typed, std::vector<int32_t>* numbers) {
    numbers->clear();
    std::string digits;
    // The added space ends the last number, which would otherwise stay in `digits`: "2, 5" gives 2
    // at the comma and 5 at the added space. A line of separators only gives true with no numbers,
    // which listonterminal takes as the default button with nothing selected.
    for (const char c : typed + " ") {
        if (std::isdigit(uint8_t(c))) {
            digits += c;
        } else if (c == ',' || c == ' ' || c == '\t') {
            if (!digits.empty()) numbers->push_back(int32_t(std::strtol(digits.c_str(), nullptr, 10)));
            digits.clear();
        } else {
            return false;
        }
    }
    return true;
}

int16_t listonterminal(const ListDialog& d, std::vector<int32_t>* selected) {
    const int16_t count = std::clamp<int16_t>(d.count, 1, 3);
    std::string text = shownprompt(d.prompt);
    for (size_t i = 0; i < d.lines.size(); i++) {
        // Line numbers count from 1 in d.selected, in what is shown and in what is typed, while
        // d.lines is indexed from 0.
        const bool on = std::find(d.selected.begin(), d.selected.end(), int32_t(i + 1)) != d.selected.end();
        if (!text.empty()) text += "\n";
        text += (on ? " *" : "  ") + std::to_string(i + 1) + " " + d.lines[i];
    }
    if (!text.empty()) text += "\n";
    static constexpr const char* kModifierNames[] = {"option", "command", "control", "shift"};
    // Builds a note such as " (option: Copy, shift: Move" from the titles that are set. The
    // closing bracket is added when the text is written, and an empty string means there is no
    // note.
    std::string held;
    for (int m = 0; m < 4; m++)
        if (!d.modifiertitles[m].empty())
            held += std::string(held.empty() ? " (" : ", ") + kModifierNames[m] + ": " + d.modifiertitles[m];
    say(text + buttonlist(d.buttons, count) + (held.empty() ? "" : held + ")"));
    // Cleared before any answer is read, so that every way out except a modifier title reports no
    // modifier.
    if (d.modifier) *d.modifier = 0;
    // Fills `selected` from line numbers: those outside the list and repeats are dropped, and the
    // rest are sorted. With onlyone the first valid number in the order given wins, not the
    // lowest: with ten lines, "12 5 2" gives 5.
    auto inlist = [&](const std::vector<int32_t>& numbers) {
        selected->clear();
        for (const int32_t n : numbers) {
            if (n < 1 || size_t(n) > d.lines.size()) continue;  // outside the list: selects nothing
            if (std::find(selected->begin(), selected->end(), n) != selected->end()) continue;
            selected->push_back(n);
            if (d.onlyone) break;
        }
        std::sort(selected->begin(), selected->end());
    };
    const int16_t atend = count >= 2 && d.cancel ? kDialogItemCancel : kDialogItemDefault;
    std::string typed;
    std::vector<int32_t> numbers;
    while (true) {
        if (!readline(&typed)) {
            // The starting selection is handed back even when the end of input counts as cancel,
            // so callers have to look at the returned item and not at whether `selected` is empty.
            inlist(d.selected);
            return atend;
        }
        if (trimmed(typed).empty()) {
            inlist(d.selected);
            return kDialogItemDefault;
        }
        if (linenumbers(typed, &numbers)) {
            inlist(numbers);
            return kDialogItemDefault;
        }
        // The default button's title while a modifier key is held presses it with that key.
        int16_t m = 0;
        // Stops at the first modifier title that matches, or at 4 when none does. Empty titles are
        // skipped. This search comes before the button titles, so a modifier title wins over a
        // button with the same text.
        while (m < 4 &&
               (d.modifiertitles[m].empty() || lowered(d.modifiertitles[m]) != lowered(trimmed(typed))))
            m++;
        if (m < 4) {
            inlist(d.selected);
            // The modifier is reported from 1 in the order of kModifierNames: option 1, command 2,
            // control 3, shift 4. That leaves 0 for none.
            if (d.modifier) *d.modifier = int16_t(m + 1);
            return kDialogItemDefault;
        }
        const int16_t p = namedplace(typed, d.buttons, count);
        if (p >= 0) {  // a button by its title (a number is a line)
            inlist(d.selected);
            // With three buttons the leftmost one has an item number of its own in list dialogs,
            // so the number that itemofplace gives is exchanged before returning.
            const int16_t item = itemofplace(p, count);
            return item == kDialogItemOther ? kDialogItemListThird : item;
        }
        say("Type the numbers of the lines, or one of " + buttonlist(d.buttons, count) + ".");
    }
}

// The typed path made absolute: "~" is the home folder, a relative one counts from `base` or the
// working folder.
std::string absolutepath(const std::string& typed, const std::string& base) {
    // With HOME at /h, "~/a" becomes "/h/a", which is already absolute and skips the second step.
    // "a" with the base /b becomes "/b/a". An empty string stays empty.
    std::string p = typed;
    if (!p.empty() && p[0] == '~') {
        const char* home = std::getenv("HOME");
        p = std::string(home ? home : "") + p.substr(1);
    }
    if (!p.empty() && p[0] != '/') {
        std::string from = base;
        if (from.empty()) {
            char buf[4096];
            // Keeps `from` from being empty, which the call to back() below relies on.
            from = getcwd(buf, sizeof buf) ? buf : ".";
        }
        p = from + (from.back() == '/' ? "" : "/") + p;
    }
    return p;
}

// The chosen path as the file system resolves it, as the launch arguments are: no "." or ".." and no
// link among its folders, so that the path answered names its item by folder names alone. A new file's
// name (the save chooser's) is kept after its resolved folder.
std::string resolvedpath(const std::string& path) {
    char resolved[PATH_MAX];
    // realpath fails for a name that does not exist yet, as a new file's does. Then only the
    // folder is resolved and the name put back: "/a/../b/new" becomes "/b/new" if /b is a plain
    // folder. If the folder cannot be resolved either, the path is returned as it came.
    if (realpath(path.c_str(), resolved)) return resolved;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (!realpath(folder.c_str(), resolved)) return path;
    const std::string base = resolved;
    // Only the root folder ends in a slash after resolving, and it must not get a second one.
    return base + (base.back() == '/' ? "" : "/") + path.substr(slash + 1);
}

// The extension in lower case and without its dot. A dot before the last slash belongs to a
// folder, so "/a.b/c" has none. Because of the lowering, an entry in a chooser's extensions
// matches only if it is written in lower case.
std::string extensionof(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return lowered(path.substr(dot + 1));
}

// Whether the chooser may answer the path; the reason it may not otherwise.
bool acceptable(const Chooser& c, const std::string& path, const std::string& typed, std::string* why) {
    // stat follows links, so a link to a folder is judged as a folder and a dangling link as
    // missing.
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    switch (c.kind) {
    case ChooserKind::folder:
    case ChooserKind::volume:
        if (exists && S_ISDIR(st.st_mode)) return true;
        *why = "There is no folder at " + typed + ".";
        return false;
    case ChooserKind::save: {
        // The path comes from absolutepath, so the slash is normally there. For a file in the root
        // folder the slash is at 0, and the empty text before it has to be read as "/".
        const size_t slash = path.rfind('/');
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        struct stat fs {};
        // Four conditions: there is a name after the last slash, the folder exists, it is a
        // folder, and the path is not itself an existing folder. An existing file is accepted here
        // without a question about replacing it.
        if (slash != path.size() - 1 && stat(folder.c_str(), &fs) == 0 && S_ISDIR(fs.st_mode) &&
            !(exists && S_ISDIR(st.st_mode)))
            return true;
        *why = "A file cannot be saved at " + typed + ".";
        return false;
    }
    case ChooserKind::file:
    case ChooserKind::picture:
        if (!exists || S_ISDIR(st.st_mode)) {
            *why = "There is no file at " + typed + ".";
            return false;
        }
        // A picture chooser needs a picture extension first; the chooser's own extensions and test
        // below can then narrow the choice further.
        if (c.kind == ChooserKind::picture && !IsPictureExtension(extensionof(path))) {
            *why = "The file at " + typed + " is not a picture.";
            return false;
        }
        // A file either the extensions or the chooser's test accepts is offered.
        if ((!c.extensions.empty() || c.accept) &&
            std::find(c.extensions.begin(), c.extensions.end(), extensionof(path)) == c.extensions.end() &&
            !(c.accept && c.accept(path))) {
            *why = "The file at " + typed + " is not of a kind offered here.";
            return false;
        }
        return true;
    }
    return false;
}

int16_t chooseonterminal(const Chooser& c, ChooserAnswer* answer) {
    // Both tables are indexed by the number of the ChooserKind, so their order has to follow that
    // enumeration, and a new kind needs an entry in each.
    static constexpr const char* kWhat[] = {"[file]", "[folder]", "[volume]", "[picture]", "[new file]"};
    static constexpr const char* kWhatMany[] = {"[files]", "[folders]", "[volumes]", "[pictures]",
                                                "[new file]"};
    // A save chooser answers one path even when `multiple` is set.
    const bool many = c.multiple && c.kind != ChooserKind::save;
    std::string line = shownprompt(c.prompt);
    line += (line.empty() ? "" : " ") + std::string((many ? kWhatMany : kWhat)[int(c.kind)]);
    if (c.kind == ChooserKind::save && !c.defaultname.empty()) line += " " + c.defaultname;
    if (c.extensionbox && c.hideextension) line += " [extension hidden]";
    say(line);
    std::vector<std::string> chosen;
    std::string typed;
    while (true) {
        // The end of input cancels the whole choice, including paths already taken in this call,
        // and leaves `answer` untouched. An empty line is what finishes a list of several.
        if (!readline(&typed)) return kDialogCancelled;
        typed = trimmed(typed);
        if (typed.empty()) {
            if (!chosen.empty()) break;  // the end of a list of several
            if (c.kind != ChooserKind::save || c.defaultname.empty()) return kDialogCancelled;
            // The default name goes through the same steps as typed text: "x.txt" with the start
            // folder /tmp is checked as "/tmp/x.txt".
            typed = c.defaultname;
        }
        const std::string p = absolutepath(typed, c.startfolder);
        std::string why;
        if (!acceptable(c, p, typed, &why)) {
            say(why);
            continue;
        }
        // Resolved before c.enable is asked, so that the caller's test sees the same path that
        // would be answered.
        const std::string resolved = resolvedpath(p);
        if (c.enable && !c.enable(resolved)) {
            say(typed + " cannot be chosen here.");
            continue;
        }
        chosen.push_back(resolved);
        if (!many) break;
    }
    answer->paths = chosen;
    answer->extensionhidden = c.hideextension;
    return 0;
}

}  // namespace

// Returns 1 with *program set, or 2 for cancel with *program left alone. With windows, one list
// dialog shows the programs as they are. On the terminal the loop can also ask d->relist for
// another address, which changes d->programs and d->address for the caller too.
int16_t RunProgramDialog(ProgramDialog* d, std::string* program) {
    if (!toolbox().headless()) {
        ListDialog l;
        l.prompt = d->prompt + "\n" + d->address;
        l.lines = d->programs;
        l.buttons[0] = "Cancel";
        l.buttons[1] = "OK";
        l.count = 2;
        std::vector<int32_t> chosen;
        const int16_t item = toolbox().listdialog(l, &chosen);
        // Any button but the default, an empty selection or a number past the list counts as
        // cancel. The chosen numbers count from 1.
        if (item != kDialogItemDefault || chosen.empty() || size_t(chosen[0]) > d->programs.size()) return 2;
        *program = d->programs[size_t(chosen[0] - 1)];
        return 1;
    }
    for (;;) {
        say(shownprompt(d->prompt) + " [" + d->address + ": " + std::to_string(d->programs.size()) +
            " programs; list, address ADDR, a name or number, empty to cancel]");
        std::string line;
        if (!readline(&line)) return 2;
        line = trimmed(line);
        if (line.empty()) return 2;
        if (line == "list") {
            for (size_t i = 0; i < d->programs.size(); i++) say(std::to_string(i + 1) + " " + d->programs[i]);
            continue;
        }
        // "address" has 7 letters, so substr(7) is valid for the bare word and gives an empty
        // address, while "address 12" gives "12". A word that merely begins with these letters,
        // such as "addressbook", falls through to the program names.
        if (line == "address" || line.compare(0, 8, "address ") == 0) {
            std::string address = trimmed(line.substr(7));
            // relist may rewrite both the address and the programs. Status 2 refuses the address:
            // the list is emptied and the old address stays in the prompt. Any other status adopts
            // the new address, with 1 reported as no answer, which is also the result when there
            // is no relist.
            const int16_t status = d->relist ? d->relist(d->context, &address, &d->programs) : 1;
            if (status == 2) {
                say("Not a machine address: " + address);
                d->programs.clear();
            } else {
                d->address = address;
                if (status == 1) say("No answer from " + address);
            }
            continue;
        }
        // The whole line has to be a number, so "3com" is looked up as a name. A number outside
        // the list is tried as a name too, so a program called "2000" can still be reached.
        char* end = nullptr;
        const long n = std::strtol(line.c_str(), &end, 10);
        if (end && *end == 0 && n >= 1 && size_t(n) <= d->programs.size()) {
            *program = d->programs[size_t(n - 1)];
            return 1;
        }
        // Letter case does not count, and the first match in list order is taken.
        for (const std::string& p : d->programs)
            if (lowered(p) == lowered(line)) {
                *program = p;
                return 1;
            }
        say("No program " + line + " here.");
    }
}

void SayOnDialogTerminal(const std::string& line) {
    say(line);
}

// The backend is asked first without a headless check; its false result is what sends the text to
// the terminal. Empty fields are skipped.
void ShowAboutBox(const AboutBox& box) {
    if (toolbox().showaboutbox(box)) return;
    for (const std::string* line : {&box.name, &box.version, &box.copyright})
        if (!line->empty()) say(*line);
    size_t from = 0;
    // Splits the credits at line feeds. "a\n\nb" gives three lines, the middle one empty, and a
    // line feed at the very end adds no further line.
    while (from < box.credits.size()) {
        size_t end = box.credits.find('\n', from);
        if (end == std::string::npos) end = box.credits.size();
        say(box.credits.substr(from, end - from));
        from = end + 1;
    }
}

int16_t HideAboutBoxes() {
    return toolbox().hideaboutboxes();
}

bool ReadDialogTerminal(std::string* line) {
    return readline(line);
}

// Drawn dialogs have no terminal form. False comes back without reaching the backend when
// headless, when there is no draw callback, or when a side is not positive.
bool RunDrawnDialog(const DrawnDialog& dialog) {
    if (toolbox().headless() || !dialog.draw || dialog.width <= 0 || dialog.height <= 0) return false;
    return toolbox().drawndialog(dialog);
}

// The pattern shared by the Run functions from here on: the terminal version when headless,
// otherwise the backend's dialog with the same arguments and result.
int16_t RunButtonDialog(const ButtonDialog& dialog) {
    return toolbox().headless() ? buttonsonterminal(dialog) : toolbox().buttondialog(dialog);
}

// There are no button widths on a terminal, so callers get 0 when headless and must not take it
// for a measured width.
int16_t DialogButtonWidth(const std::string& title) {
    return toolbox().headless() ? 0 : toolbox().dialogbuttonwidth(title);
}

int16_t RunAskDialog(const AskDialog& dialog, std::string* answer) {
    return toolbox().headless() ? askonterminal(dialog, answer) : toolbox().askdialog(dialog, answer);
}

namespace {

// The colour as six hex digits on the terminal, the colour it starts from offered as the answer.
bool colouronterminal(const std::string& prompt, RGBColor* colour) {
    // Built on askonterminal, so Enter alone accepts the starting colour and the end of input
    // cancels. *colour is written only when the function returns true.
    AskDialog ask;
    ask.prompt = (prompt.empty() ? std::string("Colour") : prompt) + " (red, green, blue as six hex digits):";
    // Six digits and the terminating zero fit: each part has 16 bits, and shifting by 8 leaves at
    // most two hex digits.
    char was[8];
    std::snprintf(was, sizeof was, "%02X%02X%02X", colour->red >> 8, colour->green >> 8, colour->blue >> 8);
    ask.answer = was;
    std::string typed;
    if (askonterminal(ask, &typed) != kDialogItemDefault) return false;
    // Each pair of digits becomes 16 bits by multiplying by 257, which repeats the byte: 0x80
    // gives 0x8080 and 0xFF gives 0xFFFF. A starting part of 0x1234 is offered as 12 and accepted
    // as 0x1212.
    unsigned r = 0, g = 0, b = 0;
    // Length and digits are checked before sscanf because %2x alone would also take leading spaces
    // and signs.
    if (typed.size() != 6 || typed.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
        std::sscanf(typed.c_str(), "%2x%2x%2x", &r, &g, &b) != 3) {
        SysBeep();
        return false;
    }
    *colour = RGBColor{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257)};
    return true;
}

}  // namespace

bool GetColor(Point where, const std::string& prompt, RGBColor* colour) {
    return toolbox().headless() ? colouronterminal(prompt, colour)
                                : toolbox().colourpicker(where, prompt, colour);
}

// Adds a key to the text typed so far and returns the index, from 0, of the first line that starts
// with it, or -1. Letter case counts. `now` and t->last must come from the same clock; their
// unsigned difference stays right when that clock wraps round.
int32_t TypeSelectKey(TypeSelect* t, const std::vector<std::string>& lines, char c, uint32_t now) {
    constexpr uint32_t kPause = 90;
    if (c == '\b') {
        // Backspace shortens the text whatever the pause, and the search below then runs again
        // with what is left.
        if (!t->text.empty()) t->text.pop_back();
    } else if (t->text.size() > 254) {
        // The text grows to at most 255 characters. The next key is dropped, and typing starts
        // afresh.
        SysBeep();
        t->text.clear();
        return -1;
    } else if (now - t->last > kPause) {
        // After a pause longer than kPause the key starts a new text: "b", a pause, then "c" looks
        // for "c" and not "bc".
        t->text.assign(1, c);
    } else {
        t->text += c;
    }
    t->last = now;
    // An empty text would be a prefix of every line and pick the first one that is not empty.
    if (t->text.empty()) return -1;
    for (size_t i = 0; i < lines.size(); i++)
        if (!lines[i].empty() && lines[i].compare(0, t->text.size(), t->text) == 0) return int32_t(i);
    return -1;
}

int16_t ListWheelRows(bool option, bool command) {
    // Both keys together have to be tested first, or option alone would decide and give 5 in place
    // of 20.
    return option && command ? 20 : option ? 5 : command ? 10 : 1;
}

int16_t RunListDialog(const ListDialog& dialog, std::vector<int32_t>* selected) {
    return toolbox().headless() ? listonterminal(dialog, selected) : toolbox().listdialog(dialog, selected);
}

int16_t RunChooser(const Chooser& chooser, ChooserAnswer* answer) {
    return toolbox().headless() ? chooseonterminal(chooser, answer) : toolbox().chooser(chooser, answer);
}

// The form for callers that want one path. It works on a copy with `multiple` off, so the caller's
// chooser is unchanged. An answer of 0 without a path is turned into cancel, so *path is set
// whenever 0 is returned.
int16_t RunChooser(const Chooser& chooser, std::string* path) {
    Chooser one = chooser;
    one.multiple = false;
    ChooserAnswer answer;
    const int16_t chosen = RunChooser(one, &answer);
    if (chosen != 0 || answer.paths.empty()) return chosen != 0 ? chosen : kDialogCancelled;
    *path = answer.paths.front();
    return 0;
}

void AddRecentDocument(const std::string& path) {
    if (!toolbox().headless()) toolbox().addrecentdocument(path);
}

// Sheets exist only with windows. When headless the result is 0 and the other sheet functions do
// nothing or return false, so a caller cannot wait for a choice there.
uint32_t ShowSheet(const ButtonDialog& dialog) {
    return toolbox().headless() ? 0 : toolbox().showsheet(dialog);
}

bool TakeSheetChoice(uint32_t* sheet, int16_t* item) {
    return !toolbox().headless() && toolbox().takesheetchoice(sheet, item);
}

void CloseSheet(uint32_t sheet) {
    if (!toolbox().headless()) toolbox().closesheet(sheet);
}

bool PressSheetItem(uint32_t sheet, int16_t item) {
    return !toolbox().headless() && toolbox().presssheetitem(sheet, item);
}

// Expects the extension without its dot, in any letter case: "PNG" is accepted, ".png" is not.
bool IsPictureExtension(const std::string& extension) {
    static constexpr const char* kPictures[] = {"png",  "jpg", "jpeg", "gif",  "bmp", "tif", "tiff",
                                                "pict", "pct", "pic",  "webp", "svg", "ico", "xpm"};
    const std::string e = lowered(extension);
    return std::any_of(std::begin(kPictures), std::end(kPictures), [&](const char* p) { return e == p; });
}

// The old streams are handed out before they are replaced, and either pointer may be null. They
// are the stored values, null for a default, so passing them back restores the earlier state
// exactly. No stream is closed here; the caller keeps `in` and `out` open while they are set.
void SetDialogTerminal(FILE* in, FILE* out, FILE** previousin, FILE** previousout) {
    if (previousin) *previousin = plattoolbox.terminal.in;
    if (previousout) *previousout = plattoolbox.terminal.out;
    plattoolbox.terminal.in = in;
    plattoolbox.terminal.out = out;
}
