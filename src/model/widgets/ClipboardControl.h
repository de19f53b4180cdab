#pragma once

#include "model/widgets/ClipItem.h"

// What the island's clipboard card may ask of the clipboard history: putting
// a remembered text back on the clipboard. The card holds it without owning it.
class ClipboardControl {
public:
    virtual ~ClipboardControl() = default;

    // Puts the item's text back on the clipboard and marks that row as
    // copied for a moment; the history keeps its order. Never fails to the
    // caller: a clipboard that refuses the text leaves it as it was.
    virtual void copy(const ClipItem& item) = 0;
};
