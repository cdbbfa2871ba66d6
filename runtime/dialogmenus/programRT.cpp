// The program chooser (see programRT.h).
#include "runtime/dialogmenus/programRT.h"

#include "platform/ipc/RemotePrograms.h"
#include "platform/process/Programs.h"
#include "platform/sysinfo/NetworkAddresses.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "runtime/dialogmenus/menubarRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char kPrefix[] = "eppc://";
// Must stay equal to the length of kPrefix without its closing zero, as the code below cuts
// addresses at this offset.
constexpr size_t kPrefixLength = 7;

bool hasprefix(const std::string& s) {
    if (s.size() < kPrefixLength) return false;
    for (size_t i = 0; i < kPrefixLength; i++)
        if (std::tolower(static_cast<unsigned char>(s[i])) != kPrefix[i]) return false;
    return true;
}

bool isend(const Atom* a) {
    return a->id == atom_endofline || a->id == atom_endofhand;
}

std::string text(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Text beyond 255 bytes is cut off silently, as the length byte cannot count further.
void setpstring(StringPtr out, const std::string& s) {
    const size_t n = std::min<size_t>(s.size(), 255);
    out[0] = uint8_t(n);
    if (n) std::memcpy(out + 1, s.data(), n);
}

// The host part of an "eppc://" URL when it is four numbers below 256 joined by periods.
bool dottedhost(const std::string& url, std::string* host) {
    std::string rest = url.substr(kPrefixLength);
    rest = rest.substr(0, rest.find('/'));
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(rest.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    if (a > 255 || b > 255 || c > 255 || d > 255 ||
        rest.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", a, b, c, d);
    *host = buf;
    return true;
}

// A URL's path part with its %XX escapes undone.
std::string unescaped(const std::string& part) {
    std::string out;
    for (size_t i = 0; i < part.size(); i++) {
        // An escape needs two hex digits after the "%", so "My%20App" becomes "My App", while
        // "100%" and "%zz" pass through unchanged.
        if (part[i] == '%' && i + 2 < part.size() && std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
            out += char(std::stoi(part.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

// The context runanswerprogramX hands to the dialog for relist: this machine's own address, which
// marks the case of listing local programs.
struct Relister {
    std::string mine;
};

int16_t relist(void* context, std::string* address, std::vector<std::string>* programs) {
    const Relister* r = static_cast<const Relister*>(context);
    // An emptied address field goes back to this machine's address, written through the pointer so
    // that the dialog's address changes too.
    if (address->empty()) *address = r->mine;
    return populateprocesslist(programs, address, r->mine);
}

}  // namespace

std::string primaryaddress() {
    // An address with a ":" is an IPv6 one, which dottedhost could not take, so the first without
    // one is used. The result is empty when there is none.
    for (const std::string& a : NetworkAddresses())
        if (a.find(':') == std::string::npos) return a;
    return std::string();
}

int16_t populateprocesslist(std::vector<std::string>* list, std::string* address, const std::string& mine) {
    // Cleared first, so a refused address or a machine without an answer leaves an empty list, not
    // the previous machine's programs.
    list->clear();
    const std::string bare = hasprefix(*address) ? address->substr(kPrefixLength) : *address;
    // An empty address or this machine's own, with or without the prefix, is answered from the
    // local process list, and the address is left as given.
    if (bare.empty() || bare == mine) {
        for (std::string name : RunningProgramNames()) {
            if (name.empty()) continue;
            if (name.size() > 255) name.resize(255);
            list->push_back(name);
        }
        return kProgramsListed;
    }
    const std::string url = hasprefix(*address) ? *address : kPrefix + *address;
    std::string host;
    if (!dottedhost(url, &host)) {
        SysBeep();
        return kProgramsRefused;
    }
    // Another machine's programs, by the last part of each listed URL; a machine that lists none, or
    // does not answer, shows none (its error text is not shown).
    *address = kPrefix + host;
    std::vector<std::string> urls;
    std::string error;
    if (!CreateListOfRemoteProcesses(address, &urls, &error)) return kProgramsNoAnswer;
    for (const std::string& url : urls) {
        // The name is split off before its escapes are undone, so an escaped "/" (%2F) inside a
        // name does not cut it short.
        std::string name = unescaped(url.substr(url.rfind('/') + 1));
        if (name.empty()) continue;
        if (name.size() > 255) name.resize(255);
        list->push_back(name);
    }
    return kProgramsListed;
}

// The address goes in as the proposed machine and comes out as the full URL of the chosen program.
// On cancel it is left untouched.
int16_t runanswerprogramX(ConstStr255Param prompt, StringPtr address) {
    mainglobals.dialogmenus.nocancel = 0;
    Relister r{primaryaddress()};
    ProgramDialog d;
    d.prompt = toplatform(prompt);
    std::string typed = text(address);
    if (typed.empty()) typed = r.mine;
    // A refused address beeps but does not end the command: the dialog still opens, with no
    // programs and the refused text in its address.
    if (populateprocesslist(&d.programs, &typed, r.mine) == kProgramsRefused) d.programs.clear();
    d.address = typed;
    d.relist = relist;
    // The dialog holds a pointer to this local, which is valid because RunProgramDialog returns
    // before r goes away.
    d.context = &r;
    std::string program;
    if (RunProgramDialog(&d, &program) != kProgramChosen) return kProgramCancelled;
    std::string out = hasprefix(d.address) ? d.address : kPrefix + d.address;
    out += "/" + fromplatform(program);
    setpstring(address, out);
    return kProgramChosen;
}

int16_t xanswerprogram(ConstStr255Param prompt, ConstStr255Param defaultaddress, StringPtr result) {
    if (result) result[0] = 0;
    Str255 address = {0};
    // Copied into a buffer of its own, length byte included, because runanswerprogramX writes its
    // answer over the address.
    if (defaultaddress) std::memcpy(address, defaultaddress, size_t(defaultaddress[0]) + 1);
    const std::string given = text(address);
    if (hasprefix(given)) setpstring(address, given.substr(kPrefixLength));
    const Str255 none = {0};
    const int16_t chosen = runanswerprogramX(prompt ? prompt : none, address);
    // Both outcomes return 0. The caller tells them apart by the text in result, which is either
    // the program's URL or the cancel text.
    if (!result) return 0;
    if (chosen == kProgramChosen)
        std::memcpy(result, address, size_t(address[0]) + 1);
    else
        std::memcpy(result, resultstr(kResultCancel), size_t(resultstr(kResultCancel)[0]) + 1);
    return 0;
}

int16_t answerprogram(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars) {
    Atom* a = atom;
    Str255 prompt = {0}, address = {0};
    int32_t used = 0;
    // The prompt is optional: when the command goes straight to its end, or to "using" or "with",
    // it stays empty. evalprompt moves the atom pointer itself, while evalstring below reports how
    // many atoms it used.
    if (!isend(a) && a->id != atom_using && a->id != atom_with) {
        if (int16_t err = evalprompt(context, &a, script, vars, prompt)) return err;
    }
    if (a->id == atom_using || a->id == atom_with) {
        a++;
        if (a->id == atom_address) a++;
        // The word for the address may be left out, but a value has to follow, and nothing may
        // come after that value.
        if (isend(a)) return kErrBadParameter;
        if (int16_t err = evalstring(context, a, script, vars, false, &used, address)) return err;
        if (mainglobals.appshell.needAsianEllipses) asianizeStringEllipses(address, 1);
        a += used;
        if (!isend(a)) return errorword(kErrExpectedEndOfLine, a, script);
        const std::string given = text(address);
        if (hasprefix(given)) setpstring(address, given.substr(kPrefixLength));
    }
    if (runanswerprogramX(prompt, address) == kProgramChosen) {
        // A choice empties the result and puts the URL into it. A cancel does the reverse: the
        // result gets the cancel text and it is emptied, so a script can test either one.
        setresult(reinterpret_cast<const uint8_t*>(""));
        return stringtoit(address, vars);
    }
    setresultitem(kResultCancel);
    Str255 empty = {0};
    stringtoit(empty, vars);
    return 0;
}
