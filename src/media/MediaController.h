#pragma once

#include <QObject>

class IslandModel;

// Follows the players and keeps the model's playing track true to them.
class MediaController : public QObject {
    Q_OBJECT
public:
    explicit MediaController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

private:
    IslandModel& m_model;
};
