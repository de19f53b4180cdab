#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace SettingsKit {
class DoneMark;
}

// One line of the Face Unlock pane's set-up checklist: a green tick when the
// line is done, else an empty ring in the secondary style (both 12 pt), the
// title (12 pt), and, only while the line is not done, a button that runs
// the line's action. The line keeps what the pane last told it; the pane
// sets it again at each sync. Main thread only.
class FaceUnlockStep : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ title)
    Q_PROPERTY(bool done READ isDone)
public:
    static constexpr int kSpacing = 8;
    static constexpr double kPoints = 12;

    FaceUnlockStep(const QString& title, const QString& buttonTitle, std::function<void()> run,
                   QWidget* parent = nullptr);

    QString title() const;
    bool isDone() const;
    void setDone(bool done);
    QPushButton* button() const { return m_button; }
    // The symbol the mark draws now.
    QString symbol() const;

private:
    SettingsKit::DoneMark* m_mark;
    QLabel* m_title;
    QPushButton* m_button;
};
