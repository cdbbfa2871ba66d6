// Tests of the open and save panels against a host table that records each request and answers as a
// test scripts it.
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/Loomwork106/LayerState.h"
#include "Loomwork/Loomwork106/openPanels.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the fake host saw of the last request, and what it answers.
struct Seen {
    bool called = false;
    std::string message, title, prompt, directory, name;
    bool nomessage = false;
    std::vector<std::string> types;
    uint8_t multiple = 0, folders = 0, files = 0, packages = 0;
    int16_t extensionin = 0;
    bool volumetest = false;
    std::vector<std::string> enabled;  // of `probe`, what the request's test enabled
};
// What record answers: the paths are handed over in order and extensionout written back only when
// the answer is kPanelChosen; the probe paths are put to the request's enable routine whatever the
// answer.
struct Script {
    int16_t answer = kPanelChosen;
    std::vector<std::string> paths;
    int16_t extensionout = 0;
    std::vector<std::string> probe;
};
struct Fake {
    Seen seen;
    Script script;
};
// One object for the whole process, because record is installed as a plain function and its
// context argument belongs to the panel, which leaves no way to pass test state in.
Fake& fake() {
    static Fake f;
    return f;
}

// Stands in for both choosers: context is the growing array for openpanel and a string slot for
// savepanel, so it is only passed on to take. Everything is copied or tried here, since the
// request's texts, type list and filter are locals of the panel call and end with it.
int16_t record(PanelRequest* r, PanelTake take, void* context) {
    Seen& s = fake().seen;
    s = Seen{};
    s.called = true;
    s.nomessage = r->message == nullptr;
    s.message = r->message ? r->message : "";
    s.title = r->title ? r->title : "";
    s.prompt = r->prompt ? r->prompt : "";
    s.directory = r->directory ? r->directory : "";
    s.name = r->name ? r->name : "";
    for (int32_t i = 0; i < r->typecount; i++) s.types.push_back(r->types[i]);
    s.multiple = r->multiple, s.folders = r->folders, s.files = r->files, s.packages = r->packages;
    s.extensionin = r->extensionhidden;
    s.volumetest = r->enable != nullptr;
    for (const std::string& p : fake().script.probe)
        if (r->enable && r->enable(r->enablecontext, p.c_str())) s.enabled.push_back(p);
    if (fake().script.answer != kPanelChosen) return fake().script.answer;
    for (const std::string& p : fake().script.paths) take(context, p.c_str());
    r->extensionhidden = fake().script.extensionout;
    return kPanelChosen;
}

CFStringRef S(const char* s) {
    return CFStringCreateWithCString(nullptr, s, kCFStringEncodingUTF8);
}

// The array retains each string, so the local reference is dropped at once; the caller releases
// only the array.
CFArrayRef list(std::initializer_list<const char*> items) {
    CFMutableArrayRef a = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (const char* i : items) {
        CFStringRef s = S(i);
        CFArrayAppendValue(a, s);
        CFRelease(s);
    }
    return a;
}

// A null array, as a cancelled panel leaves, gives an empty vector; each path must fit 1024 bytes
// with its ending NUL.
std::vector<std::string> strings(CFArrayRef a) {
    std::vector<std::string> out;
    for (CFIndex i = 0; a && i < CFArrayGetCount(a); i++) {
        char buf[1024];
        CFStringGetCString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(a, i)), buf, sizeof buf,
                           kCFStringEncodingUTF8);
        out.push_back(buf);
    }
    return out;
}

// Each test starts with a fresh script and with record installed in loomwork106, which outlives
// the single test; TearDown takes the table out again and empties volumesfolder, so that a test
// that returned early or was skipped leaves neither to the next one.
class Panels : public ::testing::Test {
  protected:
    void SetUp() override {
        fake() = Fake{};
        const PanelCallbacks host{kPanelCallbacksVersion, record, record};
        InitPanelCallbacks(&host);
    }
    void TearDown() override {
        InitPanelCallbacks(nullptr);
        loomwork106.volumesfolder[0] = 0;
    }
};

TEST_F(Panels, TheOpenPanelJoinsTheTypeListsOnceInTheFindersOrder) {
    fake().script.paths = {"/tmp/a b.txt", "/tmp/c.text"};
    CFStringRef message = S("Open which?"), directory = S("/tmp");
    CFArrayRef types = list({"'TEXT'", "public.text", "txt"});
    CFArrayRef extensions = list({"txt", "Text2", "text10", "rtf"});
    int16_t flag = 0;
    CFArrayRef out = nullptr;
    ASSERT_EQ(openpanel(message, nullptr, nullptr, types, extensions, directory, 1, 0, 1, 0x100, &flag,
                        nullptr, &out),
              kPanelChosen);
    const Seen& s = fake().seen;
    EXPECT_EQ(s.message, "Open which?");
    EXPECT_EQ(s.directory, "/tmp");
    // The apostrophe's byte comes before the letters. Text2 precedes text10 because case is
    // ignored and digit runs compare by value, 2 having one digit and 10 two; both precede txt at
    // e against x. The txt given in both lists appears once, since the lists are joined in a set.
    EXPECT_EQ(s.types, (std::vector<std::string>{"'TEXT'", "public.text", "rtf", "Text2", "text10", "txt"}));
    EXPECT_EQ(s.multiple, 1);
    EXPECT_EQ(s.files, 1);
    EXPECT_EQ(s.folders, 0);
    EXPECT_EQ(s.packages, 0) << "the settings take the low byte";
    EXPECT_FALSE(s.volumetest);
    EXPECT_EQ(s.extensionin, -1) << "0 leaves the panel's own state";
    EXPECT_EQ(strings(out), (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c.text"}));
    EXPECT_EQ(flag, 0);
    for (CFTypeRef o :
         {CFTypeRef(message), CFTypeRef(directory), CFTypeRef(types), CFTypeRef(extensions), CFTypeRef(out)})
        CFRelease(o);
}

TEST_F(Panels, TheExtensionFlagGoesInAndComesBackOnlyWhenConfirmed) {
    struct Case {
        int16_t in;
        int16_t seen;     // what the host is asked
        int16_t hostout;  // what the user left
        int16_t answer;
        int16_t flag;  // afterwards
    };
    // The flag maps by the low byte of v - 1: 2 gives 1 (hide), 1 gives 0 (show), 0x101 gives
    // 0x100, whose low byte is 0 (show), while 0 is passed as -1. The third case scripts 0 as the
    // host's value, yet the flag stays 2, because a cancelled panel returns before writing it.
    for (const Case& c :
         {Case{2, 1, 0, kPanelChosen, 0}, Case{1, 0, 1, kPanelChosen, 1}, Case{2, 1, 0, kPanelCancelled, 2},
          Case{0x101, 0, 0, kPanelChosen, 0}, Case{0, -1, 1, kPanelChosen, 1}}) {
        fake().script = Script{c.answer, {"/tmp/x"}, c.hostout, {}};
        int16_t flag = c.in;
        CFArrayRef out = nullptr;
        // files is 1 here because 0 for both folders and files would ask for a volume.
        EXPECT_EQ(
            openpanel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1, 0, &flag, nullptr, &out),
            c.answer);
        EXPECT_EQ(fake().seen.extensionin, c.seen) << c.in;
        EXPECT_EQ(flag, c.flag) << c.in;
        EXPECT_EQ(out == nullptr, c.answer != kPanelChosen);
        if (out) CFRelease(out);
        CFStringRef path = nullptr;
        flag = c.in;
        EXPECT_EQ(savepanel(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &flag, nullptr, &path), c.answer);
        EXPECT_EQ(flag, c.flag) << c.in;
        EXPECT_EQ(path == nullptr, c.answer != kPanelChosen);
        if (path) CFRelease(path);
    }
}

TEST_F(Panels, CancelsAndMissingReceiversAnswerOne) {
    int16_t flag = 0;
    EXPECT_EQ(
        openpanel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1, 0, &flag, nullptr, nullptr),
        kPanelCancelled);
    EXPECT_EQ(savepanel(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &flag, nullptr, nullptr),
              kPanelCancelled);
    EXPECT_FALSE(fake().seen.called) << "no panel without a receiver";
    // A cancelled panel leaves the receiver null, whatever it held.
    fake().script.answer = kPanelCancelled;
    // A non-null value that is never dereferenced: it shows that the panel itself stores null when
    // the host cancels.
    CFArrayRef out = reinterpret_cast<CFArrayRef>(&flag);
    EXPECT_EQ(
        openpanel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1, 0, &flag, nullptr, &out),
        kPanelCancelled);
    EXPECT_EQ(out, nullptr);
    // Without the host's table nothing can be shown: cancelled.
    InitPanelCallbacks(nullptr);
    // With a choosing script and a cleared record, a cancelled answer can only come from the
    // missing table.
    fake().script.answer = kPanelChosen;
    fake().seen = Seen{};
    CFStringRef path = CFSTR("untouched");
    EXPECT_EQ(savepanel(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &flag, nullptr, &path),
              kPanelCancelled);
    EXPECT_EQ(path, nullptr);
    EXPECT_FALSE(fake().seen.called);
    // Its routines would work, so only the version number keeps the table out; InitPanelCallbacks
    // stores an empty one instead.
    const PanelCallbacks other{kPanelCallbacksVersion + 1, record, record};
    InitPanelCallbacks(&other);
    EXPECT_EQ(savepanel(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &flag, nullptr, &path),
              kPanelCancelled);
    EXPECT_FALSE(fake().seen.called) << "a table of another version is not taken";
}

TEST_F(Panels, TheSavePanelProposesTheNameInTheFolder) {
    fake().script.paths = {"/tmp/out.txt"};
    CFStringRef message = S("Save as?"), name = S("out.txt"), directory = S("/tmp"), button = S("Keep");
    int16_t flag = 0;
    CFStringRef path = nullptr;
    ASSERT_EQ(savepanel(message, nullptr, button, name, directory, 1, &flag, nullptr, &path), kPanelChosen);
    EXPECT_EQ(fake().seen.name, "out.txt");
    EXPECT_EQ(fake().seen.directory, "/tmp");
    EXPECT_EQ(fake().seen.prompt, "Keep");
    EXPECT_EQ(fake().seen.packages, 1);
    EXPECT_TRUE(fake().seen.types.empty());
    EXPECT_TRUE(CFEqual(path, CFSTR("/tmp/out.txt")));
    for (CFTypeRef o :
         {CFTypeRef(message), CFTypeRef(name), CFTypeRef(directory), CFTypeRef(button), CFTypeRef(path)})
        CFRelease(o);
}

// The volume panel: neither folders nor files asks for the root and the mounted volumes, whatever type
// lists are given. The test's volumes folder is the root, where /proc is a file system of its own.
TEST_F(Panels, NeitherFoldersNorFilesChoosesOnlyTheRootAndTheVolumes) {
    // Every absolute path begins with this prefix, so for a folder the device comparison with its
    // parent is what decides below.
    std::strcpy(loomwork106.volumesfolder, "/");
    struct stat proc {
    }, root{};
    ASSERT_EQ(stat("/proc", &proc), 0);
    ASSERT_EQ(stat("/", &root), 0);
    if (proc.st_dev == root.st_dev) GTEST_SKIP() << "/proc is not mounted on its own here";
    char folder[] = "/tmp/tvpanelsXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    fake().script.paths = {"/"};
    // Traced through shouldEnableURL: / passes outright; /proc passes since its parent / is on
    // another device; /proc/self/ loses its trailing slash, and its parent /proc is on the same
    // device; the new folder shares its device with /tmp; the missing path fails stat; /usr is
    // refused when it lies on the root's file system, which the expected list takes for granted.
    fake().script.probe = {"/", "/proc", "/proc/self/", folder, "/no/such/volume", "/usr"};
    CFArrayRef types = list({"'TEXT'"});
    int16_t flag = 0;
    CFArrayRef out = nullptr;
    ASSERT_EQ(openpanel(nullptr, nullptr, nullptr, types, nullptr, CFSTR("/"), 0, 0x100, 0x200, 0, &flag,
                        nullptr, &out),
              kPanelChosen);
    // The low bytes are 0, but the volume test looks at all 16 bits: a panel that chooses neither.
    EXPECT_FALSE(fake().seen.volumetest);
    EXPECT_EQ(fake().seen.folders + fake().seen.files, 0);
    EXPECT_EQ(fake().seen.types, (std::vector<std::string>{"'TEXT'"}));
    // openpanel sets the receiver to null without releasing what it held, so the first array is
    // released before the second call.
    CFRelease(out);
    ASSERT_EQ(
        openpanel(nullptr, nullptr, nullptr, types, nullptr, CFSTR("/"), 0, 0, 0, 0, &flag, nullptr, &out),
        kPanelChosen);
    const Seen& s = fake().seen;
    EXPECT_TRUE(s.volumetest);
    EXPECT_EQ(s.folders, 1);
    EXPECT_EQ(s.files, 1);
    EXPECT_TRUE(s.types.empty()) << "type lists are not used for volumes";
    EXPECT_EQ(s.enabled, (std::vector<std::string>{"/", "/proc"}));
    CFRelease(out);
    CFRelease(types);
    rmdir(folder);
    // The delegate's own rules: nothing without a path or outside volume mode.
    OpenPanelTypeFilter off, on;
    on.answerVolumeMode = 1;
    EXPECT_FALSE(shouldEnableURL(&on, nullptr));
    // The root passes in volume mode, so the refusal here comes from the mode alone.
    EXPECT_FALSE(shouldEnableURL(&off, "/"));
    EXPECT_TRUE(shouldEnableURL(&on, "/"));
}

}  // namespace
