// The file chooser's filter: extensions compared from the last dot without regard to case, file types
// from the Finder information or the name, content types, folders and packages, and symbolic links
// judged by their targets (a missing target by its name).
#include "runtime/dialogmenus/navfilterRT.h"
#include "runtime/dialogmenus/dialogmenusown.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Folder {
    std::string path;
    Folder() {
        char t[] = "/tmp/navfilterXXXXXX";
        path = mkdtemp(t);
    }
    ~Folder() {
        std::filesystem::remove_all(path);
        dialogmenusown().navtypes.clear();
        dialogmenusown().navextensions.clear();
        dialogmenusown().navutis.clear();
    }
    std::string file(const std::string& name) {
        std::ofstream(path + "/" + name) << "x";
        return path + "/" + name;
    }
};

TEST(NavFilter, WhatTheChooserOffers) {
    Folder f;
    const std::string upper = f.file("notes.TXT"), longer = f.file("notes.text"), plain = f.file("readme");
    const std::string picture = f.file("photo.jpeg");
    std::filesystem::create_directory(f.path + "/Folder");
    std::filesystem::create_directory(f.path + "/Tool.app");
    // "readme" carries the type TEXT in its Finder information.
    FSRef ref{};
    Boolean folder = false;
    ASSERT_EQ(FSPathMakeRef(plain.c_str(), &ref, &folder), 0);
    FileInfo info{};
    info.fileType = FourCC("TEXT");
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), 0);
    ASSERT_EQ(symlink("notes.TXT", (f.path + "/link").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/volume/old.txt", (f.path + "/gone").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/volume/old.doc", (f.path + "/gonedoc").c_str()), 0);

    struct Case {
        std::vector<std::string> types, extensions, utis;
        std::string name;
        bool offered;
    };
    const Case cases[] = {
        {{}, {".txt"}, {}, "notes.TXT", true},    // case does not matter
        {{}, {".txt"}, {}, "notes.text", false},  // the whole extension from the last dot
        {{}, {"txt"}, {}, "notes.TXT", false},    // an entry without its dot matches no name
        {{}, {".txt"}, {}, "Folder", true},       // folders are always offered
        {{}, {".txt"}, {}, "Tool.app", false},    // a package is judged as a file
        {{}, {".app"}, {}, "Tool.app", true},
        {{"TEXT"}, {}, {}, "readme", true},      // the Finder information's type
        {{"text"}, {}, {}, "notes.text", true},  // the name's type, case aside
        {{"TEXT"}, {}, {}, "photo.jpeg", false},
        {{}, {}, {"public.image"}, "photo.jpeg", true},
        {{}, {}, {"public.image"}, "readme", false},
        {{}, {}, {"public.plain-text"}, "readme", true},
        {{}, {".txt"}, {}, "link", true},  // a link is judged by its target
        {{}, {".txt"}, {}, "gone", true},  // a missing target by its name
        {{"TEXT"}, {}, {}, "gonedoc", false},
        {{}, {".txt"}, {}, "missing.txt", false},  // nothing there
    };
    for (const Case& c : cases) {
        dialogmenusown().navtypes = c.types;
        dialogmenusown().navextensions = c.extensions;
        dialogmenusown().navutis = c.utis;
        EXPECT_EQ(NavLaunchServicesFilterProc(f.path + "/" + c.name), c.offered) << c.name;
    }
}

}  // namespace
