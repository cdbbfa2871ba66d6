// The libraries' own records: what only one library's code reads and writes between calls (its
// caches, the values it builds once, its counters and the state of its passes). Each such record is
// declared in its library's own header (runtime/objectrefs/objectrefsown.h, ...), together with the
// accessor through which that library reaches it; the global record keeps only a pointer of it
// (`mainglobals.own`, one field a library), to a type incomplete here, so that the core includes
// nothing of the library or of the platform for it.
//
// The record is made on first use by its accessor and freed by a reset of the global record (the
// shut-down's reset frees every library's record; the next use after it makes a fresh one,
// default-constructed), so a test or a program that never touches a library never pays for its record.
#pragma once

struct CoreOwn;
struct CocoaBridgeOwn;
struct ValueCoreOwn;
struct RecordStoreOwn;
struct ObjectRefsOwn;
struct InterpreterOwn;
struct CommandsOwn;
struct FunctionsOwn;
struct GettersOwn;
struct SettersOwn;
struct TextEngineOwn;
struct RenderingOwn;
struct AppShellOwn;
struct FieldExtOwn;
struct MouseToolsOwn;
struct FileSystemOwn;
struct DialogMenusOwn;
struct PicturesIOOwn;
struct MediaOwn;
struct OsServicesOwn;
struct AddressBookOwn;
struct ExternalHostOwn;
struct PlayerOwn;
struct AuthoringOwn;

// The owning pointer the global record keeps of one library's record, with the routine that frees it:
// the library's accessor makes the record and hands both over, so the core needs nothing of the
// library to free it. Moved, never copied.
template <class T> class LibraryState {
  public:
    using Free = void (*)(T*);
    constexpr LibraryState() = default;
    LibraryState(const LibraryState&) = delete;
    LibraryState& operator=(const LibraryState&) = delete;
    LibraryState(LibraryState&& other) noexcept : record_(other.record_), free_(other.free_) {
        other.record_ = nullptr;
    }
    LibraryState& operator=(LibraryState&& other) noexcept {
        if (this != &other) {
            reset();
            record_ = other.record_, free_ = other.free_;
            other.record_ = nullptr;
        }
        return *this;
    }
    // The record is not freed when the global record itself goes at the program's end: like every
    // other field of the record, what it holds (and the record) stays reachable until the process ends,
    // so that nothing a library keeps for the life of the program counts as lost. A reset of the
    // global record (a move over it) frees the records it held.
    ~LibraryState() = default;

    T* get() const { return record_; }
    explicit operator bool() const { return record_ != nullptr; }
    T& operator*() const { return *record_; }
    T* operator->() const { return record_; }
    // The record, made default-constructed on the first call: what each library's accessor answers
    // (called where T is complete, in the library's own header).
    T& made() {
        if (!record_) [[unlikely]]
            reset(new T{}, [](T* p) { delete p; });
        return *record_;
    }
    // Frees the record held, if any, and holds `record`, to be freed by `free`.
    void reset(T* record = nullptr, Free free = nullptr) {
        if (record_) free_(record_);
        record_ = record, free_ = free;
    }

  private:
    T* record_ = nullptr;
    Free free_ = nullptr;
};

// The libraries' own records, one pointer a library, named after it (mainglobals.own.valuecore, ...).
// They sit apart from the libraries' shared records, which stay plain values that a test may copy and
// put back; the pointers own their records and are moved, never copied.
struct LibraryStates {
    LibraryState<CoreOwn> core;
    LibraryState<CocoaBridgeOwn> cocoabridge;
    LibraryState<ValueCoreOwn> valuecore;
    LibraryState<RecordStoreOwn> recordstore;
    LibraryState<ObjectRefsOwn> objectrefs;
    LibraryState<InterpreterOwn> interpreter;
    LibraryState<CommandsOwn> commands;
    LibraryState<FunctionsOwn> functions;
    LibraryState<GettersOwn> getters;
    LibraryState<SettersOwn> setters;
    LibraryState<TextEngineOwn> textengine;
    LibraryState<RenderingOwn> rendering;
    LibraryState<AppShellOwn> appshell;
    LibraryState<FieldExtOwn> fieldext;
    LibraryState<MouseToolsOwn> mousetools;
    LibraryState<FileSystemOwn> filesystem;
    LibraryState<DialogMenusOwn> dialogmenus;
    LibraryState<PicturesIOOwn> picturesio;
    LibraryState<MediaOwn> media;
    LibraryState<OsServicesOwn> osservices;
    LibraryState<AddressBookOwn> addressbook;
    LibraryState<ExternalHostOwn> externalhost;
    LibraryState<PlayerOwn> player;
    LibraryState<AuthoringOwn> authoring;  // the authoring program's windows and debugger
};
