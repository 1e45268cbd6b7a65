/*
 * Holds the archive in memory in two layers: each slot as text or as an image, and the game and
 * handbook records in play, which the game edits directly. A save only queues a ticket and marks
 * what must be pictured; flush_saves turns the queue into one request for the writer thread, and
 * poll_saves brings the answers back to the callbacks. A refused write puts the slots back to what
 * was last written and refuses the rest of its round. Loading runs the other way: it checks the
 * whole file, falls back to the previous archive at start-up, and parses a slot when it is first
 * wanted.
 */
#include "Scripts/Global/DataManager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "Scripts/Global/Services.h"
#include "Scripts/Global/Tables/GameRecordTable.h"
#include "Scripts/Global/Utils.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/paths.h"
#include "engine/io/folder_lock.h"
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
    // The stamp is exact to the second, so a second copy made within that second ends in "-2" and
    // a third in "-3".
    for (int i = 2; dl::exists(name); ++i)
        name = str(base, "-", i);
    return name;
}

// A version part as a whole number: digits only (at most nine).
std::optional<int64_t> version_part(const std::string& part) {
    // An empty part makes a version such as "1..2" unreadable, and nine digits keep the sum below
    // far from overflow.
    if (part.empty() || part.size() > 9) return std::nullopt;
    int64_t v = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Empty parts are kept: "1." gives "1" and "", and an empty string gives one empty part.
// version_part then refuses them.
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

// The root without its slots.
Record settings_of(Record root) {
    // Works on its own copy, since the root is passed by value; the caller's record keeps its
    // slots.
    root.erase("game");
    root.erase("handbook");
    return root;
}

} // namespace

DataManager::DataManager()
    : archivedGameDataList(settings_of(base_root())), game_data(base_game_data()),
      handbook_data(base_handbook_data()), password_(archive_password()) {}

DataManager::~DataManager() {
    // The listener holds a pointer to this object, so it goes first.
    if (localeListener_) dl::remove_locale_listener(localeListener_);
    // The writer writes what it was given before it stops; the answers are
    // not heard any more.
    flush_saves();
    // Destroying the writer waits for the request flush_saves has just handed it, so these two
    // steps cannot change places.
    writer_.reset();
}

// Besides being the empty archive, this is where setting() and normalize_settings take their
// defaults, so a setting they handle needs an entry here.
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
    load_at_startup();
    // Needs the language from the archive, so it follows the load; the show mode and resolution
    // below depend on the load in the same way.
    TRANS_STATIC_DATA_METHODS.init_trans_data(tables_, setting_trans());
    // Guards against a second listener when start() runs again.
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
    // Only a whole number passes: 8.0 is refused although 8 is accepted.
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
    // Whole numbers 1 and 2 pass too, since the test is made on the converted value.
    return d == 1.0 || d == 2.0;
}

Record DataManager::setting(const char* key, bool (*valid)(const Record&)) const {
    const Record& v = dl::rec_get(archivedGameDataList, key);
    if (valid(v)) return v;
    Record fallback = base_root()[key];
    // Only the answer is replaced. The bad value stays in the settings, so the next read comes
    // here again.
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

Record DataManager::read_slot(const ArchivePart& part, bool game) {
    // The image wins when a part holds one, and no text is parsed then.
    if (part.image) return part.image->thaw();
    if (!part.text) return game ? base_game_data() : Record::object();
    std::string why;
    auto parsed = dl::rec_parse(*part.text, &why);
    if (parsed) return std::move(*parsed);
    // The whole file was checked when it was read; a slot that still cannot
    // be read is null here, and its text is written back as it is.
    error(str(ORIGIN, "a slot of the archive cannot be read: ", why));
    return Record();
}

// Parses a slot at the first request and returns the cached record until the slot holds another
// part. Do not keep the reference across a change of the slot: the next request replaces the
// record behind it.
const Record& DataManager::slot_record(int cIdx, bool game) const {
    static const Record emptyGame = base_game_data(), emptyBook = Record::object();
    if (cIdx < 0 || cIdx >= SLOT_COUNT) return game ? emptyGame : emptyBook;
    const ArchivePart& part = game ? games_[cIdx] : handbooks_[cIdx];
    SlotCache& cache = game ? gameCache_[cIdx] : handbookCache_[cIdx];
    // The cache holds the part it was read from, so that part's address is
    // never taken by another while the cache stands.
    std::shared_ptr<const void> source = part.image ? std::shared_ptr<const void>(part.image)
                                                    : std::shared_ptr<const void>(part.text);
    // An empty part has a null source, just like a cache never filled, so comparing sources alone
    // would take the unfilled cache for a hit.
    if (!cache.record || cache.source != source) {
        cache.record = read_slot(part, game);
        cache.source = std::move(source);
    }
    return *cache.record;
}

const Record& DataManager::slot_game_entry(int cIdx) const {
    return slot_record(cIdx, true);
}

// Gives an empty record for a slot that is no dictionary, such as the null read_slot returns for
// unreadable text. slot_game_entry shows that value as it is.
const Record& DataManager::slot_game_record(int cIdx) const {
    static const Record empty = base_game_data();
    const Record& r = slot_record(cIdx, true);
    return r.is_object() ? r : empty;
}

const Record& DataManager::slot_handbook_record(int cIdx) const {
    static const Record empty = Record::object();
    const Record& r = slot_record(cIdx, false);
    return r.is_object() ? r : empty;
}

ArchivePart DataManager::part_of(const Record& record, const ArchivePart& previous) {
    // The previous image is passed on so that unchanged pieces can be shared. The text is dropped,
    // because it no longer describes the slot.
    return ArchivePart{nullptr, dl::RecordImage::take(record, previous.image)};
}

void DataManager::put_slot_records(int cIdx, const Record& game, const Record& handbook) {
    if (!valid_slot(cIdx, "put_slot_records")) return;
    // Saves already asked must carry the slots as they were. Nothing is saved here: the new
    // records reach the file with the next save that is asked.
    if (pictureGame_ || pictureHandbook_) flush_saves();
    games_[cIdx] = part_of(game, games_[cIdx]);
    handbooks_[cIdx] = part_of(handbook, handbooks_[cIdx]);
}

// Makes a slot the one in play by replacing game_data and handbook_data; changes made to them
// without a save are lost. The index is also set in the settings, but only in memory until a save
// is asked.
bool DataManager::set_currentGameDataIdx(int idx) {
    if (!valid_slot(idx, "currentGameDataIdx")) return false;
    // Saves asked of the records in play are handed over before they change.
    if (pictureGame_ || pictureHandbook_) flush_saves();
    currentGameDataIdx_ = idx;
    archivedGameDataList["latestCurrentGameIdx"] = idx;
    // A slot pictured by an image is that image's record: the image is kept
    // as the start of the next save's. A slot as read from the file is read
    // now, and pictured once.
    game_data = read_slot(games_[idx], true);
    if (!game_data.is_object()) game_data = base_game_data();
    handbook_data = read_slot(handbooks_[idx], false);
    if (!handbook_data.is_object()) handbook_data = Record::object();
    // The slot's image is reused only when it pictures game_data exactly, which fails if the empty
    // record was put in above. liveGame_ must match the record in play, because the next picture
    // builds on it.
    liveGame_ = games_[idx].image && games_[idx].image->equals(game_data)
                    ? games_[idx].image
                    : dl::RecordImage::take(game_data);
    liveHandbook_ = handbooks_[idx].image && handbooks_[idx].image->equals(handbook_data)
                        ? handbooks_[idx].image
                        : dl::RecordImage::take(handbook_data);
    return true;
}

dl::MemberImages DataManager::game_members(std::initializer_list<const char*> keys) const {
    // The live image is passed along so that members unchanged since then need no new picture.
    return dl::MemberImages::take(game_data, keys, liveGame_);
}

dl::MemberImages DataManager::handbook_members(std::initializer_list<const char*> keys) const {
    return dl::MemberImages::take(handbook_data, keys, liveHandbook_);
}

void DataManager::put_back_game(const dl::MemberImages& before) {
    before.put_back(game_data);
}

void DataManager::put_back_handbook(const dl::MemberImages& before) {
    before.put_back(handbook_data);
}

// ---------------- saving ----------------

bool DataManager::can_save(const char* what, const SaveDone& done) {
    // On refusal the callback runs here, before the caller returns, so a caller must not call it
    // again. Such a refusal has no ticket and neither counts in refusals_ nor starts a new round.
    std::string why;
    if (archive_inaccessible_)
        why = "the archive on disk could not be read, so it is not replaced; nothing is saved "
              "until it can be read";
    else if (!dl::writes_allowed_in(dl::user_data_dir()))
        why = "the data folder is not locked by this game; nothing is written into it";
    if (why.empty()) return true;
    error(str(ORIGIN, "存档保存失败 (", what, "): ", why));
    if (done) done(false);
    return false;
}

// True means the save is queued, not written; the outcome comes later through deliver or
// refuse_round.
bool DataManager::submit(std::string what, SaveDone done) {
    // The save is handed to the writer with the others asked in this frame,
    // in one write (flush_saves, at the end of the frame).
    Pending p;
    p.ticket = nextTicket_++;
    p.what = std::move(what);
    p.done = std::move(done);
    pending_.push_back(std::move(p));
    // The queue has two parts: saves already handed to the writer in front, and the unsent_ newest
    // ones at the back. flush_saves, deliver and refuse_round all rely on this split.
    ++unsent_;
    return true;
}

void DataManager::flush_saves() {
    if (unsent_ == 0) return;
    auto folder = dl::resolve_user_path(ARCHIVE_FOLDER);
    auto path = dl::resolve_user_path(ARCHIVE_PATH);
    auto backup = dl::resolve_user_path(ARCHIVE_PREV_PATH);
    if (!writer_) writer_ = std::make_unique<ArchiveWriter>(password_);
    // The records in play, as they stand at the end of the frame, and the
    // settings: each image shares what did not change with the one before.
    const size_t cur = static_cast<size_t>(currentGameDataIdx_);
    // However many saves of the record in play were asked in the frame, it is pictured once, in
    // its latest state.
    if (pictureGame_) {
        liveGame_ = dl::RecordImage::take(game_data, liveGame_);
        games_[cur] = ArchivePart{nullptr, liveGame_};
    }
    if (pictureHandbook_) {
        liveHandbook_ = dl::RecordImage::take(handbook_data, liveHandbook_);
        handbooks_[cur] = ArchivePart{nullptr, liveHandbook_};
    }
    pictureGame_ = pictureHandbook_ = false;
    settingsImage_ = dl::RecordImage::take(archivedGameDataList, settingsImage_);
    ArchiveRequest q;
    q.round = round_;
    // The request holds every slot, not only the changed ones, because each write replaces the
    // whole file.
    q.content = ArchiveContent{settingsImage_, games_, handbooks_};
    q.folder = folder.value_or("");
    q.path = path.value_or("");
    q.backup = backup.value_or("");
    // With 5 saves pending and 2 unsent, first is 3, so entries 3 and 4 join this request.
    const size_t first = pending_.size() - unsent_;
    for (size_t i = first; i < pending_.size(); ++i) {
        Pending& p = pending_[i];
        p.round = q.round;
        // Kept with the save so that deliver can record it as the last written state once the
        // answer is good.
        p.content = q.content;
        q.tickets.push_back(p.ticket);
    }
    unsent_ = 0;
    if (bad_file_on_disk_) {
        // The file of bad content is moved aside by this write.
        const std::string aside = unused_aside_name("unreadable");
        if (auto full = dl::resolve_user_path(aside)) {
            q.aside = *full;
            q.asideShown = aside;
            // The flag below is cleared as soon as the move is asked for, so the next request does
            // not ask again. This mark lets refuse_round set it once more if the write is refused.
            pending_[first].aside = true;
            bad_file_on_disk_ = false;
        }
    }
    writer_->submit(std::move(q));
}

// When this returns true, the callback is still to come; when it returns false, the callback has
// already been called with false. The checks below all keep to that.
bool DataManager::to_save_data(const std::string& dataType, const Record& data, int cIdx,
                               SaveDone done) {
    if (dataType == "root") return to_save_root_data(data, std::move(done));
    if (dataType != "game" && dataType != "handbook") {
        error(str(ORIGIN, "to_save_data: unknown kind of data \"", dataType, "\""));
        if (done) done(false);
        return false;
    }
    const bool game = dataType == "game";
    if (!valid_slot(cIdx, "to_save_data")) {
        if (done) done(false);
        return false;
    }
    if (!can_save(dataType.c_str(), done)) return false;
    // The records in play are pictured at the end of the frame (once for all
    // its saves); any other record is pictured now.
    const bool live =
        cIdx == currentGameDataIdx_ && (game ? &data == &game_data : &data == &handbook_data);
    if (game) {
        // Say slot 1 is in play. Saving game_data itself sets the flag, and saving a record into
        // slot 2 leaves it as it was. Saving some other record into slot 1 clears it, since
        // flush_saves would otherwise replace that record with game_data. The record is recognised
        // by address, so a copy of game_data counts as another record.
        pictureGame_ = live || (pictureGame_ && cIdx != currentGameDataIdx_);
        if (!live) games_[cIdx] = part_of(data, games_[cIdx]);
    } else {
        pictureHandbook_ = live || (pictureHandbook_ && cIdx != currentGameDataIdx_);
        if (!live) handbooks_[cIdx] = part_of(data, handbooks_[cIdx]);
    }
    return submit(dataType, std::move(done));
}

bool DataManager::to_save_root_data(const Record& root_data, SaveDone done) {
    if (!root_data.is_object()) {
        error(str(ORIGIN, "to_save_data: the root to save is not a dictionary"));
        if (done) done(false);
        return false;
    }
    if (!can_save("root", done)) return false;
    // Splits the root into settings and slot lists. A list missing from the root leaves its slots
    // as they are, while the settings are replaced whole, so a key absent from the root is gone
    // afterwards.
    Record settings = Record::object();
    const Record* games = nullptr;
    const Record* books = nullptr;
    for (const auto& [key, value] : root_data.items()) {
        if (key == "game")
            games = &value;
        else if (key == "handbook")
            books = &value;
        else
            settings[key] = value;
    }
    // A list that is no list empties every slot, as it does when it is read.
    auto entry = [](const Record* list, int i, const Record& empty) -> const Record& {
        return list->is_array() && static_cast<size_t>(i) < list->size() ? (*list)[i] : empty;
    };
    const Record emptyGame = base_game_data(), emptyBook = Record::object();
    // A "game" list of 2 entries fills slots 0 and 1 and empties slots 2 and 3; entries past the
    // last slot are ignored.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (games) games_[i] = part_of(entry(games, i, emptyGame), games_[i]);
        if (books) handbooks_[i] = part_of(entry(books, i, emptyBook), handbooks_[i]);
    }
    archivedGameDataList = std::move(settings);
    return submit("root", std::move(done));
}

bool DataManager::to_save_game_data(SaveDone done) {
    return to_save_data("game", game_data, currentGameDataIdx_, std::move(done));
}

bool DataManager::to_save_handbook_data(SaveDone done) {
    return to_save_data("handbook", handbook_data, currentGameDataIdx_, std::move(done));
}

bool DataManager::to_save_game_and_handbook_data(SaveDone done) {
    if (!can_save("game and handbook", done)) return false;
    // Both records go under one ticket, so a single answer covers them.
    pictureGame_ = pictureHandbook_ = true;
    return submit("game and handbook", std::move(done));
}

// Copies the named keys of a working record into one member of game_data and pictures them in the
// same pass, which spares flush_saves from walking that member again.
bool DataManager::to_save_game_and_handbook_data_copying(const char* member, const Record& working,
                                                         std::initializer_list<const char*> keys,
                                                         SaveDone done) {
    if (!game_data.is_object()) game_data = base_game_data();
    Record& into = game_data[member];
    if (!into.is_object()) into = Record::object();
    // The same conditions as in can_save, asked here without a message because the copy has to be
    // made either way.
    const bool allowed = !archive_inaccessible_ && dl::writes_allowed_in(dl::user_data_dir());
    if (!allowed) {
        // Refused: the copy stands all the same, and can_save tells why.
        for (const char* key : keys)
            dl::rec_assign_changed(into[key], dl::rec_get(working, key));
        return can_save("game and handbook", done);
    }
    // The member's earlier image, from which unchanged keys can be shared; null when there is none
    // yet.
    const dl::RecordImagePtr before = liveGame_ ? liveGame_->part(member) : nullptr;
    dl::RecordImage::Pictured copied{member, nullptr, {}};
    for (const char* key : keys)
        copied.members.push_back(
            {key,
             dl::RecordImage::assign_and_take(into[key], dl::rec_get(working, key),
                                              before ? before->part(key) : nullptr),
             {}});
    // Nothing runs between the copy and this image: the members copied are
    // exactly what their images picture.
    liveGame_ = dl::RecordImage::take(game_data, liveGame_, {copied});
    games_[static_cast<size_t>(currentGameDataIdx_)] = ArchivePart{nullptr, liveGame_};
    // The picture has just been taken, so flush_saves must not take another. Later changes to
    // game_data in this frame are left out unless a further save is asked. The handbook is still
    // pictured at the end of the frame.
    pictureGame_ = false;
    pictureHandbook_ = true;
    return submit("game and handbook", std::move(done));
}

bool DataManager::reset_archived_data(int cIdx, SaveDone done) {
    if (!valid_slot(cIdx, "reset_archived_data")) {
        if (done) done(false);
        return false;
    }
    if (!can_save("reset_archived_data", done)) return false;
    // Only the stored slot is emptied. When it is the slot in play, game_data and handbook_data
    // keep their content until the slot is entered again.
    games_[cIdx] = part_of(base_game_data(), games_[cIdx]);
    handbooks_[cIdx] = part_of(base_handbook_data(), handbooks_[cIdx]);
    return submit("game and handbook", std::move(done));
}

// Lists what can be collected, each entry with its progress "now" and its limit "max". The entries
// come from the loaded tables, so the tables must be loaded first.
Record DataManager::build_new_handbook(int tutorialNow) const {
    Record hb = base_handbook_data();
    const Record& tutorials = tables_.get("TUTORIAL_INFO_DATA");
    if (tutorials.is_object())
        for (const auto& [key, row] : tutorials.items())
            hb["tutorial"][key] = Record{{"now", tutorialNow}, {"max", 1}};
    const Record& units = tables_.get("ROLE_FIGHT_DIST_DATA");
    if (units.is_object())
        for (const auto& [id, row] : units.items()) {
            // A unit without "handbookMax" reads as 0 and gets no entry; one with 3 starts as now
            // 0, max 3.
            int64_t max = dl::rec_int(row, "handbookMax", 0);
            if (max > 0) hb["enemy"][id] = Record{{"now", 0}, {"max", max}};
        }
    const Record& cards = tables_.has("SACRED_CARD_DATA") ? tables_.get("SACRED_CARD_DATA")
                                                          : tables_.get("SACRED_CARD");
    if (cards.is_object())
        for (const auto& [type, section] : cards.items()) {
            // Cards are entered by id alone, without their section, so an id found in two sections
            // would share one entry.
            if (type == "once" || type == "speconce" || !section.is_object()) continue;
            for (const auto& [id, row] : section.items())
                hb["sacred"][id] = Record{{"now", 0}, {"max", 1}};
        }
    return hb;
}

bool DataManager::to_init_data(int cIdx, SaveDone done) {
    if (!valid_slot(cIdx, "to_init_data")) {
        if (done) done(false);
        return false;
    }
    const Record& init = tables_.get("INIT_INFO_DATA");
    if (!init.is_object() || init.empty()) {
        error(str(ORIGIN, "to_init_data: the initial game record is missing"));
        if (done) done(false);
        return false;
    }
    if (!can_save("to_init_data", done)) return false;
    // Saves asked of the records in play are handed over first: handed over
    // later, they would write the slot's old record over the new one.
    if (pictureGame_ || pictureHandbook_) flush_saves();
    // One write of both records; the slot is entered at once, and left again
    // for the one entered before when the write is refused.
    games_[cIdx] = part_of(init, games_[cIdx]);
    handbooks_[cIdx] = part_of(build_new_handbook(0), handbooks_[cIdx]);
    // Both values are noted before the slot is entered, because entering overwrites them.
    const int before = currentGameDataIdx_;
    const Record latest = dl::rec_get(archivedGameDataList, "latestCurrentGameIdx");
    submit("to_init_data", [this, before, latest, cIdx, done = std::move(done)](bool written) {
        // Acts only while the new slot is still the one in play; if another has been entered
        // since, that choice stands.
        if (!written && currentGameDataIdx_ == cIdx) {
            // refuse_round has put the slots back before it calls this, so the earlier slot is
            // read as last written. Entering it sets the latest index to that slot, which is why
            // the old index is restored on the next line.
            set_currentGameDataIdx(before);
            archivedGameDataList["latestCurrentGameIdx"] = latest;
        }
        if (done) done(written);
    });
    // Entered after the save is queued but before it is flushed. The settings are pictured at the
    // flush, so the same write also carries the new latest index.
    return set_currentGameDataIdx(cIdx);
}

// ---------------- the writer's answers ----------------

void DataManager::poll_saves() {
    flush_saves(); // saves asked outside a frame's step, and the last pictures
    // While callbacks run, a nested call takes no answers; they stay with the writer until a later
    // poll, so saves are answered one at a time and in order.
    if (!writer_ || delivering_) return;
    deliver(writer_->take_results());
}

bool DataManager::wait_for_saves() {
    flush_saves();
    if (!writer_) return true;
    // Comparing the count before and after shows whether a refusal was delivered during this wait,
    // whichever save it belonged to.
    const uint64_t before = refusals_;
    writer_->wait_idle();
    if (!delivering_) deliver(writer_->take_results());
    return refusals_ == before;
}

// Waits without delivering: the answers, and with them the callbacks, are left for the next poll.
void DataManager::wait_for_writer() {
    flush_saves();
    if (writer_) writer_->wait_idle();
}

// Attaches to the newest save in the queue, so call it directly after a request that returned
// true. After a refused request the newest entry would be an earlier save, or there would be none.
void DataManager::on_last_save_refused(std::function<void()> refused) {
    if (!pending_.empty() && refused) pending_.back().refused.push_back(std::move(refused));
}

// Runs for both outcomes, after the save's own callback, and follows the same rule as
// on_last_save_refused about when to call it.
void DataManager::on_last_save_answered(SaveDone answered) {
    if (!pending_.empty() && answered) pending_.back().answered.push_back(std::move(answered));
}

// True for the first call after a refusal and false from then on, until a successful write clears
// the mark in deliver. A run of refusals can so be told to the player once.
bool DataManager::first_refusal_of_streak() {
    if (refusalTold_) return false;
    refusalTold_ = true;
    return true;
}

void SaveRefusalWatch::watch(const DataManager* data, std::function<void()> redraw) {
    // A watch holds one listener at most, so the earlier one goes before a new one is added, even
    // when the new arguments are null.
    stop();
    if (!data || !redraw) return;
    listeners_ = data->refusal_listeners();
    if (auto l = listeners_.lock()) {
        // Ids only count up and are not given out twice, so an id noted by refuse_round cannot
        // come to mean another listener.
        id_ = l->next++;
        l->list.emplace_back(id_, std::move(redraw));
    }
}

void SaveRefusalWatch::stop() {
    // The list is held weakly: once it is gone, the lock fails and there is nothing to remove.
    if (auto l = listeners_.lock())
        for (auto it = l->list.begin(); it != l->list.end(); ++it)
            if (it->first == id_) {
                l->list.erase(it);
                break;
            }
    listeners_.reset();
    id_ = 0;
}

void DataManager::deliver(std::vector<ArchiveResult> results) {
    // Keeps poll_saves and wait_for_saves from starting a second delivery when a callback calls
    // them.
    delivering_ = true;
    for (ArchiveResult& r : results) {
        // An answer for a save already told (refused with its round) is
        // passed over.
        if (pending_.size() <= unsent_ || pending_.front().ticket != r.ticket) continue;
        if (!r.written) {
            // Takes the whole round off the queue, this save included, so the loop goes straight
            // on to the next answer.
            refuse_round(pending_.front().round, r.why, std::move(r.messages));
            continue;
        }
        // Taken off the queue before its callbacks run, because a callback may ask for a new save
        // and so change the queue.
        Pending p = std::move(pending_.front());
        pending_.pop_front();
        dl::log::replay(r.messages);
        // The state a later refusal returns to. It is this save's own content, not games_, which
        // may already hold newer records.
        keptGames_ = p.content.game;
        keptHandbooks_ = p.content.handbook;
        print("[Global DataManager] saved!");
        refusalTold_ = false;
        if (p.done) p.done(true);
        for (auto& f : p.answered)
            f(true);
    }
    delivering_ = false;
}

// Ends a failed round: it collects its saves, puts the slots back, and only then tells the
// callbacks, which may therefore read the slots or ask for new saves.
void DataManager::refuse_round(uint64_t round, const std::string& why,
                               std::vector<dl::log::Kept> messages) {
    dl::log::replay(messages);
    std::vector<Pending> refused;
    // Say tickets 5, 6 and 7 share a round and 5 is refused: all three leave the queue here. The
    // answers for 6 and 7 then no longer match the front and are passed over in deliver. Unsent
    // saves are not touched.
    while (pending_.size() > unsent_ && pending_.front().round == round) {
        refused.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    // The writer refuses whatever still waits from the refused round, so later requests need a
    // higher number to be written.
    if (round_ <= round) round_ = round + 1;
    ++refusals_;
    // What the archive holds in memory is what was last written.
    games_ = keptGames_;
    handbooks_ = keptHandbooks_;
    std::string whats;
    for (const Pending& p : refused) {
        // The file was not moved aside after all, so the next request has to ask for it again.
        if (p.aside) bad_file_on_disk_ = true;
        whats += whats.empty() ? p.what : ", " + p.what;
    }
    error(str(ORIGIN, "存档保存失败 (", whats, "): ", why));
    // The last asked first: each puts back what it changed over the state
    // the one before it left.
    for (auto it = refused.rbegin(); it != refused.rend(); ++it) {
        // A save's own callback comes first, then what was attached for a refusal, then what was
        // attached for either outcome.
        if (it->done) it->done(false);
        for (auto& f : it->refused)
            f();
        for (auto& f : it->answered)
            f(false);
    }
    // By id, looked up again each time: a redraw may end another watch.
    std::vector<int> ids;
    for (const auto& [id, listener] : refusalListeners_->list)
        ids.push_back(id);
    for (int id : ids)
        for (const auto& [other, listener] : refusalListeners_->list)
            if (other == id) {
                // Called through a copy, since the redraw may end its own watch and so destroy the
                // stored function while it runs.
                const auto redraw = listener;
                redraw();
                break;
            }
}

// ---------------- loading ----------------

bool DataManager::readable_version(const std::string& version) {
    // An empty version splits into one empty part and is unreadable.
    for (const std::string& part : split_version(version))
        if (!version_part(part)) return false;
    return true;
}

// False when either version is unreadable, so false alone does not mean that va is as new as vb.
// Check readable_version first where that matters.
bool DataManager::check_va_small_than_vb(const std::string& va, const std::string& vb) {
    if (!readable_version(va) || !readable_version(vb)) return false;
    auto a = split_version(va), b = split_version(vb);
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Parts are compared as numbers, left to right: 1 and 2 against 1 and 10 is smaller, since
        // 2 < 10, although as text it would not be. A missing part counts as 0, so "1.2" and
        // "1.2.0" are equal.
        int64_t pa = i < a.size() ? *version_part(a[i]) : 0;
        int64_t pb = i < b.size() ? *version_part(b[i]) : 0;
        if (pa != pb) return pa < pb;
    }
    return false;
}

// Asks only for what cannot be repaired. Other settings get defaults in normalize_settings, but
// the version decides whether the archive is upgraded and must be there.
bool DataManager::usable(const Record& settings) {
    if (!settings.is_object() || settings.empty()) return false;
    auto it = settings.find("version");
    return it != settings.end() && it->is_string() && readable_version(it->get<std::string>());
}

// Checks kinds, not ranges: a "showMod" of 7 passes as a whole number, and setting_show_mod
// replaces it with 3 when it is read. Keys not named here are left alone.
void DataManager::normalize_settings(Record& root) {
    const Record defaults = base_root();
    auto fix = [&](const char* key, auto good) {
        auto it = root.find(key);
        if (it == root.end() || !good(*it)) {
            // A setting that is missing is filled in quietly; only one of the wrong kind is
            // reported.
            if (it != root.end())
                warn(str(ORIGIN, "setting \"", key,
                         "\" had a value of the wrong kind; default used"));
            root[key] = defaults[key];
        }
    };
    auto is_text = [](const Record& r) { return r.is_string(); };
    auto is_whole = [](const Record& r) { return r.is_number_integer(); };
    fix("notice", is_text);
    fix("sound", is_whole);
    fix("showMod", is_whole);
    fix("resolution", is_text);
    fix("trans", is_text);
    fix("latestCurrentGameIdx", is_whole);
    // The speed is a real; a whole number is read as one.
    auto sp = root.find("battlegamespeed");
    // A stored 2 becomes 2.0 and is kept, where the check for a real below would have reset it to
    // the default.
    if (sp != root.end() && sp->is_number_integer()) {
        *sp = static_cast<double>(sp->get<int64_t>());
    } else {
        fix("battlegamespeed", [](const Record& r) { return r.is_number_float(); });
    }
}

std::optional<DataManager::ReadArchive> DataManager::read_archive_text(const std::string& text,
                                                                       std::string* why) {
    // The whole text is checked here, once, in time linear in its length;
    // the slots are then read one by one when they are wanted.
    std::string reason;
    auto members = dl::rec_scan_object(text, dl::max_record_depth, &reason);
    if (!members) {
        // A record that is no dictionary is read (and found of no use).
        if (auto other = dl::parse_record_text(text)) {
            ReadArchive a;
            // Such a record has no slots, and usable() turns it down afterwards.
            a.settings = std::move(*other);
            return a;
        }
        if (why) *why = "deciphered text is not a record: " + dl::printable_text(reason);
        return std::nullopt;
    }
    ReadArchive a;
    a.settings = Record::object();
    for (const dl::ScannedMember& m : *members) {
        if (m.key == "game" || m.key == "handbook") {
            auto& slots = m.key == "game" ? a.game : a.handbook;
            // Starts from empty slots, so a repeated key would not mix two lists.
            slots = {};
            // Each slot gets its own copy of its piece of text and does not depend on the whole.
            // Slots beyond the end of the list stay null, which read_slot takes as the empty
            // record.
            for (size_t i = 0; i < m.items.size() && i < slots.size(); ++i)
                slots[i] = std::make_shared<const std::string>(m.items[i].of(text));
            continue;
        }
        auto value = dl::rec_parse(m.value.of(text), &reason);
        if (!value) {
            if (why) *why = "deciphered text is not a record: " + dl::printable_text(reason);
            return std::nullopt;
        }
        a.settings[m.key] = std::move(*value);
    }
    return a;
}

// Assembles a full root from the stored slots. Changes to the records in play that were not saved
// are not in it, and slots not read so far are parsed here, so it costs more than reading a
// setting.
Record DataManager::archive_root() const {
    Record root = archivedGameDataList;
    root["game"] = Record::array();
    root["handbook"] = Record::array();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        root["game"].push_back(slot_game_entry(i));
        root["handbook"].push_back(slot_record(i, false));
    }
    return root;
}

// Puts a read archive in force, settings and slots together. The records in play are not replaced
// here; that happens in set_currentGameDataIdx.
void DataManager::use_loaded(ReadArchive loaded, std::optional<Record>* out) {
    normalize_settings(loaded.settings);
    const std::string version = loaded.settings["version"].get<std::string>();
    if (check_va_small_than_vb(version, CURRENT_VERSION)) {
        // An older archive goes no further: its slots are not taken over.
        Record upgraded = _update_all_archived_data(loaded.settings);
        if (out) *out = std::move(upgraded);
        return;
    }
    if (check_va_small_than_vb(CURRENT_VERSION, version))
        warn(str(ORIGIN, "the archive was written by version ", version,
                 ", newer than this game's version ", CURRENT_VERSION,
                 "; it is used as it stands, and what this version does not know is kept"));
    archivedGameDataList = std::move(loaded.settings);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // Only the text is kept, so a slot that is never opened is never parsed and can be written
        // back as it was.
        games_[i] = ArchivePart{loaded.game[i], nullptr};
        handbooks_[i] = ArchivePart{loaded.handbook[i], nullptr};
    }
    // What was just read counts as the last written state, so a refusal of the first save returns
    // to it.
    keptGames_ = games_;
    keptHandbooks_ = handbooks_;
    // The old image pictured the settings from before the load, so the next one is taken afresh.
    settingsImage_.reset();
    if (out) *out = archive_root();
}

// Each check that fails returns false without a message and changes nothing, so the caller can go
// on with what is in memory.
bool DataManager::try_previous_archive() {
    if (!dl::exists(ARCHIVE_PREV_PATH)) return false;
    dl::TextResult prev = dl::read_text(ARCHIVE_PREV_PATH, password_);
    if (prev.status != dl::ReadStatus::Ok) return false;
    auto loaded = read_archive_text(prev.text, nullptr);
    if (!loaded || !usable(loaded->settings)) return false;
    warn(str(ORIGIN, "the archive could not be used; the previous one, ", ARCHIVE_PREV_PATH,
             ", is used instead"));
    use_loaded(std::move(*loaded), nullptr);
    return true;
}

std::optional<Record> DataManager::to_load_data(bool at_startup) {
    std::optional<Record> out;
    load_archive(at_startup, &out);
    return out;
}

bool DataManager::load_archive(bool at_startup, std::optional<Record>* out) {
    // A load reads the file the writer writes: what was asked goes first.
    wait_for_saves();
    auto in_force = [&] {
        if (out) *out = archive_root();
        return true;
    };
    // A write interrupted in an earlier run left its temporary file; while
    // this game holds the data folder nobody else is writing one.
    if (at_startup && dl::DataFolderLock::held_on(dl::user_data_dir()))
        dl::remove_stale_temps(ARCHIVE_FOLDER);
    if (!dl::exists(ARCHIVE_PATH)) return false;
    dl::TextResult r = dl::read_text(ARCHIVE_PATH, password_);
    // The file can disappear between the test above and the read, which is treated like no file at
    // all.
    if (r.status == dl::ReadStatus::NoFile) return false;
    if (r.status == dl::ReadStatus::Inaccessible) {
        // The content is unknown and may well be good: it stays where it is
        // and no save may replace it while it cannot be read.
        if (!archive_inaccessible_)
            error(str(ORIGIN, "the archive cannot be read (", r.reason,
                      "); it is left as it is, defaults are used and nothing is saved "
                      "until it can be read"));
        // Makes can_save refuse until a later load can read the file again. The error above is
        // logged only when this state begins.
        archive_inaccessible_ = true;
        return false;
    }
    archive_inaccessible_ = false;
    std::string why = r.reason;
    std::optional<ReadArchive> loaded;
    if (r.status == dl::ReadStatus::Ok) loaded = read_archive_text(r.text, &why);
    if (!loaded) {
        print("[Global DataManager] 存档加载失败");
        error(str(ORIGIN, "the archive cannot be read: ", why));
        // The next write moves the file aside instead of replacing it, so its content is not lost.
        bad_file_on_disk_ = true;
        // Only at start-up is the previous archive tried; a later failed load leaves the records
        // in memory in force.
        if (at_startup && try_previous_archive()) return in_force();
        return false;
    }
    if (!usable(loaded->settings)) {
        const Record& version = dl::rec_get(loaded->settings, "version");
        if (version.is_string())
            error(str(ORIGIN, "the archive's version \"",
                      dl::printable_text(version.get<std::string>()),
                      "\" cannot be read; the archive is bad content and defaults are used"));
        else
            error(str(ORIGIN,
                      "the archive holds no usable record (no text version); defaults are used"));
        bad_file_on_disk_ = true;
        // Returns the same either way: the attempt only decides whether the records handed out are
        // those of the previous archive or those already in memory. A file that cannot be
        // deciphered gives false instead when the attempt fails.
        if (at_startup && try_previous_archive()) return in_force();
        return in_force();
    }
    use_loaded(std::move(*loaded), out);
    return true;
}

Record DataManager::_update_all_archived_data(const Record& gameData) {
    std::string version = dl::rec_str(gameData, "version", "");
    if (!check_va_small_than_vb(version, CURRENT_VERSION)) return gameData;
    // The upgrade empties every slot: keep the old file first.
    std::string aside = unused_aside_name("outdated");
    // The copy comes before anything is emptied, because the save below replaces the only full
    // archive with empty slots.
    if (!dl::copy_file(ARCHIVE_PATH, aside)) {
        error(str(ORIGIN, "archive version ", version, " is outdated, but it cannot be copied to ",
                  aside, "; it is left as it is and defaults are used"));
        // The outdated file is still in place, so the next write has to move it aside first.
        bad_file_on_disk_ = true;
        return archive_root();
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
    // The emptied slots are in force as soon as this returns, while the write follows with the
    // next flush. The root returned below therefore already shows them.
    to_save_root_data(result, [this](bool written) {
        if (written) return;
        // The write left the old file as it was; the copy stays as well.
        error(str(ORIGIN, "the upgrade of the archive failed; the old file is left as it is"));
        bad_file_on_disk_ = true;
    });
    return archive_root();
}

// ---------------- the end of the process ----------------

void DataManager::abandon_records_at_exit() {
    // Reachable from a static, so no leak is reported; never freed.
    struct Abandoned {
        Record root, game, handbook;
        std::array<ArchivePart, SLOT_COUNT> games, handbooks, keptGames, keptHandbooks;
        std::array<SlotCache, SLOT_COUNT> gameCache, handbookCache;
        dl::RecordImagePtr liveGame, liveHandbook, settings;
    };
    // Set once for the whole process, so a second call does nothing.
    static Abandoned* abandoned = nullptr;
    // With saves still pending the records stay, because the destructor's flush must picture them
    // and the writer must still receive them.
    if (abandoned || saves_pending()) return;
    // Moving the records out leaves the destructor almost nothing to free. Afterwards this object
    // holds no usable data, so nothing may read or save through it.
    abandoned = new Abandoned{std::move(archivedGameDataList), std::move(game_data),
                              std::move(handbook_data),        std::move(games_),
                              std::move(handbooks_),           std::move(keptGames_),
                              std::move(keptHandbooks_),       std::move(gameCache_),
                              std::move(handbookCache_),       std::move(liveGame_),
                              std::move(liveHandbook_),        std::move(settingsImage_)};
}
