#pragma once

#include <QAbstractButton>

namespace SettingsKit {

// An on/off switch in the small size.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace SettingsKit
