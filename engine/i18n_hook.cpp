/*
 * Keeps one process-wide lookup, empty until set_translator fills it, and passes each key through
 * it.
 */
#include "engine/i18n_hook.h"

namespace dl {

namespace {
Translator& current() {
    static Translator t;
    return t;
}
} // namespace

void set_translator(Translator translator) {
    current() = std::move(translator);
}

std::string translate(std::string_view key) {
    const Translator& t = current();
    if (!t) return std::string(key);
    return t(key);
}

} // namespace dl
