#include "island/IslandSnapshots.h"

#include "base/ScanLog.h"
#include "island/IslandPresentation.h"
#include "island/IslandView.h"
#include "lockscreen/LockScreenSubsystem.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/backdrop/LockScreenBackdropView.h"
#include "model/IslandModel.h"
#include "model/NotchGeometry.h"
#include "platform/Clock.h"
#include "platform/Screens.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "ui/DrawnTexts.h"
#include "ui/FrameTime.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cmath>
#include <map>
#include <memory>

namespace IslandSnapshots {

namespace {

QJsonArray array(const QRectF& rect) {
    // Hundredths of a point: exact enough to compare, free of float noise.
    const auto round = [](double v) { return std::round(v * 100) / 100; };
    return {round(rect.x()), round(rect.y()), round(rect.width()), round(rect.height())};
}

// What a snapshot drew, for checks that read texts and places exactly.
QJsonObject describe(quint32 display, int step, const DrawnTexts& texts, const HitRegions& hits) {
    const QJsonArray drawn = describeTexts(texts);
    QJsonArray regions;
    for (const auto& region : hits.regions())
        regions.append(QJsonObject{{"name", region.name}, {"rect", array(region.rect)}, {"tooltip", region.tooltip}});
    return {{"display", qint64(display)}, {"step", step}, {"texts", drawn}, {"hits", regions}};
}

// The writers added to a scenario's snapshots, kept on the player itself so
// they may be added before the snapshot event is registered or after.
class SnapshotWriters : public QObject {
public:
    explicit SnapshotWriters(ScenarioPlayer& scenario) : QObject(&scenario) {}
    static SnapshotWriters& of(ScenarioPlayer& scenario) {
        for (QObject* child : scenario.children())
            if (auto* found = dynamic_cast<SnapshotWriters*>(child)) return *found;
        return *new SnapshotWriters(scenario);
    }
    QList<Writer> all;
};

// The views of the screens, kept up to date with the model and the screens.
class Recorder : public QObject {
public:
    Recorder(ScenarioPlayer& scenario, IslandModel& model, const Services& services)
        : QObject(&scenario), m_scenario(scenario), m_model(model), m_services(services) {
        placeViews();
        connect(&model, &IslandModel::changed, this, [this] { syncAll(); });
        connect(&services.screens, &Screens::changed, this, [this] { placeViews(); });
    }

    void snapshot() {
        const int step = m_step++;
        placeViews();
        const QString dir = m_scenario.outputDir();
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        const double t = FrameTime::now(m_services.clock);
        for (auto& [display, view] : m_views) {
            const QString base = QStringLiteral("%1/island-%2-%3").arg(dir).arg(display).arg(step);
            DrawnTexts texts;
            const QImage image = render(*view, t, kPanelSize, &texts);
            writeFiles(base, image, describe(display, step, texts, view->hits()));
        }
        snapshotBackdrops(dir, step, t);
        // A writer may open or close windows; each runs on a copy of the list.
        const QList<Writer> writers = SnapshotWriters::of(m_scenario).all;
        for (const auto& writer : writers) writer(dir, step);
    }

private:
    // The backdrop's windows as they show now, each at its screen's size.
    void snapshotBackdrops(const QString& dir, int step, double t) {
        const LockScreenBackdrop* backdrop = m_services.lockScreen ? m_services.lockScreen->backdropIfMade() : nullptr;
        if (!backdrop || !backdrop->isShowing()) return;
        for (const auto& window : backdrop->windows()) {
            QWidget* widget = backdrop->window(window.display);
            auto* view = widget ? widget->findChild<LockScreenBackdropView*>() : nullptr;
            if (!view) continue;
            const QString base = QStringLiteral("%1/backdrop-%2-%3").arg(dir).arg(window.display).arg(step);
            DrawnTexts texts;
            HitRegions hits;
            const QImage image = view->render(window.frame.size().toSize(), t, &texts, &hits);
            writeFiles(base, image, describe(window.display, step, texts, hits));
        }
    }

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

void addWriter(ScenarioPlayer& scenario, Writer writer) { SnapshotWriters::of(scenario).all.append(std::move(writer)); }

void writeFiles(const QString& base, const QImage& image, const QJsonObject& record) {
    if (!image.save(base + ".png", "PNG")) ScanLog::write("scenario: couldn't write " + base + ".png");
    QFile file(base + ".json");
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson()) < 0)
        ScanLog::write("scenario: couldn't write " + base + ".json");
}

QJsonArray describeTexts(const DrawnTexts& texts) {
    QJsonArray drawn;
    for (const auto& text : texts.texts()) {
        QJsonObject o{{"text", text.text},
                      {"rect", array(text.rect)},
                      {"pointSize", std::round(text.points * 100) / 100},
                      {"weight", text.weight},
                      {"opacity", std::round(text.opacity * 1000) / 1000}};
        if (text.full != text.text) o["full"] = text.full;
        drawn.append(o);
    }
    return drawn;
}

QImage render(IslandView& view, double t, QSize host, DrawnTexts* texts) {
    QImage image(host, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::optional<DrawnTexts::Recording> recording;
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
