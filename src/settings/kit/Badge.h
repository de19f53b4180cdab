#pragma once

#include <QLabel>
#include <QPalette>
#include <QString>

namespace SettingsKit {

// A page header's badge: the `on` text in green while the flag is true,
// else the `off` text in the secondary colour; 11 pt medium.
class Badge : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool ok READ ok)
public:
    Badge(bool flag, const QString& on, const QString& off, QWidget* parent = nullptr);

    void set(bool flag);
    bool ok() const { return m_flag; }

    static constexpr double kPoints = 11;

private:
    QString m_on;
    QString m_off;
    QPalette m_base;
    bool m_flag = false;
};

}  // namespace SettingsKit
