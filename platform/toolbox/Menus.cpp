// The menu model (see Menus.h): a registry of menus by 32-bit reference (an index and a generation),
// the bar's list and the submenu list of references, the choice queue and the Dock tile's menu.
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/LayerState.h"

#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

using Item = PlatToolboxState::MenuItem;
using Menu = PlatToolboxState::Menu;
using Slot = PlatToolboxState::MenuSlot;
using Model = PlatToolboxState::MenuModel;

// The one menu model that the calls below share, kept in the toolbox state. The bar and the
// submenu list hold references, not pointers, so each use goes back through find, which answers
// null for a menu disposed of since. Edits change the model alone; the backend hears of them when
// DrawMenuBar is called.
Model& model() {
    return plattoolbox.menus.get();
}

// References are index + 1 in the low 16 bits and the slot's generation in the high 16.
Menu* find(MenuRef ref) {
    // For example 0x00030002 is slot 1 at generation 3. Low bits of 0 wrap round to 0xFFFFFFFF in
    // the subtraction, so the size test turns them away too.
    Model& m = model();
    const uint32_t index = (ref & 0xFFFF) - 1;
    if (ref == 0 || index >= m.slots.size()) return nullptr;
    Slot& s = m.slots[index];
    // The generation must match as well as the slot: once a slot is used again, a reference kept
    // from its earlier menu finds nothing rather than the new menu.
    return s.menu && s.generation == ref >> 16 ? s.menu.get() : nullptr;
}

// Turns an item number counting from 1 into a pointer, or null for a dead menu or a number out of
// range. The pointer holds until the menu's items are added to or deleted from, so use it at once
// and don't keep it.
Item* itemof(MenuRef ref, int16_t item) {
    Menu* m = find(ref);
    if (!m || item < 1 || size_t(item) > m->items.size()) return nullptr;
    return &m->items[size_t(item) - 1];
}

// A field of the item, or the field's empty value where there is no such item.
template <typename T> T itemfield(MenuRef ref, int16_t item, T Item::*field) {
    const Item* it = itemof(ref, item);
    return it ? it->*field : T{};
}
// Sets a field of the item, where there is such an item.
template <typename T, typename V>
void setitemfield(MenuRef ref, int16_t item, T Item::*field, const V& value) {
    if (Item* it = itemof(ref, item)) it->*field = value;
}
// Enables or disables the item; item 0 is the menu itself.
void setenabled(MenuRef ref, int16_t item, bool enabled) {
    // The menu's own flag is separate from its items' flags: disabling the menu leaves each item's
    // flag as it was, so enabling it again brings the items back in their earlier states.
    if (item == 0) {
        if (Menu* m = find(ref)) m->enabled = enabled;
    } else {
        setitemfield(ref, item, &Item::enabled, enabled);
    }
}

// Reads a Pascal string: the first byte is the length and the text follows, with no terminating
// zero needed.
std::string fromstring(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}
// Writes a Pascal string. The length must fit in one byte, so longer text is cut to its first 255
// bytes; the bytes of the buffer after the text are left as they were.
void tostring(const std::string& text, Str255 out) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = uint8_t(n);
    std::copy_n(text.begin(), n, out + 1);
}

void erase(std::vector<MenuRef>& list, MenuRef ref) {
    list.erase(std::remove(list.begin(), list.end(), ref), list.end());
}

// Quotes and backslashes are escaped along with the bytes outside printable ASCII, so that a quote
// in a title can't be taken for the end of the quoted text in a layout. A quote comes out as \x22,
// for example.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\' && c != '"') {
            out.push_back(char(c));
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        }
    }
    return out;
}

}  // namespace

// Takes the first free slot, or adds one when all are in use. IDs are not checked for duplicates;
// the searches by ID answer the first match.
MenuRef NewMenu(MenuID id, ConstStr255Param title) {
    Model& m = model();
    size_t i = 0;
    while (i < m.slots.size() && m.slots[i].menu) i++;
    if (i == m.slots.size()) {
        // The index + 1 must fit in the low 16 bits of the reference, so index 0xFFFE is the last
        // that can be used; beyond it the answer is 0, no menu.
        if (i >= 0xFFFF) return 0;
        m.slots.emplace_back();
    }
    Slot& s = m.slots[i];
    s.menu = std::make_unique<Menu>();
    s.menu->id = id;
    s.menu->title = fromstring(title);
    // The slot keeps the generation that the last DisposeMenu gave it, so the new reference
    // differs from the old one to the same slot. The low half is at least 1, which keeps 0 free to
    // mean no menu.
    return MenuRef(uint32_t(s.generation) << 16 | uint32_t(i + 1));
}

// Every place in the model that holds the reference is cleared before the slot is freed. A second
// call with the same reference does nothing, since find no longer knows it.
void DisposeMenu(MenuRef ref) {
    if (!find(ref)) return;
    Model& m = model();
    erase(m.bar, ref);
    erase(m.hierarchical, ref);
    if (m.help == ref) m.help = 0;
    if (m.dock == ref) m.dock = 0;
    Slot& s = m.slots[(ref & 0xFFFF) - 1];
    s.menu.reset();
    // Moving the generation on is what makes the old references dead. After 0xFFFF it goes on at
    // 1, passing over 0.
    s.generation = uint16_t(s.generation == 0xFFFF ? 1 : s.generation + 1);
}

bool IsValidMenu(MenuRef ref) {
    return find(ref) != nullptr;
}
MenuID GetMenuID(MenuRef ref) {
    const Menu* m = find(ref);
    return m ? m->id : 0;
}
void SetMenuID(MenuRef ref, MenuID id) {
    if (Menu* m = find(ref)) m->id = id;
}
// A dead reference gives an empty title, so the buffer is set in either case.
void GetMenuTitle(MenuRef ref, Str255 title) {
    const Menu* m = find(ref);
    tostring(m ? m->title : std::string(), title);
}
int16_t CountMenuItems(MenuRef ref) {
    const Menu* m = find(ref);
    return m ? int16_t(m->items.size()) : 0;
}

void AppendMenu(MenuRef ref, ConstStr255Param text) {
    Menu* m = find(ref);
    // Item numbers are int16_t, so a menu takes no more items here once it has 32767.
    if (!m || m->items.size() >= 0x7FFF) return;
    Item it;
    it.text = fromstring(text);
    // The flag is settled when the item is appended; SetMenuItemText later changes the text and
    // leaves the flag alone. A separator counts as an item and takes up a number.
    it.separator = it.text == "(-" || it.text == "-";
    if (it.separator) it.text.clear();
    m->items.push_back(it);
}
void DeleteMenuItem(MenuRef ref, int16_t item) {
    DeleteMenuItems(ref, item, 1);
}
// Items after the deleted ones move down, so their numbers change. A count that runs past the end
// is cut short: with 5 items, first 4 and count 10, end is 5 and items 4 and 5 go.
void DeleteMenuItems(MenuRef ref, int16_t first, int16_t count) {
    Menu* m = find(ref);
    if (!m || first < 1 || count < 1 || size_t(first) > m->items.size()) return;
    // The sum is made in size_t, where two int16_t values can't overflow.
    const size_t end = std::min(m->items.size(), size_t(first - 1) + size_t(count));
    m->items.erase(m->items.begin() + (first - 1), m->items.begin() + ptrdiff_t(end));
}
void SetMenuItemText(MenuRef ref, int16_t item, ConstStr255Param text) {
    setitemfield(ref, item, &Item::text, fromstring(text));
}
void GetMenuItemText(MenuRef ref, int16_t item, Str255 text) {
    tostring(itemfield(ref, item, &Item::text), text);
}
bool IsMenuItemSeparator(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::separator);
}
void SetItemCmd(MenuRef ref, int16_t item, uint8_t c) {
    setitemfield(ref, item, &Item::cmd, c);
}
uint8_t GetItemCmd(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::cmd);
}
void SetMenuItemModifiers(MenuRef ref, int16_t item, uint8_t modifiers) {
    setitemfield(ref, item, &Item::modifiers, modifiers);
}
uint8_t GetMenuItemModifiers(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::modifiers);
}
void SetItemMark(MenuRef ref, int16_t item, uint8_t mark) {
    setitemfield(ref, item, &Item::mark, mark);
}
uint8_t GetItemMark(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::mark);
}
void SetItemStyle(MenuRef ref, int16_t item, uint8_t style) {
    setitemfield(ref, item, &Item::style, style);
}
void EnableMenuItem(MenuRef ref, int16_t item) {
    setenabled(ref, item, true);
}
void DisableMenuItem(MenuRef ref, int16_t item) {
    setenabled(ref, item, false);
}
// Answers for the item's own flag without looking at the menu's; MenuKey tests both. An item that
// does not exist counts as disabled.
bool IsMenuItemEnabled(MenuRef ref, int16_t item) {
    if (item == 0) {
        const Menu* m = find(ref);
        return m && m->enabled;
    }
    return itemfield(ref, item, &Item::enabled);
}
void CheckMenuItem(MenuRef ref, int16_t item, bool checked) {
    setitemfield(ref, item, &Item::checked, checked);
}
bool IsMenuItemChecked(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::checked);
}
void SetMenuItemHierarchicalID(MenuRef ref, int16_t item, MenuID id) {
    setitemfield(ref, item, &Item::sub, id);
}
MenuID GetMenuItemHierarchicalID(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::sub);
}
bool SetMenuItemCommandID(MenuRef ref, int16_t item, uint32_t command) {
    Item* it = itemof(ref, item);
    if (!it) return false;
    it->command = command;
    return true;
}
uint32_t GetMenuItemCommandID(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::command);
}
// The submenu list is not searched. On false, *menu and *item are left untouched.
bool GetIndMenuItemWithCommandID(uint32_t command, MenuRef* menu, int16_t* item) {
    for (MenuRef ref : model().bar) {
        const Menu* m = find(ref);
        for (size_t i = 0; m && i < m->items.size(); i++)
            if (m->items[i].command == command) {
                *menu = ref;
                *item = int16_t(i + 1);
                return true;
            }
    }
    return false;
}
void SetMenuItemFontID(MenuRef ref, int16_t item, int16_t font) {
    setitemfield(ref, item, &Item::font, font);
}
int16_t GetMenuItemFontID(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::font);
}
void SetMenuItemIconName(MenuRef ref, int16_t item, const std::string& icon) {
    setitemfield(ref, item, &Item::icon, icon);
}
std::string GetMenuItemIconName(MenuRef ref, int16_t item) {
    return itemfield(ref, item, &Item::icon);
}
// Setting a property again under the same creator and tag replaces its value.
void SetMenuProperty16(MenuRef ref, OSType creator, OSType tag, int16_t value) {
    if (Menu* m = find(ref)) m->properties[{creator, tag}] = value;
}
bool GetMenuProperty16(MenuRef ref, OSType creator, OSType tag, int16_t* value) {
    const Menu* m = find(ref);
    if (!m) return false;
    auto it = m->properties.find({creator, tag});
    // Absence is told by the result, so a stored 0 can be told from a property that was not set;
    // *value is not written here.
    if (it == m->properties.end()) return false;
    *value = it->second;
    return true;
}

void InsertMenu(MenuRef ref, MenuID before) {
    Model& m = model();
    if (!find(ref)) return;
    // Both lists are checked, so that a menu can't stand in the bar and the submenu list at once.
    // To move a menu, take it out first with DeleteMenu.
    if (std::find(m.bar.begin(), m.bar.end(), ref) != m.bar.end() ||
        std::find(m.hierarchical.begin(), m.hierarchical.end(), ref) != m.hierarchical.end())
        return;
    if (before == kInsertHierarchicalMenu) {
        m.hierarchical.push_back(ref);
        return;
    }
    // With before 0 the test matches nothing and the place is the end. In a bar of File, Edit and
    // Help, a menu inserted with 0 then goes between Edit and Help, while one inserted before
    // Edit's ID goes between File and Edit.
    auto at =
        std::find_if(m.bar.begin(), m.bar.end(), [&](MenuRef r) { return before && GetMenuID(r) == before; });
    // The system Help menu stays last.
    if (at == m.bar.end() && m.help && !m.bar.empty() && m.bar.back() == m.help && ref != m.help)
        at = m.bar.end() - 1;
    m.bar.insert(at, ref);
}
// Takes out one menu at most: the first with the ID, the bar searched before the submenu list.
// GetMenuHandle searches in the same order, so both settle on the same menu.
void DeleteMenu(MenuID id) {
    Model& m = model();
    for (auto* list : {&m.bar, &m.hierarchical}) {
        auto at = std::find_if(list->begin(), list->end(), [&](MenuRef r) { return GetMenuID(r) == id; });
        if (at != list->end()) {
            list->erase(at);
            return;
        }
    }
}
// The menus themselves live on and their references stay valid, so they can be inserted again. The
// Help menu leaves the bar too, until HMGetHelpMenu puts it back.
void ClearMenuBar() {
    model().bar.clear();
    model().hierarchical.clear();
}
MenuRef GetMenuHandle(MenuID id) {
    Model& m = model();
    for (const auto* list : {&m.bar, &m.hierarchical})
        for (MenuRef r : *list)
            if (GetMenuID(r) == id) return r;
    return 0;
}
// The answer is a copy, so a caller may insert or delete menus while going through it.
std::vector<MenuRef> MenuBarMenus() {
    return model().bar;
}
std::vector<MenuRef> HierarchicalMenus() {
    return model().hierarchical;
}
// Keeps the ID without checking that such a menu exists, and tells the backend nothing.
void HiliteMenu(MenuID id) {
    model().hilited = id;
}
MenuID HilitedMenu() {
    return model().hilited;
}
void DrawMenuBar() {
    model().draws++;
    toolbox().menubarchanged();
}
int32_t MenuBarDrawCount() {
    return model().draws;
}
int16_t WindowMenuBarWidth(WindowRef window) {
    return toolbox().menubarwidth(window);
}

int32_t MenuKey(uint8_t character, uint16_t modifiers) {
    // An item without a command key has cmd 0, so a character of 0 is turned away before the
    // search.
    if (!character) return 0;
    const int wanted = std::tolower(character);
    // The command key itself is not tested here: the held modifiers are just shift, option and
    // control, and an item's kMenuNoCommandModifier bit is masked out of the comparison below.
    uint8_t held = 0;
    if (modifiers & shiftKey) held |= kMenuShiftModifier;
    if (modifiers & optionKey) held |= kMenuOptionModifier;
    if (modifiers & controlKey) held |= kMenuControlModifier;
    Model& m = model();
    // With menus 1, 2 and 3 in the bar and 9 in the submenu list, the search order is 3, 2, 1, 9.
    std::vector<MenuRef> order(m.bar.rbegin(), m.bar.rend());
    order.insert(order.end(), m.hierarchical.begin(), m.hierarchical.end());
    for (MenuRef r : order) {
        const Menu* menu = find(r);
        if (!menu || !menu->enabled) continue;
        for (size_t i = 0; i < menu->items.size(); i++) {
            const Item& it = menu->items[i];
            // A cmd of 0x1B is not matched as a key; MenuLayout likewise shows no key for it.
            if (it.separator || !it.enabled || !it.cmd || it.cmd == 0x1B || std::tolower(it.cmd) != wanted)
                continue;
            // The modifiers must match exactly: an item with S and shift does not answer to S
            // alone, nor a plain S item to shift and S. Two items can therefore share a letter.
            if ((it.modifiers & (kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier)) != held)
                continue;
            // The ID goes through uint16_t so that a negative one is not sign-extended before the
            // shift. Menu 129, item 3 gives 0x00810003.
            return int32_t(uint32_t(uint16_t(menu->id)) << 16 | uint32_t(i + 1));
        }
    }
    return 0;
}

bool ContextualMenusPresent() {
    return true;
}

// The preset choice is taken and cleared before anything else, so it serves one call even when the
// menu turns out not to exist.
int32_t PopUpMenuSelect(MenuRef ref, int16_t top, int16_t left, int16_t shown) {
    Model& m = model();
    int16_t item = m.popupchoice;
    m.popupchoice = 0;
    const Menu* menu = find(ref);
    if (!menu) return 0;
    // A negative answer from the backend leaves the preset choice standing. An answer of 0 or more
    // replaces it, and 0 then ends below as no choice made.
    if (const int16_t chosen = toolbox().popupmenu(ref, top, left, shown); chosen >= 0) item = chosen;
    if (!menu || item < 1 || size_t(item) > menu->items.size()) return 0;
    return int32_t(uint32_t(uint16_t(menu->id)) << 16 | uint32_t(item));
}
void SetPopUpChoice(int16_t item) {
    model().popupchoice = item;
}

void PostMenuChoice(int32_t choice) {
    model().choices.push_back(choice);
}
// Takes the oldest choice off the queue, or answers false and leaves *choice untouched when none
// waits.
bool TakeMenuChoice(int32_t* choice) {
    Model& m = model();
    if (m.choices.empty()) return false;
    *choice = m.choices.front();
    m.choices.pop_front();
    return true;
}
bool MenuChoiceWaiting() {
    return !model().choices.empty();
}

int16_t HMGetHelpMenu(MenuRef* menu, int16_t* firstcustom) {
    Model& m = model();
    // A Help menu that was disposed of is made anew here, since find fails for 0 and for a dead
    // reference alike.
    if (!find(m.help)) m.help = NewMenu(kHMHelpMenuID, reinterpret_cast<ConstStr255Param>("\x04Help"));
    // NewMenu has no slot left to give. The outputs are not written in that case.
    if (!m.help) return -1;
    // Put at the end when it is not in the bar, as on first use or after ClearMenuBar; InsertMenu
    // then keeps other menus in front of it.
    if (std::find(m.bar.begin(), m.bar.end(), m.help) == m.bar.end()) m.bar.push_back(m.help);
    *menu = m.help;
    *firstcustom = 1;
    return 0;
}

// The reference is stored without a check; DisposeMenu sets it back to 0 when that menu goes.
void SetApplicationDockTileMenu(MenuRef ref) {
    model().dock = ref;
}
MenuRef GetApplicationDockTileMenu() {
    return model().dock;
}

// Words appear just for what is set, so a plain enabled item is its number and text. Item 2, Copy
// with key C, gives 2 "Copy" key C after two spaces. A dead reference gives an empty string.
std::string MenuLayout(MenuRef ref) {
    const Menu* m = find(ref);
    if (!m) return {};
    std::string out;
    for (size_t i = 0; i < m->items.size(); i++) {
        const Item& it = m->items[i];
        out += "  " + std::to_string(i + 1);
        if (it.separator) {
            out += " -\n";
            continue;
        }
        out += " \"" + printable(it.text) + "\"";
        if (it.cmd && it.cmd != 0x1B) out += " key " + printable(std::string(1, char(it.cmd)));
        if (it.modifiers & kMenuShiftModifier) out += " shift";
        if (it.modifiers & kMenuOptionModifier) out += " option";
        if (it.modifiers & kMenuControlModifier) out += " control";
        if (it.modifiers & kMenuNoCommandModifier) out += " nocommand";
        if (it.sub) out += " sub " + std::to_string(it.sub);
        if (it.checked) out += " checked";
        if (!it.enabled) out += " disabled";
        if (it.style) out += " style " + std::to_string(it.style);
        out += "\n";
    }
    return out;
}

std::string MenuBarLayout() {
    std::string out;
    Model& m = model();
    for (const auto* list : {&m.bar, &m.hierarchical})
        for (MenuRef r : *list) {
            const Menu* menu = find(r);
            if (!menu) continue;
            // The list's address tells which of the two is being written, and so which word starts
            // the line.
            out += std::string(list == &m.bar ? "menu " : "submenu ") + std::to_string(menu->id) + " \"" +
                   printable(menu->title) + "\"" + (menu->enabled ? "" : " disabled") + "\n";
            out += MenuLayout(r);
        }
    return out;
}

std::vector<std::string> InstalledFontFamilies() {
    std::vector<std::string> out;
    // A configuration of its own, given back afterwards, so that the list leaves nothing of fontconfig's
    // behind (the text layer keeps the default configuration for itself).
    FcConfig* config = FcInitLoadConfigAndFonts();
    // The fonts this process added of its own (a project's) are listed with the installed ones.
    for (const std::string& file : ProcessFontFiles())
        if (config) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    // An empty pattern matches every font, and the object set asks for the family property alone.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* set = FcObjectSetBuild(FC_FAMILY, nullptr);
    // Each fontconfig object may be null on failure; the listing is then skipped, the result is
    // empty, and whatever was made is still destroyed below.
    FcFontSet* fonts = config && pattern && set ? FcFontList(config, pattern, set) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; i++) {
        FcChar8* family = nullptr;
        // Index 0 takes a font's first family name, leaving out any further ones. The string
        // belongs to the pattern, so it is copied into name before the font set is destroyed.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
        std::string name;
        bool ok = true;
        for (const unsigned char* p = family; *p && ok; p++) {
            if (*p < 0x80)
                name.push_back(char(*p));
            else
                ok = false;  // names outside ASCII have no sure MacRoman form here
        }
        // 255 bytes is the most a Str255 can hold, so a name from this list comes back whole from
        // GetMenuItemText.
        if (ok && !name.empty() && name.size() <= 255) out.push_back(name);
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (set) FcObjectSetDestroy(set);
    if (pattern) FcPatternDestroy(pattern);
    if (config) FcConfigDestroy(config);
    auto lower = [](std::string s) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char may
        // have.
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::sort(out.begin(), out.end(),
              [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Items are added directly rather than through AppendMenu, so a family name is kept as text and is
// not read as a separator. They go after the items already there.
void AppendFontMenu(MenuRef ref) {
    Menu* m = find(ref);
    if (!m) return;
    for (const std::string& name : InstalledFontFamilies()) {
        Item it;
        it.text = name;
        m->items.push_back(it);
    }
}
