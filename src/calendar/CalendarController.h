#pragma once

#include <QObject>

class IslandModel;

// The calendar controller. It holds the live model strongly; the model links back weakly.
class CalendarController : public QObject {
    Q_OBJECT
public:
    explicit CalendarController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

private:
    IslandModel& m_model;
};
