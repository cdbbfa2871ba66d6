// The editor's File menu and the operations on whole projects behind it: making an untitled project,
// opening project files, closing, reverting and quitting. Each open project is one ProjectContext with
// its record cache; its project browser stands for it in the window list, and a project is found from
// any of its windows through the window list. Saving and compacting are saveMP.h's, Run runMP.h's.
// Main thread only.
#pragma once
#include "editor/shell/menusMP.h"
#include "editor/store/starMP.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

// At most this many projects are open at once.
inline constexpr int16_t kMaxProjectsOpen = 20;
// Free memory below this after a purge refuses a new or opened project; the purge asks for twice it.
inline constexpr int32_t kProjectRoomBytes = 100000;
// The messages of list 1002 shown here.
inline constexpr int16_t kMsgTooManyProjects = 7, kMsgSharedShown = 10, kMsgUntitledName = 11,
                         kMsgNoRoom = 12, kMsgNoPassword = 33, kMsgSaveChanges = 64,
                         kMsgSaveChangesReadOnly = 65, kMsgOpenPrompt = 66;
// The refusals of an open, each naming the file, and the note on a project in a folder that takes no new
// file (it opens read-only).
inline constexpr int16_t kMsgFileNotFound = 31, kMsgFileError = 32, kMsgProjectDamaged = 91,
                         kMsgNotAProject = 92, kMsgOpenForWriting = 93, kMsgReadOnlyFolder = 95,
                         kMsgRecordsDamaged = 99, kMsgRecordDamaged = 100, kMsgCopyDamaged = 101;
// A new project's head record: its rectangle before the untitled counter moves it, 8 pixels a step.
inline constexpr Rect kNewProjectRect{60, 40, 256, 290};
inline constexpr int16_t kNewProjectStep = 8;
// The directory records of a new project (ids 1 to 4): 16 bytes each, the next resource id 100.
inline constexpr int32_t kDirectoryRecords = 4, kDirectoryBytes = 16, kFirstResourceId = 100;
// The editor's resource whose text a new project's script starts with when "AutoNew" is on.
inline constexpr ResType kBootType = FourCC("BOOT");
inline constexpr int16_t kBootScript = 1;
// The extensions the Open dialog takes a file by when its type is not a project's.
inline constexpr char kProjectExtensions[] = ",tv45,tx45,tp45,tv4,tx4,tp4,proj,project,";

// The File menu's command `item` for the window (as a rule the front window).
void dofilemenu(int16_t item, WindowRef window);
// A new untitled project, counted and shown in its browser; refusals are messages.
void newfile();
// Adds the head and the four directory records to the cache of an empty context: 0, -108, 102 when a
// record does not get its id, or the cache's error.
int16_t addnew(ProjectContext* ctx);
// Opens the file (the name UTF-8) or brings forward its project when it is open already: 0 when a
// project browser shows it afterwards, 1 otherwise. A file the store refuses (damaged, not a project, open
// for writing elsewhere) is refused with a message that names it and says why; the editor and the other
// projects go on.
int16_t lowopen(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// The same for the file at the path: 1, and nothing opened, when no file is there or its name is longer
// than 255 bytes.
int16_t lowopenpath(const std::string& path);
// A record of the project that can't be read whole (checkvir's or checklistvir's answer): false for 0;
// else true, after the message that names the project and says that nothing was done with the record.
// The caller then leaves what needed it undone; the project and its changes stay open. Short memory is
// fatal, as everywhere.
bool unreadablerecord(ProjectContext* ctx, int16_t err);
// The same for a copy of the editor's clipboards in the work file, before a paste takes anything of it:
// the message says that nothing was pasted.
bool unpastablecopy(int16_t err);
// Closes the project: its browser (and with it the project's other windows), its cache and its file.
int16_t lowclose(ProjectContext* ctx);
// Closes the window's project, asking to save its changes: 0 closed, 1 kept open or not saved.
int16_t closefile(WindowRef window, bool quitting);
// Closes every project: 0 with the quit flag set, 1 when a close was refused.
int16_t quitfile();
// Reopens the window's project from its file, after asking to discard its changes.
void revertfile(WindowRef window);
// The room check of New, Open, Open Recent and the imports: true when a project may be opened, else
// the message has been shown.
bool projectroom();
// Sets type 'ZIRi' and creator 'DAVa' on the existing file.
int16_t setcreator(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// Whether the name's extension is one of kProjectExtensions (case-insensitive).
bool projectextension(const char* name);
// The project of an editor window, or null.
ProjectContext* windowproject(WindowRef window);
// The first listed project browser of the project, or 0.
WindowRef projectbrowser(const ProjectContext* ctx);
// The top of a project browser that shows the project's file and its sizes, redrawn when they change.
inline constexpr int16_t kBrowserHeaderHeight = 58;
// Retitles the project's windows after a rename (its browser, whose header is redrawn, and the editor of
// the project's own script) and rebuilds the Window menu.
void newlistname(ProjectContext* ctx);

}  // namespace pellamy
