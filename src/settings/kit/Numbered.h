#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace SettingsKit {

// One numbered instruction: the number (11 pt semibold, centred in a
// column 16 points wide), then the instruction (12 pt, wrapping) on the
// same first baseline, 8 points after it. Runs marked with double
// asterisks in the instruction show bold, without the asterisks.
class Numbered : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    Numbered(int number, const QString& instruction, QWidget* parent = nullptr);

    // A piece of an instruction and whether it shows bold.
    struct Run {
        QString text;
        bool bold = false;
        bool operator==(const Run&) const = default;
    };
    // The runs of `marked`, in order: the text between a "**" and the next
    // one is bold; a "**" with no partner is shown as written. Empty runs
    // are left out.
    static QList<Run> runs(const QString& marked);
    // The runs as rich text, every run escaped.
    static QString html(const QList<Run>& runs);

    // The instruction as shown, without its marks.
    QString text() const;
    QLabel* numberLabel() const { return m_number; }
    QLabel* instructionLabel() const { return m_instruction; }

    static constexpr int kSpacing = 8;
    static constexpr int kNumberWidth = 16;
    static constexpr double kNumberPoints = 11;
    static constexpr double kInstructionPoints = 12;

private:
    QLabel* m_number;
    QLabel* m_instruction;
    QString m_text;
};

}  // namespace SettingsKit
