#pragma once

#include "settings/kit/SettingsKit.h"

#include <QList>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <utility>

class QVBoxLayout;

namespace SettingsKit {

class PopUp;
class Segments;
class Switch;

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
