#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class Clock;
class NotificationDatabase;
class QPushButton;
class SettingsState;
struct SettingsActions;

namespace SettingsKit {
class Badge;
}

// The first-run window's notifications page: reading Notification Centre
// needs Full Disk Access, which the user grants by hand, so the page shows
// the guide, four numbered steps and, while the store cannot be read, a
// button that has the System Settings pane opened. The badge reads
// "Working" while the store can be read, taken afresh at every sync(),
// which follows each change of the state. Main thread only.
class OnboardingNotificationsPage : public QWidget {
    Q_OBJECT
public:
    // Each must outlive the page.
    struct Services {
        Clock& clock;
        // Notification Centre's store, whose readability the badge shows.
        const NotificationDatabase& notificationDatabase;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the page.
    OnboardingNotificationsPage(const Services& services, SettingsState& state, QWidget* parent = nullptr);

    void sync();

    static constexpr int kSpacing = 12;
    static constexpr int kStepSpacing = 5;
    static constexpr int kGuideHeight = 200;

    static inline const QString kTitle = QStringLiteral("Notifications in the notch");
    static inline const QString kExplanation = QStringLiteral(
        "This needs Full Disk Access, which macOS doesn't let apps ask for: you add Halvane to the list yourself. "
        "It's read-only and only reads Notification Centre's own store. A macOS update may break it.");
    // The numbered steps, with their bold runs marked.
    static const QStringList& steps();

private:
    const NotificationDatabase& m_database;
    SettingsKit::Badge* m_badge;
    QPushButton* m_open;
};
