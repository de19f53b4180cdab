#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace SettingsKit {

// A status line: an 8 × 8 dot, green when ok and orange when not, then the text (12 pt).
class Status : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool ok READ ok)
    Q_PROPERTY(QString text READ text)
public:
    Status(bool ok, const QString& text, QWidget* parent = nullptr);

    bool ok() const { return m_ok; }
    QString text() const;
    void set(bool ok, const QString& text);

    static constexpr int kDot = 8;
    static constexpr int kSpacing = 7;

private:
    class Dot;
    bool m_ok;
    Dot* m_dot;
    QLabel* m_text;
};

}  // namespace SettingsKit
