#pragma once
// Enciphered record files in the per-user data folder.
//
// A record is stored as its JSON text (nlohmann ordered_json: key order is
// kept, whole numbers and reals stay apart, 1 and 1.0 read back as written),
// enciphered with a key derived from a password.
//
// File layout (all numbers little-endian):
//
//   offset  size  field
//        0     8  magic tag "DWLNREC\0"
//        8     4  format number, 1
//       12    16  salt of the key derivation (random, chosen when the key is
//                 first made for the password in this run)
//       28    24  nonce (random, fresh for every write)
//       52     n  ciphertext of the JSON text, followed by its 16-byte tag
//
// Format 1 key derivation: Argon2id v1.3 (crypto_pwhash) with 1 pass and
// 8 KiB of memory, 32-byte key. The password ships inside the program, so
// heavy stretching would only slow down start-up without adding secrecy; the
// figures are fixed here and never taken from the library, so that a library
// update cannot change the key of an existing file.
// Cipher: XChaCha20-Poly1305 (IETF) with the 52-byte header as additional
// data, so magic, format, salt and nonce are authenticated with the text.
//
// Writes are atomic: the file is written to a temporary file of its own in
// the same folder ("<name>.tmp-" and six random characters, created
// exclusively, so a stale entry of any kind never blocks a write and two
// writers never share one), synced, renamed over the old file and the folder
// is synced. Any failure before the rename leaves the old file as it was.
//
// A file is at most `max_file_bytes` long: the reader refuses anything
// larger, so the writer refuses to write it rather than report a save that
// the next start cannot read.
//
// Paths are relative to the user data folder (engine/paths.h); absolute
// paths and paths with ".." are refused with a logged error. While writes
// need the data-folder lock (engine/io/folder_lock.h), every write, move and
// copy into the user folder is refused without it.
//
// Threads: the file-system hooks may be set while another thread writes
// (each step reads the hooks in force when it runs). A writer on another
// thread uses the functions that take full paths (`*_at`), resolved on the
// thread that owns the user folder setting (`resolve_user_path`), since
// that setting is not for other threads to read.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/record.h"

namespace dl {

// Ok: the record is read. NoFile: nothing at the path. Unreadable: the bytes
// were read and are not a record of ours (bad content). Inaccessible: the
// file is there but could not be read (permission denied, an I/O error); its
// content is unknown and may well be good, so callers must not replace it.
enum class ReadStatus { Ok, NoFile, Unreadable, Inaccessible };

struct TextResult {
    ReadStatus status = ReadStatus::NoFile;
    std::string text;   // the deciphered text (empty unless Ok)
    std::string reason; // as in ReadResult
};

struct ReadResult {
    ReadStatus status = ReadStatus::NoFile;
    Record record;      // the record read (null unless Ok)
    std::string reason; // why the file is not read (empty for Ok and NoFile); bytes
                        // quoted from the file are escaped (see printable_text)
};

// The largest file the reader accepts (and the writer writes): 64 MiB. The
// archive is a few hundred kilobytes; anything larger is not ours.
inline constexpr size_t max_file_bytes = size_t{64} << 20;

// Steps of an atomic write, and the read of a file, that a test can make
// fail (a failing Read is an I/O error: the file is Inaccessible).
enum class FileStep { OpenTemp, Write, SyncFile, Rename, SyncFolder, Read };

struct FileSystemHooks {
    // Asked before each step; returning true makes the step fail as the system
    // call would. A failing Write writes half of the bytes first, as a full
    // disk would.
    std::function<bool(FileStep, const std::string& path)> fail;
    // false skips both fsync calls (benchmarks, tests); writes are then
    // still atomic but not durable across a power cut.
    bool sync = true;
    // The largest file read or written; tests lower it to show that the
    // writer refuses exactly what the reader would refuse.
    size_t max_bytes = max_file_bytes;
};

// Replaces the hooks (pass `{}` to restore the defaults).
void set_file_system_hooks(FileSystemHooks hooks);

// Reads and deciphers the record stored at `relpath`. A file that is missing
// gives NoFile; a file that cannot be read, is not ours, is of an unknown
// format, was tampered with or truncated, was written with another password
// or does not hold a record gives Unreadable with the reason. Nothing of an
// unreadable file is returned.
ReadResult read_record(std::string_view relpath, std::string_view password);
// The same, up to the deciphered text: a file whose text is not a record is
// still Ok here (the caller reads the text its own way).
TextResult read_text(std::string_view relpath, std::string_view password);

// Enciphers `record` and writes it atomically to `relpath`; the folder must
// exist (see make_dirs). On failure the old file is untouched, the reason is
// logged and put in `error`, and false is returned.
//
// With a `backup` path, the file replaced is kept there (replacing the older
// backup). The backup follows the finished write: the new file is written
// and synced first, then the old one gets a second name (a hard link, or a
// copy where links are not possible), the new file is renamed into place
// and only then the second name becomes the backup. A write that fails at
// any step leaves both the file and the backup as they were. When there is
// no file to replace the backup is left alone, and also when it is already
// a second name of the file replaced (it holds the right content then); a
// backup that cannot be made is logged and does not fail the write.
bool write_record(std::string_view relpath, const Record& record, std::string_view password,
                  std::string* error = nullptr, std::string_view backup = {});

// Creates the folder `relpath` and any missing parents inside the user data
// folder (the user folder itself too).
bool make_dirs(std::string_view relpath);

// ---- for a writer on another thread (see Threads above) ----

// The full path of `relpath` in the user folder (nothing, logged, when the
// path is refused).
std::optional<std::string> resolve_user_path(std::string_view relpath);
// write_record for a text already serialised, to a full path (the lock is
// the caller's to check).
bool write_text_at(const std::string& path, std::string_view text, std::string_view password,
                   std::string* error = nullptr, const std::string& backup = {});
bool make_dirs_at(const std::string& path);
bool rename_aside_at(const std::string& from, const std::string& to);

// Whether a file or folder exists at `relpath`.
bool exists(std::string_view relpath);

// Removes the temporary files that an interrupted write left in the folder
// `relpath` (names ending in ".tmp" or ".tmp-" and six characters); folders
// are left alone. Only while this process holds the data-folder lock: another
// game could be in the middle of a write otherwise, and then nothing is
// removed (with a warning). Returns how many were removed.
int remove_stale_temps(std::string_view relpath);

// Moves the file `from` to `to` (both in the user folder). Refuses to replace
// an existing `to`, so a file set aside earlier is never lost.
bool rename_aside(std::string_view from, std::string_view to);

// Copies the file `from` to `to`, replacing `to` atomically (a copy that
// fails midway leaves the old `to` as it was).
bool copy_file(std::string_view from, std::string_view to);

// ---- the pieces of the reader, open for tests, fuzzers and benchmarks ----

// The enciphered bytes of a file holding `record`, or nothing with the reason
// (also when the file would be longer than max_file_bytes).
std::optional<std::string> seal_record(const Record& record, std::string_view password,
                                       std::string* error = nullptr);
// The same for any text (the reader then refuses what is not a record).
std::optional<std::string> seal_text(std::string_view text, std::string_view password,
                                     std::string* error = nullptr);

// Reads the bytes of a whole file (never NoFile).
ReadResult open_sealed(std::string_view bytes, std::string_view password);
TextResult open_sealed_text(std::string_view bytes, std::string_view password);

// Parses the deciphered JSON text of a record, refusing nesting deeper than
// `max_record_depth` (deeper values would exhaust the stack when copied).
std::optional<Record> parse_record_text(std::string_view text, std::string* error = nullptr);
inline constexpr int max_record_depth = 200;

// `text` with every byte that is not printable written as \xNN: control
// characters, and bytes that do not form valid UTF-8 (valid UTF-8 letters
// stay). Reasons that quote bytes of a file go through it before they reach
// a log or a terminal.
std::string printable_text(std::string_view text);

// Forgets the keys derived so far (benchmarks measure the derivation).
void clear_key_cache();

} // namespace dl
