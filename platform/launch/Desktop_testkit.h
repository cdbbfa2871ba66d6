// For tests that launch programs through desktop entries: a desktop of the test's own below a folder,
// with one program's entry, the default application of a content type of its own, and the folders
// made the desktop's data and configuration folders. GLib reads them once, on its first use in the
// process, so a test program makes one such desktop.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace launchtest {

// Below `home`: the entry `id`.desktop named `name`, which runs `program` with a document's path, the
// default application of `type`, the type of the documents whose names end in `extension`.
inline void makedesktop(const std::filesystem::path& home, const std::string& id, const std::string& name,
                        const std::filesystem::path& program, const std::string& type,
                        const std::string& extension) {
    namespace fs = std::filesystem;
    fs::create_directories(home / "data/applications");
    fs::create_directories(home / "data/mime/packages");
    fs::create_directories(home / "config");
    std::ofstream(home / "data/applications" / (id + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << program.string()
        << " %f\nMimeType=" << type << ";\n";
    std::ofstream(home / "config/mimeapps.list") << "[Default Applications]\n"
                                                 << type << "=" << id << ".desktop\n";
    std::ofstream(home / "data/mime/packages" / (id + ".xml"))
        << "<?xml version=\"1.0\"?>\n<mime-info "
           "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
        << "<mime-type type=\"" << type << "\"><glob pattern=\"*" << extension
        << "\"/></mime-type></mime-info>\n";
    ASSERT_EQ(
        std::system(("update-mime-database '" + (home / "data/mime").string() + "' 2>/dev/null").c_str()), 0);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
}

}  // namespace launchtest
