#pragma once

#include <QComboBox>
#include <QString>

namespace SettingsKit {

// A pop-up menu whose items carry their tag (item data, Qt::UserRole).
class PopUp : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag)
public:
    explicit PopUp(QWidget* parent = nullptr);

    void addChoice(const QString& tag, const QString& title);
    QString tag() const;
    // Shows the item with that tag without announcing it.
    void setTag(const QString& tag);

public slots:
    // Picks the item with that tag as the user would; false when there is none.
    bool choose(const QString& tag);

signals:
    // The user picked an item.
    void chosen(const QString& tag);
};

}  // namespace SettingsKit
