#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QButtonGroup;
class QVBoxLayout;
class SettingsState;

// The small views every settings pane is built from, so that all panes look
// and behave alike: a titled row with its control and an optional note, a
// heading, a status line with a coloured dot, the scrolling pane itself,
// and the controls (a switch, segments, a pop-up). Panes keep no state of
// their own: each control reads its value afresh at every sync() from where
// the value lives and writes it straight back there. Main thread only.
namespace SettingsKit {

// The system font at `points` layout points.
QFont font(double points, QFont::Weight weight = QFont::Normal);
// Text in the secondary style: the palette's text, faded.
QColor secondary(const QPalette& palette);
// The status dot's colours.
QColor green();
QColor orange();

// A Boolean a control shows and sets.
struct Binding {
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// `binding`, whose setter then makes `state` announce a change: for a switch
// whose value the state does not hold (a setting, a hook's answer), so it is
// drawn again with what its getter now reads right after it is flipped.
Binding redraws(Binding binding, SettingsState& state);

// An on/off switch in the small size.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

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

// A titled row: the title (13 pt) on the left, the control at the trailing
// edge at least 16 points away, and below them an optional note (11 pt,
// secondary) wrapped onto as many lines as it needs.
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

// A group's heading: upper case, 11 pt semibold, secondary, 6 points of padding above.
class Heading : public QLabel {
    Q_OBJECT
public:
    explicit Heading(const QString& text, QWidget* parent = nullptr);
};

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

// A section's pane: a vertical scroll view holding its rows top to bottom,
// 14 points apart, 24 points from every edge. sync() re-reads every bound
// control with its signals blocked, so reading never writes back.
class Pane : public QScrollArea {
    Q_OBJECT
public:
    explicit Pane(QWidget* parent = nullptr);

    static constexpr int kSpacing = 14;
    static constexpr int kPadding = 24;

    // Adds a view under the ones before it; the pane owns it.
    template <class W>
    W* add(W* view) {
        addView(view);
        return view;
    }
    // Runs `read` at every sync(), once now.
    void onSync(std::function<void()> read);
    void sync();

    // A switch named `name` showing `binding`, which a click sets.
    Switch* bindSwitch(const QString& name, Binding binding);
    // Segments named `name` with `choices` (tag, title), showing get() and
    // handing a pick to set().
    Segments* bindSegments(const QString& name, const QList<std::pair<QString, QString>>& choices,
                           std::function<QString()> get, std::function<void(const QString&)> set);
    // A pop-up named `name` with `choices` (tag, title), likewise.
    PopUp* bindPopUp(const QString& name, const QList<std::pair<QString, QString>>& choices,
                     std::function<QString()> get, std::function<void(const QString&)> set);

    QWidget* content() const { return widget(); }

private:
    void addView(QWidget* view);

    QVBoxLayout* m_rows;
    QList<std::function<void()>> m_reads;
};

}  // namespace SettingsKit
