/*
 * Keeps the dialogs in the order they were pushed, the newest last, as references that can outlast
 * their dialog; has_open and close_top sweep out the freed ones before they look.
 */
#include "Scripts/Global/DialogStack.h"

#include <algorithm>

void DialogStack::push(dl::Node* dialog) {
    if (!dynamic_cast<StackedDialog*>(dialog)) return; // only a dialog closes
    for (const auto& d : entries_)
        if (d.get() == dialog) return; // at most once
    entries_.emplace_back(dialog);
}

void DialogStack::remove(dl::Node* dialog) {
    std::erase_if(entries_, [dialog](const Entry& d) { return d.get() == dialog || d.gone(); });
}

void DialogStack::drop_gone() {
    std::erase_if(entries_, [](const Entry& d) { return d.gone(); });
}

bool DialogStack::has_open() {
    drop_gone();
    return !entries_.empty();
}

// The entry is not popped here: it stays until remove is called for it.
bool DialogStack::close_top() {
    drop_gone();
    if (entries_.empty()) return false;
    if (auto* dialog = dynamic_cast<StackedDialog*>(entries_.back().get()))
        dialog->close_stacked_dialog();
    return true;
}
