/*
 * Registers painters for the event card, the agenda and the calendar grid, then keeps one
 * repeating redraw timer in step with the model. The painters capture the services and a guarded
 * model pointer by value, never this object. follow() holds the timing logic: it runs once at
 * construction and again when one of four model fields changes.
 */
#include "calendar/CalendarCards.h"

#include "calendar/views/AgendaView.h"
#include "calendar/views/CalendarGridView.h"
#include "calendar/views/EventAnnouncement.h"
#include "model/CardRegistry.h"
#include "model/IslandModel.h"

#include <QPointer>

CalendarCards::CalendarCards(CardRegistry& cards, IslandModel& model, Services services)
    : QObject(cards.lifetime()), m_cards(cards), m_model(model), m_services(services) {
    // Becomes null when the model is destroyed, so a painter or a join callback that outlives it
    // does nothing with it.
    QPointer<IslandModel> live(&model);
    auto joined = [live](const AgendaEvent& event) {
        if (live) live->joined(event);
    };
    // The copy still holds references: the clock, defaults and workspace must outlive the
    // registered painters.
    const Services s = services;
    cards.add<IslandContent::Event>(
        [s, joined](QPainter& painter, const IslandContent::Event& card, const QRectF& slot, double, HitRegions* hits) {
            EventAnnouncement(card.event, joined)
                .paint(painter, slot, s.clock.now(), {s.clock, s.defaults, s.workspace}, hits);
        });
    cards.add<IslandContent::Agenda>([s, joined, live](QPainter& painter, const IslandContent::Agenda& card,
                                                       const QRectF& slot, double, HitRegions* hits) {
        std::optional<QString> ignorable;
        // Only the event the model now calls imminent can be ignored from the agenda; with none,
        // the view gets no id.
        if (live)
            if (const auto imminent = live->imminent()) ignorable = imminent->id;
        AgendaView(card.events, joined, ignorable)
            .paint(painter, slot, s.clock.now(), {s.clock, s.defaults, s.workspace}, hits);
    });
    // The grid draws only when the model changes: it has no timeline.
    cards.add<IslandContent::CalendarGrid>([s, live](QPainter& painter, const IslandContent::CalendarGrid& grid,
                                                     const QRectF& slot, double, HitRegions* hits) {
        CalendarControl* controller = live ? live->calendar() : nullptr;
        auto clear = [live] {
            if (live) live->setSelectedDay(std::nullopt);
        };
        CalendarGridView(grid, controller, clear).paint(painter, slot, s.clock.now(), s.defaults, hits);
    });
    connect(&model, &IslandModel::changed, this, [this](IslandModel::Field field) {
        using F = IslandModel::Field;
        if (field == F::eventPopup || field == F::joinedEvent || field == F::agenda || field == F::isHovered) follow();
    });
    // A card already imminent at construction gets its timer and tab now, without waiting for a
    // change.
    follow();
}

CalendarCards::~CalendarCards() { m_redraw.cancel(); }

void CalendarCards::follow() {
    const bool showing = m_model.imminent().has_value();
    // Acts only when a card appears, so a tab picked while it stays up is not overridden. The flag
    // is set before setSection(), so a follow() entered from that call would not switch again.
    if (showing && !m_showing) {
        m_showing = true;
        // The card opens the calendar tab, so hovering it shows the agenda.
        m_model.setSection(IslandSection::calendar);
    }
    m_showing = showing;
    // The card's countdown needs each second; the agenda (on the hovered
    // island) half a minute.
    const double period = !showing ? 0 : m_model.isHovered() ? 30 : 1;
    // An unchanged period keeps the running timer; restarting it on each signal would push the
    // next redraw back. Hovering while a card is up goes from 1 to 30, and the card's end goes to
    // 0, which only cancels. Hovering with no imminent event also gives 0.
    if (period == m_period) return;
    m_redraw.cancel();
    m_redraw = {};
    m_period = period;
    if (period > 0) {
        QPointer self(this);
        m_redraw = m_services.clock.every(period, [self] {
            if (self) self->m_cards.redraw();
        });
    }
}
