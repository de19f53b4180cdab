#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <optional>

namespace SettingsKit {

// A titled row: the title (13 pt) on the left, the control at the trailing
// edge at least 16 points away on the title's first baseline (TitleLine),
// and below them an optional note (11 pt, secondary) wrapped onto as many
// lines as it needs.
class Row : public QWidget {
    Q_OBJECT
public:
    Row(const QString& title, QWidget* control, const std::optional<QString>& note = std::nullopt,
        QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* noteLabel() const { return m_note; }
    QWidget* control() const { return m_control; }

private:
    QLabel* m_title;
    QWidget* m_control;
    QLabel* m_note = nullptr;
};

}  // namespace SettingsKit
