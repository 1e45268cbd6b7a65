#pragma once
// The global data service: the registry of static tables, the save archive
// (four slots and the settings, in one enciphered file) and the records of
// the slot in play.
//
// Saves leave the frame at once. At the end of the frame the saves asked in
// it take an image of what they save (engine/core/record_image.h: a walk
// over the record that shares every unchanged part with the previous image,
// no deep copy) and go, as one write, to the archive writer, the one worker
// thread of the game (ArchiveWriter.h), which serialises, enciphers, writes
// and syncs in the order the saves were asked. The frame takes the
// writer's answers at a point of its own: each frame of the real-time
// driver takes those that are finished (`poll_saves`); the headless
// driver, the tests, a change of screen, the start of a run and quitting
// wait for all of them (`wait_for_saves`), so a headless game logs and
// plays the same whatever the writer's speed.
//
// A save answers at once whether it was handed on; its `done`, when given,
// hears on the frame whether it was written. A refused write refuses every
// save asked after it that the writer had not yet written (they would have
// written it too); those saves hear of it together, the last asked first,
// so that each can put back what it changed. What the archive holds in
// memory (the slots' records) goes back to what was last written.
//
// A file whose content cannot be used is moved aside before the first save
// replaces it; a file the system will not give (permission denied, an I/O
// error) is left in place and every save is refused while it cannot be
// read. Each save keeps the file it replaces as game/game_data.dat.prev,
// replaced only once the new file is complete.
//
// At start-up the file is checked whole but read only as far as the main
// menu needs: the settings are read, each slot is kept as its text and
// read when it is first wanted (the main menu's slot, then the slot
// dialog's). A slot never read is written back as the text it had.

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/Global/ArchiveWriter.h"
#include "Scripts/Global/Edition.h"
#include "Scripts/Global/SaveRefusalWatch.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Method/TransStaticDataMth.h"
#include "engine/core/record.h"
#include "engine/core/record_image.h"

class DataManager {
public:
    static constexpr int BATTLE_MAX_POSI = 5;
    static constexpr int OFFSET_BASE_POSX = 180;
    static constexpr int BATTLE_BACKGROUND_WIDTH = 288;
    static constexpr int SLOT_COUNT = ARCHIVE_SLOTS;
    static constexpr const char* CURRENT_VERSION = "0.5.2";
    static constexpr const char* ARCHIVE_FOLDER = "game";
    static constexpr const char* ARCHIVE_PATH = "game/game_data.dat";
    static constexpr const char* ARCHIVE_PREV_PATH = "game/game_data.dat.prev";

    // Edition flag of the demo edition.
    bool isDemo = edition::is_demo();

    DataManager();
    // Waits for the writer to write what it was given (quitting waits for
    // the last save); answers not yet taken are dropped.
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Loads and checks every static table and makes the working copy of the
    // card table. False, with a message naming the file and row, when a
    // table is broken: start-up stops then.
    // `furtherChecks`: checks of loaded tables that the layers above give
    // (TableSpec with no asset), run after the tables' own.
    bool load_tables(const std::filesystem::path& resourceRoot, std::string* error,
                     const std::vector<TableSpec>& furtherChecks = {});
    // The start-up order after the tables: frame rate, load, language (and
    // the card texts for it), window mode, resolution. From then on every
    // change of language rewrites the card texts.
    void start();

    StaticTables& tables() { return tables_; }
    const StaticTables& tables() const { return tables_; }

    // ---- the archive ----
    // The archive root without its slots: the settings, and every key of
    // the root that this version does not know (a newer version's), kept and
    // written back as they are. The slots' records are reached through
    // slot_game_record and slot_handbook_record.
    Record archivedGameDataList;
    Record game_data;
    Record handbook_data;

    int currentGameDataIdx() const { return currentGameDataIdx_; }
    // Enters a slot: copies of its game and handbook records; nothing is
    // written. An index outside 0..3 is refused.
    bool set_currentGameDataIdx(int idx);

    // What a save's asker hears when the writer is done: whether it was
    // written.
    using SaveDone = std::function<void(bool written)>;

    // The saves. Each gives true when it was handed to the writer, false
    // when it is refused at once (a bad slot or kind, an archive that cannot
    // be read, a data folder this game has not locked), with the reason
    // logged; `done` hears the end either way (at once when refused now).
    bool to_init_data(int cIdx, SaveDone done = {});
    // The whole root: its settings; and, where it has "game" or "handbook"
    // lists, the records of the slots they hold (a slot missing from a list
    // is emptied). Without the lists the slots stay as they are.
    bool to_save_root_data(const Record& root_data, SaveDone done = {});
    bool to_save_game_data(SaveDone done = {});
    bool to_save_handbook_data(SaveDone done = {});
    // The game and the handbook record of the slot in play in one write.
    bool to_save_game_and_handbook_data(SaveDone done = {});
    // Copies the members `keys` of `working` into the dictionary `member` of
    // game_data (only what differs, as rec_assign_changed; the copy is made
    // even when the save is refused at once) and saves the game and the
    // handbook record as to_save_game_and_handbook_data. The game record is
    // pictured now, by the walk that copies: the members copied are not
    // walked again, and the image is the record at the moment of the save.
    // A save asked later in the frame pictures the record again at the end
    // of the frame.
    bool to_save_game_and_handbook_data_copying(const char* member, const Record& working,
                                                std::initializer_list<const char*> keys,
                                                SaveDone done = {});
    bool to_save_data(const std::string& dataType, const Record& data, int cIdx,
                      SaveDone done = {});
    bool reset_archived_data(int cIdx, SaveDone done = {});

    // ---- the writer's answers ----
    // Hands the saves asked since the last hand-over to the writer, as one
    // write, with images of the records in play as they stand (the end of
    // each frame; poll_saves and wait_for_saves do it first too).
    void flush_saves();
    // Takes the answers the writer has given so far and tells each asker.
    void poll_saves();
    // Waits until every save asked so far is written or refused, and tells
    // each asker. False when one of them was refused.
    bool wait_for_saves();
    // Waits for the writer without telling anyone yet (poll_saves tells).
    void wait_for_writer();
    // Whether a save is on its way (asked and not yet answered).
    bool saves_pending() const { return !pending_.empty(); }
    // `refused` runs if the save asked last is refused (nothing when no save
    // is on its way): what an operation took for that save (a payment) is
    // given back by it.
    void on_last_save_refused(std::function<void()> refused);
    // `answered` hears whether the save asked last was written (nothing when
    // no save is on its way).
    void on_last_save_answered(SaveDone answered);
    // True the first time it is asked after a save was refused, until a save
    // is written again: the player is told of a run of refused saves once.
    bool first_refusal_of_streak();
    // The screens that draw what was kept once the askers of refused saves
    // have been told (see SaveRefusalWatch.h).
    std::weak_ptr<SaveRefusalListeners> refusal_listeners() const { return refusalListeners_; }

    // ---- loading and versions ----
    // Reads the file into the root (see the rules in the source) and gives
    // the root with its slots. At start-up (with the data-folder lock held)
    // the temporary files of an interrupted save are removed first, and an
    // unreadable or unusable file gives way to the previous archive when
    // that one is usable.
    std::optional<Record> to_load_data(bool at_startup = false);
    // The load of start-up (`start` runs it): the same without building the
    // root for a caller, so the slots stay as their text until wanted.
    bool load_at_startup() { return load_archive(true, nullptr); }
    // Whether version `va` is older than `vb`: part by part as whole
    // numbers, a missing part counting as 0. A version that cannot be read
    // (see readable_version) is never older.
    static bool check_va_small_than_vb(const std::string& va, const std::string& vb);
    // Whether a version is parts of digits joined by "." ("0.5.2").
    static bool readable_version(const std::string& version);
    Record _update_all_archived_data(const Record& gameData);

    static Record base_root();
    static Record base_game_data() { return Record{{"type", "empty"}}; }
    static Record base_handbook_data();
    // A new slot's handbook: every tutorial at {now, 1}, every enemy with a
    // handbook count, every "spec" and "sacred" card at {0, 1}.
    Record build_new_handbook(int tutorialNow) const;

    // The slot's records as the archive holds them (the last save asked),
    // read when first wanted; the empty slot when the entry is missing or
    // not a dictionary.
    const Record& slot_game_record(int cIdx) const;
    const Record& slot_handbook_record(int cIdx) const;
    // The slot's game record as stored, whatever it holds (null for a slot
    // whose text cannot be read).
    const Record& slot_game_entry(int cIdx) const;
    // The whole root as it stands in memory, every slot read (a copy, for
    // tests and tools).
    Record archive_root() const;
    // Puts records into a slot in memory only; the next save writes them
    // (tests and benchmarks fill an archive this way).
    void put_slot_records(int cIdx, const Record& game, const Record& handbook);

    // ---- the records of the slot in play, for the save operations ----
    // Images of the members `keys` of game_data (handbook_data) as they are
    // now, taken before a change of those members only: what puts the change
    // back when it is refused. They cost a walk over those members (sharing
    // what did not change since the last save's image), not over the record.
    dl::MemberImages game_members(std::initializer_list<const char*> keys) const;
    dl::MemberImages handbook_members(std::initializer_list<const char*> keys) const;
    // Puts the members pictured back as they were; the rest of the record,
    // and what in those members is still as it was, are left where they are.
    void put_back_game(const dl::MemberImages& before);
    void put_back_handbook(const dl::MemberImages& before);

    // The process is about to end: the records are dropped without being
    // freed one value at a time (the system takes the memory back at once).
    void abandon_records_at_exit();

    // The card-text library used at start-up and at changes of language.
    TransStaticDataMth TRANS_STATIC_DATA_METHODS;

    // ---- the settings of the archive root, as applied ----
    // Each gives the stored setting when it has the right type and a possible
    // value, else the default with a warning.
    // The loudest level: 8 plays every sound at its own volume, and the
    // mixer keeps 6 dB of headroom above that.
    static constexpr int64_t MAX_SOUND_LEVEL = 14;
    int64_t setting_sound() const;
    int64_t setting_show_mod() const;
    std::string setting_resolution() const;
    std::string setting_trans() const;
    double setting_battle_game_speed() const;
    // Whether a value is a possible setting: sound a whole number
    // 0..MAX_SOUND_LEVEL, window mode 1..3, resolution "<width>x<height>",
    // language "zh" or "en", battle speed 1.0 or 2.0.
    static bool valid_sound(const Record& v);
    static bool valid_show_mod(const Record& v);
    static bool valid_resolution(const Record& v);
    static bool valid_trans(const Record& v);
    static bool valid_battle_game_speed(const Record& v);

private:
    // The archive as read from a file: its settings and each slot's text.
    struct ReadArchive {
        Record settings;
        std::array<std::shared_ptr<const std::string>, SLOT_COUNT> game, handbook;
    };
    // A save asked and not yet answered (the last `unsent_` of them are not
    // yet handed to the writer).
    struct Pending {
        uint64_t ticket = 0;
        uint64_t round = 0; // given when handed to the writer
        std::string what;   // "game", "handbook", "root" ... for the messages
        ArchiveContent content;
        bool aside = false; // it was to move a file of bad content aside
        SaveDone done;
        std::vector<std::function<void()>> refused;
        std::vector<SaveDone> answered;
    };
    // A slot's record read for readers, with the part it was read from.
    struct SlotCache {
        std::shared_ptr<const void> source; // held, so its address stays its own
        std::optional<Record> record;
    };

    bool valid_slot(int cIdx, const char* what) const;
    // Whether a save may be handed on now (logs why not).
    bool can_save(const char* what, const SaveDone& done);
    bool submit(std::string what, SaveDone done);
    void deliver(std::vector<ArchiveResult> results);
    void refuse_round(uint64_t round, const std::string& why, std::vector<dl::log::Kept> messages);
    static ArchivePart part_of(const Record& record, const ArchivePart& previous);
    const Record& slot_record(int cIdx, bool game) const;
    static Record read_slot(const ArchivePart& part, bool game);

    // to_load_data without the copy of the root for the caller (`out` null).
    bool load_archive(bool at_startup, std::optional<Record>* out);
    // Splits a deciphered text into settings and slot texts.
    static std::optional<ReadArchive> read_archive_text(const std::string& text, std::string* why);
    void use_loaded(ReadArchive loaded, std::optional<Record>* out);
    bool try_previous_archive();
    static bool usable(const Record& settings);
    static void normalize_settings(Record& root);

    Record setting(const char* key, bool (*valid)(const Record&)) const;

    StaticTables tables_;
    int localeListener_ = 0;
    int currentGameDataIdx_ = 0;
    std::string password_;
    bool bad_file_on_disk_ = false; // the main file must be moved aside before a save
    // The main file could not be read (permission, I/O): saves are refused
    // until a load reads it.
    bool archive_inaccessible_ = false;

    // The slots as last asked to be written, and as last written.
    std::array<ArchivePart, SLOT_COUNT> games_, handbooks_;
    std::array<ArchivePart, SLOT_COUNT> keptGames_, keptHandbooks_;
    dl::RecordImagePtr settingsImage_;
    mutable std::array<SlotCache, SLOT_COUNT> gameCache_, handbookCache_;
    // The last images taken of game_data and handbook_data.
    dl::RecordImagePtr liveGame_, liveHandbook_;

    // Saves asked of the records in play since the last hand-over: their
    // images are taken then.
    bool pictureGame_ = false;
    bool pictureHandbook_ = false;
    std::unique_ptr<ArchiveWriter> writer_;
    std::deque<Pending> pending_;
    size_t unsent_ = 0;
    uint64_t nextTicket_ = 1;
    uint64_t round_ = 1;
    bool delivering_ = false;
    bool refusalTold_ = false;
    uint64_t refusals_ = 0; // rounds refused so far
    std::shared_ptr<SaveRefusalListeners> refusalListeners_ =
        std::make_shared<SaveRefusalListeners>();
};

// The archive password: a setting of the build.
const char* archive_password();
