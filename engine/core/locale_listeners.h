#pragma once
// The listeners told of a change of language. The translations (text/) say
// when the locale changes; the scene tree, which stands below them, listens
// here to have the texts shown by key follow the change.

#include <functional>
#include <string>

namespace dl {

// Listeners are called with the new locale after each change, in the order
// they were added. A listener may add or remove listeners while called.
using LocaleListener = std::function<void(const std::string& locale)>;
int add_locale_listener(LocaleListener listener);
void remove_locale_listener(int id);

// Calls every listener with `locale` (the translations do, after a change).
void tell_locale_listeners(const std::string& locale);

} // namespace dl
