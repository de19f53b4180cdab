#pragma once

#include <QLabel>
#include <QString>

namespace SettingsKit {

// A group's heading: upper case, 11 pt semibold, secondary, 6 points of padding above.
class Heading : public QLabel {
    Q_OBJECT
public:
    explicit Heading(const QString& text, QWidget* parent = nullptr);
};

}  // namespace SettingsKit
