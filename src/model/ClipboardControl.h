#pragma once

// What the island's clipboard views may ask of the clipboard history. Picking
// an entry arrives with the clipboard card; until then the link only tells the
// views that a history is kept.
class ClipboardControl {
public:
    virtual ~ClipboardControl() = default;
};
