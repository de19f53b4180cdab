#pragma once

#include "model/widgets/ShelfItem.h"

// What the shelf card's buttons may ask of the shelf they show. Each call
// rewrites the stored shelf (a preview model's stays unstored); none fails.
class ShelfControl {
public:
    virtual ~ShelfControl() = default;

    // Takes the item off the shelf.
    virtual void remove(const ShelfItem& item) = 0;
    // Empties the shelf.
    virtual void clearShelf() = 0;
};
