// The dialog seam's default and its slot (see DialogSeam.h).
#include "runtime/seams/DialogSeam.h"

#include "platform/resources/Resources.h"

#include <cstdio>
#include <string>

namespace {

DialogSeam gFallback;
DialogSeam* gInstalled = nullptr;

}  // namespace

int16_t DialogSeam::myNavGetProjectDialogReply(const std::string&, std::string*) {
    return kUserCanceled;
}

void DialogSeam::domessage(int16_t list, int16_t item, ConstStr255Param param) {
    Str255 text;
    GetIndString(text, list, item);
    std::string line(reinterpret_cast<const char*>(text + 1), text[0]);
    const size_t at = line.find("^0");
    // Only the first "^0" is replaced: "Delete ^0?" with the parameter "a.txt" prints "Delete
    // a.txt?". A null parameter puts nothing in its place.
    if (at != std::string::npos)
        line.replace(at, 2, param ? std::string(reinterpret_cast<const char*>(param + 1), param[0]) : "");
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A null seam brings the fallback back into use. The seam is not copied or freed here, so it must
// outlive its installation; the returned one can be reinstalled later.
DialogSeam* setdialogseam(DialogSeam* seam) {
    DialogSeam* previous = gInstalled;
    gInstalled = seam;
    return previous;
}

DialogSeam& dialogseam() {
    return gInstalled ? *gInstalled : gFallback;
}
