// Object reference texts: the id and name texts scripts see for objects (card ID 4711 of window ID 2 of
// project "Demo", card button "Go" of card "Start" of ...), in the short, long, abbreviated and
// international forms, built from a resolved descriptor. Each builder appends to a text handle and
// writes no terminator; a chain of parts is built by handing the same form down.
//
// The texts are meant to be read back as references, and the language's quoted literals have no escape:
// a name holding a double quote or a return cannot be quoted. Such a name is written as its object's id
// text instead (the short form still shows the name itself), and a project name or path that cannot be
// quoted is written as a parenthesised expression joining its pieces with the constants quote and
// return. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

struct ProjectContext;

// Each answers 0, or the memory error of the last failed append.
int16_t buildfilename(ProjectContext* project, int16_t form, Handle text);
int16_t buildwindid(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildcardid(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildbackid(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildspotid(const ObjectDescriptor* desc, int16_t form, Handle text);
// The embedded object at the descriptor's index of its field's chain; nothing when there is none there.
int16_t buildiotaid(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildiotaname(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildmenuid(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t builditemid(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildwindname(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildcardname(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildbackname(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildspotname(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t buildmenuname(const ObjectDescriptor* desc, int16_t form, Handle text);
int16_t builditemname(const ObjectDescriptor* desc, int16_t form, Handle text);
