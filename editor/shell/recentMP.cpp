// Recent files (see recentMP.h).
//
// An alias file holds, in its resource 'alis' 0, the target's device and inode, the path of the folder
// that held it and its name; it resolves to that path while a file is there, else to the file of the
// same inode that the folder now holds (the project was renamed in its folder).
#include "editor/shell/recentMP.h"

#include "editor/core/messagesMP.h"
#include "editor/shell/menusMP.h"
#include "platform/files/Files.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Dialogs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pellamy {

namespace {

// Remembers files as alias files in a folder on disk and builds the list in memory and the submenu
// from that folder. addToRecentsMenus writes an alias file under a free name and calls
// fillrecentmenu, which reads the folder again, deletes stale, duplicate and surplus alias files,
// sorts the rest and stores them in editorglobals.shell.recentlist. recentat, recentcount and
// recentpath answer from that stored list, so they show the folder as of the last fill. The
// preferences folder must be set before the first use, when recentfolder() finds or makes the
// folder and keeps its reference in the shell state.
constexpr OSType kAliasType = FourCC("alis");
constexpr uint32_t kAliasMark = FourCC("TVal");
// The longest name a numbered alias file keeps before its period and number, and the numbers tried.
constexpr size_t kNumberedNameLength = 251;
// Numbers end at two digits, so 251 bytes of name, a period and a number make at most 254 bytes
// and fit a Str255 uncut.
constexpr int kMostNumbers = 99;
constexpr uint8_t kEllipsis = 0xC9;

std::string cstr(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void setpstr(StringPtr s, const std::string& t) {
    s[0] = uint8_t(std::min<size_t>(t.size(), 255));
    std::memcpy(s + 1, t.data(), s[0]);
}

std::string folderpath(int16_t vrefnum, int32_t dirid) {
    std::string path;
    if (!vrefnum && !dirid) return path;
    return FSFolderPath(vrefnum, dirid, &path) == noErr ? path : std::string();
}

std::string placepath(const RecentPlace& s) {
    const std::string folder = folderpath(s.vrefnum, s.dirid);
    return folder.empty() ? folder : folder + "/" + cstr(s.name);
}

// For /Game the slash is at 0 and the folder is /, as the empty text before it names no folder;
// /home/ann/Game splits into /home/ann and Game. A path with no slash is refused.
bool placeofpath(const std::string& path, RecentPlace* place) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string folder = slash ? path.substr(0, slash) : std::string("/");
    if (FSFolderForPath(folder.c_str(), &place->vrefnum, &place->dirid) != noErr) return false;
    setpstr(place->name, path.substr(slash + 1));
    return true;
}

void put64(std::vector<uint8_t>* b, uint64_t v) {
    for (int i = 7; i >= 0; i--) b->push_back(uint8_t(v >> (8 * i)));
}
// Reads the highest byte first, as put64 writes it. The caller must have checked that eight bytes
// follow p.
uint64_t get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) v = v << 8 | p[i];
    return v;
}

// The alias of the file at `path`: empty when it is not there.
std::vector<uint8_t> makealias(const std::string& path) {
    struct stat st {};
    std::vector<uint8_t> a;
    if (stat(path.c_str(), &st) != 0) return a;
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
    // The layout that resolvealias reads: mark at 0, device at 4, inode at 12, folder length at 20
    // (two bytes), folder at 22, then the name's length byte and the name. For /home/ann/Game the
    // folder takes 9 bytes, the name's length stands at 31, the name at 32, and the alias is 36
    // bytes long.
    for (int i = 3; i >= 0; i--) a.push_back(uint8_t(kAliasMark >> (8 * i)));
    put64(&a, uint64_t(st.st_dev));
    put64(&a, uint64_t(st.st_ino));
    a.push_back(uint8_t(folder.size() >> 8));
    a.push_back(uint8_t(folder.size()));
    a.insert(a.end(), folder.begin(), folder.end());
    a.push_back(uint8_t(std::min<size_t>(name.size(), 255)));
    a.insert(a.end(), name.begin(), name.begin() + std::min<size_t>(name.size(), 255));
    return a;
}

// Resolves an alias without asking the user: the target's path, or empty.
std::string resolvealias(const std::vector<uint8_t>& a) {
    if (a.size() < 23 ||
        (uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3]) != kAliasMark)
        return {};
    const uint64_t dev = get64(&a[4]), ino = get64(&a[12]);
    const size_t flen = size_t(a[20]) << 8 | a[21];
    // The first test proves that the name's length byte at 22 + flen lies inside the alias; the
    // second reads that byte to check the name, so their order matters.
    if (22 + flen + 1 > a.size() || 22 + flen + 1 + a[22 + flen] > a.size()) return {};
    const std::string folder(a.begin() + 22, a.begin() + 22 + long(flen));
    const std::string name(a.begin() + 23 + long(flen), a.begin() + 23 + long(flen) + a[22 + flen]);
    struct stat st {};
    const std::string path = folder + "/" + name;
    // The path wins whatever its inode, so a project saved by replacing its file, which gives it a
    // new inode, still resolves.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    // Renamed in its folder: the file of the same inode.
    DIR* d = opendir(folder.c_str());
    if (!d) return {};
    std::string found;
    while (const dirent* e = readdir(d)) {
        const std::string p = folder + "/" + e->d_name;
        // Inode numbers are unique within one device, so both must match. The scan covers this one
        // folder; a project moved elsewhere does not resolve.
        if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_dev) == dev &&
            uint64_t(st.st_ino) == ino) {
            found = p;
            break;
        }
    }
    closedir(d);
    return found;
}

// The alias an alias file holds; false when it is not an alias file (no alias flag, or no alias).
bool readaliasfile(const std::string& path, std::vector<uint8_t>* alias) {
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &folder) != noErr || folder) return false;
    FileInfo info{};
    if (FSGetFinderInfo(&ref, &info) != noErr || !(info.finderFlags & kIsAliasFlag)) return false;
    // From here on the file counts as an alias file: if its fork is empty, unreadable or lacks the
    // resource, the result is true and *alias stays as the caller passed it. An empty vector then
    // resolves to nothing, and fillrecentmenu deletes the file; a file without the flag it skips.
    std::vector<uint8_t> fork;
    if (FSReadResourceFork(&ref, &fork) != noErr || fork.empty()) return true;  // an alias file with no alias
    ResFileRefNum file = -1;
    if (OpenResourceBytes(fork, &file) != noErr) return true;
    if (Handle h = Get1Resource(kAliasType, kAliasResourceId)) {
        alias->assign(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
        DisposeHandle(h);
    }
    CloseResFile(file);
    return true;
}

void deletefile(const std::string& path) {
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &folder) == noErr && !folder) FSDeleteObject(&ref);
}

// The recent-files folder, found or made inside the editor's preferences folder.
bool recentfolder(std::string* path) {
    EditorShellState& shell = editorglobals.shell;
    if (!shell.recentfolder.vrefnum && !shell.recentfolder.dirid) {
        const std::string prefs = folderpath(shell.prefsfolder.vrefnum, shell.prefsfolder.dirid);
        Str255 name;
        editorstring(kEditorMessages, kRecentFolderText, name);
        if (prefs.empty() || !name[0]) return false;
        const std::string folder = prefs + "/" + cstr(name);
        mkdir(folder.c_str(), 0700);
        if (FSFolderForPath(folder.c_str(), &shell.recentfolder.vrefnum, &shell.recentfolder.dirid) !=
            noErr) {
            // Clears what a failed lookup may have left, so the next call tries again instead of
            // taking a nonzero id for a found folder.
            shell.recentfolder = EditorFolder{};
            return false;
        }
    }
    *path = folderpath(shell.recentfolder.vrefnum, shell.recentfolder.dirid);
    return !path->empty();
}

// Copies raw bytes out of the handle, as writelist copies them in, so RecentItem must stay
// trivially copyable; a std::string member would break both.
std::vector<RecentItem> readlist() {
    std::vector<RecentItem> v;
    const Handle h = editorglobals.shell.recentlist;
    if (!h) return v;
    const size_t n = size_t(GetHandleSize(h)) / sizeof(RecentItem);
    v.resize(n);
    if (n) std::memcpy(v.data(), HandlePtr(h), n * sizeof(RecentItem));
    return v;
}

void writelist(const std::vector<RecentItem>& v) {
    Handle& h = editorglobals.shell.recentlist;
    if (!h) h = NewHandle(0);
    if (!h) return;
    SetHandleSize(h, Size(v.size() * sizeof(RecentItem)));
    if (MemError() == noErr && !v.empty()) std::memcpy(HandlePtr(h), v.data(), v.size() * sizeof(RecentItem));
}

std::string leaf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Names compare by length byte and text, exact in case. The bytes of the Str255 after the text are
// left out, as they may differ between equal names.
bool sametarget(const RecentItem& a, const RecentItem& b) {
    return a.target.vrefnum == b.target.vrefnum && a.target.dirid == b.target.dirid &&
           std::memcmp(a.target.name, b.target.name, size_t(a.target.name[0]) + 1) == 0;
}

int compareignoringcase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        const int x = std::tolower(uint8_t(a[i])), y = std::tolower(uint8_t(b[i]));
        if (x != y) return x - y;
    }
    // Equal as far as the shorter goes, so the shorter sorts first: Game comes before game2 (4 - 5
    // = -1).
    return int(a.size()) - int(b.size());
}

}  // namespace

int sortrecentitemsbyname(const RecentItem* a, const RecentItem* b) {
    // Volume and folder break ties, so that namesakes are grouped by folder before fillrecentmenu
    // compares neighbours.
    if (const int c = compareignoringcase(cstr(a->target.name), cstr(b->target.name))) return c;
    if (a->target.vrefnum != b->target.vrefnum) return a->target.vrefnum < b->target.vrefnum ? -1 : 1;
    if (a->target.dirid != b->target.dirid) return a->target.dirid < b->target.dirid ? -1 : 1;
    return 0;
}

int sortrecentitemsbydate(const RecentItem* a, const RecentItem* b) {
    return a->date == b->date ? 0 : (a->date > b->date ? -1 : 1);
}

void shortenpath(const std::string& path, StringPtr out) {
    if (path.size() <= 255) return setpstr(out, path);
    // Keep 254 bytes around the ellipsis: the part removed is centred on the path's middle.
    const size_t keep = 254, cut = path.size() - keep;
    // For 300 bytes cut is 46 and from is 127: bytes 127 to 172 go, and 127 + 1 + 127 makes 255.
    // The size less the cut is 254 for every path that gets here, so each side keeps 127 bytes.
    const size_t from = (path.size() - cut) / 2;
    const std::string s = path.substr(0, from) + char(kEllipsis) + path.substr(from + cut);
    setpstr(out, s);
}

int16_t DoSaveAlias(const std::string& target, int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    const std::vector<uint8_t> alias = makealias(target);
    // Checked before a file is created, so a missing target leaves nothing behind in the folder.
    if (alias.empty()) return fnfErr;
    const std::string file = cstr(name);
    FSRef ref{};
    if (const OSErr err = FSCreateFile(vrefnum, dirid, file.c_str(), 0, 0, &ref)) return err;
    if (const OSErr err = FSCreateResourceFork(&ref)) return err;
    ResFileRefNum res = -1;
    if (const OSErr err = FSOpenResourceFile(&ref, fsRdWrPerm, &res)) return err;
    Handle h = NewHandle(Size(alias.size()));
    if (!h) {
        CloseResFile(res);
        return memFullErr;
    }
    std::memcpy(HandlePtr(h), alias.data(), alias.size());
    AddResource(h, kAliasType, kAliasResourceId, name);
    OSErr err = ResError();
    DisposeHandle(h);
    if (!err) UpdateResFile(res);
    if (!err) err = ResError();
    CloseResFile(res);
    if (err) return err;
    FileInfo info{};
    if ((err = FSGetFinderInfo(&ref, &info)) != noErr) return err;
    // The flag goes on last: a file whose alias could not be written stays unflagged, and
    // readaliasfile does not take it for an alias file.
    info.finderFlags |= kIsAliasFlag;
    return FSSetFinderInfo(&ref, &info);
}

int16_t addToRecentsMenus(int16_t vrefnum, int32_t dirid, StringPtr name) {
    const std::string folder = folderpath(vrefnum, dirid);
    if (folder.empty()) return dirNFErr;
    // Made before `name` may be replaced by a numbered name, so it keeps naming the real file.
    const std::string target = folder + "/" + cstr(name);
    FSRef ref{};
    Boolean isfolder = false;
    if (const OSErr err = FSPathMakeRef(target.c_str(), &ref, &isfolder)) return err;
    std::string recent;
    if (!recentfolder(&recent)) return dirNFErr;
    const std::string existing = recent + "/" + cstr(name);
    struct stat st {};
    if (lstat(existing.c_str(), &st) == 0) {
        std::vector<uint8_t> alias;
        // An empty `was` covers a file that is not an alias as well as an alias whose target is
        // gone; in both cases the name is reused.
        const std::string was = readaliasfile(existing, &alias) ? resolvealias(alias) : std::string();
        if (was.empty() || was == target) {
            deletefile(existing);  // a stale or duplicate entry
        } else {
            // Another file of the same name is remembered: the first free numbered name.
            const std::string base = cstr(name).substr(0, kNumberedNameLength);
            for (int n = 1; n <= kMostNumbers; n++) {
                const std::string numbered = base + "." + std::to_string(n);
                if (lstat((recent + "/" + numbered).c_str(), &st) != 0) {
                    // Writes into the caller's buffer, which needs room for 255 bytes here: N.tv45
                    // becomes N.tv45.1.
                    setpstr(name, numbered);
                    break;
                }
            }
        }
    }
    DoSaveAlias(target, editorglobals.shell.recentfolder.vrefnum, editorglobals.shell.recentfolder.dirid,
                name);
    AddRecentDocument(target);
    fillrecentmenu();
    return 0;
}

void fillrecentmenu() {
    const MenuRef menu = GetMenuHandle(kRecentMenu);
    if (menu) DeleteMenuItems(menu, 1, CountMenuItems(menu));
    std::vector<RecentItem> items;
    // Emptied first, so an early return leaves an empty list to match the emptied menu.
    writelist(items);
    std::string folder;
    if (!recentfolder(&folder)) return;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);  // "._" sidecars and the folder's own entries
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string path = folder + "/" + n;
        std::vector<uint8_t> alias;
        if (!readaliasfile(path, &alias)) continue;
        const std::string target = resolvealias(alias);
        if (target.empty()) {
            deletefile(path);  // the project is gone
            continue;
        }
        RecentItem item;
        std::string display = leaf(target);
        while (!display.empty() && display.back() == '\r') display.pop_back();
        display.erase(std::remove(display.begin(), display.end(), '\0'), display.end());
        setpstr(item.display, display);
        struct stat st {};
        // The alias file's own time is taken, so changes to the project itself do not move its
        // entry.
        item.date = stat(path.c_str(), &st) == 0 ? uint32_t(st.st_mtime) : 0;
        if (!placeofpath(path, &item.aliasfile) || !placeofpath(target, &item.target)) continue;
        items.push_back(item);
    }
    if (items.empty()) return;
    const auto byname = [](const RecentItem& a, const RecentItem& b) {
        return sortrecentitemsbyname(&a, &b) < 0;
    };
    const auto bydate = [](const RecentItem& a, const RecentItem& b) {
        return sortrecentitemsbydate(&a, &b) < 0;
    };
    std::stable_sort(items.begin(), items.end(), byname);
    for (size_t i = 0; i + 1 < items.size();) {
        RecentItem &a = items[i], &b = items[i + 1];
        if (sametarget(a, b)) {
            deletefile(placepath(b.aliasfile));
            // i stays where it is after an erase, so the kept entry meets its next neighbour and
            // three entries of one target shrink to one. The erase also invalidates b, hence the
            // continue.
            items.erase(items.begin() + long(i) + 1);
            continue;
        }
        // Compares the targets' names, since the display texts may already be paths. With three
        // namesakes the first round turns the second one's text into a path; the slash test spares
        // it in the next round, as a file name holds no slash.
        if (compareignoringcase(cstr(a.target.name), cstr(b.target.name)) == 0) {
            // Two projects of one name: both show their paths.
            if (!std::memchr(a.display + 1, '/', a.display[0])) shortenpath(placepath(a.target), a.display);
            shortenpath(placepath(b.target), b.display);
        }
        i++;
    }
    // Newest first before the cut, so the surplus at the end is the oldest, whatever order the
    // menu will have.
    std::stable_sort(items.begin(), items.end(), bydate);
    // The preference is held within 5 to 100: 3 gives 5 and 500 gives 100.
    const size_t most = size_t(
        std::clamp<int16_t>(editorglobals.shell.prefs.maxrecentfiles, kLeastRecentFiles, kMostRecentFiles));
    if (items.size() > most) {
        for (size_t i = most; i < items.size(); i++) deletefile(placepath(items[i].aliasfile));
        items.resize(most);
    }
    if (editorglobals.shell.prefs.sortrecentby == kSortRecentByName)
        std::stable_sort(items.begin(), items.end(), byname);
    // Stored in its final order, which is that of the menu items, so item i is entry i for
    // recentat.
    writelist(items);
    if (!menu) return;
    for (const RecentItem& item : items) {
        // AppendMenu gives meaning to characters such as ( and / in its text, and the display text
        // may be a path. A blank item goes in first and SetMenuItemText then sets the real text
        // literally.
        AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
        SetMenuItemText(menu, CountMenuItems(menu), item.display);
    }
    // With two entries the separator is item 3 and the clear item is 4; neither has an entry in
    // the list, so recentat(3) gives false.
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x02(-"));
    DisableMenuItem(menu, CountMenuItems(menu));
    Str255 clear;
    editorstring(kEditorErrors, kClearRecentText, clear);
    AppendMenu(menu, reinterpret_cast<ConstStr255Param>("\x01 "));
    SetMenuItemText(menu, CountMenuItems(menu), clear);
}

void ClearRecentItems(MenuRef menu) {
    if (menu) DeleteMenuItems(menu, 1, CountMenuItems(menu));
    // The list tells which alias files to delete, so it is read before it is emptied. Files in the
    // folder that it does not hold stay.
    for (const RecentItem& item : readlist()) deletefile(placepath(item.aliasfile));
    writelist({});
}

int16_t recentcount() {
    return int16_t(readlist().size());
}

bool recentat(int16_t index, RecentItem* item) {
    const std::vector<RecentItem> v = readlist();
    // Index 0 needs its own test: it is not above the size, yet would read before the first entry.
    // On false *item is left unchanged.
    if (index < 1 || size_t(index) > v.size()) return false;
    *item = v[size_t(index - 1)];
    return true;
}

std::string recentpath(int16_t index) {
    RecentItem item;
    return recentat(index, &item) ? placepath(item.target) : std::string();
}

}  // namespace pellamy
