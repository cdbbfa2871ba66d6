// The dynamic loader of externals (see ObjectImage.h).
#include "platform/loader/ObjectImage.h"

#include "platform/loader/LayerState.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

constinit PlatLoaderState platloader;
constinit thread_local PlatLoaderThreadState platloaderthread;

namespace {

#if defined(__x86_64__)
constexpr uint16_t kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kHostMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kHostMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t kHostMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kHostMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kHostMachine = EM_PPC64;
#else
#error "the loader does not know this machine's ELF machine number"
#endif
constexpr uint8_t kHostClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr uint8_t kHostData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

// True when count records of size bytes from offset lie inside an image of total bytes.
bool inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t total) {
    if (offset > total) return false;
    if (size != 0 && count > (total - offset) / size) return false;
    return true;
}

// An id of the slot at index in a table, or 0.
uint32_t idof(size_t index, const PlatLoaderSlot& slot) {
    return (uint32_t(slot.generation) << 16) | uint32_t(index + 1);
}

// The live slot an id names, or null. Called under the lock.
PlatLoaderSlot* slotof(std::vector<PlatLoaderSlot>& table, uint32_t id) {
    const uint32_t index = (id & 0xFFFF) - 1;
    if ((id & 0xFFFF) == 0 || index >= table.size()) return nullptr;
    PlatLoaderSlot& slot = table[index];
    if (!slot.live || slot.generation != (id >> 16)) return nullptr;
    return &slot;
}

// Takes a free slot (or a new one) and answers its id; 0 when the table is full. Under the lock.
uint32_t takeslot(std::vector<PlatLoaderSlot>& table, PlatLoaderSlot filled) {
    size_t index = 0;
    while (index < table.size() && table[index].live) index++;
    if (index == 0xFFFF) return 0;
    if (index == table.size()) table.emplace_back();
    PlatLoaderSlot& slot = table[index];
    filled.generation = uint16_t(slot.generation % 0x7FFF + 1);
    filled.live = true;
    slot = std::move(filled);
    return idof(index, slot);
}

// Writes all of the bytes to the descriptor; false on a failure of the system.
bool writeall(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// Keeps the text of a failed link for NSLinkEditErrorText.
void noteerror(const char* text) {
    snprintf(platloaderthread.linkerror, sizeof platloaderthread.linkerror, "%s", text);
}

}  // namespace

NSObjectFileImageReturnCode CheckObjectFileImage(const void* address, size_t size) {
    if (!address || size < SELFMAG) return NSObjectFileImageInappropriateFile;
    const auto* bytes = static_cast<const uint8_t*>(address);
    if (memcmp(bytes, ELFMAG, SELFMAG) != 0) return NSObjectFileImageInappropriateFile;
    if (size < EI_NIDENT) return NSObjectFileImageFormat;
    if (bytes[EI_CLASS] != kHostClass || bytes[EI_DATA] != kHostData) return NSObjectFileImageArch;
    if (bytes[EI_VERSION] != EV_CURRENT) return NSObjectFileImageFormat;
    if (size < sizeof(Ehdr)) return NSObjectFileImageFormat;
    Ehdr header;
    memcpy(&header, bytes, sizeof header);
    if (header.e_machine != kHostMachine) return NSObjectFileImageArch;
    if (header.e_type != ET_DYN) return NSObjectFileImageInappropriateFile;
    if (header.e_ehsize < sizeof(Ehdr) || header.e_phentsize != sizeof(Phdr) || header.e_phnum == 0 ||
        !inside(header.e_phoff, header.e_phnum, sizeof(Phdr), size))
        return NSObjectFileImageFormat;
    if (header.e_shoff != 0 &&
        (header.e_shentsize != sizeof(Shdr) || !inside(header.e_shoff, header.e_shnum, sizeof(Shdr), size)))
        return NSObjectFileImageFormat;
    bool loads = false;
    for (uint16_t i = 0; i < header.e_phnum; i++) {
        Phdr segment;
        memcpy(&segment, bytes + header.e_phoff + size_t(i) * sizeof(Phdr), sizeof segment);
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) continue;
        if (!inside(segment.p_offset, segment.p_filesz, 1, size) || segment.p_filesz > segment.p_memsz)
            return NSObjectFileImageFormat;
        if (segment.p_type == PT_LOAD) loads = true;
    }
    return loads ? NSObjectFileImageSuccess : NSObjectFileImageFormat;
}

NSObjectFileImageReturnCode NSCreateObjectFileImageFromMemory(const void* address, size_t size,
                                                              NSObjectFileImage* image) {
    if (image) *image = 0;
    if (!image) return NSObjectFileImageFailure;
    if (size > kObjectImageMaxSize) return NSObjectFileImageFailure;
    const NSObjectFileImageReturnCode checked = CheckObjectFileImage(address, size);
    if (checked != NSObjectFileImageSuccess) return checked;
    // The copy is sealed once written, so what is linked is what was checked.
    const int fd = memfd_create("tolvane-external", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return NSObjectFileImageFailure;
    if (!writeall(fd, static_cast<const uint8_t*>(address), size) ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        close(fd);
        return NSObjectFileImageFailure;
    }
    PlatLoaderSlot slot;
    slot.descriptor = fd;
    std::lock_guard hold(platloader.lock);
    *image = takeslot(platloader.images.get(), std::move(slot));
    if (*image == 0) {
        close(fd);
        return NSObjectFileImageFailure;
    }
    return NSObjectFileImageSuccess;
}

NSModule NSLinkModule(NSObjectFileImage image, const char* moduleName, uint32_t options) {
    (void)options;
    platloaderthread.linkerror[0] = 0;
    int fd = -1;
    {
        std::lock_guard hold(platloader.lock);
        if (PlatLoaderSlot* slot = slotof(platloader.images.get(), image)) fd = slot->descriptor;
    }
    if (fd < 0) {
        noteerror("no such image");
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        noteerror(why ? why : "the link failed");
        return 0;
    }
    PlatLoaderSlot slot;
    slot.handle = handle;
    slot.name = moduleName ? moduleName : "";
    std::lock_guard hold(platloader.lock);
    const NSModule module = takeslot(platloader.modules.get(), std::move(slot));
    if (module == 0) dlclose(handle);
    return module;
}

NSSymbol NSLookupSymbolInModule(NSModule module, const char* symbolName) {
    if (!symbolName) return nullptr;
    if (symbolName[0] == '_') symbolName++;
    void* handle = nullptr;
    {
        std::lock_guard hold(platloader.lock);
        if (PlatLoaderSlot* slot = slotof(platloader.modules.get(), module)) handle = slot->handle;
    }
    if (!handle) return nullptr;
    dlerror();
    void* address = dlsym(handle, symbolName);
    if (!address) return nullptr;
    // dlsym also searches the libraries the module uses: take the symbol only when it is the module's.
    Dl_info info;
    link_map* map = nullptr;
    link_map* owner = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner != map)
        return nullptr;
    return address;
}

const void* NSAddressOfSymbol(NSSymbol symbol) {
    return symbol;
}

bool NSUnLinkModule(NSModule module, uint32_t options) {
    (void)options;
    void* handle = nullptr;
    {
        std::lock_guard hold(platloader.lock);
        PlatLoaderSlot* slot = slotof(platloader.modules.get(), module);
        if (!slot) return false;
        handle = slot->handle;
        slot->live = false;
        slot->handle = nullptr;
        slot->name.clear();
    }
    return dlclose(handle) == 0;
}

bool NSDestroyObjectFileImage(NSObjectFileImage image) {
    int fd = -1;
    {
        std::lock_guard hold(platloader.lock);
        PlatLoaderSlot* slot = slotof(platloader.images.get(), image);
        if (!slot) return false;
        fd = slot->descriptor;
        slot->live = false;
        slot->descriptor = -1;
    }
    close(fd);
    return true;
}

int ObjectFileImageDescriptor(NSObjectFileImage image) {
    std::lock_guard hold(platloader.lock);
    const PlatLoaderSlot* slot = slotof(platloader.images.get(), image);
    return slot ? slot->descriptor : -1;
}

const char* NSLinkEditErrorText() {
    return platloaderthread.linkerror;
}
