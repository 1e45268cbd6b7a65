#pragma once
// The seam through which shown texts are translated. The translation
// service plugs its lookup in here; until then a key is shown as it is.
// Labels translate their text when they show it and again when the tree
// sends NOTIFICATION_TRANSLATION_CHANGED (engine/node.h).

#include <functional>
#include <string>
#include <string_view>

namespace dl {

using Translator = std::function<std::string(std::string_view)>;

// Sets (or, with an empty function, removes) the lookup.
void set_translator(Translator translator);
// The text for `key` in the current language, or the key itself when no
// lookup is set.
std::string translate(std::string_view key);

} // namespace dl
