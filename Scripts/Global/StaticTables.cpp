/*
 * Reads JSON tables into a map by registry name, checks them in a second pass and serves them by
 * name. The load gathers its problems into one message instead of stopping at the first. Checks
 * run only when every file has parsed, since a check may look up other tables. A failed load keeps
 * the tables it had already registered.
 */
#include "Scripts/Global/StaticTables.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

void TableCheck::fail(std::string_view row, std::string_view field, std::string_view text) {
    errors_.push_back(dl::str(asset_, ": row \"", row, "\" field \"", field, "\": ", text));
}

void TableCheck::warn_absent(std::string_view row, std::string_view field, std::string_view text) {
    std::string msg =
        dl::str("[DataManager] ", asset_, " row \"", row, "\" field \"", field, "\": ", text);
    // The whole message is the key, so a different row, field or text still gets its own warning.
    // Nothing goes into errors_, so ok() is unaffected.
    if (dl::log::once(msg)) dl::log::warn(msg);
}

bool read_table_file(const std::filesystem::path& file, Record& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = dl::str(file.string(), ": file is missing or cannot be read");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string why;
    auto parsed = dl::rec_parse(ss.str(), &why);
    if (!parsed) {
        if (error) *error = dl::str(file.string(), ": not valid JSON: ", why);
        return false;
    }
    // Written only after a successful parse, so a failed read leaves the caller's record as it
    // was.
    out = std::move(*parsed);
    return true;
}

bool StaticTables::load(const std::vector<TableSpec>& specs,
                        const std::filesystem::path& resourceRoot, std::string* error) {
    std::vector<std::string> problems;
    std::map<std::string, std::string, std::less<>> assets;
    for (const auto& spec : specs) {
        if (spec.asset.empty()) continue;
        assets[spec.registryName] = spec.asset;
        Record table;
        std::string why;
        if (!read_table_file(resourceRoot / (spec.asset + ".json"), table, &why)) {
            problems.push_back(why);
            continue;
        }
        set(spec.registryName, std::move(table));
    }
    if (problems.empty()) {
        for (const auto& spec : specs) {
            if (!spec.check) continue;
            auto asset = assets.find(spec.registryName);
            // The map holds only what this call loaded, so a table registered earlier through
            // set() does not satisfy a further check.
            if (spec.asset.empty() && asset == assets.end()) {
                problems.push_back(
                    dl::str(spec.registryName, ": a further check of a table that is not loaded"));
                continue;
            }
            // A further check has no asset of its own, so its messages carry the asset of the spec
            // that loaded the table.
            TableCheck check(spec.asset.empty() ? asset->second : spec.asset);
            spec.check(get(spec.registryName), *this, check);
            for (const auto& e : check.errors())
                problems.push_back(e);
        }
    }
    if (!problems.empty()) {
        std::string msg = "[DataManager] static tables failed their checks:";
        for (const auto& p : problems)
            msg += "\n  " + p;
        if (error) *error = msg;
        return false;
    }
    return true;
}

const Record& StaticTables::get(std::string_view name) const {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        static const Record empty = Record::object();
        std::string msg = dl::str("[DataManager] no table registered as ", name);
        if (dl::log::once(msg)) dl::log::error(msg);
        return empty;
    }
    return *it->second;
}

bool StaticTables::has(std::string_view name) const {
    return tables_.find(name) != tables_.end();
}

void StaticTables::set(const std::string& name, Record table) {
    // Replacing a table makes a new Record and drops the old one, so references and pointers
    // obtained earlier for this name must not be used afterwards.
    tables_[name] = std::make_shared<Record>(std::move(table));
}

Record* StaticTables::get_mutable(std::string_view name) {
    auto it = tables_.find(name);
    // Unlike get(), an unknown name gives null and logs nothing.
    return it == tables_.end() ? nullptr : it->second.get();
}

std::vector<std::string> StaticTables::names() const {
    // Follows the map's order, so the names come out sorted, not in load order.
    std::vector<std::string> out;
    for (const auto& [k, v] : tables_)
        out.push_back(k);
    return out;
}

std::vector<TableSpec> all_table_specs() {
    std::vector<TableSpec> specs = table_specs_roles_skills_cards_camp();
    for (auto& s : table_specs_rooms_events_world())
        specs.push_back(std::move(s));
    return specs;
}
