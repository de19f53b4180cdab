#pragma once

#include <QPainter>
#include <QRectF>

class Caffeinate;
class CardRegistry;
class HitRegions;

// The keep-awake toggle at the right end of the band: a cup that is lit while
// the Mac is kept awake. A click switches keep-awake off when it is on and
// tries to switch it on otherwise.
class CaffeineCup {
public:
    explicit CaffeineCup(Caffeinate& caffeine) : m_caffeine(caffeine) {}

    // Puts the cup at the band's trailing edge, redrawn when keep-awake
    // switches.
    static void addTo(CardRegistry& cards, Caffeinate& caffeine);

    // Draws the cup centred in `button` (22 points wide, the band's height)
    // and records its region ("caffeine") when `hits` is given.
    void paint(QPainter& painter, const QRectF& button, HitRegions* hits) const;
    void press() const;

private:
    Caffeinate& m_caffeine;
};
