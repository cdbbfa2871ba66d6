// Project files for the plug-ins' tests: a manifest's text written into a fresh folder and built into a
// project file there, optionally with user properties of the project record, and damaged copies.
#pragma once
#include "platform/files/Files.h"
#include "testing/project/manifest.h"
#include "testing/project/projectbuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace pluginkit {

// A folder of its own under the temporary folder, removed with the value.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string t = (std::filesystem::temp_directory_path() / "tvpluginXXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

inline void writefile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
inline std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of the folder as the store's calls name it: the folder's volume and directory, and the name.
struct StoreName {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name{};
};
inline StoreName storename(const Folder& f, const std::string& name) {
    StoreName at;
    EXPECT_EQ(FSFolderForPath(f.path.c_str(), &at.vrefnum, &at.dirid), 0);
    at.name[0] = uint8_t(name.size());
    std::memcpy(at.name + 1, name.data(), name.size());
    return at;
}

// The project of the manifest text (and the files beside it, name then text) at folder/name; the project
// record takes `props` when any is given, and `change` may damage the records before they are written.
inline std::string makeproject(const Folder& f, const std::string& name, const std::string& manifest,
                               const tvproject::PropList& props = {},
                               const std::vector<std::pair<std::string, std::string>>& files = {},
                               const std::function<void(tvproject::Project*)>& change = {}) {
    const std::filesystem::path src = f.path / (name + ".src");
    std::filesystem::create_directories(src);
    writefile((src / "project.txt").string(), manifest);
    for (const auto& [n, text] : files) writefile((src / n).string(), text);
    tvproject::Project p;
    std::string error;
    EXPECT_TRUE(tvproject::readmanifest(src.string(), &p, &error)) << error;
    if (!props.empty()) {
        tvproject::Record head = tvproject::headrecord();
        head.props = props;
        p.records[0] = tvproject::stored(head);
    }
    if (change) change(&p);
    const StoreName at = storename(f, name);
    EXPECT_EQ(tvproject::writeproject(p, at.vrefnum, at.dirid, at.name), 0);
    return f.file(name);
}

// Points the first card-list page of the project's first window at the window record itself, a list
// that leads back to where it starts.
inline void cyclicpages(tvproject::Project* p) {
    constexpr int16_t kWindowKind = 4;
    constexpr size_t kFirstPageId = 66;  // after the fixed part's page count (64) and the page's count word
    for (size_t id = 0; id < p->records.size(); id++) {
        tvproject::Bytes& rec = p->records[id];
        int16_t kind = -1;
        if (rec.size() >= kFirstPageId + 4) std::memcpy(&kind, rec.data(), sizeof kind);
        if (kind != kWindowKind) continue;
        const int32_t self = int32_t(id);
        std::memcpy(rec.data() + kFirstPageId, &self, sizeof self);
        return;
    }
    ADD_FAILURE() << "no window record";
}

}  // namespace pluginkit
