#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace SettingsKit {

class DoneMark;

// One permission row of the first-run pages: a status icon (a green
// "checkmark.circle.fill" once done, else a plain "circle" in the secondary
// colour, 14 pt), the title (13 pt medium) with its explanation under it
// (11 pt, secondary, wrapped onto as many lines as it needs), and at the
// trailing edge a button that runs `run`, present only while a button title
// is given and the row is not done. Texts are shown as written.
class Step : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ title)
    Q_PROPERTY(QString why READ why)
    Q_PROPERTY(bool done READ done)
public:
    Step(const QString& title, const QString& why, bool done, const std::optional<QString>& button,
         std::function<void()> run, QWidget* parent = nullptr);

    // Shows the row anew; the button takes `button` as its title.
    void set(const QString& why, bool done, const std::optional<QString>& button);
    // Names the button `name` (what a scenario taps), and the row, its
    // explanation and its icon `name` followed by ".row", ".why" and ".tick".
    void setNames(const QString& name);

    QString title() const;
    QString why() const;
    bool done() const { return m_done; }
    QPushButton* button() const { return m_button; }
    QLabel* whyLabel() const { return m_why; }

    static constexpr int kSpacing = 10;
    static constexpr int kTextSpacing = 3;
    static constexpr double kIconPoints = 14;
    static constexpr double kTitlePoints = 13;
    static constexpr double kWhyPoints = 11;

private:
    DoneMark* m_tick;
    QLabel* m_title;
    QLabel* m_why;
    QPushButton* m_button;
    bool m_done = false;
};

}  // namespace SettingsKit
