#include "Scripts/Global/DialogStack.h"

#include <algorithm>

#include "Components/Dialog/DialogConatiner.h"

void DialogStack::push(DialogConatiner* dialog) {
    if (!dialog) return;
    for (const auto& d : entries_)
        if (d.get() == dialog) return; // at most once
    entries_.emplace_back(dialog);
}

void DialogStack::remove(DialogConatiner* dialog) {
    std::erase_if(entries_, [dialog](const Entry& d) { return d.get() == dialog || d.gone(); });
}

void DialogStack::drop_gone() {
    std::erase_if(entries_, [](const Entry& d) { return d.gone(); });
}

bool DialogStack::has_open() {
    drop_gone();
    return !entries_.empty();
}

bool DialogStack::close_top() {
    drop_gone();
    if (entries_.empty()) return false;
    entries_.back()->close_dialog();
    return true;
}
