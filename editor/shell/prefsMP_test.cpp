// The editor's preferences: the defaults of an empty domain, the ranges applied when read, a key of
// another type, and the fields written and read back through the file in the configuration folder.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/prefs_testkit.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellamy {
namespace {

// Checks readprefs and writeprefdata against a scratch preferences folder that the base class sets
// up for each test. The tests put raw values into the domain with set16 and setstring, call
// readprefs, and look at the global fields it fills. The last test goes the whole way round, from
// changed fields through the property-list file and back into the fields.
class EditorPrefsTest : public PrefsFolderTest {
  protected:
    EditorPrefsTest() : PrefsFolderTest("pellamyprefs") {}
    static void set16(const char* key, int16_t value) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFNumberRef v = CFNumberCreate(nullptr, kCFNumberSInt16Type, &value);
        // Nothing is synchronized here: readprefs finds the value through the same preferences
        // calls, without needing the file.
        CFPreferencesSetAppValue(k, v, editorprefsdomain());
        CFRelease(v);
        CFRelease(k);
    }
    static void setstring(const char* key, const char* text) {
        CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFStringRef v = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
        CFPreferencesSetAppValue(k, v, editorprefsdomain());
        CFRelease(v);
        CFRelease(k);
    }
    static std::string fontname() {
        const Handle h = editorglobals.shell.prefs.globalscriptfont;
        // The length comes from the handle's size because the stored name has no terminator.
        return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    }
    // As a member it is destroyed after TearDown, so disposeprefs has already run on the fields by
    // then.
    KeepState<EditorPrefs, EditorCoreState> keep_{editorglobals.shell.prefs, editorglobals.core};
};

TEST_F(EditorPrefsTest, AnEmptyDomainGivesTheDefaults) {
    readprefs();
    const EditorPrefs& p = editorglobals.shell.prefs;
    EXPECT_EQ(p.cardfont, 3);
    EXPECT_EQ(editorglobals.core.scriptfont, 4);
    EXPECT_EQ(editorglobals.core.scripttextsize, 9);
    EXPECT_EQ(p.cardwidth, 420);
    EXPECT_EQ(p.cardheight, 280);
    EXPECT_EQ(p.maxrecentfiles, 10);
    EXPECT_EQ(p.inactiveopacity, 100);
    EXPECT_EQ(p.picturecompression, 1024);
    // With neither font key present, scriptfontname skips the font family and takes the constant
    // name.
    EXPECT_EQ(fontname(), "Monaco");
    EXPECT_EQ(p.globalscriptsize, 9);
    EXPECT_EQ(p.globalscripttab, 2);
}

TEST_F(EditorPrefsTest, ValuesArePulledIntoTheirRangesAndOtherTypesCountAsMissing) {
    set16("Maximum Recent Files", 3);
    set16("Inactive Window Opacity (0 - 100)", -5);
    set16("Sort Recent Files By", 7);
    set16("Script Text Size", 14);
    // A string under a number key fails readnumber's type check, so the width stays at 420.
    setstring("Card Width", "wide");
    setstring("Global Script Font", "Courier");
    readprefs();
    const EditorPrefs& p = editorglobals.shell.prefs;
    EXPECT_EQ(p.maxrecentfiles, 5);
    EXPECT_EQ(p.inactiveopacity, 0);
    EXPECT_EQ(p.sortrecentby, 1);
    EXPECT_EQ(p.cardwidth, 420);
    EXPECT_EQ(p.globalscriptsize, 14) << "the script text size stands in for a missing global size";
    EXPECT_EQ(fontname(), "Courier");
    set16("Maximum Recent Files", 250);
    readprefs();
    EXPECT_EQ(editorglobals.shell.prefs.maxrecentfiles, 100);
}

TEST_F(EditorPrefsTest, WrittenFieldsReadBackFromTheFile) {
    readprefs();
    EditorPrefs& p = editorglobals.shell.prefs;
    p.cardwidth = 512;
    // 70000 does not fit in 16 bits, so it comes back whole only if the key is written and read at
    // 32 bits.
    p.cardfont = 70000;
    p.maxrecentfiles = 300;  // kept clamped in the field
    p.picturecompression = 2048;
    ASSERT_TRUE(writeprefdata());
    EXPECT_EQ(p.maxrecentfiles, 100);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "org.tolvane.pellamy.plist"));
    CFPreferencesResetForTests();  // the next read is the file's
    // readprefs resets the record before reading, so 512 and the other values below can't be left
    // over from the assignments above.
    readprefs();
    EXPECT_EQ(p.cardwidth, 512);
    EXPECT_EQ(p.cardfont, 70000);
    EXPECT_EQ(p.maxrecentfiles, 100);
    EXPECT_EQ(p.picturecompression, 2048);
}

}  // namespace
}  // namespace pellamy
