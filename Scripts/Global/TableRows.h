#pragma once
// Small helpers for reading rows of the static tables by id. Ids are text;
// many of them carry a number whose range gives their kind.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/record.h"

// The number written in an id ("8901" -> 8901). Only plain decimal digits,
// with an optional leading minus, count; anything else gives nothing.
std::optional<int64_t> id_number(std::string_view id);

// The row `id` of the table registered as `tableName`, or null when the
// table has no such row (an error naming the table and the id is logged).
// Callers skip the id when it stands in a list, or return without a change.
const dl::Record* find_table_row(std::string_view tableName, std::string_view id);
