// The window path menu (see proxyMP.h).
#include "editor/shell/proxyMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/launch/Applications.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Windows.h"

#include <cstring>

namespace pellamy {

namespace {

// The script owner kinds of a script editor's private data.
constexpr int16_t kOwnerProject = 7, kOwnerWindow = 8, kOwnerMenu = 9, kOwnerBackground = 10, kOwnerCard = 11,
                  kOwnerSpot = 12, kOwnerMenuItem = 13;
// The icons of the path menu's items, freedesktop icon names: the project file's (as Pellamy's desktop
// entry names it), a folder's and the root folder's.
constexpr char kProjectIcon[] = "x-office-document", kFolderIcon[] = "folder", kRootIcon[] = "drive-harddisk";
// The reveal targets of message 28.
constexpr int16_t kRevealCards = 1, kRevealMenus = 2;

// A field of a window's private data (an in-memory record, host order); 0 past its end.
template <class T> T field(Handle h, int32_t offset) {
    T v = 0;
    // A dead handle or a record too short for the field leaves the zero in place. A 4-byte field
    // at offset 8, for instance, needs a handle of at least 12 bytes. The bytes are copied out, so
    // the offset need not be aligned for T.
    if (HandleIsLive(h) && GetHandleSize(h) >= offset + int32_t(sizeof v))
        std::memcpy(&v, HandlePtr(h) + offset, sizeof v);
    return v;
}
int32_t field32(Handle h, int32_t offset) {
    return field<int32_t>(h, offset);
}
int16_t field16(Handle h, int32_t offset) {
    return field<int16_t>(h, offset);
}

// The window id a card browser, menu editor or layout editor keeps.
int32_t windowid(const DeskEntry& e) {
    // The layout editor's record holds the id at an offset of its own; the other two kinds share
    // one. Call it for these three kinds alone, as any other kind is read at the browser offset.
    return field32(e.privatedata, e.kind == kLayoutEditor ? kLayoutWindowIdOffset : kBrowserWindowIdOffset);
}

// Appends to the chain without clearing it, in the order windat lists the windows; with firstonly
// it stops after one match.
void projectbrowsers(const DeskEntry& of, std::vector<WindowRef>* chain, bool firstonly) {
    DeskEntry e;
    for (int16_t i = 0; windat(i, &e); i++)
        if (e.kind == kProjectBrowser && e.project == of.project) {
            chain->push_back(e.window);
            if (firstonly) return;
        }
}

WindowRef firstbrowser(const DeskEntry& of) {
    std::vector<WindowRef> v;
    projectbrowsers(of, &v, true);
    return v.empty() ? WindowRef(0) : v.front();
}

void reveal(const DeskEntry& of, const RevealRecord& r) {
    // Two zero ids mean there is nothing to select. proxychoice relies on this: its record starts
    // zeroed, so a case that fills in nothing sends no message here.
    if (r.firstid || r.secondid)
        if (const WindowRef browser = firstbrowser(of)) runmain(kMsgReveal, intptr_t(&r), browser);
}

}  // namespace

std::vector<WindowRef> proxychain(WindowRef window) {
    std::vector<WindowRef> chain;
    DeskEntry e;
    if (!window || !getwind(window, &e)) return chain;
    chain.push_back(window);
    // Kinds without a case, the project browser among them, get a chain of just the window itself.
    switch (e.kind) {
    case kCardBrowser:
    case kMenuEditor:
        projectbrowsers(e, &chain, false);
        break;
    case kLayoutEditor:
        // The project browsers are added only when the card browser is open; otherwise the chain
        // ends at the layout window.
        if (const WindowRef cards = haswind(kCardBrowser, e.project, windowid(e), 0, 0)) {
            chain.push_back(cards);
            projectbrowsers(e, &chain, false);
        }
        break;
    case kScriptEditor: {
        // What the two ids mean depends on the owner: for a card or background the second is the
        // window id, for a spot the first is the id of its card or background, and for a menu item
        // the first is the menu id.
        const int16_t owner = field16(e.privatedata, kScriptKindOffset);
        const int32_t first = field32(e.privatedata, kScriptIdOffset),
                      second = field32(e.privatedata, kScriptSecondIdOffset);
        if (owner == kOwnerBackground || owner == kOwnerCard) {
            if (const WindowRef cards = haswind(kCardBrowser, e.project, second, 0, 0))
                chain.push_back(cards);
        } else if (owner == kOwnerSpot) {
            // The layout editor showing the spot's card or background, then that window's card browser.
            DeskEntry l;
            // The search stops at the first layout window that matches, so a spot adds at most one
            // layout window and one card browser.
            for (int16_t i = 0; windat(i, &l); i++)
                if (l.kind == kLayoutEditor && l.project == e.project &&
                    (field32(l.privatedata, kLayoutCardIdOffset) == first ||
                     field32(l.privatedata, kLayoutBackgroundIdOffset) == first)) {
                    chain.push_back(l.window);
                    if (const WindowRef cards = haswind(kCardBrowser, e.project, windowid(l), 0, 0))
                        chain.push_back(cards);
                    break;
                }
        } else if (owner == kOwnerMenuItem) {
            if (const WindowRef menus = haswind(kMenuEditor, e.project, first, 0, 0)) chain.push_back(menus);
        } else if (owner != kOwnerProject && owner != kOwnerWindow && owner != kOwnerMenu) {
            // An owner kind not listed above ends the chain at the script window. Project, window
            // and menu scripts have no editor in between and go straight on to the project
            // browser.
            return chain;
        }
        projectbrowsers(e, &chain, true);
        break;
    }
    default:
        break;
    }
    return chain;
}

std::vector<std::string> proxyfolders(const std::string& file) {
    std::vector<std::string> folders;
    if (file.empty() || file[0] != '/') return folders;
    std::string path = file;
    while (path.size() > 1) {
        // "/a/b/p" gives "/a/b", "/a" and "/". When the only slash left is the leading one, rfind
        // answers 0 and one character is kept, so the root is listed and the loop ends. The check
        // for a leading slash above guarantees that rfind finds one.
        path.resize(path.rfind('/') ? path.rfind('/') : 1);
        folders.push_back(path);
    }
    return folders;
}

void proxymenu(WindowRef window) {
    MenuRef menu = GetMenuHandle(kPathMenu);
    if (!menu) {
        menu = NewMenu(kPathMenu, reinterpret_cast<ConstStr255Param>("\x04Path"));
        if (!menu) return;
        InsertMenu(menu, kInsertHierarchicalMenu);
    }
    // The menu is made once and emptied at each build, so that item numbers start again at 1 and
    // match the window list stored below.
    DeleteMenuItems(menu, 1, CountMenuItems(menu));
    EditorShellState& shell = editorglobals.shell;
    const std::vector<WindowRef> chain = proxychain(window);
    if (!shell.proxywindows) shell.proxywindows = NewHandle(0);
    // The handle's size is the only record of how many items are windows; proxychoice and
    // proxyrevealed divide it to tell windows from folders. An empty chain leaves size 0, on which
    // both do nothing.
    SetHandleSize(shell.proxywindows, Size(chain.size() * sizeof(WindowRef)));
    if (!chain.empty())
        std::memcpy(HandlePtr(shell.proxywindows), chain.data(), chain.size() * sizeof(WindowRef));
    const auto append = [&](const std::string& text, const char* icon) {
        Str255 s;
        s[0] = uint8_t(std::min<size_t>(text.size(), 255));
        std::memcpy(s + 1, text.data(), s[0]);
        // AppendMenu gives some characters in its text a special meaning, so a blank item is added
        // first and the real title set afterwards, taken literally. The item just added is the
        // last one, hence CountMenuItems as its number.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
        SetMenuItemText(menu, CountMenuItems(menu), s);
        SetMenuItemIconName(menu, CountMenuItems(menu), icon);
    };
    // The editor windows show the project file's icon (the one its desktop entry names), the folders the
    // folder icon.
    for (WindowRef w : chain) append(WindowTitle(w), kProjectIcon);
    if (chain.empty()) return;
    // The folders come from the path of the chain's last window. The root is shown as "/", since
    // the text after its last slash would be empty.
    for (const std::string& f : proxyfolders(GetWindowProxyPath(chain.back())))
        append(f == "/" ? f : f.substr(f.rfind('/') + 1), f == "/" ? kRootIcon : kFolderIcon);
}

void proxychoice(int16_t item) {
    const Handle h = editorglobals.shell.proxywindows;
    const size_t windows = h ? size_t(GetHandleSize(h)) / sizeof(WindowRef) : 0;
    if (item < 1 || windows == 0) return;
    std::vector<WindowRef> chain(windows);
    std::memcpy(chain.data(), HandlePtr(h), windows * sizeof(WindowRef));
    DeskEntry clicked;
    // The front window of the stored chain may have closed since the menu was built; then the
    // choice does nothing.
    if (!getwind(chain.front(), &clicked)) return;
    // With three windows stored, items 1 to 3 are windows and item 4 is the first folder.
    if (size_t(item) <= windows) {
        const WindowRef chosen = chain[size_t(item - 1)];
        DeskEntry e;
        if (!getwind(chosen, &e)) return;
        selectwind(chosen);
        RevealRecord r{};
        DeskEntry of = clicked;
        // The window that selects the object first (a card browser, a menu editor, or a layout window,
        // which hands it on to its card browser); the project browser follows.
        const auto show = [&r](WindowRef w) {
            if (w) runmain(kMsgReveal, intptr_t(&r), w);
        };
        switch (clicked.kind) {
        case kCardBrowser:
            r = {kRevealCards, 0, windowid(clicked)};
            break;
        case kMenuEditor:
            r = {kRevealMenus, 0, windowid(clicked)};
            break;
        case kLayoutEditor:
            r = {kRevealCards, field32(clicked.privatedata, kLayoutCardIdOffset), windowid(clicked)};
            show(clicked.window);
            break;
        case kScriptEditor: {
            // The window after the chosen one in the chain, when there is one, says what is shown.
            if (size_t(item) < windows) getwind(chain[size_t(item)], &e);
            // For a card script with the chain script, card browser, project browser, item 1 makes
            // this the card browser and item 2 the project browser. Item 3 has no successor, so it
            // stays the chosen project browser.
            of = e;
            const int16_t owner = field16(clicked.privatedata, kScriptKindOffset);
            const int32_t a = field32(clicked.privatedata, kScriptIdOffset),
                          b = field32(clicked.privatedata, kScriptSecondIdOffset);
            const bool browser = e.kind == kProjectBrowser;
            if ((owner == kOwnerProject || owner == kOwnerWindow) && browser) {
                r = {kRevealCards, 0, a};
            } else if (owner == kOwnerMenu && browser) {
                r = {kRevealMenus, b, a};
            } else if ((owner == kOwnerBackground || owner == kOwnerCard) &&
                       (e.kind == kCardBrowser || browser)) {
                r = {kRevealCards, a, b};
                // If the project browser comes next, the card browser is looked up by the window
                // id b and may not be open.
                show(e.kind == kCardBrowser ? e.window : haswind(kCardBrowser, e.project, b, 0, 0));
            } else if (owner == kOwnerSpot) {
                if (e.kind == kLayoutEditor) {
                    r = {kRevealCards, field32(e.privatedata, kLayoutCardIdOffset), windowid(e)};
                    show(e.window);
                } else if (e.kind == kCardBrowser) {
                    r = {kRevealCards, a, windowid(e)};
                    show(e.window);
                } else if (browser) {
                    // The script's data names the spot's card but not its window, so the window id
                    // is taken from a layout editor showing that card. Without one the record
                    // stays zero and nothing is revealed.
                    DeskEntry l;
                    for (int16_t i = 0; windat(i, &l); i++)
                        if (l.kind == kLayoutEditor && l.project == e.project &&
                            field32(l.privatedata, kLayoutCardIdOffset) == a) {
                            r = {kRevealCards, a, windowid(l)};
                            show(haswind(kCardBrowser, e.project, windowid(l), 0, 0));
                            break;
                        }
                }
            } else if (owner == kOwnerMenuItem) {
                r = {kRevealMenus, b, a};
                if (e.kind == kMenuEditor)
                    show(e.window);
                else if (browser)
                    show(haswind(kMenuEditor, e.project, a, 0, 0));
            }
            break;
        }
        default:
            break;
        }
        reveal(of, r);
        // Selected again because the messages went to other windows in between; the chosen window
        // is the last one brought forward.
        selectwind(chosen);
        return;
    }
    const std::string shown = proxyrevealed(item);
    if (!shown.empty()) RevealInFileManager(shown);
}

std::string proxyrevealed(int16_t item) {
    const Handle h = editorglobals.shell.proxywindows;
    const size_t windows = h ? size_t(GetHandleSize(h)) / sizeof(WindowRef) : 0;
    // Window items must be turned away before the subtraction below, which is unsigned and would
    // wrap.
    if (item < 1 || windows == 0 || size_t(item) <= windows) return "";
    WindowRef last = 0;
    std::memcpy(&last, HandlePtr(h) + (windows - 1) * sizeof(WindowRef), sizeof last);
    // The item above the folder in the menu: the project file when that item is an editor window, else
    // the folder of that item.
    const std::string file = GetWindowProxyPath(last);
    const std::vector<std::string> folders = proxyfolders(file);
    // With two windows and the file "/a/b/p", item 3 gives k = 0 and shows the file itself, item 4
    // gives k = 1 and shows "/a/b", and item 5 shows "/a". An item past the root gives an empty
    // string.
    const size_t k = size_t(item) - windows - 1;
    if (k >= folders.size()) return "";
    return k == 0 ? file : folders[k - 1];
}

}  // namespace pellamy
