/*
 * Draws the keep-awake toggle in the band and turns clicks into starting or stopping the
 * Caffeinate object. That object holds the state; the cup reads it afresh at every paint, and its
 * change signal triggers the redraw.
 */
#include "widgets/keepawake/CaffeineCup.h"

#include "model/CardRegistry.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/SymbolButton.h"
#include "widgets/keepawake/Caffeinate.h"

void CaffeineCup::addTo(CardRegistry& cards, Caffeinate& caffeine) {
    cards.addBandControl(SymbolButton::kWidth, [&caffeine](QPainter& painter, const QRectF& button, HitRegions* hits) {
        CaffeineCup(caffeine).paint(painter, button, hits);
    });
    // The lifetime object is the connection's context, so Qt drops the connection when that object
    // is destroyed.
    QObject::connect(&caffeine, &Caffeinate::isOnChanged, cards.lifetime(), [&cards] { cards.redraw(); });
}

void CaffeineCup::paint(QPainter& painter, const QRectF& button, HitRegions* hits) const {
    const bool on = m_caffeine.isOn();
    SymbolButton::draw(painter, button, on ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer"),
                       on ? Palette::accent() : Palette::withOpacity(Palette::text(), 0.4), on ? 0.16 : 0);
    if (hits) {
        // The cup that paints is a temporary, so the action captures the longer-lived Caffeinate
        // rather than `this`.
        Caffeinate* caffeine = &m_caffeine;
        hits->add({QStringLiteral("caffeine"), button,
                   on ? QStringLiteral("Let the Mac sleep") : QStringLiteral("Keep the Mac awake"),
                   [caffeine] { CaffeineCup(*caffeine).press(); }});
    }
}

void CaffeineCup::press() const {
    // Decided by the state at the click, not the one last painted.
    if (m_caffeine.isOn())
        m_caffeine.stop();
    else
        m_caffeine.start();
}
