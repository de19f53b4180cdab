#pragma once

#include <QObject>

#include <optional>

class IslandModel;

// Shows the Mac's charging card for a few seconds when the power adapter is
// plugged in or out.
class PowerController : public QObject {
    Q_OBJECT
public:
    explicit PowerController(IslandModel& model, QObject* parent = nullptr);

    IslandModel& model() const { return m_model; }

    // Whether the adapter was plugged in at the last reading; none before one (or without a battery).
    std::optional<bool> lastPlugged() const { return m_lastPlugged; }
    void setLastPlugged(std::optional<bool> plugged) { m_lastPlugged = plugged; }

    // Starts following the power sources' changes.
    void start();
    // Stops following them and clears the charging card.
    void stop();

    bool isFollowing() const { return m_following; }

private:
    IslandModel& m_model;
    std::optional<bool> m_lastPlugged;
    bool m_following = false;
};
