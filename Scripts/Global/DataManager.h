#pragma once
// The global data service: the registry of static tables, the save archive
// (four slots and the settings, in one enciphered file) and the records of
// the slot in play.
//
// Every save writes the whole archive and returns whether it succeeded; on
// failure nothing in memory changes and the reason is logged. A file whose
// content cannot be used is moved aside before the first save replaces it;
// a file the system will not give (permission denied, an I/O error) is left
// in place and every save is refused while it cannot be read. Each save
// keeps the file it replaces as game/game_data.dat.prev, replaced only once
// the new file is complete.

#include <filesystem>
#include <optional>
#include <string>

#include "Scripts/Global/Edition.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Method/TransStaticDataMth.h"
#include "engine/core/record.h"

class DataManager {
public:
    static constexpr int BATTLE_MAX_POSI = 5;
    static constexpr int OFFSET_BASE_POSX = 180;
    static constexpr int BATTLE_BACKGROUND_WIDTH = 288;
    static constexpr int SLOT_COUNT = 4;
    static constexpr const char* CURRENT_VERSION = "0.5.2";
    static constexpr const char* ARCHIVE_FOLDER = "game";
    static constexpr const char* ARCHIVE_PATH = "game/game_data.dat";
    static constexpr const char* ARCHIVE_PREV_PATH = "game/game_data.dat.prev";

    // Edition flag of the demo edition.
    bool isDemo = edition::is_demo();

    DataManager();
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
    Record archivedGameDataList;
    Record game_data;
    Record handbook_data;

    int currentGameDataIdx() const { return currentGameDataIdx_; }
    // Enters a slot: deep copies of its game and handbook records; nothing is
    // written. An index outside 0..3 is refused.
    bool set_currentGameDataIdx(int idx);

    bool to_init_data(int cIdx);
    bool to_save_root_data(const Record& root_data);
    bool to_save_game_data();
    bool to_save_handbook_data();
    bool to_save_data(const std::string& dataType, const Record& data, int cIdx);
    // Reads the file into the root (see the rules in the source). At start-up
    // the temporary files of an interrupted save are removed first, and an
    // unreadable or unusable file gives way to the previous archive when
    // that one is usable.
    std::optional<Record> to_load_data(bool at_startup = false);
    bool reset_archived_data(int cIdx);
    static bool check_va_small_than_vb(const std::string& va, const std::string& vb);
    Record _update_all_archived_data(const Record& gameData);

    static Record base_root();
    static Record base_game_data() { return Record{{"type", "empty"}}; }
    static Record base_handbook_data();
    // A new slot's handbook: every tutorial at {now, 1}, every enemy with a
    // handbook count, every "spec" and "sacred" card at {0, 1}.
    Record build_new_handbook(int tutorialNow) const;

    // The slot's game record as stored, or the empty slot when the entry is
    // missing or not a dictionary.
    Record slot_game_record(int cIdx) const;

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
    bool valid_slot(int cIdx, const char* what) const;
    bool write_root(const Record& root, std::string* error);
    bool move_bad_file_aside(const char* kind);
    // Puts a game and/or a handbook record into a slot and writes the
    // archive once; a failed write puts back what they replaced.
    bool save_slot_records(int cIdx, const Record* game, const Record* handbook, const char* what);
    // to_load_data without the copy of the root for the caller (`out` null).
    bool load_archive(bool at_startup, std::optional<Record>* out);
    void use_loaded(Record loaded, std::optional<Record>* out);
    bool try_previous_archive();
    static bool usable(const Record& value);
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
};

// The archive password: a setting of the build.
const char* archive_password();
