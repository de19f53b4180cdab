/*
 * Plays scenario events as the input a desktop would send. Drags and releases elsewhere go to the
 * simulated mouse monitors, while drags over the drop window are built as Qt events and sent
 * straight to its DropView. The handlers share one Drag object, which keeps the payload and
 * whether the drag is over the window; dragEnter has to set it before dragMove or drop is played.
 * Each handler makes its checks before it changes that state, so a skipped event leaves it as it
 * was.
 */
#include "widgets/shelf/ShelfScenarioEvents.h"

#include "model/IslandModel.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "widgets/WidgetsSubsystem.h"
#include "widgets/shelf/DropView.h"
#include "widgets/shelf/DropWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QJsonArray>
#include <QMimeData>

#include <memory>

namespace ShelfScenarioEvents {

namespace {

// The drag going on over the drop window, as the desktop would hold it.
class Drag : public QObject {
public:
    explicit Drag(QObject* parent) : QObject(parent) {}
    // Qt's drag events carry only a bare pointer to the data, so it is owned here and outlives
    // each event sent. It stays after a drop or an exit until another payload replaces it.
    std::unique_ptr<QMimeData> data;
    // Over the window: entered and neither left nor dropped since. A real
    // drag always enters before it moves or drops, so a scenario that skips
    // that step is told rather than played as something no desktop sends.
    bool over = false;
};

// The strings of data[field], or none (reported) when it is not a list of them.
std::optional<QStringList> strings(ScenarioPlayer& scenario, const QString& event, const QJsonObject& data,
                                   const QString& field) {
    QStringList list;
    // A missing field gives an empty list and no report; nullopt is kept for a field that was
    // reported, so that callers can tell the two apart.
    if (!data.contains(field)) return list;
    if (!data[field].isArray()) {
        scenario.badField(event, field, "a list of texts");
        return std::nullopt;
    }
    for (const auto& value : data[field].toArray()) {
        // One bad entry rejects the whole list: "a" followed by an empty text gives nullopt, not a
        // list of "a".
        if (!value.isString() || value.toString().isEmpty()) {
            scenario.badField(event, field, "a list of texts");
            return std::nullopt;
        }
        list.append(value.toString());
    }
    return list;
}

// What {"files", "urls", "text"} carries: files read against the scenario's folder.
std::unique_ptr<QMimeData> carried(ScenarioPlayer& scenario, const QString& event, const QJsonObject& data) {
    // The first bad field ends the reading, so one event reports one field even when several are
    // wrong.
    const auto files = strings(scenario, event, data, "files");
    if (!files) return nullptr;
    const auto urls = strings(scenario, event, data, "urls");
    if (!urls) return nullptr;
    if (data.contains("text") && !data["text"].isString()) {
        scenario.badField(event, "text", "a text");
        return nullptr;
    }
    // Empty lists carry nothing, but the text counts by its presence, so an empty text alone is
    // accepted.
    if (files->isEmpty() && urls->isEmpty() && !data.contains("text")) {
        scenario.badField(event, "files", "a list of files, \"urls\" or \"text\" to drag");
        return nullptr;
    }
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> list;
    const QDir base(scenario.baseDir());
    // A relative path is joined to the scenario's folder: "a.txt" beside a scenario in /s becomes
    // /s/a.txt. An absolute path is kept as it is.
    for (const QString& file : *files) list.append(QUrl::fromLocalFile(base.absoluteFilePath(file)));
    for (const QString& url : *urls) list.append(QUrl(url));
    // Files and links share one list, files first. It is left unset when empty, so that a drag of
    // text alone does not announce URLs.
    if (!list.isEmpty()) mime->setUrls(list);
    if (data.contains("text")) mime->setText(data["text"].toString());
    return mime;
}

DropView* dropView(ScenarioPlayer& scenario, WidgetsSubsystem& widgets, const QString& event) {
    if (DropWindow* window = widgets.dropWindow()) return &window->view();
    scenario.report("scenario: \"" + event + "\" finds no drop window (no screen at launch) — skipped");
    return nullptr;
}

// In the view's own coordinates, as events sent to it need: a 170 × 22 view gives (84, 10) in
// whole pixels.
QPoint middle(const QWidget& view) { return view.rect().center(); }

// Null stands both for no window and for a window that has not been placed on a screen yet.
QJsonValue describeWindow(const DropWindow* window) {
    if (!window || !window->frame()) return QJsonValue::Null;
    const QRectF frame = *window->frame();
    return QJsonObject{{"frame", QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()}},
                       {"armed", window->armed()}};
}

}  // namespace

void bind(ScenarioPlayer& scenario, WidgetsSubsystem& widgets, ScriptedHost& host) {
    // The scenario is its parent and deletes it; the handlers below hold only the bare pointer.
    auto* drag = new Drag(&scenario);
    // A run that follows this desktop's own drags has no scripted ones.
    const auto monitors = [&scenario, &host](const char* event) {
        auto* found = host.simulated<SimGlobalMouseMonitors>();
        if (!found)
            scenario.report(QStringLiteral("scenario: \"%1\" — this run follows the desktop's own drags; skipped")
                                .arg(QLatin1String(event)));
        return found;
    };
    scenario.on("drag", [monitors](const QJsonObject&) {
        if (auto* found = monitors("drag")) found->drag();
    });
    scenario.on("release", [monitors](const QJsonObject&) {
        if (auto* found = monitors("release")) found->release();
    });
    scenario.on("dragEnter", [&scenario, &widgets, drag](const QJsonObject& data) {
        DropView* view = dropView(scenario, widgets, "dragEnter");
        // Read before the view is checked, so that a missing window and a bad field are both
        // reported.
        auto mime = carried(scenario, "dragEnter", data);
        if (!view || !mime) return;
        drag->data = std::move(mime);
        drag->over = true;
        QDragEnterEvent event(middle(*view), Qt::CopyAction, drag->data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    });
    scenario.on("dragMove", [&scenario, &widgets, drag](const QJsonObject&) {
        DropView* view = dropView(scenario, widgets, "dragMove");
        if (!view) return;
        if (!drag->over) return scenario.report("scenario: \"dragMove\" without a \"dragEnter\" before it — skipped");
        QDragMoveEvent event(middle(*view), Qt::CopyAction, drag->data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    });
    scenario.on("dragExit", [&scenario, &widgets, drag](const QJsonObject&) {
        DropView* view = dropView(scenario, widgets, "dragExit");
        if (!view) return;
        // Unlike dragMove and drop, the leave is sent whether or not a drag is over the window.
        drag->over = false;
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(view, &event);
    });
    scenario.on("drop", [&scenario, &widgets, drag](const QJsonObject& data) {
        DropView* view = dropView(scenario, widgets, "drop");
        if (!view) return;
        if (!drag->over) return scenario.report("scenario: \"drop\" without a \"dragEnter\" before it — skipped");
        // Any one of the fields replaces the whole payload, nothing is merged: after an enter with
        // files, a drop with only a text carries no files.
        if (data.contains("files") || data.contains("urls") || data.contains("text")) {
            auto mime = carried(scenario, "drop", data);
            // The drag is still over the window after a bad field, so a later drop can be played.
            if (!mime) return;
            drag->data = std::move(mime);
        }
        drag->over = false;
        QDropEvent event(middle(*view), Qt::CopyAction, drag->data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    });
    scenario.addStateSection([&widgets](QJsonObject& line) {
        line["isDropping"] = widgets.model().isDropping();
        line["dropWindow"] = describeWindow(widgets.dropWindow());
        QJsonArray files;
        for (const auto& item : widgets.model().shelf()) files.append(item.url.fileName());
        line["shelfFiles"] = files;
    });
}

}  // namespace ShelfScenarioEvents
