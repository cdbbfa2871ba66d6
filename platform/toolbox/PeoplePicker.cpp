// The people picker's state, its terminal session and the choice of backend (see PeoplePicker.h).
#include "platform/toolbox/PeoplePicker.h"
#include "platform/toolbox/LayerState.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxBackend.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

using Picker = PlatToolboxState::Picker;

// The functions below ignore the reference they are given, since there is a single shared state.
constexpr uint32_t kThePicker = 1;

Picker& picker() {
    return plattoolbox.picker.get();
}

// An empty text or one with a sign is no number. The cast keeps bytes above 127 from reaching
// isdigit as negative values, which is undefined.
bool isnumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(uint8_t(c)); });
}

// The people the picker lists now: the selected group's members, else everyone.
std::vector<int32_t> listed(const Picker& p) {
    // A group without an entry in members also falls back to everyone. The results are places in
    // contents.people, not numbers within the group.
    if (p.group >= 0 && size_t(p.group) < p.contents.members.size())
        return p.contents.members[size_t(p.group)];
    std::vector<int32_t> all(p.contents.people.size());
    for (size_t i = 0; i < all.size(); i++) all[i] = int32_t(i);
    return all;
}

std::vector<std::string> values(const Picker& p) {
    // With several people selected, the values are those of the one chosen first: after "5,3" that
    // is person 5.
    if (p.people.empty() || !p.contents.values || p.property.empty()) return {};
    return p.contents.values(p.contents.context, p.contents.people[size_t(p.people.front())].id, p.property);
}

void listpeople(const Picker& p) {
    const std::vector<int32_t> people = listed(p);
    std::string line = "People:";
    for (size_t i = 0; i < people.size(); i++)
        line += "\n  " + std::to_string(i + 1) + " " + p.contents.people[size_t(people[i])].name;
    if (people.empty()) line += " none";
    SayOnDialogTerminal(line);
}

void listvalues(const Picker& p) {
    const std::vector<std::string> v = values(p);
    std::string line = p.property + ":";
    for (size_t i = 0; i < v.size(); i++) line += "\n  " + std::to_string(i + 1) + " " + v[i];
    if (v.empty()) line += " none";
    SayOnDialogTerminal(line);
}

// The person at the place (from 1) of the people listed, or -1.
int32_t personat(const Picker& p, const std::string& word) {
    const std::vector<int32_t> people = listed(p);
    if (!isnumber(word)) return -1;
    // The number counts within the current list: for a group with members {4, 7}, "2" gives place
    // 7. A number too large for long is clamped by strtol and so fails the range check.
    const long n = std::strtol(word.c_str(), nullptr, 10);
    return n >= 1 && size_t(n) <= people.size() ? people[size_t(n - 1)] : -1;
}

// The event copies the selection as it is now, so callers must change the state before they post.
void post(int16_t kind) {
    picker().events.push_back(
        ABPickerEvent{kind, ABPickerCopySelectedGroups(kThePicker), ABPickerCopySelectedRecords(kThePicker)});
}

// The terminal's session: lines until an empty one or the end of input.
void terminalsession() {
    // A reference to the shared state, so what the ABPickerNote functions change below shows in
    // the next listing.
    Picker& p = picker();
    std::string line = "People picker: groups";
    line += "\n  0 All";
    for (size_t i = 0; i < p.contents.groups.size(); i++)
        line += "\n  " + std::to_string(i + 1) + " " + p.contents.groups[i].name;
    SayOnDialogTerminal(line);
    listpeople(p);
    SayOnDialogTerminal("Type a person's number (\"3,5\" for several, \"none\"), \"g N\" for a group, \"open "
                        "N\" or \"open g N\", "
                        "\"property NAME\", \"value N\"; an empty line closes the picker.");
    std::string typed;
    while (p.visible && ReadDialogTerminal(&typed)) {
        const size_t a = typed.find_first_not_of(" \t"), b = typed.find_last_not_of(" \t");
        typed = a == std::string::npos ? std::string() : typed.substr(a, b - a + 1);
        if (typed.empty()) break;
        // The prefix is taken off first, so "open g 2" goes through the same group branch as "g
        // 2", with the double-click flag set.
        const bool open = typed.rfind("open ", 0) == 0;
        const std::string rest = open ? typed.substr(5) : typed;
        if (rest.rfind("g ", 0) == 0 && isnumber(rest.substr(2))) {
            const long n = std::strtol(rest.c_str() + 2, nullptr, 10);
            if (n >= 0 && size_t(n) <= p.contents.groups.size()) {
                // Typed 0 becomes -1, the value for All, and "g 2" becomes place 1. A number out
                // of range skips this and ends at the refusal below the branches.
                ABPickerNoteGroup(int32_t(n) - 1, open);
                if (!open) listpeople(p);
                continue;
            }
        } else if (!open && rest.rfind("property ", 0) == 0) {
            ABPickerNoteProperty(rest.substr(9));
            listvalues(p);
            continue;
        } else if (!open && rest.rfind("value ", 0) == 0 && isnumber(rest.substr(6))) {
            const long n = std::strtol(rest.c_str() + 6, nullptr, 10);
            if (n >= 1 && size_t(n) <= values(p).size()) {
                ABPickerNoteValue(int32_t(n - 1));
                continue;
            }
        } else if (!open && rest == "none") {
            ABPickerNotePeople({}, false);
            continue;
        } else {
            std::vector<int32_t> chosen;
            size_t from = 0;
            bool ok = true;
            // For "3,5" the passes read "3" and then "5", and from ends at 4, past the size of 3.
            // The <= lets "3," produce an empty last piece, which is refused, as is a piece with a
            // space in it.
            while (ok && from <= rest.size()) {
                size_t comma = rest.find(',', from);
                if (comma == std::string::npos) comma = rest.size();
                const int32_t person = personat(p, rest.substr(from, comma - from));
                ok = person >= 0;
                chosen.push_back(person);
                from = comma + 1;
            }
            // One bad number rejects the whole line, so the -1 pushed for it is never passed on. A
            // double-click needs exactly one person.
            if (ok && (!open || chosen.size() == 1)) {
                ABPickerNotePeople(chosen, open);
                continue;
            }
        }
        SayOnDialogTerminal("The picker has no " + typed + ".");
    }
    p.visible = false;
}

Rect toprect(const ABPickerFrame& f) {
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    // Turns the bottom-left origin into a top-left one: on a screen 768 high, y 100 and height 200
    // give top 468 and bottom 668.
    const int32_t top = (screen.bottom - screen.top) - f.y - f.height;
    return Rect{int16_t(top), int16_t(f.x), int16_t(top + f.height), int16_t(f.x + f.width)};
}

}  // namespace

uint32_t ABPickerCreate() {
    picker().made = true;
    return kThePicker;
}

void ABPickerSetContents(uint32_t, const ABPickerContents& contents) {
    Picker& p = picker();
    p.contents = contents;
    // The selection is kept by place, not by id. Places past the new ends are dropped here without
    // an event, so that later indexing with them stays in range.
    if (p.group >= int32_t(contents.groups.size())) p.group = -1;
    std::erase_if(p.people, [&](int32_t i) { return i >= int32_t(contents.people.size()); });
    if (p.property.empty() && !contents.properties.empty()) p.property = contents.properties.front();
    if (p.visible) toolbox().showpeoplepicker(p.contents, toprect(p.frame), p.group, p.people);
}

void ABPickerSetFrame(uint32_t, const ABPickerFrame& frame) {
    // Just stored: the frame takes effect when the picker is next shown or its contents are set
    // while it is visible.
    picker().frame = frame;
}

ABPickerFrame ABPickerGetFrame(uint32_t) {
    return picker().frame;
}

void ABPickerSetVisibility(uint32_t, bool visible) {
    Picker& p = picker();
    if (!visible) {
        if (p.visible) toolbox().hidepeoplepicker();
        p.visible = false;
        return;
    }
    // Set before showing, because the terminal session's loop runs only while this is true.
    p.visible = true;
    // When the backend shows no window, the session runs to its end inside this call, so the
    // picker is hidden again on return.
    if (!toolbox().showpeoplepicker(p.contents, toprect(p.frame), p.group, p.people)) terminalsession();
}

bool ABPickerIsVisible(uint32_t) {
    return picker().visible;
}

std::vector<std::string> ABPickerCopySelectedGroups(uint32_t) {
    const Picker& p = picker();
    if (p.group < 0) return {};
    // Needs no upper check: ABPickerNoteGroup and ABPickerSetContents keep the group below the
    // number of groups.
    return {p.contents.groups[size_t(p.group)].id};
}

std::vector<std::string> ABPickerCopySelectedRecords(uint32_t) {
    const Picker& p = picker();
    // Sorts a copy, because the order of choice in p.people still decides whose values are shown.
    std::vector<int32_t> places = p.people;
    std::sort(places.begin(), places.end());
    std::vector<std::string> ids;
    for (int32_t i : places) ids.push_back(p.contents.people[size_t(i)].id);
    return ids;
}

bool ABPickerTakeEvent(uint32_t, ABPickerEvent* event) {
    Picker& p = picker();
    if (p.events.empty()) return false;
    *event = std::move(p.events.front());
    p.events.pop_front();
    return true;
}

void ABPickerNoteGroup(int32_t group, bool doubleclick) {
    Picker& p = picker();
    // The value -1 is valid and means All; anything else out of range is ignored without an event.
    if (group < -1 || group >= int32_t(p.contents.groups.size())) return;
    if (group != p.group) {
        p.group = group;
        // The people no longer listed are no longer selected.
        const std::vector<int32_t> now = listed(p);
        // Done before posting, so the group event already carries the reduced selection. No
        // separate name event is posted for the people dropped.
        std::erase_if(p.people, [&](int32_t i) { return std::find(now.begin(), now.end(), i) == now.end(); });
        post(kABPickerGroupSelectionChanged);
    }
    // Choosing a new group by double-click thus posts two events, the selection change first; on
    // the current group it posts just this one.
    if (doubleclick) post(kABPickerGroupDoubleClicked);
}

void ABPickerNotePeople(const std::vector<int32_t>& people, bool doubleclick) {
    Picker& p = picker();
    for (int32_t i : people)
        if (i < 0 || i >= int32_t(p.contents.people.size())) return;
    // The comparison includes order: {4, 2} after {2, 4} counts as a change, though the ids in the
    // event come out the same.
    if (people != p.people) {
        p.people = people;
        post(kABPickerNameSelectionChanged);
    }
    if (doubleclick) post(kABPickerNameDoubleClicked);
}

void ABPickerNoteProperty(const std::string& property) {
    Picker& p = picker();
    if (property == p.property) return;
    p.property = property;
    post(kABPickerDisplayedPropertyChanged);
}

void ABPickerNoteValue(int32_t) {
    // No chosen value is stored, so choosing the same one again posts again.
    post(kABPickerValueSelectionChanged);
}

void ABPickerNoteClosed() {
    // Closing posts no event; the program sees it through ABPickerIsVisible.
    picker().visible = false;
}
