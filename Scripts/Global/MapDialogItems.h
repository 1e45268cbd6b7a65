#pragma once
// What the map queries read of the battle's map dialog: its content's three
// data slots and the map items that show them. The map dialog implements it
// and passes itself to the queries.

#include "engine/core/record.h"

namespace dl {
class Node;
}

class MapDialogItems {
public:
    virtual ~MapDialogItems() = default;
    // The data slot mapItemContaienrData<n> (n 1..3): null or an empty
    // dictionary when the slot is empty, else {mapData: a room record}.
    virtual const dl::Record& map_item_contaienr_data(int n) const = 0;
    // The content's child at position `i` (0..2): the map item of slot i + 1,
    // or null when there is none.
    virtual dl::Node* map_item(int i) const = 0;
};
