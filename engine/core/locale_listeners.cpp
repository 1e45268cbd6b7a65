/*
 * Holds the listeners as pairs of id and function in one process-wide list, and calls them from a
 * snapshot of ids so that the list may change during the calls. Ids count up from 1 and are not
 * reused, so a stale id cannot match a newer listener.
 */
#include "engine/core/locale_listeners.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace dl {

namespace {

struct Listeners {
    std::vector<std::pair<int, LocaleListener>> list;
    int next_id = 1;
};

Listeners& listeners() {
    static Listeners l;
    return l;
}

} // namespace

int add_locale_listener(LocaleListener listener) {
    auto& l = listeners();
    const int id = l.next_id++;
    l.list.emplace_back(id, std::move(listener));
    return id;
}

void remove_locale_listener(int id) {
    std::erase_if(listeners().list, [id](const auto& p) { return p.first == id; });
}

void tell_locale_listeners(const std::string& locale) {
    auto& l = listeners();
    // A listener added during the round is not in this snapshot and first hears the next change.
    std::vector<int> ids;
    ids.reserve(l.list.size());
    for (const auto& entry : l.list)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = std::find_if(l.list.begin(), l.list.end(),
                               [id](const auto& p) { return p.first == id; });
        if (it == l.list.end()) continue; // removed by an earlier listener
        // Calling a copy also matters when a listener adds another, as the growing vector may move
        // its elements.
        LocaleListener fn = it->second;   // the listener may remove itself
        if (fn) fn(locale);
    }
}

} // namespace dl
