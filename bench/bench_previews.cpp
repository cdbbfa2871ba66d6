// The thumbnailer on projects of 100 and 10,000 cards: the whole request (start-up, open, the preview
// card's records, drawing, scaling and the PNG) at the desktop's normal size. Only the first card is
// read and drawn, so the time must not grow with the card count. The 1 GB case is the 100-card project
// followed by a sparse tail of a gigabyte: it reads the same records. "rss_MB" is the peak resident memory
// of the program itself (TolvaneQuicklookPlugin, run once on the same file in a process of its own): it
// shows that neither the card count nor the file's size costs memory.
#include "plugins/previewPL.h"
#include "plugins/startupPL.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include "platform/files/Files.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace tp = tvproject;

namespace {

constexpr int16_t kThumbnailSize = 128;
constexpr off_t kGigabyte = off_t(1) << 30;

// Writes the projects into the folder: the 100- and the 10,000-card one and the gigabyte file. It runs in
// a process of its own (the program started again with --write-projects), so that the memory the builder
// takes is not the benchmark's: a program the benchmark starts inherits its peak memory at the start.
int writeprojects(const std::string& folderpath) {
    DoInitialize();
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    if (FSFolderForPath(folderpath.c_str(), &vrefnum, &dirid) != 0) return 1;
    for (int32_t cards : {100, 10000}) {
        tp::Shape shape;
        shape.cards = cards;
        const PName name("cards" + std::to_string(cards));
        if (tp::writeproject(tp::makeproject(shape), vrefnum, dirid, name) != 0) return 1;
    }
    const std::vector<uint8_t> small = readfile(folderpath + "/cards100");
    const std::string big = folderpath + "/gigabyte";
    FILE* f = std::fopen(big.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(small.data(), 1, small.size(), f);
    std::fclose(f);
    return truncate(big.c_str(), kGigabyte) == 0 ? 0 : 1;
}

// Starts the program, waits for it, and answers its exit status; *peakkb gets its peak resident memory
// as the system counted it.
int runprogram(const char* const* argv, long* peakkb) {
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (peakkb) *peakkb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The peak memory of the thumbnailer on the file, in MB, or -1. A program started from this one counts
// this one's peak memory as its own from the start, so the thumbnailer is started by a small process in
// between (this program again, with --peak), which prints the thumbnailer's peak in KB on a pipe.
double thumbnailerpeak(const std::string& in, const std::string& out) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string size = std::to_string(kThumbnailSize);
    const char* argv[] = {self.c_str(), "--peak",   TV_THUMBNAILER_PATH, "-s",
                          size.c_str(), in.c_str(), out.c_str(),         nullptr};
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char text[64] = {};
    const ssize_t n = spawned == 0 ? read(fds[0], text, sizeof text - 1) : -1;
    close(fds[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::atof(text) / 1024.0;
}

struct Fixture {
    ScratchFolder folder;
    std::map<int64_t, std::string> paths;
    Fixture() {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const char* argv[] = {self.c_str(), "--write-projects", folder.path.c_str(), nullptr};
        if (runprogram(argv, nullptr) != 0) throw std::runtime_error("the projects were not written");
        paths[100] = folder.file("cards100");
        paths[10000] = folder.file("cards10000");
        paths[0] = folder.file("gigabyte");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_Thumbnail(benchmark::State& state) {
    const std::string& in = fixture().paths[state.range(0)];
    const std::string out = fixture().folder.file("thumb.png");
    for (auto _ : state)
        if (writethumbnail(in.c_str(), out.c_str(), kThumbnailSize) != 0) state.SkipWithError("no thumbnail");
    // The program itself on the same file: its peak memory.
    const double peak = thumbnailerpeak(in, out);
    if (peak < 0) state.SkipWithError("the thumbnailer failed");
    state.counters["rss_MB"] = peak;
}
// 0 is the 1 GB file.
BENCHMARK(BM_Thumbnail)->Arg(100)->Arg(10000)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-projects") return writeprojects(argv[2]);
    if (argc > 2 && std::string(argv[1]) == "--peak") {
        long kb = 0;
        const int status = runprogram(argv + 2, &kb);
        std::printf("%ld\n", kb);
        return status;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
