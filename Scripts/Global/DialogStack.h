#pragma once
// The stack of open dialogs (`LoadManager::dialogOpenedCacheList`). A
// dialog (`DialogConatiner`, a `StackedDialog`) joins it at the end of its
// opening and leaves it at the end of its closing, at most once each; the
// cancel action, the back request and the close request close the top one.
// Entries whose dialog was freed while open (its screen went away) are
// dropped whenever the stack is looked at, so closing never reaches a freed
// dialog.

#include <cstddef>
#include <vector>

#include "engine/core/node.h"

// What the stack asks of a dialog: to close as the player closes it.
class StackedDialog {
public:
    virtual ~StackedDialog() = default;
    virtual void close_stacked_dialog() = 0;
};

class DialogStack {
public:
    using Entry = dl::Ref<dl::Node>;

    // A node that is no StackedDialog is not pushed.
    void push(dl::Node* dialog);
    void remove(dl::Node* dialog);
    // Whether a dialog that still exists is open.
    bool has_open();
    // Closes the top dialog that still exists; false when there is none.
    bool close_top();
    void clear() { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    void drop_gone();
    std::vector<Entry> entries_;
};
