#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace SettingsKit {

// A row of exclusive segments, each known by its tag. choose() picks one as
// a click would; `tag` is the one checked (empty: none).
class Segments : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag)
public:
    explicit Segments(QWidget* parent = nullptr);

    // A segment with that tag and title (or symbol-less text) at the end.
    QAbstractButton* addSegment(const QString& tag, const QString& title);
    QStringList tags() const;
    QString tag() const;
    // Checks the segment with that tag without announcing it; an unknown
    // tag checks none.
    void setTag(const QString& tag);

public slots:
    // Picks the segment with that tag as the user would; false when there is none.
    bool choose(const QString& tag);

signals:
    // The user picked a segment.
    void chosen(const QString& tag);

private:
    QButtonGroup* m_group;
    QList<QAbstractButton*> m_buttons;
};

}  // namespace SettingsKit
