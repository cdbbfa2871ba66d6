// File types and name extensions: the four-character type a name extension stands for (two tables,
// the second for inserting a file into a property editor), and the extension of a name or a path.
//
// Extensions are length-prefixed MacRoman strings that begin with their "."; types are four-character
// codes, 0 for none. The first table depends on a drag in progress (mainglobals.appshell.curdrag) and on
// whether the control or shift key was down for it, which the caller tells.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The keys of the drag in progress, as the text engine saw them.
struct DragKeys {
    bool control = false;
    bool shift = false;
};

OSType FileTypeFromExtension(ConstStr255Param extension, DragKeys keys = {});
OSType upFileTypeFromExtension(ConstStr255Param extension);
// The type of the name's extension (from its last "."); 0 when it has none.
OSType FileExtensionToType(ConstStr255Param name, DragKeys keys = {});
// The text from the name's last "." (included) to its end; empty without a ".".
void grabfilextension(ConstStr255Param name, StringPtr out);
// The path's extension: from its last "." anywhere (a dot in a folder name counts when the file name has
// none) to the end; empty for a path over 8181 bytes, an extension over 255 bytes, or an ending that is
// all digits or nothing after the ".". `out` holds 256 bytes.
void grabpathextension(const char* path, char* out);

// The facts the desktop keeps of a file or folder, each output filled only when given (null skips it):
// its type and creator (the Finder information; for a file without any, the type its extension implies
// and creator 0), its name extension as "." and the text after the name's last "." in MacRoman (cut
// to 255 bytes; only the "." when the text has no MacRoman form, empty when the name has no
// extension), its kind for people and its content type (the MIME type, shared-mime-info's). A non-zero
// `flag` asks only whether the item can be described. The status of the last look made: 0, the file
// system's error for an item that is not there (the outputs of that look keep their values, except the
// kind and the content type, which become empty), or -10814 when the desktop knows no type for it; 0
// when nothing was asked.
OSErr FSTypeAndExtension(const FSRef* ref, OSType* type, OSType* creator, StringPtr extension, StringPtr kind,
                         StringPtr contenttype, int16_t flag);

// The project chooser's filter: folders are shown, and files whose type is a project type ('ZIRi',
// 'MDPx') or whose name extension (case ignored) is one of "tv45", "tp45", "proj" and "project".
bool isprojectchoice(const char* name, OSType type, bool folder);

// The open-documents messages: for each file, "openUserProject" and its quoted HFS path, in the order
// given; a file named like the editor application (case ignored) is skipped. A double quote or a line
// end in a path is written as the constant quote or return joined to the literal, so that no name is
// ever read as script.
std::vector<std::string> parsedocs(const std::vector<std::string>& hfspaths, const std::string& editorname);
