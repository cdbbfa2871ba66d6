// The functions of libxml2.so.2 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <libxml/parser.h>
#include <libxml/HTMLparser.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

void* library() {
    static void* const lib = requiredlibrary("libxml2.so.2");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

htmlDocPtr(htmlReadMemory)(const char* a0, int a1, const char* a2, const char* a3, int a4) {
    static const auto call = TV_BIND(htmlReadMemory);
    return call(a0, a1, a2, a3, a4);
}

xmlNodePtr(xmlDocGetRootElement)(const xmlDoc* a0) {
    static const auto call = TV_BIND(xmlDocGetRootElement);
    return call(a0);
}

void(xmlFreeDoc)(xmlDocPtr a0) {
    static const auto call = TV_BIND(xmlFreeDoc);
    call(a0);
}

xmlDocPtr(xmlReadMemory)(const char* a0, int a1, const char* a2, const char* a3, int a4) {
    static const auto call = TV_BIND(xmlReadMemory);
    return call(a0, a1, a2, a3, a4);
}
