#include "Scripts/Global/DataManager.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "Scripts/Global/Services.h"
#include "Scripts/Global/Tables/GameRecordTable.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/paths.h"
#include "engine/io/secure_file.h"
#include "engine/text/translation.h"

#ifndef DEWLANE_ARCHIVE_PASSWORD
#define DEWLANE_ARCHIVE_PASSWORD "kelpo@trimsy"
#endif

using dl::str;
using dl::log::error;
using dl::log::print;
using dl::log::warn;

const char* archive_password() {
    return DEWLANE_ARCHIVE_PASSWORD;
}

namespace {

constexpr const char* ORIGIN = "[Global DataManager] ";

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::localtime(&now));
    return buf;
}

// A name beside the archive that no earlier copy uses.
std::string unused_aside_name(const std::string& kind) {
    std::string base = str(DataManager::ARCHIVE_PATH, ".", kind, "-", timestamp());
    std::string name = base;
    for (int i = 2; dl::exists(name); ++i)
        name = str(base, "-", i);
    return name;
}

// Each part of a version as a whole number: its leading digits, 0 without.
int64_t version_part(const std::string& part) {
    int64_t v = 0;
    size_t i = 0;
    while (i < part.size() && part[i] >= '0' && part[i] <= '9' && v < 1'000'000'000) {
        v = v * 10 + (part[i] - '0');
        ++i;
    }
    return v;
}

std::vector<std::string> split_version(const std::string& v) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = v.find('.', start);
        parts.push_back(
            v.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

} // namespace

DataManager::DataManager()
    : archivedGameDataList(base_root()), game_data(base_game_data()),
      handbook_data(base_handbook_data()), password_(archive_password()) {}

DataManager::~DataManager() {
    if (localeListener_) dl::remove_locale_listener(localeListener_);
}

Record DataManager::base_root() {
    Record root = Record::object();
    root["version"] = CURRENT_VERSION;
    root["notice"] = "1970.01.01";
    root["battlegamespeed"] = 1.0;
    root["sound"] = 8;
    root["showMod"] = 3;
    root["resolution"] = "800x450";
    root["trans"] = "zh";
    root["latestCurrentGameIdx"] = 0;
    root["game"] = Record::array();
    root["handbook"] = Record::array();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        root["game"].push_back(base_game_data());
        root["handbook"].push_back(Record::object());
    }
    return root;
}

Record DataManager::base_handbook_data() {
    return Record{
        {"tutorial", Record::object()}, {"enemy", Record::object()}, {"sacred", Record::object()}};
}

// ---------------- tables and start-up ----------------

bool DataManager::load_tables(const std::filesystem::path& resourceRoot, std::string* err,
                              const std::vector<TableSpec>& furtherChecks) {
    std::vector<TableSpec> specs = all_table_specs();
    specs.insert(specs.begin(), TableSpec{"INIT_INFO_DATA", game_record_table::INIT_ASSET,
                                          game_record_table::check_game_record});
    specs.insert(specs.end(), furtherChecks.begin(), furtherChecks.end());
    if (!tables_.load(specs, resourceRoot, err)) return false;
    // The card table's working copy: its descriptions are rewritten for the
    // language, the asset itself stays reachable untouched.
    if (tables_.has("SACRED_CARD")) tables_.set("SACRED_CARD_DATA", tables_.get("SACRED_CARD"));
    return true;
}

void DataManager::start() {
    Services& s = services();
    if (s.loop) s.loop->set_target_fps(60);
    // Close and back requests reach the game as notifications; the engine
    // never quits on them by itself, so there is nothing to turn off here.
    load_archive(true, nullptr);
    TRANS_STATIC_DATA_METHODS.init_trans_data(tables_, setting_trans());
    if (!localeListener_)
        localeListener_ = dl::add_locale_listener(
            [this](const std::string&) { TRANS_STATIC_DATA_METHODS.on_locale_changed(tables_); });
    if (s.utils) {
        s.utils->set_game_show_mod(setting_show_mod());
        s.utils->set_game_resolution(setting_resolution());
    }
}

// ---------------- settings as applied ----------------

bool DataManager::valid_sound(const Record& v) {
    return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= MAX_SOUND_LEVEL;
}

bool DataManager::valid_show_mod(const Record& v) {
    return v.is_number_integer() && v.get<int64_t>() >= 1 && v.get<int64_t>() <= 3;
}

bool DataManager::valid_resolution(const Record& v) {
    int w = 0, h = 0;
    return v.is_string() && Utils::parse_resolution(v.get<std::string>(), w, h);
}

bool DataManager::valid_trans(const Record& v) {
    return v.is_string() && (v == "zh" || v == "en");
}

bool DataManager::valid_battle_game_speed(const Record& v) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return d == 1.0 || d == 2.0;
}

Record DataManager::setting(const char* key, bool (*valid)(const Record&)) const {
    const Record& v = dl::rec_get(archivedGameDataList, key);
    if (valid(v)) return v;
    Record fallback = base_root()[key];
    warn(str(ORIGIN, "setting \"", key, "\" holds ", dl::rec_dump(v),
             ", which is not possible; the default ", dl::rec_dump(fallback), " is used"));
    return fallback;
}

int64_t DataManager::setting_sound() const {
    return setting("sound", valid_sound).get<int64_t>();
}

int64_t DataManager::setting_show_mod() const {
    return setting("showMod", valid_show_mod).get<int64_t>();
}

std::string DataManager::setting_resolution() const {
    return setting("resolution", valid_resolution).get<std::string>();
}

std::string DataManager::setting_trans() const {
    return setting("trans", valid_trans).get<std::string>();
}

double DataManager::setting_battle_game_speed() const {
    return setting("battlegamespeed", valid_battle_game_speed).get<double>();
}

// ---------------- slots ----------------

bool DataManager::valid_slot(int cIdx, const char* what) const {
    if (cIdx >= 0 && cIdx < SLOT_COUNT) return true;
    error(str(ORIGIN, what, ": slot index ", cIdx, " is outside 0..", SLOT_COUNT - 1));
    return false;
}

Record DataManager::slot_game_record(int cIdx) const {
    const Record& list = dl::rec_get(archivedGameDataList, "game");
    if (list.is_array() && cIdx >= 0 && static_cast<size_t>(cIdx) < list.size() &&
        list[cIdx].is_object())
        return list[cIdx];
    return base_game_data();
}

bool DataManager::set_currentGameDataIdx(int idx) {
    if (!valid_slot(idx, "currentGameDataIdx")) return false;
    currentGameDataIdx_ = idx;
    archivedGameDataList["latestCurrentGameIdx"] = idx;
    game_data = slot_game_record(idx);
    const Record& hb = dl::rec_get(archivedGameDataList, "handbook");
    if (hb.is_array() && static_cast<size_t>(idx) < hb.size() && hb[idx].is_object())
        handbook_data = hb[idx];
    else
        handbook_data = Record::object();
    return true;
}

// ---------------- saving ----------------

bool DataManager::move_bad_file_aside(const char* kind) {
    if (!dl::exists(ARCHIVE_PATH)) return true;
    std::string aside = unused_aside_name(kind);
    if (!dl::rename_aside(ARCHIVE_PATH, aside)) {
        error(str(ORIGIN, "cannot move the archive aside to ", aside,
                  "; it is not replaced, so nothing is saved"));
        return false;
    }
    error(str(ORIGIN, "the archive could not be used; it was kept as ", aside));
    return true;
}

bool DataManager::write_root(const Record& root, std::string* err) {
    if (archive_inaccessible_) {
        if (err)
            *err = "the archive on disk could not be read, so it is not replaced; nothing is "
                   "saved until it can be read";
        return false;
    }
    if (!dl::make_dirs(ARCHIVE_FOLDER)) {
        if (err) *err = "cannot create the folder \"game\"";
        return false;
    }
    if (bad_file_on_disk_) {
        if (!move_bad_file_aside("unreadable")) {
            if (err) *err = "the unreadable archive could not be kept aside";
            return false;
        }
        bad_file_on_disk_ = false;
    }
    // The archive being replaced becomes game_data.dat.prev once the new one
    // is complete (see dl::write_record).
    return dl::write_record(ARCHIVE_PATH, root, password_, err, ARCHIVE_PREV_PATH);
}

bool DataManager::to_save_data(const std::string& dataType, const Record& data, int cIdx) {
    if (dataType == "root") {
        if (!data.is_object()) {
            error(str(ORIGIN, "to_save_data: the root to save is not a dictionary"));
            return false;
        }
        Record root = data;
        std::string why;
        if (!write_root(root, &why)) {
            error(str(ORIGIN, "存档保存失败 (", dataType, "): ", why));
            return false;
        }
        archivedGameDataList = std::move(root);
        print("[Global DataManager] saved!");
        return true;
    }
    if (dataType == "game") return save_slot_records(cIdx, &data, nullptr, "to_save_data");
    if (dataType == "handbook") return save_slot_records(cIdx, nullptr, &data, "to_save_data");
    error(str(ORIGIN, "to_save_data: unknown kind of data \"", dataType, "\""));
    return false;
}

bool DataManager::save_slot_records(int cIdx, const Record* game, const Record* handbook,
                                    const char* what) {
    if (!valid_slot(cIdx, what)) return false;
    // The records go into the root in place; what they replace is kept to be
    // put back if the write fails. A whole list is kept only when it had to
    // be made or grown (a missing, short or broken list), so a save of a big
    // archive copies no more than the slot it replaces.
    struct Replaced {
        const char* key;
        bool existed;
        bool whole_list;
        Record before;
    };
    std::vector<Replaced> undo;
    std::string kinds;
    for (auto [key, data] : {std::pair{"game", game}, std::pair{"handbook", handbook}}) {
        if (!data) continue;
        Record incoming = *data; // taken first: `data` may be a part of the root
        Replaced r{key, archivedGameDataList.contains(key), false, Record()};
        Record& list = archivedGameDataList[key];
        if (!list.is_array() || list.size() < static_cast<size_t>(SLOT_COUNT)) {
            r.whole_list = true;
            r.before = list;
            if (!list.is_array()) list = Record::array();
            // A short list grows with empty slots; other entries stay as stored.
            while (list.size() < static_cast<size_t>(SLOT_COUNT))
                list.push_back(std::string_view(key) == "game" ? base_game_data()
                                                               : Record::object());
        } else {
            r.before = std::move(list[cIdx]);
        }
        list[cIdx] = std::move(incoming);
        undo.push_back(std::move(r));
        kinds += kinds.empty() ? key : std::string(" and ") + key;
    }
    std::string why;
    if (write_root(archivedGameDataList, &why)) {
        print("[Global DataManager] saved!");
        return true;
    }
    for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
        if (!it->existed)
            archivedGameDataList.erase(it->key);
        else if (it->whole_list)
            archivedGameDataList[it->key] = std::move(it->before);
        else
            archivedGameDataList[it->key][cIdx] = std::move(it->before);
    }
    error(str(ORIGIN, "存档保存失败 (", kinds, "): ", why));
    return false;
}

bool DataManager::to_save_root_data(const Record& root_data) {
    return to_save_data("root", root_data, 0);
}

bool DataManager::to_save_game_data() {
    return to_save_data("game", game_data, currentGameDataIdx_);
}

bool DataManager::to_save_handbook_data() {
    return to_save_data("handbook", handbook_data, currentGameDataIdx_);
}

bool DataManager::reset_archived_data(int cIdx) {
    const Record game = base_game_data(), handbook = base_handbook_data();
    return save_slot_records(cIdx, &game, &handbook, "reset_archived_data");
}

Record DataManager::build_new_handbook(int tutorialNow) const {
    Record hb = base_handbook_data();
    const Record& tutorials = tables_.get("TUTORIAL_INFO_DATA");
    if (tutorials.is_object())
        for (const auto& [key, row] : tutorials.items())
            hb["tutorial"][key] = Record{{"now", tutorialNow}, {"max", 1}};
    const Record& units = tables_.get("ROLE_FIGHT_DIST_DATA");
    if (units.is_object())
        for (const auto& [id, row] : units.items()) {
            int64_t max = dl::rec_int(row, "handbookMax", 0);
            if (max > 0) hb["enemy"][id] = Record{{"now", 0}, {"max", max}};
        }
    const Record& cards = tables_.has("SACRED_CARD_DATA") ? tables_.get("SACRED_CARD_DATA")
                                                          : tables_.get("SACRED_CARD");
    if (cards.is_object())
        for (const auto& [type, section] : cards.items()) {
            if (type == "once" || type == "speconce" || !section.is_object()) continue;
            for (const auto& [id, row] : section.items())
                hb["sacred"][id] = Record{{"now", 0}, {"max", 1}};
        }
    return hb;
}

bool DataManager::to_init_data(int cIdx) {
    if (!valid_slot(cIdx, "to_init_data")) return false;
    const Record& init = tables_.get("INIT_INFO_DATA");
    if (!init.is_object() || init.empty()) {
        error(str(ORIGIN, "to_init_data: the initial game record is missing"));
        return false;
    }
    // One write of both records; the root in memory is what was written.
    const Record handbook = build_new_handbook(0);
    if (!save_slot_records(cIdx, &init, &handbook, "to_init_data")) return false;
    return set_currentGameDataIdx(cIdx);
}

// ---------------- loading ----------------

bool DataManager::check_va_small_than_vb(const std::string& va, const std::string& vb) {
    auto a = split_version(va), b = split_version(vb);
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int64_t pa = i < a.size() ? version_part(a[i]) : 0;
        int64_t pb = i < b.size() ? version_part(b[i]) : 0;
        if (pa != pb) return pa < pb;
    }
    return false;
}

bool DataManager::usable(const Record& value) {
    if (!value.is_object() || value.empty()) return false;
    auto it = value.find("version");
    return it != value.end() && it->is_string();
}

void DataManager::normalize_settings(Record& root) {
    const Record defaults = base_root();
    auto fix = [&](const char* key, auto good) {
        auto it = root.find(key);
        if (it == root.end() || !good(*it)) {
            if (it != root.end())
                warn(str(ORIGIN, "setting \"", key,
                         "\" had a value of the wrong kind; default used"));
            root[key] = defaults[key];
        }
    };
    auto is_text = [](const Record& r) { return r.is_string(); };
    auto is_whole = [](const Record& r) { return r.is_number_integer(); };
    auto is_list = [](const Record& r) { return r.is_array(); };
    fix("notice", is_text);
    fix("sound", is_whole);
    fix("showMod", is_whole);
    fix("resolution", is_text);
    fix("trans", is_text);
    fix("latestCurrentGameIdx", is_whole);
    fix("game", is_list);
    fix("handbook", is_list);
    // The speed is a real; a whole number is read as one.
    auto sp = root.find("battlegamespeed");
    if (sp != root.end() && sp->is_number_integer()) {
        *sp = static_cast<double>(sp->get<int64_t>());
    } else {
        fix("battlegamespeed", [](const Record& r) { return r.is_number_float(); });
    }
}

void DataManager::use_loaded(Record loaded, std::optional<Record>* out) {
    normalize_settings(loaded);
    std::string version = loaded["version"].get<std::string>();
    if (check_va_small_than_vb(version,
                               dl::rec_str(archivedGameDataList, "version", CURRENT_VERSION))) {
        Record upgraded = _update_all_archived_data(loaded);
        if (out) *out = std::move(upgraded);
        return;
    }
    // The parsed root is moved in: a big archive is never copied on loading.
    archivedGameDataList = std::move(loaded);
    if (out) *out = archivedGameDataList;
}

bool DataManager::try_previous_archive() {
    if (!dl::exists(ARCHIVE_PREV_PATH)) return false;
    dl::ReadResult prev = dl::read_record(ARCHIVE_PREV_PATH, password_);
    if (prev.status != dl::ReadStatus::Ok || !usable(prev.record)) return false;
    warn(str(ORIGIN, "the archive could not be used; the previous one, ", ARCHIVE_PREV_PATH,
             ", is used instead"));
    use_loaded(std::move(prev.record), nullptr);
    return true;
}

std::optional<Record> DataManager::to_load_data(bool at_startup) {
    std::optional<Record> out;
    load_archive(at_startup, &out);
    return out;
}

bool DataManager::load_archive(bool at_startup, std::optional<Record>* out) {
    auto in_force = [&] {
        if (out) *out = archivedGameDataList;
        return true;
    };
    // A write interrupted in an earlier run left its temporary file; this
    // game holds the data folder, so nobody else is writing one.
    if (at_startup) dl::remove_stale_temps(ARCHIVE_FOLDER);
    if (!dl::exists(ARCHIVE_PATH)) return false;
    dl::ReadResult r = dl::read_record(ARCHIVE_PATH, password_);
    if (r.status == dl::ReadStatus::NoFile) return false;
    if (r.status == dl::ReadStatus::Inaccessible) {
        // The content is unknown and may well be good: it stays where it is
        // and no save may replace it while it cannot be read.
        if (!archive_inaccessible_)
            error(str(ORIGIN, "the archive cannot be read (", r.reason,
                      "); it is left as it is, defaults are used and nothing is saved "
                      "until it can be read"));
        archive_inaccessible_ = true;
        return false;
    }
    archive_inaccessible_ = false;
    if (r.status == dl::ReadStatus::Unreadable) {
        print("[Global DataManager] 存档加载失败");
        error(str(ORIGIN, "the archive cannot be read: ", r.reason));
        bad_file_on_disk_ = true;
        if (at_startup && try_previous_archive()) return in_force();
        return false;
    }
    if (!usable(r.record)) {
        error(
            str(ORIGIN, "the archive holds no usable record (no text version); defaults are used"));
        bad_file_on_disk_ = true;
        if (at_startup && try_previous_archive()) return in_force();
        return in_force();
    }
    use_loaded(std::move(r.record), out);
    return true;
}

Record DataManager::_update_all_archived_data(const Record& gameData) {
    Record copy = gameData;
    std::string version = dl::rec_str(copy, "version", "");
    if (!check_va_small_than_vb(version, CURRENT_VERSION)) return copy;
    // The upgrade empties every slot: keep the old file first.
    std::string aside = unused_aside_name("outdated");
    if (!dl::copy_file(ARCHIVE_PATH, aside)) {
        error(str(ORIGIN, "archive version ", version, " is outdated, but it cannot be copied to ",
                  aside, "; it is left as it is and defaults are used"));
        bad_file_on_disk_ = true;
        return archivedGameDataList;
    }
    warn(str(ORIGIN, "archive version ", version, " is older than ", CURRENT_VERSION,
             ": every slot is emptied and the settings reset; the old file is kept as ", aside));
    // Every slot emptied, in one write: the archive replaced (the outdated
    // one) becomes the previous archive.
    Record result = archivedGameDataList;
    result["game"] = Record::array();
    result["handbook"] = Record::array();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        result["game"].push_back(base_game_data());
        result["handbook"].push_back(base_handbook_data());
    }
    if (!to_save_root_data(result)) {
        // The write left the old file as it was; the copy stays as well.
        error(str(ORIGIN, "the upgrade of the archive failed; the old file is left as it is"));
        bad_file_on_disk_ = true;
        return archivedGameDataList;
    }
    return archivedGameDataList;
}
