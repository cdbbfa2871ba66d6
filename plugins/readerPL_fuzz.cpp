// Fuzz target: the plug-ins' reading of a damaged project file, as the thumbnailer and the text extractor
// do it: the header check, the open for reading only, the preview card's choice and drawing, and the
// walk over every window, card, background and menu. Nothing may crash, hang or read out of bounds; any
// answer is accepted, and so is a fatal error (the programs end with a non-zero status on one).
//
// An input that begins with "RAW" is the file itself. Any other input damages a small project of two
// windows, backgrounds, fields, scripts and a menu: it is read as 3-byte patches (16-bit offset, byte),
// the first patch's byte choosing how much of the file to keep (0: all of it), so that the mutations
// land on the header, the id table, the records' slot headers and their contents.
#include "plugins/importPL.h"
#include "plugins/previewPL.h"
#include "plugins/startupPL.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "testing/project/manifest.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kProject = R"(project script s.script
window One rect 0,0,120,200 script s.script
background A script s.script
button Go rect 10,10,30,90 script s.script
field Note rect 40,10,110,190
card C1 background A script s.script
field Own rect 40,100,110,190 text "own|text"
bgtext Note "the note"
card C2 background A
window Two rect 0,0,60,60
background B
card D1 background B
graphic oval O rect 5,5,50,50 fill on fillfore 5
menu M script s.script
item I script s.script
)";

ScratchFolder* gFolder;
std::vector<uint8_t> gBase;
std::string gPath;

// The base project, written through the store with a "previewCard" of its second card.
void buildbase() {
    const std::string src = gFolder->file("src");
    std::filesystem::create_directories(src);
    writefile(src + "/project.txt", std::vector<uint8_t>(kProject, kProject + std::strlen(kProject)));
    const char* script = "on mouseUp\n  beep\nend mouseUp\n";
    writefile(src + "/s.script", std::vector<uint8_t>(script, script + std::strlen(script)));
    tvproject::Project p;
    std::string error;
    if (!tvproject::readmanifest(src, &p, &error)) __builtin_trap();
    tvproject::Record head = tvproject::headrecord();
    head.props = tvproject::PropList{{"previewCard", tvproject::bytes("cd 2 of wd 1")}};
    p.records[0] = tvproject::stored(head);
    if (tvproject::writeproject(p, gFolder->vrefnum, gFolder->dirid, PName("base")) != 0) __builtin_trap();
    gBase = readfile(gFolder->file("base"));
}

// Every project the request left open (a fatal error leaves them) is closed.
void closeall() {
    while (ProjectContext* p = mainglobals.recordstore.projects) {
        if (closevir(p) != 0 || mainglobals.recordstore.projects == p) break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!gFolder) {
        gFolder = new ScratchFolder;
        DoInitialize();
        buildbase();
        DoRelease();
        gPath = gFolder->file("f.tv45");
    }
    writefile(gPath, fuzzedfile(gBase, data, size));
    DoInitialize();
    setfatalhook(throwingfatalhook);
    try {
        PreviewState state;
        GWorldPtr world = 0;
        previewproject(gPath.c_str(), &world, &state);
        if (world) {
            GWorldPtr small = scaletofit(world, 32, 32);
            if (small) DisposeGWorld(small);
            DisposeGWorld(world);
        }
    } catch (const FatalError&) {
        dumppreview();
    }
    closeall();
    try {
        ProjectMetadata m;
        projecttext(gPath.c_str(), &m);
    } catch (const FatalError&) {
    }
    closeall();
    setfatalhook(nullptr);
    DoRelease();
    return 0;
}
