// Helpers of the shell's tests that run the headless player on a small project: the project built in
// a fresh temporary folder from a manifest and its scripts, the player started on it and ended again
// in the same process (so that the next test can start it anew), a window made a scrolling one in
// place, and a line typed into the message box.
#pragma once
#include "platform/toolbox/Controls.h"
#include "runtime/player/playerown.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_styles.h"
#include "runtime/player/mainRT_terminal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/types/layouts.h"
#include "testing/project/manifest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace playerkit {

// The text formatted as printf formats it: the line a test builds to compare with what it expects.
[[gnu::format(printf, 1, 2)]] inline std::string printed(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// Types one line into the message box and answers what the terminal printed, without the last line
// ends.
inline std::string typed(const std::string& line) {
    FILE* in = fmemopen(const_cast<char*>(line.data()), line.size(), "r");
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    runterminal(in, out);
    std::fclose(in);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The current card window as something that reads its pixels finds it: without a screen, what is left
// due in it is drawn first (drawfordisplay). Its window.
inline WindowRef lookedat() {
    const WindowRef w = mainglobals.appshell.currwind.window;
    if (w) drawfordisplay(w);
    return w;
}

// Types the line as a fresh line of the terminal (the message box taken as not shown, so that each
// answer prints) and answers what it printed.
inline std::string typedfresh(const std::string& line) {
    playerown().terminalshown = 0;
    return typed(line);
}

// Types the line fresh and answers the number of the script error it reports (0 for none).
inline int16_t typederror(const std::string& line) {
    testing::internal::CaptureStderr();
    typedfresh(line);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string lead = "Vedudaz Error Number ";
    return said.compare(0, lead.size(), lead) == 0 ? int16_t(std::stoi(said.substr(lead.size())))
                                                   : int16_t(0);
}

// A project file built from the manifest and the named script files in a temporary folder of its own;
// the folder goes with the object. `built` is false (and `error` tells why) when the build failed.
struct TempProject {
    std::filesystem::path dir;
    std::string file, error;
    bool built = false;
    TempProject(const std::string& name, const std::string& manifest,
                const std::vector<std::pair<std::string, std::string>>& scripts = {}) {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("tv_" + name + "_" + std::to_string(getpid()));
        fs::create_directories(dir / "src");
        std::ofstream(dir / "src" / "project.txt") << manifest;
        for (const auto& [script, text] : scripts) std::ofstream(dir / "src" / script) << text;
        file = (dir / (name + ".tv")).string();
        built = tvproject::buildmanifestproject((dir / "src").string(), file, &error) == 0;
    }
    ~TempProject() { std::filesystem::remove_all(dir); }
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;
};

// The manifest of a project of one window (titled, at the global rectangle "top,left,bottom,right")
// showing one card whose script is the file card.script. The card is the window's size, or
// "width,height" when `cardsize` gives one.
inline std::string onecardmanifest(const std::string& title, const std::string& rect = "100,100,300,400",
                                   const std::string& cardsize = "") {
    return "project\nwindow \"" + title + "\" rect " + rect + "\nbackground \"B\"" +
           (cardsize.empty() ? "" : " cardsize " + cardsize) +
           "\ncard \"C\" background \"B\" script card.script\n";
}

// Ends the started player when it goes out of scope, whatever way the test left: made before
// `startplayer` (and after the project, which must outlive it), so that a failed assertion leaves no
// window, project or record behind for the next test. Its constructor is user-provided, so that clang
// takes a const member of this type as initialised (a defaulted one leaves the fixture unconstructible).
struct PlayerRun {
    PlayerRun() {}
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;
    ~PlayerRun() { tvshutdown(); }
};

// The arguments live as long as the process, as a program's own do: the runtime keeps the argv it was
// started with and reads it again later (a relaunch, the launch arguments).
struct PlayerArguments {
    std::string program = "TolvanePlayer", headless = "--headless", file;
    char* argv[4] = {};
};
inline PlayerArguments& playerarguments() {
    static PlayerArguments a;
    return a;
}

// Starts the headless player on the project file; false when start-up stopped or no card window
// opened.
[[nodiscard]] inline bool startplayer(const std::string& file) {
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    PlayerArguments& a = playerarguments();
    a.file = file;
    a.argv[0] = a.program.data(), a.argv[1] = a.headless.data(), a.argv[2] = a.file.data(),
    a.argv[3] = nullptr;
    return tvstartup(3, a.argv) == 0 && mainglobals.appshell.currwind.window;
}

// Starts the headless player on the built project: a failed build (with its error) or start-up fails
// the test. A set-up calls it through ASSERT_NO_FATAL_FAILURE.
inline void startbuilt(const TempProject& project) {
    ASSERT_TRUE(project.built) << project.error;
    ASSERT_TRUE(startplayer(project.file));
}

// A project built as TempProject builds it, with the headless player started on it for the life of the
// object (PlayerRun ends it): `started` is false when the build or the start-up failed (the project's
// `error` tells of a failed build).
struct ProjectPlayer {
    TempProject project;
    PlayerRun run;
    bool started;
    ProjectPlayer(const std::string& name, const std::string& manifest,
                  const std::vector<std::pair<std::string, std::string>>& scripts = {})
        : project(name, manifest, scripts), started(project.built && startplayer(project.file)) {}
};

// A ProjectPlayer on a project of one window "Paint" (at the global rectangle "top,left,bottom,right")
// whose card holds one 8-bit bitmap graphic, all white, over the card rectangle: a bitmap to paint in.
inline ProjectPlayer whitebitmapplayer(const std::string& name, const std::string& window, Rect bitmap) {
    const int width = bitmap.right - bitmap.left, height = bitmap.bottom - bitmap.top;
    std::string pixels;
    for (int y = 0; y < height; y++) pixels += std::string(size_t(width) * 2, '0') + "\n";
    return ProjectPlayer(name,
                         "project\nwindow \"Paint\" rect " + window +
                             "\nbackground \"B\"\ncard \"C\" background \"B\"\n" +
                             printed("graphic bitmap white rect %d,%d,%d,%d pixels white.hex depth 8\n",
                                     bitmap.top, bitmap.left, bitmap.bottom, bitmap.right),
                         {{"white.hex", pixels}});
}

// Makes the window a scrolling one in place: its style word and its bars shown, as a restyle leaves
// them.
inline void makescrolling(const WindRecord& w) {
    const int16_t scrolling = kStyleScrolling;
    std::memcpy(HandlePtr(w.windata) + offsetof(WindObject, style), &scrolling, 2);
    ShowControl(w.horcontrol);
    ShowControl(w.vercontrol);
}

}  // namespace playerkit
