// Launching applications and opening documents: an application named by its name or desktop id
// (found among the installed desktop entries), by the path of its desktop entry or of its program, or
// a program on the search path; a document opened by the named application or by the default one of
// its type. The launch command's handler.
#pragma once
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

// Starts the application with the document, either of which may be empty (texts in UTF-8, paths in
// POSIX form). 0 when it was started; 227 (kErrNoSuchPath) when nothing to open was found or it could
// not be started. An application that is no application but an existing file, with no document, is
// opened as a document; so is an application text that names nothing installed, with no document.
int16_t newlaunch(const std::string& application, const std::string& document);

// "launch" application, or "launch" document "with" application.
int16_t comlaunch(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
