/*
 * Puts a thin layer between SQLite and its real file system so that tests can make chosen file
 * operations fail. The constructor registers a copy of the default VFS whose open call is
 * replaced; each opened file then gets a wrapper whose methods pass on to the real file. The
 * methods that can fail first ask Strikes, which weighs the current fault against the file's name
 * and its place in the order of opening. SQLite's callbacks carry no object, so they reach the
 * state through one static pointer: keep a single instance alive at a time, and let it outlive the
 * connections opened through it.
 */
#pragma once
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <string>

namespace storetest {

// SQLite's default file layer with faults on demand: while it lives it is the
// default VFS, and the fault set fails one kind of operation on the files
// whose names end with a suffix, with the code a real disk would give (or,
// for reads, hands back garbled bytes as a damaged page would).
class FaultyVfs {
public:
    enum class Op { Open, Read, Write, Lock, ShmMap };
    struct Fault {
        std::string suffix;  // "prefs.db", "prefs.db-wal"
        Op op = Op::Read;
        // Returned as it stands to SQLite; a garbled read ignores it and gives the real read's
        // result.
        int code = SQLITE_IOERR;
        bool garble = false;  // reads succeed with every byte flipped
        // Which handles of the matching files it strikes: all, only those
        // open when it was set (a running game's), or only the first one
        // opened after (the file as found at start, not a store made since).
        enum class Scope { All, AlreadyOpen, FirstOpened } scope = Scope::All;
    };

    FaultyVfs() {
        sInstance = this;
        // Looked up before registering, while the default is still the real one; afterwards this
        // would find the wrapper itself and calls would go in circles.
        mReal = sqlite3_vfs_find(nullptr);
        std::memset(&mVfs, 0, sizeof mVfs);
        // The copy keeps the real layer's other entries, such as delete and access, so those go
        // straight through and no fault can strike them.
        mVfs = *mReal;
        mVfs.zName = "doranik-faulty";
        // SQLite allocates this many bytes per handle: the wrapper first, then the room the real
        // layer needs for its own file.
        mVfs.szOsFile = static_cast<int>(sizeof(File)) + mReal->szOsFile;
        mVfs.xOpen = &OpenFile;
        sqlite3_vfs_register(&mVfs, 1);
    }
    ~FaultyVfs() {
        // The real layer becomes the default again before this one is withdrawn, so later opens do
        // not land on a destroyed object.
        sqlite3_vfs_register(mReal, 1);
        sqlite3_vfs_unregister(&mVfs);
        sInstance = nullptr;
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // Replaces the fault, or clears it when given nothing. The count of opens so far becomes the
    // dividing line: after three opens, serials 1 to 3 are already open and 4 is the first new
    // one.
    void Set(std::optional<Fault> fault) {
        mFault = std::move(fault);
        mSetAt = mOpened;
        mFirstOpened = 0;
    }
    // How often the fault struck.
    int Hits() const { return mHits; }

private:
    // The base must stay the first member, because SQLite hands back a pointer to it that is cast
    // to the whole wrapper.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        long serial;
        char name[512];
    };

    static FaultyVfs& Self() { return *sInstance; }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Tells whether the current fault applies to this operation on this handle. A yes is counted
    // as a hit, so callers ask once per operation and must then act on it.
    static bool Strikes(sqlite3_file* f, Op op) {
        const auto& fault = Self().mFault;
        if (!fault || fault->op != op) return false;
        const std::string name = reinterpret_cast<File*>(f)->name;
        // Only the end of the name is compared, so "prefs.db" matches the database in any
        // directory but not its "prefs.db-wal".
        const bool named = name.size() >= fault->suffix.size() &&
                           name.compare(name.size() - fault->suffix.size(), fault->suffix.size(), fault->suffix) == 0;
        if (!named) return false;
        const long serial = reinterpret_cast<File*>(f)->serial;
        switch (fault->scope) {
            case Fault::Scope::All: break;
            case Fault::Scope::AlreadyOpen:
                if (serial > Self().mSetAt) return false;
                break;
            case Fault::Scope::FirstOpened:
                if (serial <= Self().mSetAt) return false;
                // Serials start at 1, so 0 means unclaimed. The first new handle with a matching
                // name and operation claims the fault, and later ones pass untouched.
                if (Self().mFirstOpened == 0) Self().mFirstOpened = serial;
                if (serial != Self().mFirstOpened) return false;
                break;
        }
        ++Self().mHits;
        return true;
    }

    static int OpenFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        // Stays null until the real open succeeds, which tells SQLite there is nothing to close
        // after a failure.
        file->base.pMethods = nullptr;
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        // Counted before the fault check, so an open that fails uses up a serial too.
        file->serial = ++Self().mOpened;
        // SQLite passes no name for temporary files, and they are kept as an empty one. The copy
        // holds at most 511 characters and is terminated by hand, as strncpy does not do so for
        // longer names.
        std::strncpy(file->name, name ? name : "", sizeof file->name - 1);
        file->name[sizeof file->name - 1] = '\0';
        if (Strikes(f, Op::Open)) return Self().mFault->code;
        const int code = Self().mReal->xOpen(Self().mReal, name, file->real, flags, outFlags);
        if (code == SQLITE_OK) file->base.pMethods = &kMethods;
        return code;
    }

    static int Close(sqlite3_file* f) {
        sqlite3_file* real = Real(f);
        return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    }
    static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        if (Strikes(f, Op::Read)) {
            if (!Self().mFault->garble) return Self().mFault->code;
            const int code = Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
            auto* bytes = static_cast<unsigned char*>(buffer);
            // Flips the whole buffer, including any part a short read filled with zeros: 0x00
            // becomes 0xFF. The real result code is kept, so SQLite gets no error and has to
            // notice the damage from the content.
            for (int i = 0; i < amount; ++i) bytes[i] = static_cast<unsigned char>(~bytes[i]);
            return code;
        }
        return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        // Fails before the real write, so none of the bytes reach the file.
        if (Strikes(f, Op::Write)) return Self().mFault->code;
        return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) {
        if (Strikes(f, Op::Lock)) return Self().mFault->code;
        return Real(f)->pMethods->xLock(Real(f), level);
    }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        if (Strikes(f, Op::ShmMap)) return Self().mFault->code;
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    // No memory-mapped pages: every read goes through Read, where faults strike.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        // Success with a null pointer is SQLite's signal that no mapping is available, and it
        // falls back to an ordinary read.
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // Filled by position, so the order must follow SQLite's struct. Version 3 is what makes SQLite
    // look at the shared memory entries and the two fetch entries at the end.
    static constexpr sqlite3_io_methods kMethods = {
        3,        &Close,  &Read,        &Write,      &Truncate,   &Sync,     &FileSize,   &Lock,
        &Unlock,  &CheckReservedLock,     &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap,
        &ShmLock, &ShmBarrier,            &ShmUnmap,  &Fetch,      &Unfetch,
    };

    static inline FaultyVfs* sInstance = nullptr;
    sqlite3_vfs* mReal = nullptr;
    sqlite3_vfs mVfs{};
    std::optional<Fault> mFault;
    int mHits = 0;
    long mOpened = 0;
    long mSetAt = 0;
    long mFirstOpened = 0;
};

}  // namespace storetest
