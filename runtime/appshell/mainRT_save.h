// The save and revert commands' work on the window table (the commands parse their words; see
// runtime/commands/goRT.h): writing changed records into the project files, and throwing away the
// unsaved changes of the current card and background. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

// Saves by form (savecard, saveproject, saveall of goRT.h). Every form ends with the project's header
// and id table written, so what was saved survives the program being killed. 0, or 37 when memory is
// short for the current card (nothing written).
int16_t savewindows(int16_t form);
// Reloads the current card and background from the file, discarding their changes; no message is sent.
int16_t revertcard();

// The window's title; for an untitled window a name by its kind ("-=[Message Box]=-" for 118, ...,
// "<Untitled>" for a kind the table does not name). For the crash log.
void getwtitle(WindowRef window, StringPtr title);
// "valid" or "invalid" (the crash log's wording).
const char* valid(int16_t flag);
// Whether a file of that name in the folder may be replaced: 0 when there is none (or it is a folder)
// or it is a project file that is not open; 1 after telling the user why not (an open project: message
// 10 of list 1001; any other file: message 3 with its name).
int16_t fsdesterr(int16_t vrefnum, int32_t dirid, ConstStr255Param name);

// ---- copying files ----
struct FSRef;
// Copies the file into the folder under the new name (replacing nothing: a file of that name is an
// error); *copy refers to it when asked. 0 or a file error.
int16_t FSCopyFile(const FSRef* source, const FSRef* folder, ConstStr255Param name, FSRef* copy);
// Gives the destination the source's dates, permissions and Finder information, the has-been-inited
// flag cleared, and the locked flag cleared unless `copylock`. 0 or a file error.
int16_t FSCopyFileMgrAttributes(const FSRef* source, const FSRef* dest, uint8_t copylock);

// ---- the standalone's temporary copy of its project ("CloneOnLaunch") ----
// The copy's path: "." + the bundle's instance UUID + ".tv45" in the temporary-items folder. With
// `create` a bundle without a UUID is given a new one (kept in its extended attribute, so that the
// bundle always reuses the same name) and the folder is made when missing. False when no valid UUID
// can be had or the folder cannot be.
bool proxypath(bool create, std::string* path);
// 1 and a reference to the copy when it exists, else 0.
int16_t getproxyfsref(FSRef* ref);
// Deletes the copy: 1 when one was deleted.
int16_t killproxy();
// 1 and the copy's path in colon-separated form when it exists, else 0 (the text untouched).
int16_t getproxypath(std::string* text);

// ---- one-line helpers ----
