#pragma once

#include <QObject>

class IslandModel;

// The clipboard controller. It holds the live model strongly; the model links back weakly.
class ClipboardController : public QObject {
    Q_OBJECT
public:
    explicit ClipboardController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

private:
    IslandModel& m_model;
};
