/*
 * Picks rows out of the shell's start-up table by name and runs them; the value layer and drawing
 * set-ups are lists of names with a few settings laid over the result. Those settings come after
 * the rows, since a row may write the same fields. An unknown name throws before any row has run.
 */
#include "testing/startup/startupkit.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/startupRT.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace startupkit {

int16_t install(std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (!findstartupinstall(n)) throw std::invalid_argument("no start-up install " + std::string(n));
    std::vector<StartupInstall> rows;
    for (const StartupInstall& row : startupinstalls())
        if (std::find(names.begin(), names.end(), std::string_view(row.name)) != names.end())
            rows.push_back(row);
    return runinstalls(rows);
}

void valueservices() {
    setfatalhook(throwingfatalhook);
    install({"variablehooks"});
    // A local static is initialised once per process, so later calls skip these two rows.
    static bool formats = [] {
        install({"initnumberformats", "bridgehooks"});
        return true;
    }();
    (void)formats;
    mainglobals.valuecore.smartprecision = 1;
    resetnumberformat();
}

DrawingHooks::DrawingHooks() {
    // keep_ copied the hook records before this body began, so a throw here still restores them.
    if (install({"offscreenhooks", "spotpicturehooks", "rendershellhooks", "fieldrulerhooks",
                 "controlbuilders", "rtfhooks", "fieldexthooks", "toolhooks", "textenginehooks"}))
        throw std::runtime_error("the drawing's start-up rows failed");
    mainglobals.hooks.spotpicture.drawpictureinfo = [](const uint8_t*) {};
    mainglobals.hooks.fieldext.drawunderline = [](const uint8_t*, int32_t, int16_t, Point, Point,
                                                  WEReference) {};
}

}  // namespace startupkit
