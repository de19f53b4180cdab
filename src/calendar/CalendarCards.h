#pragma once

#include "platform/Clock.h"

#include <QObject>

class CardRegistry;
class IslandModel;
class UserDefaults;
class Workspace;

// Puts the meeting card and the agenda on the island: registers their views,
// redraws them on their timelines (the card every second, the agenda every
// 30 s, each only while it can show) and opens the calendar tab when a card
// comes on screen. Lives as long as the registry.
class CalendarCards : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        Workspace& workspace;
    };

    CalendarCards(CardRegistry& cards, IslandModel& model, Services services);
    ~CalendarCards() override;

    // The redraw period running now, 0 for none.
    double redrawPeriod() const { return m_period; }

private:
    void follow();

    CardRegistry& m_cards;
    IslandModel& m_model;
    Services m_services;
    TimerHandle m_redraw;
    double m_period = 0;
    bool m_showing = false;
};
