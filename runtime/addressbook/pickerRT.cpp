// The people picker of the contacts function (see pickerRT.h).
#include "runtime/addressbook/pickerRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/addressbook/abRT.h"
#include "runtime/addressbook/addressbookown.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/sendentryRT.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The messages of the event kinds 1 to 6, and whether each reads the selected groups.
constexpr struct {
    // The row number is the event kind less one, so rows must stay in the order of the kinds.
    const char* message;
    bool groups;
} kPickerMessages[] = {
    {"contactsGroupSelectionChanged", true},  {"contactsNameSelectionChanged", false},
    {"contactsValueSelectionChanged", false}, {"contactsDisplayedPropertyChanged", false},
    {"contactsGroupDoubleClicked", true},     {"contactsNameDoubleClicked", false},
};

// The properties the picker may display.
constexpr const char* kPickerProperties[] = {kABPhoneProperty, kABEmailProperty, kABAddressProperty};

std::string displayname(const ABRecord& r) {
    if (r.type == kABGroupRecordType) return abtext(r, kABGroupNameProperty);
    // A company without an organization falls through to the sort name, so it is not listed with a
    // blank name.
    if (abshowas(r) == 1 && !abtext(r, kABOrganizationProperty).empty())
        return abtext(r, kABOrganizationProperty);
    return abCopySortName(r);
}

// The picker calls this back with the context that abfillpicker gave it. Person and property are
// looked up anew each time, so a record deleted since the lists were made gives no values.
std::vector<std::string> valuesof(void* context, const std::string& person, const std::string& property) {
    const ABAddressBook* book = static_cast<const ABAddressBook*>(context);
    std::vector<std::string> out;
    const auto r = book->records.find(person);
    if (r == book->records.end()) return out;
    const auto p = r->second.properties.find(property);
    if (p == r->second.properties.end()) return out;
    for (const ABMultiEntry& e : p->second.entries) {
        std::string v =
            property == kABAddressProperty ? abCopyFormattedAddress(e.value.dictionary) : e.value.text;
        // A formatted address has returns between its lines; as spaces they keep the value on one
        // line, such as "home: 1 Main St Oslo".
        std::replace(v.begin(), v.end(), '\r', ' ');
        out.push_back(ABCopyLocalizedPropertyOrLabel(e.label) + ": " + v);
    }
    return out;
}

}  // namespace

void abfillpicker(uint32_t picker, ABAddressBook* book) {
    ABPickerContents c;
    for (const auto& [id, r] : book->records)
        (r.type == kABGroupRecordType ? c.groups : c.people).push_back({id, displayname(r)});
    // Both lists by name, letter case not counting.
    for (auto* list : {&c.groups, &c.people})
        std::stable_sort(list->begin(), list->end(), [](const ABPickerRecord& a, const ABPickerRecord& b) {
            // The stable sort keeps people of the same name in the order of the book.
            return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
        });
    // Taken after the sort, because the picker gets a group's members as positions in the sorted
    // list of people.
    std::vector<std::string> people;
    for (const ABPickerRecord& p : c.people) people.push_back(p.id);
    for (const ABPickerRecord& g : c.groups) {
        std::vector<int32_t> members;
        for (const std::string& m : ABGroupCopyArrayOfAllMembers(*book, g.id)) {
            // A member that is not among the people has no position and is left out.
            const auto at = std::find(people.begin(), people.end(), m);
            if (at != people.end()) members.push_back(int32_t(at - people.begin()));
        }
        // Empty groups get a list too, so that members[i] belongs to groups[i].
        c.members.push_back(members);
    }
    c.properties.assign(std::begin(kPickerProperties), std::end(kPickerProperties));
    c.values = valuesof;
    // A bare pointer, so the book must outlive these contents.
    c.context = book;
    ABPickerSetContents(picker, c);
}

ABPickerFrame abpickerframe(const Rect& rect) {
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    if (EmptyRect(&rect))
        return ABPickerFrame{screen.right - kPickerWidth, screen.bottom - kPickerHeight, kPickerWidth,
                             kPickerHeight};
    // The vertical axis is turned over: on a screen 1080 high, a rect from 100 to 500 gets the
    // position 580 and the height 400.
    return ABPickerFrame{rect.left, (screen.bottom - screen.top) - rect.bottom, rect.right - rect.left,
                         rect.bottom - rect.top};
}

int16_t PappRTAddressBookPickerProc(const ABPickerEvent& event) {
    const int16_t kind = event.kind;
    const uint32_t picker = addressbookown().addresspicker;
    if (!picker) return kEventNotHandled;
    // An event of a kind the picker has no message for sends nothing.
    if (kind < 1 || kind > int16_t(std::size(kPickerMessages))) return 0;
    const auto& row = kPickerMessages[kind - 1];
    const std::vector<std::string>& selection = row.groups ? event.groups : event.records;
    std::string message = row.message;
    // Only the first selected id is sent, in quotes after the message name; with nothing selected
    // the name goes alone.
    if (!selection.empty() && !selection.front().empty()) message += " \"" + selection.front() + "\"";
    Str255 m;
    // The first byte of a Str255 is its length, so a longer message is cut to 255 bytes.
    m[0] = uint8_t(std::min<size_t>(message.size(), 255));
    std::memcpy(m + 1, message.data(), m[0]);
    cardsend(m, 0, mainglobals.appshell.currwind.window);
    return 0;
}

void checkaddresspicker() {
    const uint32_t picker = addressbookown().addresspicker;
    if (!picker) return;
    // Takes events until none is left. The handler reads addresspicker again for each one, so if
    // it is cleared meanwhile the remaining events send nothing.
    ABPickerEvent event;
    while (ABPickerTakeEvent(picker, &event)) PappRTAddressBookPickerProc(event);
}
