// Batches of icon families, bundles and sounds become resource records of a new project; damaged files
// are refused by the readers.
#include "editor/shell/importMP_files.h"

#include "editor/core/fatalMP_testkit.h"
#include "editor/core/mainglobalsMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/convMP.h"
#include "editor/shell/fileMP.h"
#include "editor/shell/import_testkit.h"
#include "editor/shell/menusMP.h"
#include "editor/shell/shell_testkit.h"
#include "editor/shell/windowsMP.h"
#include "editor/store/starMP.h"
#include "editor/store/store_testkit.h"
#include "editor/store/transMP.h"
#include "platform/resources/ResourceFork_testkit.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/layouts.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds small icon families, AIFF sounds and bundles, runs them through the readers, the batch
// imports and the File menu, and reads the finished projects back record by record. The byte
// builders feed ReadIconFile and ASoundGetAIFFHeader directly, and reach the imports as files
// written by Batches::file. Batches puts in a save dialog with a set path and an alert that
// counts; MenuBatches adds written answers for the choosers. The count of alerts is one global, so
// the fixtures set it to 0 before a test. A project open on the desk is closed before resources
// opens it again.
void put32(Bytes* b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b->push_back(uint8_t(v >> s));
}
void put16(Bytes* b, uint16_t v) {
    b->push_back(uint8_t(v >> 8));
    b->push_back(uint8_t(v));
}
// The size field leaves out the padding: a body of 5 bytes states 5 and takes 6, which keeps the
// chunks at even offsets.
void chunk(Bytes* b, const char* type, const Bytes& body) {
    for (int i = 0; i < 4; i++) b->push_back(uint8_t(type[i]));
    put32(b, uint32_t(body.size()));
    b->insert(b->end(), body.begin(), body.end());
    if (body.size() & 1) b->push_back(0);
}

// An icon family of elements of the given sizes (each at least 8).
Bytes icns(std::initializer_list<uint32_t> elements) {
    Bytes b;
    put32(&b, FourCC("icns"));
    // Lengths include their own headers: icns({8, 100}) states 8 + 8 + 100 = 116, and its first
    // element is a bare header.
    uint32_t total = 8;
    for (uint32_t e : elements) total += e;
    put32(&b, total);
    for (uint32_t e : elements) {
        put32(&b, FourCC("is32"));
        put32(&b, e);
        // The 8 bytes of type and size are already written, so e - 8 are left to fill. A size
        // under 8 would cut into the header just put down.
        b.resize(b.size() + e - 8, 0x33);
    }
    return b;
}

// The 80-bit extended form of a whole sample rate.
Bytes extended(uint32_t rate) {
    // Looks for the highest set bit, so the rate must not be 0. For 44100 e is 15: the exponent
    // field becomes 16383 + 15 = 16398 and the mantissa 44100 << 16, with its leading 1 in the top
    // bit, since this format stores that bit.
    int e = 31;
    while (!(rate & (1u << e))) e--;
    Bytes b;
    put16(&b, uint16_t(16383 + e));
    put32(&b, rate << (31 - e));
    put32(&b, 0);
    return b;
}

// An AIFF (or AIFF-C with a compression type) of frames of silence.
Bytes aiff(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames,
           const char* compression = nullptr, bool twocomm = false) {
    // The body is 18 bytes: channels, frames, bits and the ten of the rate. In a plain AIFF it
    // begins at offset 20 of the file, and the rate tests patch it there.
    Bytes comm;
    put16(&comm, channels);
    put32(&comm, frames);
    put16(&comm, bits);
    const Bytes r = extended(rate);
    comm.insert(comm.end(), r.begin(), r.end());
    if (compression) {
        for (int i = 0; i < 4; i++) comm.push_back(uint8_t(compression[i]));
        // An empty compression name: its length byte 0 and one byte that keeps the body even, 24
        // in all.
        comm.push_back(0);
        comm.push_back(0);
    }
    Bytes ssnd;
    // Offset and block size, both 0. They belong to the chunk but not to the sample data, so the
    // length the walk reports is 8 less than the chunk's.
    put32(&ssnd, 0);
    put32(&ssnd, 0);
    // Sample sizes round up to whole bytes, 24 bits to 3. The bytes count up from 0, so a test can
    // tell where in the imported sound each one landed.
    for (uint32_t i = 0; i < frames * channels * ((bits + 7) / 8u); i++) ssnd.push_back(uint8_t(i));
    Bytes body;
    for (int i = 0; i < 4; i++) body.push_back(uint8_t((compression ? "AIFC" : "AIFF")[i]));
    if (compression) {
        Bytes v;
        // FVER is the first chunk, which puts this stamp at offsets 20 to 23 of the file.
        put32(&v, 0xA2805140);
        chunk(&body, "FVER", v);
    }
    chunk(&body, "COMM", comm);
    if (twocomm) chunk(&body, "COMM", comm);
    chunk(&body, "SSND", ssnd);
    Bytes out;
    chunk(&out, "FORM", body);
    return out;
}

TEST(IconFiles, DamagedFamiliesAreRefused) {
    // A family without elements is good: a header that states its own 8 bytes.
    EXPECT_EQ(ReadIconFile(icns({})), 0);
    EXPECT_EQ(ReadIconFile(icns({8, 100})), 0);
    // One byte more than the 28 that the header states.
    Bytes longer = icns({20});
    longer.push_back(0);
    Bytes badlength = icns({20});
    // Offset 15 is the low byte of the first element's size, after the 8 bytes of the header and
    // the 4 of the element's type.
    badlength[15] = 7;  // an element shorter than its header
    Bytes past = icns({20});
    // 40 bytes from offset 8 would end at 48, in a family of 28.
    past[15] = 40;  // an element past the end
    Bytes magic = icns({20});
    magic[0] = 'x';
    for (const Bytes& b : {Bytes{}, Bytes{'i', 'c', 'n', 's'}, longer, badlength, past, magic})
        EXPECT_EQ(ReadIconFile(b), kBadFileFormat) << b.size();
}

int16_t accept(int16_t, const uint8_t*, const uint8_t*, int16_t, const uint8_t*, const uint8_t*);
int alerts = 0;
// Stands in for the alert hook: it counts the call and answers 1 without showing anything, so a
// test can ask for exactly one message per refusal.
int16_t accept(int16_t, const uint8_t*, const uint8_t*, int16_t, const uint8_t*, const uint8_t*) {
    alerts++;
    return 1;
}

struct SoundHeaders : ::testing::Test {
    KeepState<EditorHooks> keephooks{editorglobals.hooks};
    void SetUp() override {
        editorglobals.hooks.core.alert = accept;
        alerts = 0;
    }
};

TEST_F(SoundHeaders, TheChunkWalkDescribesTheSound) {
    struct Case {
        Bytes file;
        int16_t channels, bits, frame;
        uint32_t rate;
        int alerts;
        uint32_t length;
    };
    // The expected numbers follow from the builder: 2 channels of 16 bits make a frame of 4 bytes,
    // and 10 frames 40 bytes. A rate is 16.16 fixed, so 44100, which is 0xAC44, becomes
    // 0xAC440000. For "sowt" the walk still returns 0, but it gives one alert and leaves the
    // sample and frame sizes 0, so a caller must look at these as well as at the result.
    const Case cases[] = {{aiff(2, 16, 44100, 10), 2, 16, 4, 0xAC440000, 0, 40},
                          {aiff(1, 8, 22050, 10), 1, 8, 1, 0x56220000, 0, 10},
                          {aiff(1, 24, 8000, 4), 1, 24, 3, 8000u << 16, 0, 12},
                          {aiff(1, 16, 11025, 10, "twos"), 1, 16, 2, 11025u << 16, 0, 20},
                          {aiff(1, 16, 11025, 10, "sowt"), 1, 0, 0, 11025u << 16, 1, 20},
                          {aiff(1, 16, 70000, 10), 1, 16, 2, 0, 0, 20}};  // 65536 and more: 0
    for (const Case& c : cases) {
        alerts = 0;
        SoundDescription d;
        uint32_t offset = 0, length = 0;
        ASSERT_EQ(ASoundGetAIFFHeader(c.file, &d, &offset, &length), 0);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.samplesize, c.bits);
        EXPECT_EQ(d.bytesperframe, c.frame);
        EXPECT_EQ(d.samplerate, c.rate);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(length, c.length);
        // Added in 64 bits, so that a sum past 32 bits cannot wrap and pass.
        EXPECT_LE(uint64_t(offset) + length, c.file.size());
    }
    // Rates at and under the smallest fixed step: 1/65536 is kept, anything smaller is 0.
    for (const auto& [exponent, rate] : {std::pair{16383 - 16, 1u}, {16383 - 17, 0u}, {0, 0u}}) {
        Bytes f = aiff(1, 16, 8000, 4);
        // The exponent is at 28 and 29: 12 bytes of FORM, 8 of the COMM header, 8 of channels,
        // frames and bits. The mantissa of 8000 stays, 1.953125. Times 2^-16 it is 1.95 steps of
        // 1/65536 and is cut to 1; times 2^-17 it is 0.98 of a step and becomes 0, so the walk
        // does not round up.
        f[28] = uint8_t(exponent >> 8), f[29] = uint8_t(exponent);
        SoundDescription d;
        uint32_t offset = 0, length = 0;
        ASSERT_EQ(ASoundGetAIFFHeader(f, &d, &offset, &length), 0);
        EXPECT_EQ(d.samplerate, rate) << exponent;
    }
}

TEST_F(SoundHeaders, RepeatsAndOtherFilesAreAnswered) {
    SoundDescription d;
    // Not 0, so that an output left alone can be told from one set to 0.
    uint32_t offset = 9, length = 9;
    EXPECT_EQ(ASoundGetAIFFHeader(aiff(1, 16, 8000, 4, nullptr, true), &d, &offset, &length), kBadFileFormat);
    Bytes version = aiff(1, 16, 8000, 4, "NONE");
    // Changes the low byte of the stamp and nothing else, so the refusal can come from the version
    // alone.
    version[23] = 0;  // the FVER time stamp
    EXPECT_EQ(ASoundGetAIFFHeader(version, &d, &offset, &length), kBadAIFCVersion);
    EXPECT_EQ(
        ASoundGetAIFFHeader(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}, &d, &offset, &length),
        0);
    EXPECT_EQ(length, 0u);
    // Every cut of a good file is walked without reading past it (the sanitizer build checks).
    const Bytes good = aiff(2, 16, 44100, 6);
    // Each cut is copied into a vector of its own, so a read past n leaves the allocation instead
    // of landing in the rest of the good file. The results are not compared.
    for (size_t n = 0; n < good.size(); n++)
        ASoundGetAIFFHeader(Bytes(good.begin(), good.begin() + long(n)), &d, &offset, &length);
}

// Answers the save dialog with a path in the scratch folder.
class SaveHere : public fakes::BlankDialog {
  public:
    std::string path, defaultname;
    // Keeps the default name it was offered, for the test to check, and answers 0 with the path,
    // upon which the import goes on.
    int16_t choose(const Chooser& c, std::string* out) override {
        defaultname = c.defaultname;
        *out = path;
        return 0;
    }
};

struct Batches : EditorStoreFixture {
    ScratchFolder folder;
    SaveHere dialog;
    KeepState<DialogSeam*> keepdialog{::mainglobals.seams.dialog};
    void SetUp() override {
        EditorStoreFixture::SetUp();
        // A fatal error throws, which ends the test with the module, function and code in its
        // message. A test that expects a refusal therefore also fails when the damaged file causes
        // a fatal error instead.
        pellamy::setfatalhook([](int16_t err, const char* module, const char* function, int) {
            throw std::runtime_error(std::string(module) + " " + function + " " + std::to_string(err));
        });
        editorglobals.hooks.core.alert = accept;
        ::mainglobals.seams.dialog = &dialog;
        dialog.path = folder.file("Icons.tv45");
        alerts = 0;
    }
    FSRef file(const std::string& name, const Bytes& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the reference is made and an import reads it.
        std::ofstream(folder.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        FSRef ref{};
        // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and so needs a
        // void function.
        EXPECT_EQ(FSPathMakeRef(folder.file(name).c_str(), &ref, nullptr), noErr);
        return ref;
    }
    // The resource records of the project: (type, id, name, data size).
    struct Res {
        OSType type;
        int32_t id;
        std::string name;
        Bytes data;
    };
    // Reads a project of the scratch folder through the store: record 3 lists the racks, a rack
    // lists its entries, and an entry leads to the record with the handles of name and data. Both
    // are copied out, so the result stays good after closestar.
    std::vector<Res> resources(const std::string& project) {
        auto ctx = std::make_unique<ProjectContext>();
        EXPECT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName(project), ctx.get()), 0);
        std::vector<Res> out;
        auto load = [&](int32_t id) {
            Handle h = NewHandle(0);
            EXPECT_EQ(getstar(ctx.get(), id, h), 0);
            return h;
        };
        Handle dir = load(3);
        int16_t racks;
        // The number of racks is at 14. From 16 on a rack takes 6 bytes, an int16 count of entries
        // and an int32 record id: rack 0 has them at 16 and 18, rack 1 at 22 and 24. They are
        // copied with memcpy because an id at 18 is not aligned for an int32.
        std::memcpy(&racks, HandlePtr(dir) + 14, 2);
        for (int16_t r = 0; r < racks; r++) {
            int16_t n;
            int32_t rackid;
            std::memcpy(&n, HandlePtr(dir) + 16 + r * 6, 2);
            std::memcpy(&rackid, HandlePtr(dir) + 18 + r * 6, 4);
            Handle rack = load(rackid);
            for (int16_t i = 0; i < n; i++) {
                BookEntry e;
                // Entries begin after the rack's first 2 bytes, 16 bytes apart: entry 0 at 2,
                // entry 1 at 18.
                std::memcpy(&e, HandlePtr(rack) + 2 + i * 16, sizeof e);
                Handle rec = load(e.recordid);
                // Must come before the copy into XresObject, whose layout the record has after it
                // is unpacked.
                EXPECT_EQ(unpack(rec), 0);
                XresObject x;
                std::memcpy(&x, HandlePtr(rec), sizeof x);
                // The name is the whole of its handle, without a length byte, so the handle's size
                // is the name's length.
                const Handle name{x.name}, data{x.data};
                out.push_back(
                    {e.restype, e.objectid,
                     std::string(reinterpret_cast<char*>(HandlePtr(name)), size_t(GetHandleSize(name))),
                     Bytes(HandlePtr(data), HandlePtr(data) + GetHandleSize(data))});
            }
        }
        closestar(ctx.get());
        return out;
    }
};

// The names of the files in the folder of `path`, sorted.
std::vector<std::string> filesbeside(const std::string& path) {
    std::vector<std::string> names;
    // The iterator gives the names in no set order, hence the sort. Names that begin with a dot
    // are listed too, such as "._Old" in a later test.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Batches, TwoIconFilesBecomeResources100And101) {
    const Bytes a = icns({40}), b = icns({8, 8});
    FSRef fa = file("Alpha.icns", a), fb = file("Beta.icns", b);
    ASSERT_EQ(importicns(&fa, 1, 2, 0), 0);
    ASSERT_EQ(importicns(&fb, 2, 2, 0), 0);
    // With two files neither one lends the default name, so the test asks for the project suffix
    // only; a batch of one is offered the file's own name, as "Click.tv45" below.
    EXPECT_NE(dialog.defaultname.find("tv45"), std::string::npos);
    const std::vector<Res> res = resources("Icons.tv45");
    ASSERT_EQ(res.size(), 2u);
    EXPECT_EQ(res[0].type, FourCC("icns"));
    EXPECT_EQ(res[0].id, 100);
    // The record's name is the file's without its extension, and the data are the file's bytes,
    // header included.
    EXPECT_EQ(res[0].name, "Alpha");
    EXPECT_EQ(res[0].data, a);
    EXPECT_EQ(res[1].id, 101);
    EXPECT_EQ(res[1].name, "Beta");
    // The last call hands back the new project.
    std::string path;
    ASSERT_EQ(FSRefMakePath(&fb, &path), noErr);
    EXPECT_EQ(path, folder.file("Icons.tv45"));
}

TEST_F(Batches, ASoundBecomesAFormat2SoundWithAnExtendedHeader) {
    dialog.path = folder.file("Sound.tv45");
    const Bytes f = aiff(2, 16, 44100, 5);
    FSRef ref = file("Click.aiff", f);
    ASSERT_EQ(importaiff(&ref, 1, 1, 0), 0);
    EXPECT_EQ(dialog.defaultname, "Click.tv45");
    const std::vector<Res> res = resources("Sound.tv45");
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0].type, FourCC("snd "));
    EXPECT_EQ(res[0].name, "Click");
    const Bytes& s = res[0].data;
    // 14 bytes before the sound header, 64 of the header, then 5 frames of 4 bytes.
    ASSERT_EQ(s.size(), 78u + 20u);
    // Format 2, no references, one command. The top bit of the command marks its last field as an
    // offset within the resource: 14, where the sound header begins.
    EXPECT_EQ(Bytes(s.begin(), s.begin() + 14), (Bytes{0, 2, 0, 0, 0, 1, 0x80, 0x50, 0, 0, 0, 0, 0, 14}));
    // Channels and rate are 4 and 8 bytes into the sound header, so at 18 and 22 of the resource.
    EXPECT_EQ(Bytes(s.begin() + 18, s.begin() + 26),
              (Bytes{0, 0, 0, 2, 0xAC, 0x44, 0, 0}));                                 // channels, rate
    EXPECT_EQ(s[14 + 20], 0xFF);                                                      // extended
    EXPECT_EQ(Bytes(s.begin() + 14 + 22, s.begin() + 14 + 26), (Bytes{0, 0, 0, 5}));  // frames
    EXPECT_EQ(Bytes(s.begin() + 14 + 48, s.begin() + 14 + 50), (Bytes{0, 16}));
    EXPECT_EQ(s[78], 0);  // the samples as the file has them, the last two bytes 0
    EXPECT_EQ(s[79], 1);
    // The builder's last sample bytes are 18 and 19, so these zeros come from the import and not
    // from the file.
    EXPECT_EQ(s[96], 0);
    EXPECT_EQ(s[97], 0);
}

TEST_F(Batches, ASoundOfThreeBytesAFrameIsRefusedAndAddsNothing) {
    dialog.path = folder.file("S.tv45");
    // 24 bits on one channel make a frame of 3 bytes. The chunk walk answers 0 for such a sound,
    // so the refusal is the import's own.
    FSRef ref = file("Deep.aiff", aiff(1, 24, 8000, 4));
    EXPECT_EQ(importaiff(&ref, 1, 1, 0), 1);
    EXPECT_EQ(alerts, 1);
    // The batch stops: its work project is closed and its file gone, so nothing is left of it.
    EXPECT_EQ(editorglobals.shell.importproject, nullptr);
    // Neither "S.tv45" nor a work file may remain beside the source.
    EXPECT_EQ(filesbeside(folder.file("Deep.aiff")), std::vector<std::string>{"Deep.aiff"});
}

// A damaged icon family, or a file whose chunks make no sound, is refused with its message (no fatal
// error) and leaves nothing of the batch behind.
TEST_F(Batches, ADamagedFileIsRefusedWithItsMessageAndLeavesNothing) {
    dialog.path = folder.file("D.tv45");
    Bytes cut = aiff(1, 16, 8000, 40);
    // The SSND chunk states 80 bytes of samples, and 50 of them are left.
    cut.resize(cut.size() - 30);  // ends inside its sample data
    const struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        // An icon family that claims 64 bytes and holds 15.
        {"Bad.icns", Bytes{'i', 'c', 'n', 's', 0, 0, 0, 0x40, 'g', 'a', 'r', 'b', 'a', 'g', 'e'}},
        {"Empty.aiff", Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}},  // no chunks
        {"Cut.aiff", cut},
        {"Twice.aiff", aiff(1, 16, 8000, 4, nullptr, true)},  // two COMM chunks
    };
    for (const Case& c : cases) {
        alerts = 0;
        FSRef ref = file(c.name, c.bytes);
        // The suffix picks the import under test. With a count of 1 the call is both the first and
        // the last of its batch.
        const bool icons = std::string(c.name).ends_with(".icns");
        EXPECT_EQ(icons ? importicns(&ref, 1, 1, 0) : importaiff(&ref, 1, 1, 0), 1) << c.name;
        EXPECT_EQ(alerts, 1) << c.name;
        EXPECT_EQ(editorglobals.shell.importproject, nullptr) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.file("D.tv45"))) << c.name;
        // The work file's name until the last call gives it the chosen one.
        EXPECT_FALSE(std::filesystem::exists(folder.file("Import Work"))) << c.name;
    }
}

TEST_F(Batches, ABundleAddsItsExecutableUnderItsDeclaredType) {
    dialog.path = folder.file("X.tv45");
    // Info.plist and the executable lie directly in the bundle's folder, without folders between.
    const std::string bundle = folder.file("Sort.bundle");
    ASSERT_EQ(mkdir(bundle.c_str(), 0755), 0);
    std::ofstream(bundle + "/Info.plist")
        << "<?xml version=\"1.0\"?><plist "
           "version=\"1.0\"><dict><key>TVExternalType</key><string>XFcn</string>"
           "<key>CFBundleExecutable</key><string>Sort</string></dict></plist>";
    // The literal is in two parts because a hex escape takes every hex digit after it, and the E
    // of ELF would be one. The content is no real shared object; the import takes it as plain
    // bytes.
    std::ofstream(bundle + "/Sort") << "\x7f"
                                       "ELF code";
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef(bundle.c_str(), &ref, nullptr), noErr);
    ASSERT_EQ(importbundlex(&ref, 1, 1, 0), 0);
    const std::vector<Res> res = resources("X.tv45");
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0].type, FourCC("XFcn"));
    EXPECT_EQ(res[0].name, "Sort");
    EXPECT_EQ(std::string(res[0].data.begin(), res[0].data.end()), "\x7f"
                                                                   "ELF code");
    // A folder without the key is no bundle of an external: refused with its message.
    const std::string other = folder.file("Other.bundle");
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    std::ofstream(other + "/Info.plist") << "<plist version=\"1.0\"><dict></dict></plist>";
    // The finished import has set ref to the new project, so it must be made again for the second
    // folder.
    ASSERT_EQ(FSPathMakeRef(other.c_str(), &ref, nullptr), noErr);
    dialog.path = folder.file("Y.tv45");
    EXPECT_EQ(importbundlex(&ref, 1, 1, 0), 1);
    EXPECT_EQ(alerts, 1);
}

// The File menu's batches: the files chosen on the dialogs' terminal, the new project opened.
struct MenuBatches : Batches {
    DialogAnswers answer;
    ProjectContext work{};
    void SetUp() override {
        Batches::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("editorresources"), 1)), 0);
        editorglobals.hooks.windows.runlist = standinbrowser<false>;
        // Both hooks answer the largest value, so the outcome does not hang on the memory of the
        // machine that runs the test.
        editorglobals.hooks.store.availmem = [] { return INT32_MAX; };
        editorglobals.hooks.store.availwork = [] { return INT32_MAX; };
        // An ASSERT that fails in a called function leaves that function alone; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(openworkfile(folder, &work));
        editorglobals.shell.opencount = 0;
    }
    void TearDown() override {
        // Asks for entry 0 again after each lowclose, so the loop counts on lowclose taking the
        // project off the desk. A test that stopped halfway may have left one there.
        DeskEntry e;
        while (windat(0, &e)) lowclose(e.project);
        pellamy::closestar(&work);
        Batches::TearDown();
    }
    // Without a plist the folder gets no Info.plist. The executable's text holds the bundle's
    // name, which shows whose code a record carries.
    std::string bundle(const std::string& name, const char* plist) {
        const std::string path = folder.file(name);
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        if (plist) std::ofstream(path + "/Info.plist") << plist;
        std::ofstream(path + "/Run") << "code of " << name;
        return path;
    }
};

TEST_F(MenuBatches, ThreeSoundsMakeOneProjectThatOpensUnchanged) {
    dialog.path = folder.file("Sounds.tv45");
    file("A.aif", aiff(1, 8, 8000, 3));
    file("B.AIFF", aiff(1, 16, 8000, 3));
    file("C.aiff", aiff(2, 16, 8000, 3));
    // One path to a line, and an empty line ends the choice.
    answer(folder.file("A.aif") + "\n" + folder.file("B.AIFF") + "\n" + folder.file("C.aiff") + "\n\n");
    dofilemenu(kFileImportSounds, 0);
    DeskEntry e;
    ASSERT_TRUE(windat(0, &e));
    EXPECT_EQ(e.kind, kProjectBrowser);
    ASSERT_NE(e.project, nullptr);
    EXPECT_EQ(e.project->changed, 0);
    // A Pascal string: its length is in byte 0 and the text starts at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e.project->name + 1), e.project->name[0]), "Sounds.tv45");
    // Closed first, since resources opens the same file again by its name.
    lowclose(e.project);
    const std::vector<Res> res = resources("Sounds.tv45");
    ASSERT_EQ(res.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(res[i].type, FourCC("snd "));
        EXPECT_EQ(res[i].id, int32_t(100 + i));
    }
    EXPECT_EQ(res[2].name, "C");
    // A cancelled chooser imports nothing.
    answer("");
    dialog.path = folder.file("None.tv45");
    dofilemenu(kFileImportIcons, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("None.tv45")));
}

TEST_F(MenuBatches, ABundleWithoutAnExternalIsLeftOutOnCancel) {
    static constexpr char kExternal[] =
        "<plist version=\"1.0\"><dict><key>TVExternalType</key><string>XCMD</string>"
        "<key>CFBundleExecutable</key><string>Run</string></dict></plist>";
    dialog.path = folder.file("Externals.tv45");
    const std::string one = bundle("One.bundle", kExternal),
                      plain = bundle("Plain.bundle", "<plist "
                                                     "version=\"1.0\"><dict></dict></plist>"),
                      two = bundle("Two.bundle", kExternal);
    // Three paths, the empty line that ends them, then Cancel for the alert about Plain.bundle.
    // That bundle is left out and the batch goes on with the other two.
    answer(one + "\n" + plain + "\n" + two + "\n\nCancel\n");
    dofilemenu(kFileImportBundles, 0);
    EXPECT_NE(answer.written().find("\"Plain.bundle\" is not an external bundle."), std::string::npos);
    DeskEntry e;
    ASSERT_TRUE(windat(0, &e));
    lowclose(e.project);
    const std::vector<Res> res = resources("Externals.tv45");
    ASSERT_EQ(res.size(), 2u);
    EXPECT_EQ(res[0].type, FourCC("XCMD"));
    // The second record is from Two.bundle, so the refused one took no place in the project.
    EXPECT_EQ(std::string(res[1].data.begin(), res[1].data.end()), "code of Two.bundle");
    // Its default button ends the pass, and with no external counted before it, the command.
    answer(plain + "\n" + one + "\n\n\n");
    dialog.path = folder.file("Stopped.tv45");
    dofilemenu(kFileImportBundles, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Stopped.tv45")));
}

// A new project named like a file that is no project is refused, by the conversion and by a batch
// alike, and the file stays as it was.
TEST_F(MenuBatches, ANameTakenByAnotherKindOfFileIsRefusedAndTheFileKept) {
    FSRef ref{};
    ASSERT_EQ(FSCreateFile(folder.vrefnum, folder.dirid, "Old", FourCC("rsrc"), FourCC("RSED"), &ref), noErr);
    // The fork is kept in "._Old" beside the file, which is why the list at the end has that name.
    ASSERT_EQ(FSWriteResourceFork(&ref, resforktest::fork({{FourCC("ICON"), 300, std::string(128, 'i')}})),
              noErr);
    std::ofstream(folder.file("Notes.txt")) << "my notes";
    dialog.path = folder.file("Notes.txt");
    answer(folder.file("Old") + "\n\n");
    alerts = 0;
    dofilemenu(kFileImportResources, 0);
    EXPECT_EQ(alerts, 1);
    FSRef icon = file("Bell.icns", icns({16}));
    EXPECT_EQ(importicns(&icon, 1, 1, 0), 1);
    EXPECT_EQ(alerts, 2);
    EXPECT_EQ(editorglobals.shell.importproject, nullptr);
    std::ifstream in(folder.file("Notes.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "my notes");
    // "work" is the project that SetUp opened. No "Import Work" is listed, so the refused batch
    // has cleared its own file away.
    EXPECT_EQ(filesbeside(folder.file("Old")),
              (std::vector<std::string>{"._Old", "Bell.icns", "Notes.txt", "Old", "work"}));
}

TEST_F(MenuBatches, AResourceFileIsConvertedAndOpenedUnlessAnotherHoldsIt) {
    FSRef ref{};
    ASSERT_EQ(FSCreateFile(folder.vrefnum, folder.dirid, "Old", FourCC("rsrc"), FourCC("RSED"), &ref), noErr);
    ASSERT_EQ(FSWriteResourceFork(
                  &ref, resforktest::fork({{FourCC("ICON"), 300, std::string(128, '\x0F'), "Pen"}})),
              noErr);
    // Held open for writing elsewhere: refused with its message, nothing made.
    int16_t held = 0;
    ASSERT_EQ(FSOpenFork(&ref, fsRdWrPerm, &held), noErr);
    dialog.path = folder.file("Old.tv45");
    answer(folder.file("Old") + "\n\n");
    alerts = 0;
    dofilemenu(kFileImportResources, 0);
    EXPECT_EQ(alerts, 1);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Old.tv45")));
    FSCloseFork(held);
    // The first command has used up its answers, so the same ones are given again; with the fork
    // closed they now lead to a project.
    answer(folder.file("Old") + "\n\n");
    dofilemenu(kFileImportResources, 0);
    EXPECT_EQ(dialog.defaultname, "Old.tv45");
    DeskEntry e;
    ASSERT_TRUE(windat(0, &e));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e.project->name + 1), e.project->name[0]), "Old.tv45");
    lowclose(e.project);
    const std::vector<Res> res = resources("Old.tv45");
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0].type, FourCC("ICON"));
    // A converted resource keeps its own id and name, while the batches number their records from
    // 100.
    EXPECT_EQ(res[0].id, 300);
    EXPECT_EQ(res[0].name, "Pen");
}

}  // namespace
}  // namespace pellamy
