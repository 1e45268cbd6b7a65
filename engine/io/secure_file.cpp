/*
 * Turns records or text into enciphered bytes and back, and moves those bytes to and from disk by
 * way of temporary files and renames. Writing runs from seal_record or seal_text through
 * write_sealed to write_file_atomic, which fills a temporary file, gives the old file a second
 * name when a backup is wanted, and renames. Reading runs from load_file through open_sealed_text
 * to record_of. Two process-wide states are shared between threads, each behind its own mutex: the
 * derived keys and the file-system hooks. Relative paths are resolved with user_path before a file
 * is touched.
 */
#include "engine/io/secure_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/io/folder_lock.h"

namespace dl {

namespace fs = std::filesystem;

namespace {

// The closing zero belongs to the tag: all eight bytes are written and compared with memcmp, not
// as a C string.
constexpr char kMagic[8] = {'D', 'W', 'L', 'N', 'R', 'E', 'C', '\0'};
// open_sealed_text accepts this number alone, so raising it makes files written under the old one
// unreadable unless the reader learns both.
constexpr uint32_t kFormat = 1;
constexpr size_t kSaltBytes = 16;
constexpr size_t kNonceBytes = 24;
constexpr size_t kKeyBytes = 32;
constexpr size_t kTagBytes = 16;
// 8 + 4 + 16 + 24 = 52. The offsets 8 and 12 are also written out as literals in seal_text and
// open_sealed_text, so a change of layout has to be made in both.
constexpr size_t kHeaderBytes = sizeof kMagic + 4 + kSaltBytes + kNonceBytes;
// Format 1 key derivation figures (see the header comment).
constexpr unsigned long long kOpsLimit = 1;
// In bytes, as crypto_pwhash expects. Another value here or in kOpsLimit gives another key for the
// same password and salt, and existing files would no longer open.
constexpr size_t kMemLimit = 8192;

// The sizes above are part of the file format; these checks stop the build if the library's sizes
// ever differ from them.
static_assert(kSaltBytes == crypto_pwhash_SALTBYTES);
static_assert(kNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(kHeaderBytes == 52);

using Salt = std::array<unsigned char, kSaltBytes>;
using Key = std::array<unsigned char, kKeyBytes>;

bool sodium_ready() {
    // The static runs sodium_init once, even with several threads arriving together. It returns 1
    // when the library was already started, which counts as success, hence >= 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// ---- key cache: one derivation per (password, salt) for the whole run ----

struct CachedKey {
    std::string password;
    // Password and salt together identify an entry; one password can appear with several salts,
    // one for each file salt met in this run.
    Salt salt;
    Key key;
};

struct KeyCache {
    // Held during a derivation too, so two threads asking for the same key do not both derive it.
    std::mutex mu;
    std::vector<CachedKey> entries; // newest last
};

// Never destroyed: the save writer's thread may still seal an archive while
// the process exits and runs the destructors of statics.
KeyCache& key_cache() {
    static KeyCache* c = new KeyCache;
    return *c;
}

// At this many entries the oldest makes room for the next. A dropped key costs no more than
// another derivation when its salt turns up again.
constexpr size_t kMaxCachedKeys = 16;

// Deterministic: the same password and salt give the same key, which is what lets a file be opened
// in a later run. False means that libsodium could not complete the derivation, for instance for
// want of memory.
bool derive_key(std::string_view password, const Salt& salt, Key& key) {
    return crypto_pwhash(key.data(), key.size(), password.data(), password.size(), salt.data(),
                         kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The caller must hold c.mu. It must also have searched the cache first, since no check for
// duplicates is made here.
void remember_key(KeyCache& c, std::string_view password, const Salt& salt, const Key& key) {
    if (c.entries.size() >= kMaxCachedKeys) {
        // Overwrites the key bytes with a call that the compiler may not optimise away, as it
        // could a plain memset before the erase.
        sodium_memzero(c.entries.front().key.data(), kKeyBytes);
        c.entries.erase(c.entries.begin());
    }
    c.entries.push_back({std::string(password), salt, key});
}

// The key for reading a file with this salt.
bool key_for_salt(std::string_view password, const Salt& salt, Key& key) {
    KeyCache& c = key_cache();
    std::lock_guard lock(c.mu);
    for (const auto& e : c.entries) {
        // Both must match: the same password with another salt is another key.
        if (e.password == password && e.salt == salt) {
            key = e.key;
            return true;
        }
    }
    // A wrong password also yields a key here and is cached like a right one; the mismatch shows
    // later, when the tag fails to verify in open_sealed_text.
    if (!derive_key(password, salt, key)) return false;
    remember_key(c, password, salt, key);
    return true;
}

// The salt and key for writing: those last used with this password in this
// run, or a new random salt.
bool key_for_writing(std::string_view password, Salt& salt, Key& key) {
    KeyCache& c = key_cache();
    std::lock_guard lock(c.mu);
    // Newest first. Salts met while reading count as well, so a file that was read and is then
    // written again with the same password needs no second derivation. Reusing the key is sound
    // because seal_text draws a fresh nonce for each text.
    for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) {
        if (it->password == password) {
            salt = it->salt;
            key = it->key;
            return true;
        }
    }
    // Reached for a password not in the cache. The salt need not be kept elsewhere, as seal_text
    // stores it in the header.
    randombytes_buf(salt.data(), salt.size());
    if (!derive_key(password, salt, key)) return false;
    remember_key(c, password, salt, key);
    return true;
}

// ---- JSON nesting guard ----

// The deepest nesting of arrays and objects in a JSON text (strings skipped).
int json_depth(std::string_view text) {
    // For [{"a":"]"}] the depth goes 1, 2, stays at 2 over the bracket inside the string, and the
    // result is 2. A text without arrays or objects gives 0. One loop without recursion, so the
    // guard itself cannot run out of stack on deep input.
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (in_string) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                in_string = false;
        } else if (ch == '"') {
            in_string = true;
        } else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

// ---- files ----

// The hooks in force. A write on the save writer's thread reads them while
// a test may set new ones: each reader takes its own reference.
struct HookState {
    std::mutex mu;
    // Starts with default hooks and is replaced by set_file_system_hooks with another object, so
    // readers need no null check.
    std::shared_ptr<const FileSystemHooks> hooks = std::make_shared<const FileSystemHooks>();
};

// Never destroyed, like the key cache.
HookState& hook_state() {
    static HookState* s = new HookState;
    return *s;
}

// The mutex covers just the copying of the pointer. The object behind it is const, so the caller
// can read it without the lock, and it lives on while the caller holds it even if new hooks are
// set.
std::shared_ptr<const FileSystemHooks> hooks() {
    HookState& s = hook_state();
    std::lock_guard lock(s.mu);
    return s.hooks;
}

bool hook_fails(FileStep step, const std::string& path) {
    // Keeps the hooks alive during the call. The mutex is already released, so the callback may
    // set new hooks itself without a deadlock.
    const auto h = hooks();
    return h->fail && h->fail(step, path);
}

std::string errno_text(int err) {
    return std::strerror(err);
}

// Sole owner of a descriptor, closed at the end of the scope. Copies are forbidden because two
// owners would close the same number twice, and by then it may belong to another file.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor over unclosed; the destructor then does nothing.
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped: with 10 bytes
// of which 4 are taken, the next call starts at offset 4 with 6 left. On failure err holds the
// error and part of the data may already be in the file.
bool write_all(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Failed: the bytes are not those of a file of ours (a folder, too large).
// Inaccessible: the system would not give the bytes (permission, I/O error).
enum class Load { Ok, Missing, Failed, Inaccessible };

// Reads a whole regular file of at most max_bytes (see the hooks).
Load load_file(const std::string& path, std::string& out, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Missing leaves `why` untouched; callers word that case themselves.
        if (errno == ENOENT) return Load::Missing;
        why = "cannot open: " + errno_text(errno);
        return Load::Inaccessible;
    }
    Fd guard(fd);
    struct stat st {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        why = "cannot stat: " + errno_text(errno);
        return Load::Inaccessible;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return Load::Failed;
    }
    // Checked before reserve, so that a huge file is refused without allocating memory for it.
    if (static_cast<unsigned long long>(st.st_size) > hooks()->max_bytes) {
        why = str("file too large (", st.st_size, " bytes)");
        return Load::Failed;
    }
    if (hook_fails(FileStep::Read, path)) {
        why = "cannot read: simulated failure";
        return Load::Inaccessible;
    }
    out.clear();
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = "cannot read: " + errno_text(errno);
            return Load::Inaccessible;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // The size from fstat is only a first answer: a file that grows while it is read is
        // stopped here. `out` then holds a part of the file, so callers use it for Load::Ok alone.
        if (out.size() > hooks()->max_bytes) {
            why = "file too large";
            return Load::Failed;
        }
    }
    return Load::Ok;
}

void sync_folder(const std::string& dir) {
    if (!hooks()->sync) return;
    std::string why;
    if (hook_fails(FileStep::SyncFolder, dir)) {
        why = "simulated failure";
    } else {
        // A rename changes the folder, not the file, so the folder itself is opened and synced to
        // make the new name durable.
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            why = errno_text(errno);
        } else {
            if (::fsync(fd) != 0) why = errno_text(errno);
            ::close(fd);
        }
    }
    // The rename is done by now: the new file is in place, only its
    // durability across a power cut is in doubt. Not a failure of the write.
    if (!why.empty()) log::warn(str("[SecureFile] cannot sync folder ", dir, ": ", why));
}

// Whether `name` is that of a temporary file of a write: "<name>.tmp" (the
// fixed name of earlier versions) or "<name>.tmp-" and six characters.
bool is_temp_name(std::string_view name) {
    constexpr std::string_view fixed = ".tmp", unique = ".tmp-";
    if (name.size() > fixed.size() && name.ends_with(fixed)) return true;
    // For "a.rec.tmp-Ab12Cd" (16 characters) the piece at 16 - 6 - 5 = 5, five long, is ".tmp-".
    // The six characters may be anything, and the strict comparison demands something in front of
    // the suffix.
    return name.size() > unique.size() + 6 &&
           name.substr(name.size() - 6 - unique.size(), unique.size()) == unique;
}

// Writes `bytes` completely (and durably, unless sync is off) to a new
// temporary file of its own beside `path`; its name goes to `temp`.
bool write_temp(const std::string& path, std::string_view bytes, std::string& temp,
                std::string& why) {
    // mkostemp replaces the six X in place, so after the call `temp` holds the real name. On
    // success the file is left closed under that name, and the caller must rename or unlink it.
    temp = path + ".tmp-XXXXXX";
    if (hook_fails(FileStep::OpenTemp, temp)) {
        why = "cannot create temporary file: simulated failure";
        return false;
    }
    // mkostemp picks a free name and creates it exclusively (never through a
    // link), with mode 0600; the archive gets the usual 0644.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "cannot create temporary file " + temp + ": " + errno_text(errno);
        return false;
    }
    Fd guard(fd);
    (void)::fchmod(fd, 0644);
    // The reason is built before this body runs, so an errno_text(errno) in the argument is
    // evaluated before close and unlink can change errno. Releasing the guard keeps its destructor
    // from closing again.
    auto give_up = [&](std::string reason) {
        ::close(guard.release());
        ::unlink(temp.c_str());
        why = std::move(reason);
        return false;
    };
    int err = 0;
    if (hook_fails(FileStep::Write, temp)) {
        // The result is ignored on purpose: this leaves a half-written file for give_up to clean
        // away.
        write_all(fd, bytes.data(), bytes.size() / 2, err);
        return give_up("cannot write temporary file: simulated failure");
    }
    if (!write_all(fd, bytes.data(), bytes.size(), err))
        return give_up("cannot write temporary file: " + errno_text(err));
    // Must come before the rename in write_file_atomic. Otherwise a power cut could leave the
    // final name pointing at data that never reached the disk.
    if (hooks()->sync) {
        if (hook_fails(FileStep::SyncFile, temp))
            return give_up("cannot sync temporary file: simulated failure");
        if (::fsync(fd) != 0) return give_up("cannot sync temporary file: " + errno_text(errno));
    }
    // close can be the first call to report a delayed write error, so its result counts. The guard
    // is released first, since the descriptor must not be closed a second time, and errno is saved
    // before unlink can overwrite it.
    if (::close(guard.release()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        why = "cannot close temporary file: " + errno_text(err);
        return false;
    }
    return true;
}

// Gives the file at `path` a second, temporary name beside `backup`, so that
// it can become the backup once the new file is in place: a hard link
// (instant), or a copy where links are not possible. Nothing when there is
// no file, or when `backup` is that very file already (renaming one link
// over another of the same file would do nothing and leave the temporary
// name behind). A failure is only logged: the write goes on without it.
std::string second_name(const std::string& path, const std::string& backup) {
    struct stat file {
    }, old{};
    // lstat does not follow links, so a symbolic link at `path` is not kept as a backup; neither
    // is a folder.
    if (::lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return {};
    // Device and inode number together tell whether two names lead to the same file.
    if (::lstat(backup.c_str(), &old) == 0 && old.st_dev == file.st_dev &&
        old.st_ino == file.st_ino)
        return {};
    for (int attempt = 0; attempt < 8; ++attempt) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        // Follows the pattern that is_temp_name knows, so a name left behind by a crash is found
        // by remove_stale_temps.
        std::string name = backup + ".tmp-";
        for (int k = 0; k < 6; ++k)
            name += kLetters[randombytes_uniform(sizeof kLetters - 1)];
        if (::link(path.c_str(), name.c_str()) == 0) return name;
        // The name is taken: draw another, up to eight times in all. Any other error ends the loop
        // at once.
        if (errno == EEXIST) continue;
        break; // no hard links here: copy
    }
    std::string bytes, why, temp;
    // The copy passes through write_temp and so is complete, and synced when sync is on, before it
    // can become the backup.
    if (load_file(path, bytes, why) == Load::Ok && write_temp(backup, bytes, temp, why))
        return temp;
    log::warn(str("[SecureFile] cannot keep ", path, " as ", backup, ": ", why));
    return {};
}

// Writes `bytes` to `path` through a temporary file of its own in the same
// folder. With a `backup`, the file replaced is kept under that name; the
// backup is replaced only once the new file is in place, so a failed write
// leaves both as they were.
bool write_file_atomic(const std::string& path, std::string_view bytes, std::string& why,
                       const std::string& backup = {}) {
    const std::string dir = fs::path(path).parent_path().string();
    std::string temp;
    // Comes first, so a full disk is noticed before the old file or its backup is involved.
    if (!write_temp(path, bytes, temp, why)) return false;
    // Must happen before the rename below, after which `path` names the new file and the old one
    // could no longer be reached. Say `path` is file A, the backup is B and the new file is N:
    // `kept` now also names A, the first rename makes `path` N, the second makes the backup A, and
    // B is gone.
    const std::string kept = backup.empty() ? std::string() : second_name(path, backup);
    auto give_up = [&](std::string reason) {
        ::unlink(temp.c_str());
        if (!kept.empty()) ::unlink(kept.c_str());
        why = std::move(reason);
        return false;
    };
    if (hook_fails(FileStep::Rename, path))
        return give_up("cannot replace the file: simulated failure");
    // rename replaces the old file in one step: whoever opens `path` gets the old file or the new
    // one whole.
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return give_up("cannot replace the file: " + errno_text(errno));
    // The new file is in place by now, so a failure here is logged and the spare name removed,
    // while the write still counts as done.
    if (!kept.empty() && ::rename(kept.c_str(), backup.c_str()) != 0) {
        log::warn(
            str("[SecureFile] cannot keep the old file as ", backup, ": ", errno_text(errno)));
        ::unlink(kept.c_str());
    }
    // A bare file name has an empty parent path, which stands for the current folder.
    sync_folder(dir.empty() ? "." : dir);
    return true;
}

} // namespace

// Works through the text one sequence at a time and never fails: what is not accepted becomes an
// escape. A backslash is printable and stays as it is, so the result is for reading and cannot be
// turned back into the original bytes.
std::string printable_text(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // The high half of the byte comes first: 0x1b becomes \x1b.
    auto escape = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    };
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7f) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The length of a UTF-8 sequence led by `b`, and its lowest code point
        // (shorter forms are overlong, hence invalid).
        size_t len = 0;
        uint32_t cp = 0, least = 0;
        // Leads c0 and c1 could start only overlong forms, and f5 and above only code points past
        // U+10FFFF. For these, and for a stray continuation byte, len stays 0 and the byte is
        // escaped.
        if (b >= 0xc2 && b <= 0xdf)
            len = 2, cp = b & 0x1f, least = 0x80;
        else if (b >= 0xe0 && b <= 0xef)
            len = 3, cp = b & 0x0f, least = 0x800;
        else if (b >= 0xf0 && b <= 0xf4)
            len = 4, cp = b & 0x07, least = 0x10000;
        // A sequence cut off by the end of the text is invalid, and the loop below never reads
        // past the end.
        bool valid = len > 0 && i + len <= text.size();
        for (size_t k = 1; valid && k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            valid = (c & 0xc0) == 0x80;
            // Each continuation byte adds six bits: c3 a9 gives 3, then 3 * 64 + 0x29 = 0xe9,
            // which is at least 0x80 and valid. e0 80 af gives 0x2f, below 0x800, and is refused
            // as overlong.
            cp = (cp << 6) | (c & 0x3f);
        }
        // Surrogates, code points past U+10FFFF and the C1 controls are
        // escaped as well.
        valid = valid && cp >= least && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff) &&
                !(cp >= 0x80 && cp <= 0x9f);
        if (valid) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            // Only the first byte is escaped and the scan resumes at the next, so a valid sequence
            // right after a broken one is still kept.
            escape(b);
            ++i;
        }
    }
    return out;
}

void set_file_system_hooks(FileSystemHooks h) {
    // Built before the lock is taken, so the mutex is not held while memory is allocated. A step
    // already running keeps the hooks it fetched.
    auto next = std::make_shared<const FileSystemHooks>(std::move(h));
    HookState& s = hook_state();
    std::lock_guard lock(s.mu);
    s.hooks = std::move(next);
}

// Afterwards the next write with a known password draws a new salt. Files written before still
// open, as their salt is in their header.
void clear_key_cache() {
    KeyCache& c = key_cache();
    std::lock_guard lock(c.mu);
    for (auto& e : c.entries)
        sodium_memzero(e.key.data(), kKeyBytes);
    c.entries.clear();
}

std::optional<Record> parse_record_text(std::string_view text, std::string* error) {
    // Counted on the raw text, before the parser builds nested values. A depth of 200 passes, 201
    // is refused.
    if (json_depth(text) > max_record_depth) {
        if (error) *error = str("record nested deeper than ", max_record_depth);
        return std::nullopt;
    }
    return rec_parse(text, error);
}

std::optional<std::string> seal_record(const Record& record, std::string_view password,
                                       std::string* error) {
    std::string text;
    try {
        text = rec_dump(record);
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot serialise the record: ") + e.what();
        return std::nullopt;
    }
    return seal_text(text, password, error);
}

std::optional<std::string> seal_text(std::string_view text, std::string_view password,
                                     std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!sodium_ready()) return fail("libsodium failed to start");
    // A text of 100 bytes gives 52 + 100 + 16 = 168. An empty text gives 68, the shortest length
    // open_sealed_text accepts.
    const size_t sealed_size = kHeaderBytes + text.size() + kTagBytes;
    // The same limit that load_file applies to the file, tested before any key is derived.
    if (sealed_size > hooks()->max_bytes)
        return fail(str("the record is too large to be read back (", sealed_size,
                        " bytes enciphered, at most ", hooks()->max_bytes, ")"));
    Salt salt{};
    Key key{};
    if (!key_for_writing(password, salt, key)) return fail("key derivation failed");

    std::string out(sealed_size, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(p, kMagic, sizeof kMagic);
    // Lowest byte first whatever the machine's byte order: format 1 is stored as 01 00 00 00.
    for (int i = 0; i < 4; ++i)
        p[8 + i] = static_cast<unsigned char>((kFormat >> (8 * i)) & 0xff);
    std::memcpy(p + 12, salt.data(), kSaltBytes);
    unsigned char* nonce = p + 12 + kSaltBytes;
    // The key is shared by many writes, and a nonce must not repeat under one key. 24 random bytes
    // make a repeat negligible, so no counter has to be kept.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    // The header must be complete by now: it goes in as additional data, and a byte of it changed
    // afterwards would make the file fail to open.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        p + kHeaderBytes, &written, reinterpret_cast<const unsigned char*>(text.data()),
        text.size(), p, kHeaderBytes, nullptr, nonce, key.data());
    // Wipes the local copy; the cache keeps its own.
    sodium_memzero(key.data(), kKeyBytes);
    out.resize(kHeaderBytes + static_cast<size_t>(written));
    return out;
}

TextResult open_sealed_text(std::string_view bytes, std::string_view password) {
    TextResult r;
    // Set first, so each early return below is a refusal. It becomes Ok only after the tag has
    // verified.
    r.status = ReadStatus::Unreadable;
    if (!sodium_ready()) {
        r.reason = "libsodium failed to start";
        return r;
    }
    // Compares as many bytes as there are: a file cut to "DWL" matches so far and is reported as
    // truncated, not as foreign. An empty file is reported as truncated too.
    const size_t head = std::min(bytes.size(), sizeof kMagic);
    if (head > 0 && std::memcmp(bytes.data(), kMagic, head) != 0) {
        r.reason = "not a dewlane record file";
        return r;
    }
    // Guards the fixed offsets read below and keeps the subtraction of kTagBytes from wrapping
    // round.
    if (bytes.size() < kHeaderBytes + kTagBytes) {
        r.reason = "file is truncated";
        return r;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    uint32_t format = 0;
    for (int i = 0; i < 4; ++i)
        format |= static_cast<uint32_t>(p[8 + i]) << (8 * i);
    // Comes before the key derivation, since the format number decides which derivation figures
    // apply.
    if (format != kFormat) {
        r.reason = str("unknown file format ", format, " (written by a newer version?)");
        return r;
    }
    Salt salt{};
    std::memcpy(salt.data(), p + 12, kSaltBytes);
    const unsigned char* nonce = p + 12 + kSaltBytes;
    Key key{};
    if (!key_for_salt(password, salt, key)) {
        r.reason = "key derivation failed";
        return r;
    }
    // For a file of 168 bytes this is 116, and the text is 116 - 16 = 100.
    const size_t cipher_size = bytes.size() - kHeaderBytes;
    std::string text(cipher_size - kTagBytes, '\0');
    unsigned long long text_size = 0;
    int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(text.data()), &text_size, nullptr, p + kHeaderBytes,
        cipher_size, p, kHeaderBytes, nonce, key.data());
    sodium_memzero(key.data(), kKeyBytes);
    // The tag covers header and text together, so one failure stands for a wrong password and for
    // any changed byte; the two cannot be told apart. The text buffer is not handed out.
    if (rc != 0) {
        r.reason = "wrong password, or the file was changed or truncated";
        return r;
    }
    text.resize(static_cast<size_t>(text_size));
    r.status = ReadStatus::Ok;
    r.text = std::move(text);
    return r;
}

namespace {

// The record of a deciphered text.
ReadResult record_of(TextResult t) {
    ReadResult r;
    // A failed status and its reason pass through unchanged, with the record left at its default.
    r.status = t.status;
    r.reason = std::move(t.reason);
    if (t.status != ReadStatus::Ok) return r;
    std::string why;
    auto rec = parse_record_text(t.text, &why);
    if (!rec) {
        r.status = ReadStatus::Unreadable;
        // The parser's message may quote bytes of the file, so it is escaped before it can reach a
        // log.
        r.reason = "deciphered text is not a record: " + printable_text(why);
        return r;
    }
    r.record = std::move(*rec);
    return r;
}

} // namespace

ReadResult open_sealed(std::string_view bytes, std::string_view password) {
    return record_of(open_sealed_text(bytes, password));
}

TextResult read_text(std::string_view relpath, std::string_view password) {
    TextResult r;
    auto full = user_path(relpath, "SecureFile");
    if (!full) {
        r.status = ReadStatus::Unreadable;
        r.reason = "refused path";
        return r;
    }
    std::string bytes, why;
    switch (load_file(*full, bytes, why)) {
    // Gives no reason and logs nothing, unlike the other failures.
    case Load::Missing:
        r.status = ReadStatus::NoFile;
        return r;
    case Load::Failed:
        r.status = ReadStatus::Unreadable;
        r.reason = why;
        break;
    // Returns here because it has its own warning and must not be reported as bad content.
    case Load::Inaccessible:
        r.status = ReadStatus::Inaccessible;
        r.reason = why;
        log::warn(str("[SecureFile] ", relpath, " cannot be read: ", r.reason));
        return r;
    case Load::Ok:
        r = open_sealed_text(bytes, password);
        break;
    }
    if (r.status == ReadStatus::Unreadable)
        log::warn(str("[SecureFile] ", relpath, " is unreadable: ", r.reason));
    return r;
}

ReadResult read_record(std::string_view relpath, std::string_view password) {
    TextResult t = read_text(relpath, password);
    // Taken before `t` is moved from. read_text has already logged its own failures, so the
    // warning below is for text that deciphered but is not a record, and each failure is logged
    // once.
    const bool deciphered = t.status == ReadStatus::Ok;
    ReadResult r = record_of(std::move(t));
    if (deciphered && r.status == ReadStatus::Unreadable)
        log::warn(str("[SecureFile] ", relpath, " is unreadable: ", r.reason));
    return r;
}

namespace {

// The lock rule (engine/io/folder_lock.h) for a write into the user folder.
bool refused_without_lock(std::string_view relpath, std::string* error) {
    // Returns true when the write must not go ahead; the refusal is then already logged and in
    // `error`.
    if (writes_allowed_in(user_data_dir())) return false;
    const std::string why = "the data folder is not locked by this game";
    log::error(str("[SecureFile] cannot write ", relpath, ": ", why));
    if (error) *error = why;
    return true;
}

// Seals `text` (or the record's text) and writes it atomically to `path`.
bool write_sealed(const std::string& path, std::string_view shown, const Record* record,
                  std::string_view text, std::string_view password, std::string* error,
                  const std::string& backup) {
    // Single place for logging and for the optional `error`. The inner calls are given the local
    // `why`, so a failure makes one error line.
    auto report = [&](const std::string& why) {
        log::error(str("[SecureFile] cannot write ", shown, ": ", why));
        if (error) *error = why;
        return false;
    };
    std::string why;
    // A non-null `record` takes precedence and `text` is then ignored; write_text_at passes null
    // to have its text sealed.
    auto sealed = record ? seal_record(*record, password, &why) : seal_text(text, password, &why);
    if (!sealed) return report(why);
    if (!write_file_atomic(path, *sealed, why, backup)) return report(why);
    return true;
}

} // namespace

bool write_record(std::string_view relpath, const Record& record, std::string_view password,
                  std::string* error, std::string_view backup) {
    auto full = user_path(relpath, "SecureFile");
    std::optional<std::string> backup_full;
    if (full && !backup.empty()) backup_full = user_path(backup, "SecureFile");
    // A refused backup path refuses the whole write before anything is touched, rather than saving
    // without the backup that was asked for.
    if (!full || (!backup.empty() && !backup_full)) {
        const std::string why = full ? "refused path of the backup" : "refused path";
        log::error(str("[SecureFile] cannot write ", relpath, ": ", why));
        if (error) *error = why;
        return false;
    }
    if (refused_without_lock(relpath, error)) return false;
    return write_sealed(*full, relpath, &record, {}, password, error,
                        backup_full.value_or(std::string()));
}

std::optional<std::string> resolve_user_path(std::string_view relpath) {
    return user_path(relpath, "SecureFile");
}

// Neither vets the path nor checks the lock, so the path should come from resolve_user_path. It
// serves as the name in log lines too.
bool write_text_at(const std::string& path, std::string_view text, std::string_view password,
                   std::string* error, const std::string& backup) {
    return write_sealed(path, path, nullptr, text, password, error, backup);
}

bool make_dirs_at(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so its result is not
    // used. What counts is that no error came up and a folder is there at the end.
    if (ec || !fs::is_directory(path, ec)) {
        log::error(str("[SecureFile] cannot create folder ", path, ": ",
                       ec ? ec.message() : std::string("a file stands in the way")));
        return false;
    }
    return true;
}

bool make_dirs(std::string_view relpath) {
    auto full = user_path(relpath, "SecureFile");
    return full && make_dirs_at(*full);
}

bool exists(std::string_view relpath) {
    auto full = user_path(relpath, "SecureFile");
    if (!full) return false;
    struct stat st {};
    // Looks at the entry itself, so a symbolic link counts even if its target is gone. Any lstat
    // error gives false.
    return ::lstat(full->c_str(), &st) == 0;
}

int remove_stale_temps(std::string_view relpath) {
    auto dir = user_path(relpath, "SecureFile");
    if (!dir) return 0;
    // Another game may be in the middle of a write into the folder unless
    // this one holds it.
    if (!DataFolderLock::held_on(user_data_dir())) {
        log::warn(str("[SecureFile] the data folder is not locked by this game; temporary files "
                      "in ",
                      relpath, " are left alone"));
        return 0;
    }
    std::error_code ec;
    int removed = 0;
    // With `ec`, a folder that cannot be opened gives an empty iteration, and the result is 0.
    for (const auto& entry : fs::directory_iterator(*dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!is_temp_name(name) || entry.is_directory(ec)) continue;
        if (::unlink(entry.path().c_str()) == 0) {
            ++removed;
            log::warn(str("[SecureFile] removed ", name,
                          ", left over from a write that was interrupted"));
        }
    }
    return removed;
}

bool rename_aside(std::string_view from, std::string_view to) {
    auto src = user_path(from, "SecureFile");
    auto dst = user_path(to, "SecureFile");
    // The null `error` drops the reason, as the caller gets just a bool; the log still has it.
    if (!src || !dst || refused_without_lock(to, nullptr)) return false;
    return rename_aside_at(*src, *dst);
}

bool rename_aside_at(const std::string& src, const std::string& dst) {
    auto fail = [&](const std::string& why) {
        log::error(str("[SecureFile] cannot move ", src, " to ", dst, ": ", why));
        return false;
    };
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) return fail(errno_text(errno));
    // Needed because rename would silently replace an existing target.
    if (::lstat(dst.c_str(), &st) == 0) return fail("the target exists already");
    if (hook_fails(FileStep::Rename, dst)) return fail("simulated failure");
    if (::rename(src.c_str(), dst.c_str()) != 0) return fail(errno_text(errno));
    const std::string src_dir = fs::path(src).parent_path().string();
    const std::string dst_dir = fs::path(dst).parent_path().string();
    // The move changes two folders when they differ. The one with the new name is synced first,
    // the one that lost the old name after it.
    sync_folder(dst_dir);
    if (src_dir != dst_dir) sync_folder(src_dir);
    return true;
}

// Copies the enciphered bytes as they stand: no password is needed, and whether they can be
// deciphered is not checked. The whole file is held in memory, bounded by the size limit of
// load_file.
bool copy_file(std::string_view from, std::string_view to) {
    auto src = user_path(from, "SecureFile");
    auto dst = user_path(to, "SecureFile");
    if (!src || !dst || refused_without_lock(to, nullptr)) return false;
    std::string bytes, why;
    switch (load_file(*src, bytes, why)) {
    case Load::Missing:
        why = "no such file";
        break;
    // load_file has already filled in `why` for these two.
    case Load::Failed:
    case Load::Inaccessible:
        break;
    case Load::Ok:
        if (write_file_atomic(*dst, bytes, why)) return true;
        break;
    }
    log::error(str("[SecureFile] cannot copy ", from, " to ", to, ": ", why));
    return false;
}

} // namespace dl
