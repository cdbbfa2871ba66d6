// Fuzzes the search language: any condition text parses into an element or an error without reading
// past it, an error hands out no element, and an element matches records without failing.
#include "platform/contacts/ABSearchElement.h"
#include "runtime/addressbook/absearchRT.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (abhashkeywords()) std::abort();
    std::vector<uint8_t> text(data, data + size);
    text.push_back(13);
    text.push_back(0);
    ABRecord person = ABRecordCreate(kABPersonRecordType);
    person.properties[kABFirstNameProperty].value.text = "Ann";
    person.properties[kABBirthdayProperty].value.text = "1990-02-28";
    person.properties[kABEmailProperty].entries.push_back(ABMultiEntry{ABValue{"a@b.c"}, kABHomeLabel, "x"});
    for (const char* type : {kABPersonRecordType, kABGroupRecordType}) {
        ABSearchElementRef e = nullptr;
        const int16_t err = abSearchText(text.data(), int32_t(text.size()), type, &e);
        if (err && e) std::abort();
        ABSearchElementMatchesRecord(e, person, 20000);
        ABSearchElementRelease(e);
    }
    return 0;
}
