#pragma once

#include "island/CardPainters.h"

// The card painters as the program fills them at start.
class TestCards : public CardPainters {
public:
    TestCards();
};
