#pragma once

#include <QString>
#include <QWidget>

namespace SettingsKit {

// A checklist line's mark: a green tick when the line is done, else an empty
// ring in the secondary style, centred in a square as wide as the symbol at
// `points`.
class DoneMark : public QWidget {
public:
    DoneMark(double points, QWidget* parent);

    bool done() const { return m_done; }
    void setDone(bool done);
    // The symbol drawn now.
    QString symbol() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_points;
    bool m_done = false;
};

}  // namespace SettingsKit
