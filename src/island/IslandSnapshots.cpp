/*
 * Paints the island of every screen into an image when a scenario asks for it, and lets the
 * scenario steer the model's hover and phase. A single recorder keeps one view per display: a
 * model change syncs the views, while a screen change or a snapshot first matches them to the
 * screens again. The hover and phase commands write to the model alone, so the views show their
 * effect once they are next synced.
 */
#include "island/IslandSnapshots.h"

#include "base/ScanLog.h"
#include "island/IslandPresentation.h"
#include "island/IslandView.h"
#include "model/IslandModel.h"
#include "model/NotchGeometry.h"
#include "model/SnapshotFiles.h"
#include "platform/Clock.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/screens/Screens.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QDir>
#include <QJsonObject>
#include <QPainter>

#include <map>
#include <memory>

namespace IslandSnapshots {

namespace {

// The views of the screens, kept up to date with the model and the screens.
class Recorder : public QObject {
public:
    // The scenario is the Qt parent and deletes the recorder with itself, so its commands may hold
    // the recorder as a plain pointer.
    Recorder(ScenarioPlayer& scenario, IslandModel& model, const Services& services)
        : QObject(&scenario), m_scenario(scenario), m_model(model), m_services(services) {
        placeViews();
        connect(&model, &IslandModel::changed, this, [this] { syncAll(); });
        connect(&services.screens, &Screens::changed, this, [this] { placeViews(); });
    }

    void snapshot() {
        // Counted before the directory check, so a snapshot that saves nothing still uses up a
        // number: after one such, the next is step 1.
        const int step = m_step++;
        placeViews();
        const QString dir = m_scenario.outputDir();
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        // Read once, so all displays are painted for the same point in time.
        const double t = FrameTime::now(m_services.clock);
        for (auto& [display, view] : m_views) {
            const QString base = QStringLiteral("%1/island-%2-%3").arg(dir).arg(display).arg(step);
            DrawnTexts texts;
            const QImage image = render(*view, t, kPanelSize, &texts);
            SnapshotFiles::write(base, image, SnapshotFiles::describe(display, step, texts, view->hits()));
        }
        // A writer may open or close windows; each runs on a copy of the list.
        const QList<ScenarioPlayer::SnapshotWriter> writers = m_scenario.snapshotWriters();
        for (const auto& writer : writers) writer(dir, step);
    }

private:
    // Views are carried over by display ID, so one in the middle of a spring goes on from there
    // instead of starting afresh. When displays 1 and 2 become 2 and 3, view 2 is moved across, 3
    // is made, and 1 is destroyed as the old map is replaced.
    void placeViews() {
        const double t = FrameTime::now(m_services.clock);
        std::map<quint32, std::unique_ptr<IslandView>> views;
        for (const auto& screen : m_services.screens.all()) {
            auto it = m_views.find(screen.displayID);
            std::unique_ptr<IslandView> view = it != m_views.end()
                                                   ? std::move(it->second)
                                                   : std::make_unique<IslandView>(m_model, NotchGeometry::of(screen),
                                                                                  screen.displayID, m_services.cards);
            view->setNotch(NotchGeometry::of(screen));
            view->setPresentation(IslandPresentation::of(m_services.defaults));
            view->sync(t);
            views[screen.displayID] = std::move(view);
        }
        m_views = std::move(views);
    }

    // No settings signal is connected here: a changed presentation shows at the next model change,
    // screen change or snapshot.
    void syncAll() {
        const double t = FrameTime::now(m_services.clock);
        for (auto& [display, view] : m_views) {
            view->setPresentation(IslandPresentation::of(m_services.defaults));
            view->sync(t);
        }
    }

    ScenarioPlayer& m_scenario;
    IslandModel& m_model;
    Services m_services;
    std::map<quint32, std::unique_ptr<IslandView>> m_views;
    int m_step = 0;
};

// A missing key reads as an empty string or 0, so "enrolling" alone gives progress 0 and an empty
// caption. An unknown name gives no phase, and the caller then leaves the model as it was.
std::optional<IslandPhase> phaseFrom(const QJsonObject& data) {
    const QString name = data["phase"].toString();
    const QString caption = data["caption"].toString();
    const QString sub = data["sub"].toString();
    if (name == "scanning") return IslandPhase::scanning(caption, sub);
    if (name == "enrolling") return IslandPhase::enrolling(data["progress"].toDouble(), caption);
    if (name == "recognized") return IslandPhase::recognized(caption);
    if (name == "touchID") return IslandPhase::touchID(caption);
    if (name == "failed") return IslandPhase::failed(caption, sub);
    if (name == "idle") return IslandPhase::idle();
    return std::nullopt;
}

}  // namespace

QImage render(IslandView& view, double t, QSize host, DrawnTexts* texts) {
    QImage image(host, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, which would show wherever the view paints
    // nothing.
    image.fill(Qt::transparent);
    std::optional<DrawnTexts::Recording> recording;
    // Declared before the painter, so the painter is destroyed first and the recording spans all
    // its drawing.
    if (texts) recording.emplace(*texts, &image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    view.paint(painter, QSizeF(host), t);
    return image;
}

void registerSnapshots(ScenarioPlayer& scenario, IslandModel& model, const Services& services) {
    auto* recorder = new Recorder(scenario, model, services);
    Screens& screens = services.screens;
    scenario.on("snapshot", [recorder](const QJsonObject&) { recorder->snapshot(); });
    scenario.on("hover", [&model, &screens](const QJsonObject& data) {
        std::optional<quint32> display;
        if (data.contains("display")) {
            display = quint32(data["display"].toInteger());
        } else if (const auto all = screens.all(); !all.isEmpty()) {
            display = all.first().displayID;
        }
        // Set before the flag, so the hover does not come on for the display named earlier.
        model.setHoveredDisplay(display);
        model.setIsHovered(true);
    });
    scenario.on("unhover", [&model](const QJsonObject&) {
        model.setIsHovered(false);
        model.setHoveredDisplay(std::nullopt);
    });
    scenario.on("phase", [&model](const QJsonObject& data) {
        const auto phase = phaseFrom(data);
        if (!phase) {
            ScanLog::write("scenario: unknown phase \"" + data["phase"].toString() + "\" — skipped");
            return;
        }
        model.setPhase(*phase);
    });
}

}  // namespace IslandSnapshots
