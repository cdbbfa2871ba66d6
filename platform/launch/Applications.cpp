// Installed applications (see Applications.h). GIO's library is loaded on the first listing, so that a
// program that never lists applications does not load it (and the libraries it needs) at start-up.
#include "platform/launch/Applications.h"
#include "platform/launch/LayerState.h"

#include "platform/memory/DynamicLibrary.h"
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <strings.h>

#include <algorithm>

// Finds, launches and opens desktop applications through GIO functions kept in one shared table,
// platlaunch.gio. Functions that need the table fetch it with get(loadgio) and test a single
// pointer before going on, which is enough because loadgio leaves the table either full or all
// null. Objects and strings that GIO hands over are released in the function that received them,
// and callers get std::string copies. RevealInFileManager asks the session bus first and falls
// back to LSOpenFileWithDefaultApplication on the enclosing folder.
constinit PlatLaunchState platlaunch;

namespace {

LaunchGioCalls loadgio() {
    LaunchGioCalls calls;
    void* lib = openlibrary("libgio-2.0.so.0");
    if (!lib) return calls;
    bindsymbol(lib, "g_app_info_get_all", &calls.allapps);
    bindsymbol(lib, "g_desktop_app_info_get_type", &calls.desktoptype);
    bindsymbol(lib, "g_desktop_app_info_get_filename", &calls.desktopfile);
    bindsymbol(lib, "g_app_info_get_name", &calls.name);
    bindsymbol(lib, "g_app_info_get_id", &calls.id);
    bindsymbol(lib, "g_desktop_app_info_new", &calls.byid);
    bindsymbol(lib, "g_desktop_app_info_new_from_filename", &calls.byfile);
    bindsymbol(lib, "g_content_type_guess", &calls.guesstype);
    bindsymbol(lib, "g_app_info_get_default_for_type", &calls.defaultfor);
    bindsymbol(lib, "g_desktop_app_info_launch_uris_as_manager", &calls.launch);
    bindsymbol(lib, "g_app_info_launch_default_for_uri", &calls.launchdefault);
    bindsymbol(lib, "g_file_new_for_path", &calls.fileforpath);
    bindsymbol(lib, "g_file_get_uri", &calls.fileuri);
    bindsymbol(lib, "g_file_query_info", &calls.queryinfo);
    bindsymbol(lib, "g_file_info_get_content_type", &calls.infotype);
    bindsymbol(lib, "g_content_type_get_description", &calls.typedescription);
    // One missing symbol discards the whole table, so the callers' single-pointer tests hold. A
    // field added to LaunchGioCalls needs both a bindsymbol line and a term here.
    if (!calls.allapps || !calls.desktoptype || !calls.desktopfile || !calls.name || !calls.id ||
        !calls.byid || !calls.byfile || !calls.guesstype || !calls.defaultfor || !calls.launch ||
        !calls.launchdefault || !calls.fileforpath || !calls.fileuri || !calls.queryinfo || !calls.infotype ||
        !calls.typedescription)
        calls = LaunchGioCalls{};
    return calls;  // the library stays loaded for the program's life
}

}  // namespace

std::vector<std::string> InstalledApplicationPaths() {
    std::vector<std::string> paths;
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.allapps) return paths;
    GList* all = gio.allapps();
    // The type id comes through the table because the usual G_IS_DESKTOP_APP_INFO macro would
    // expand to a direct call of g_desktop_app_info_get_type.
    const GType desktop = gio.desktoptype();
    for (GList* l = all; l; l = l->next) {
        if (!G_TYPE_CHECK_INSTANCE_TYPE(l->data, desktop)) continue;
        // The string belongs to the entry, so it is copied before the list is freed below; an
        // entry without a file is skipped.
        if (const char* file = gio.desktopfile(static_cast<GDesktopAppInfo*>(l->data))) paths.push_back(file);
    }
    g_list_free_full(all, g_object_unref);
    std::sort(paths.begin(), paths.end());
    // unique drops only neighbouring duplicates, so it relies on the sort just above.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// The first match in GIO's order wins and ends the loop. Titles compare without regard to case,
// ids exactly.
std::string FindApplicationId(const std::string& name) {
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.allapps || name.empty()) return "";
    std::string found;
    GList* all = gio.allapps();
    for (GList* l = all; l && found.empty(); l = l->next) {
        GAppInfo* app = static_cast<GAppInfo*>(l->data);
        const char* id = gio.id(app);
        const char* title = gio.name(app);
        if (!id) continue;
        // For "tvtest.desktop" rfind gives 6 and bare is "tvtest". An id without the suffix gives
        // npos, and substr then keeps it whole.
        const std::string bare = std::string(id).substr(0, std::string(id).rfind(".desktop"));
        if ((title && strcasecmp(title, name.c_str()) == 0) || name == id || name == bare) found = id;
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

std::string DefaultApplicationFor(const std::string& documentpath) {
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.guesstype) return "";
    // With no data passed, the guess rests on the name alone, so the document need not exist.
    // ContentTypeOf asks about the real item instead.
    char* type = gio.guesstype(documentpath.c_str(), nullptr, 0, nullptr);
    if (!type) return "";
    std::string found;
    if (GAppInfo* app = gio.defaultfor(type, FALSE)) {
        if (const char* id = gio.id(app)) found = id;
        g_object_unref(app);
    }
    g_free(type);
    return found;
}

bool ContentTypeOf(const std::string& path, std::string* type, std::string* description) {
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.queryinfo || path.empty()) return false;
    GFile* file = gio.fileforpath(path.c_str());
    GFileInfo* info = file ? gio.queryinfo(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                           G_FILE_QUERY_INFO_NONE, nullptr, nullptr)
                           : nullptr;
    // The info does not depend on the GFile, which can be released before the info is read.
    if (file) g_object_unref(file);
    const char* t = info ? gio.infotype(info) : nullptr;
    const bool known = t && *t;
    if (known) {
        // t points into info, so it has to be copied out before info is released below.
        if (type) *type = t;
        if (description) {
            char* d = gio.typedescription(t);
            *description = d ? d : "";
            g_free(d);
        }
    }
    if (info) g_object_unref(info);
    return known;
}

namespace {

// Runs inside the launch call, with the caller's pid pointer as data. If GIO never calls it, the 0
// stored at the start of LaunchApplicationEntry remains.
void notepid(GDesktopAppInfo*, GPid pid, gpointer data) {
    *static_cast<int32_t*>(data) = int32_t(pid);
}

}  // namespace

// pid must not be null, since it is written before any check. The message is set only for
// kLaunchFailed, and stays untouched for kLaunchNotFound.
int16_t LaunchApplicationEntry(const std::string& idorfile, const std::string& documentpath, int32_t* pid,
                               std::string* message) {
    *pid = 0;
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.launch || idorfile.empty()) return kLaunchNotFound;
    GDesktopAppInfo* app =
        idorfile.front() == '/' ? gio.byfile(idorfile.c_str()) : gio.byid(idorfile.c_str());
    if (!app) return kLaunchNotFound;
    // The document goes as a URI, which the entry's field code turns into what its program takes.
    GList* uris = nullptr;
    // A one-element list on the stack: its zeroed links end it, and it must not be passed to
    // g_list_free. Only the uri it points to is heap memory.
    GList one{};
    char* uri = nullptr;
    if (!documentpath.empty()) {
        // The conversion needs an absolute path; a relative one such as "notes.txt" yields null
        // and ends as kLaunchNotFound.
        uri = g_filename_to_uri(documentpath.c_str(), nullptr, nullptr);
        if (!uri) {
            g_object_unref(app);
            return kLaunchNotFound;
        }
        one.data = uri;
        uris = &one;
    }
    GError* error = nullptr;
    const gboolean started =
        gio.launch(app, uris, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, notepid, pid, &error);
    if (!started && message && error) *message = error->message;
    if (error) g_error_free(error);
    g_free(uri);
    g_object_unref(app);
    return started ? int16_t(0) : kLaunchFailed;
}

bool RevealInFileManager(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    bool shown = false;
    GError* error = nullptr;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
        // The item travels as a URI inside the message, never as text to be parsed.
        if (char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr)) {
            GVariantBuilder items;
            g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
            g_variant_builder_add_value(&items, g_variant_new_string(uri));
            // The builder's result and the strings are floating references, which the tuple and
            // then the call take over, so nothing here is unreferenced by hand.
            GVariant* args[] = {g_variant_builder_end(&items), g_variant_new_string("")};
            // This blocks the calling thread for up to 5000 milliseconds. A null reply, for
            // whatever reason, leads to the folder fallback below.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                "org.freedesktop.FileManager1", "ShowItems", g_variant_new_tuple(args, 2), nullptr,
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
            if (reply) {
                shown = true;
                g_variant_unref(reply);
            }
            g_free(uri);
        }
        g_object_unref(bus);
    }
    if (error) g_clear_error(&error);
    if (shown) return true;
    // "/home/a/notes.txt" opens "/home/a". For "/notes.txt" the slash is at 0 and substr would
    // give an empty string, hence the separate "/".
    const size_t slash = path.rfind('/');
    return LSOpenFileWithDefaultApplication(slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool LSOpenFileWithDefaultApplication(const std::string& path) {
    const LaunchGioCalls& gio = platlaunch.gio.get(loadgio);
    if (!gio.launchdefault) return false;
    // A relative path is resolved against the current directory here, unlike the document path of
    // LaunchApplicationEntry.
    GFile* file = gio.fileforpath(path.c_str());
    char* uri = gio.fileuri(file);
    GError* error = nullptr;
    const bool opened = gio.launchdefault(uri, nullptr, &error);
    if (error) g_error_free(error);
    g_free(uri);
    g_object_unref(file);
    return opened;
}
