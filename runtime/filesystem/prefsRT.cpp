// The preference forms of read and write (see prefsRT.h).
#include "runtime/filesystem/prefsRT.h"

#include "platform/cf/CFBundle.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_prefs.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstring>
#include <string>

namespace {

// An owned CF reference, released at the end of its scope.
template <class T = CFTypeRef> struct CFHold {
    T ref = nullptr;
    ~CFHold() {
        if (ref) CFRelease(ref);
    }
};

int16_t evalcf(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
               CFStringRef* out, bool factoronly) {
    fred cell{};
    int16_t err = factoronly ? factor(context, atom, text, vars, used, &cell)
                             : expression(context, atom, text, vars, used, &cell);
    if (!err) err = fredtonewcfstring(&cell, out);
    disposfred(&cell);
    return err;
}

std::string cfutf8(CFStringRef s) {
    const CFIndex n = CFStringGetLength(s);
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false, nullptr, 0, &used);
    std::string out(size_t(used), '\0');
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<uint8_t*>(out.data()), used, &used);
    return out;
}

// True for a domain of this program's own: its current domain (by that name or by its identifier) or
// the editor's. Scripts write and delete values there alone: another program's domain, the one every
// program shares and the domain of any user are refused, so that a project can neither change how
// another program behaves nor grant its own externals the right to run (the consent domain is no
// domain of ours).
bool ourdomain(CFStringRef application) {
    if (!application) return false;
    if (ownpreferencesdomain(application)) return true;
    if (application == kCFPreferencesAnyApplication) return false;
    CFStringRef current = CFPreferencesCopyCurrentApplicationID();
    const bool same = current && CFEqual(application, current);
    if (current) CFRelease(current);
    return same;
}

// Leaves the message of a preference that was not written in the result.
void notwritten() {
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = DebugNewHandle(0);
    if (HandleIsLive(result)) stringtohand(resultstr(kResultPrefsNotWritten), result);
}

}  // namespace

bool storesasdata(fred* cell) {
    if (cell->type != kFredHandText && cell->type != kFredShortText) return false;
    const uint8_t* p = fredaddr(cell);
    const int32_t n = getfredsize(cell);
    for (int32_t i = 0; p && i < n; i++) {
        const uint8_t c = p[i];
        if (c == '\t' && cell->type == kFredHandText) continue;
        if (c < 32 || c == '<' || c == '&' || c == '>' || c >= 128) return true;
    }
    return false;
}

int16_t GetIdentifierFromBundlePath(CFStringRef path, int16_t style, CFStringRef* identifier) {
    *identifier = nullptr;
    const std::string utf8 = path ? cfutf8(path) : std::string();
    std::string posix = utf8;
    if (style == kCFURLHFSPathStyle &&
        (utf8.empty() || hfsutf8toposix(utf8, defaultfolderpath(), &posix) != noErr))
        return kErrBadFileReference;
    if (posix.empty()) return kErrBadFileReference;
    // The bundle's information list names its identifier.
    for (const char* inside : {"/Contents/Info.plist", "/Info.plist"}) {
        FSRef ref{};
        Boolean folder = false;
        if (FSPathMakeRef((posix + inside).c_str(), &ref, &folder) != noErr || folder) continue;
        CFBundleSetInfoPath(posix + inside);
        const CFInfoValue* id = CFBundleGetValueForInfoDictionaryKey("CFBundleIdentifier");
        if (id && id->kind == CFInfoValue::kString && !id->text.empty())
            *identifier = CFStringCreateWithCString(nullptr, id->text.c_str(), kCFStringEncodingUTF8);
        CFBundleSetInfoPath("");
        if (*identifier) return 0;
    }
    return kErrNotAProject;
}

namespace {

// The key after a preference command's word: held in *key, *after the atom that follows it.
int16_t evalkey(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, CFHold<CFStringRef>* key,
                Atom** after) {
    int32_t used = 0;
    if (int16_t err = evalcf(context, atom + 1, text, vars, &used, &key->ref, false)) return err;
    *after = atom + 1 + used;
    return 0;
}

// "application id" expression or "application" path at a: the application's identifier held in *app
// (a path's from its bundle); *count the atoms from a.
int16_t evalapplication(HierSlot* context, Atom* a, const uint8_t* text, Handle vars,
                        CFHold<CFStringRef>* app, int32_t* count) {
    int32_t used = 0;
    CFStringRef s = nullptr;
    if (a[1].id == atom_id) {
        if (int16_t err = evalcf(context, a + 2, text, vars, &used, &s, false)) return err;
        app->ref = s;
        *count = 2 + used;
        return 0;
    }
    CFStringRef p = nullptr;
    if (int16_t err = evalcf(context, a + 1, text, vars, &used, &p, false)) return err;
    CFHold<CFStringRef> pathhold{p};
    if (int16_t err = GetIdentifierFromBundlePath(p, kCFURLHFSPathStyle, &s)) return err;
    app->ref = s;
    *count = 1 + used;
    return 0;
}

}  // namespace

int16_t deletepreference(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    CFHold<CFStringRef> key, app;
    Atom* a = nullptr;
    if (int16_t err = evalkey(context, atom, text, vars, &key, &a)) return err;
    CFStringRef application = kCFPreferencesCurrentApplication;
    if (a->id == atom_for) {
        a++;
        if (a->id == atom_any || a->id == atom_current || a->id == atom_this) {
            if (a[1].id != atom_application) return errorword(kErrBadParameter, a + 1, text);
            if (a->id == atom_any) application = kCFPreferencesAnyApplication;
            a += 2;
        } else if (a->id == atom_application) {
            int32_t used = 0;
            if (int16_t err = evalapplication(context, a, text, vars, &app, &used)) return err;
            application = app.ref;
            a += used;
        } else {
            return errorword(kErrBadParameter, a, text);
        }
    }
    if (a->id != atom_endofline) return errorword(kErrExpectedEndOfLine, a, text);
    if (!ourdomain(application)) {
        notwritten();
        return 0;
    }
    // The write command keeps a value in this host's domain of the user, so the key goes from there as
    // well as from the user's domain for any host: a read finds it in neither afterwards.
    CFPreferencesSetValue(key.ref, nullptr, application, kCFPreferencesCurrentUser,
                          kCFPreferencesCurrentHost);
    CFPreferencesSetAppValue(key.ref, nullptr, application);
    const bool written =
        CFPreferencesSynchronize(application, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost) &&
        CFPreferencesAppSynchronize(application);
    if (!written) notwritten();
    return 0;
}

int16_t readpreference(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, fred* it) {
    CFHold<CFStringRef> key, app;
    Atom* a = nullptr;
    if (int16_t err = evalkey(context, atom, text, vars, &key, &a)) return err;
    CFStringRef application = kCFPreferencesCurrentApplication;
    if (a->id == atom_for) {
        if (a[1].id != atom_application) return kErrBadParameter;
        int32_t used = 0;
        if (int16_t err = evalapplication(context, a + 1, text, vars, &app, &used)) return err;
        application = app.ref;
    }
    // The standard search: this host's domain of the user first, then the user's for any host.
    CFHold<> value{
        CFPreferencesCopyValue(key.ref, application, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost)};
    if (!value.ref) value.ref = CFPreferencesCopyAppValue(key.ref, application);
    return CFPreferencesValueToFred(value.ref, it);
}

int16_t writepreference(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, fred* value) {
    CFHold<CFStringRef> key, app;
    Atom* a = nullptr;
    if (int16_t err = evalkey(context, atom, text, vars, &key, &a)) return err;
    CFStringRef application = kCFPreferencesCurrentApplication, user = kCFPreferencesCurrentUser,
                host = kCFPreferencesCurrentHost;
    if (a->id == atom_for) {
        do {
            a++;
            const bool any = a->id == atom_any;
            if (any || a->id == atom_current || a->id == atom_this) {
                if (a[1].id == atom_host)
                    host = any ? kCFPreferencesAnyHost : kCFPreferencesCurrentHost;
                else if (a[1].id == atom_user)
                    user = any ? kCFPreferencesAnyUser : kCFPreferencesCurrentUser;
                else if (a[1].id == atom_application)
                    application = any ? kCFPreferencesAnyApplication : kCFPreferencesCurrentApplication;
                else
                    return kErrBadParameter;
                a += 2;
            } else if (a->id == atom_application) {
                CFStringRef s = nullptr;
                int32_t used = 0;
                const bool byid = a[1].id == atom_id;
                Atom* operand = byid ? a + 2 : a + 1;
                if (int16_t err = evalcf(context, operand, text, vars, &used, &s, true)) return err;
                a = operand + used;
                if (byid) {
                    if (app.ref) CFRelease(app.ref);
                    app.ref = s;
                    application = s;
                } else {
                    // A path without an identifier names no application: the store then goes nowhere.
                    CFHold<CFStringRef> pathhold{s};
                    CFStringRef id = nullptr;
                    GetIdentifierFromBundlePath(s, kCFURLHFSPathStyle, &id);
                    if (app.ref) CFRelease(app.ref);
                    app.ref = id;
                    application = id ? id : CFSTR("");
                }
            } else {
                return kErrBadParameter;
            }
        } while (a->id == atom_and);
    }
    if (!ourdomain(application) || user != kCFPreferencesCurrentUser ||
        !CFPreferencesSetFredValue(key.ref, value, application, user, host, storesasdata(value) ? 1 : 0))
        notwritten();
    return 0;
}
