/*
 * Loads the prepared test record, has it checked against the game's tables and saves it, with a
 * newly built handbook, into the test slot. The overload without a record reads the file and hands
 * over to the other, which does the check and both saves. The check comes first, so a refused
 * record never reaches the slot.
 */
#include "Scripts/Global/TestGame.h"

#include <filesystem>

#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/StaticTables.h"
#include "Scripts/Global/Tables/GameRecordTable.h"
#include "engine/core/paths.h"

bool write_test_game(DataManager& data, std::string* error) {
    dl::Record record;
    const std::filesystem::path file =
        std::filesystem::path(dl::resource_dir()) / "Data" / "init_test.json";
    if (!read_table_file(file, record, error)) return false;
    return write_test_game(data, record, error);
}

bool write_test_game(DataManager& data, const dl::Record& record, std::string* error) {
    // The test record is written as it stands: a broken one is refused here,
    // not found later in play.
    if (!game_record_table::game_record_ok(record, data.tables(), game_record_table::TEST_ASSET,
                                           error))
        return false;
    if (!data.to_save_data("game", record, TEST_GAME_SLOT)) {
        // The caller may pass null for the reason, so it is tested before writing.
        if (error) *error = "the test game could not be saved into slot index 3";
        return false;
    }
    if (!data.to_save_data("handbook", data.build_new_handbook(1), TEST_GAME_SLOT)) {
        if (error) *error = "the test game's handbook could not be saved into slot index 3";
        return false;
    }
    return true;
}
