// The functions of libenchant-2.so.2 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <enchant.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Internal linkage lets this helper share its name with the ones in the sibling files, while each
// keeps a handle of its own.
void* library() {
    static void* const lib = requiredlibrary("libenchant-2.so.2");
    return lib;
}

}  // namespace

#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

int(enchant_broker_dict_exists)(EnchantBroker* a0, const char* const a1) {
    static const auto call = TV_BIND(enchant_broker_dict_exists);
    return call(a0, a1);
}

// Dictionaries belong to the broker that handed them out, so give them back through
// enchant_broker_free_dict before this call.
void(enchant_broker_free)(EnchantBroker* a0) {
    static const auto call = TV_BIND(enchant_broker_free);
    call(a0);
}

void(enchant_broker_free_dict)(EnchantBroker* a0, EnchantDict* a1) {
    static const auto call = TV_BIND(enchant_broker_free_dict);
    call(a0, a1);
}

EnchantBroker*(enchant_broker_init)() {
    static const auto call = TV_BIND(enchant_broker_init);
    return call();
}

void(enchant_broker_list_dicts)(EnchantBroker* a0, EnchantDictDescribeFn a1, void* a2) {
    static const auto call = TV_BIND(enchant_broker_list_dicts);
    call(a0, a1, a2);
}

// Returns null when no provider has the language a1; each successful request needs one matching
// enchant_broker_free_dict.
EnchantDict*(enchant_broker_request_dict)(EnchantBroker* a0, const char* const a1) {
    static const auto call = TV_BIND(enchant_broker_request_dict);
    return call(a0, a1);
}

// a1 is a language tag, or "*" for the default order, and a2 a comma-separated list of provider
// names, the preferred one first.
void(enchant_broker_set_ordering)(EnchantBroker* a0, const char* const a1, const char* const a2) {
    static const auto call = TV_BIND(enchant_broker_set_ordering);
    call(a0, a1, a2);
}

// a2 is the length in bytes, not characters, of the UTF-8 word, and -1 means that it ends at a
// null: "né" has length 3. The other word calls below count the same way.
void(enchant_dict_add)(EnchantDict* a0, const char* const a1, ssize_t a2) {
    static const auto call = TV_BIND(enchant_dict_add);
    call(a0, a1, a2);
}

// Unlike enchant_dict_add, this keeps the word for the session only and leaves the personal word
// list alone.
void(enchant_dict_add_to_session)(EnchantDict* a0, const char* const a1, ssize_t a2) {
    static const auto call = TV_BIND(enchant_dict_add_to_session);
    call(a0, a1, a2);
}

// Zero means the word is spelled correctly, a positive result that it is not, and a negative one
// an error, so the result must not be read as a boolean "correct".
int(enchant_dict_check)(EnchantDict* a0, const char* const a1, ssize_t a2) {
    static const auto call = TV_BIND(enchant_dict_check);
    return call(a0, a1, a2);
}

void(enchant_dict_describe)(EnchantDict* a0, EnchantDictDescribeFn a1, void* a2) {
    static const auto call = TV_BIND(enchant_dict_describe);
    call(a0, a1, a2);
}

void(enchant_dict_free_string_list)(EnchantDict* a0, char** a1) {
    static const auto call = TV_BIND(enchant_dict_free_string_list);
    call(a0, a1);
}

int(enchant_dict_is_added)(EnchantDict* a0, const char* const a1, ssize_t a2) {
    static const auto call = TV_BIND(enchant_dict_is_added);
    return call(a0, a1, a2);
}

void(enchant_dict_remove)(EnchantDict* a0, const char* const a1, ssize_t a2) {
    static const auto call = TV_BIND(enchant_dict_remove);
    call(a0, a1, a2);
}

// The count goes to a3, and the list is released with enchant_dict_free_string_list, not with
// free().
char**(enchant_dict_suggest)(EnchantDict* a0, const char* const a1, ssize_t a2, size_t* a3) {
    static const auto call = TV_BIND(enchant_dict_suggest);
    return call(a0, a1, a2, a3);
}
