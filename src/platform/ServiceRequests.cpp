/*
 * Copies what the simulated services recorded into a scenario's state line. describe() tests the
 * form of each service with a dynamic_cast, and one in another form leaves its keys out of the
 * line. Picture paths pass through shownPath() on the way.
 */
#include "platform/ServiceRequests.h"

#include "platform/Host.h"
#include "platform/sim/SimAlerts.h"
#include "platform/sim/sound/SimSounds.h"
#include "platform/sim/workspace/SimWorkspace.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>

QString ServiceRequests::shownPath(const QString& path) {
    // The pattern has no anchors, so a UUID inside a longer file name is replaced as well.
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    QString shown = path;
    const QString home = QDir::homePath();
    // The slash after the home folder keeps its neighbours out: with /home/ann as home,
    // /home/ann/a.png becomes ~/a.png, while /home/anna/a.png stays as it is. A home of "/" is not
    // shortened.
    if (!home.isEmpty() && home != u'/' && (shown == home || shown.startsWith(home + u'/')))
        shown = u'~' + shown.mid(home.size());
    return shown.replace(uuid, QStringLiteral("UUID"));
}

void ServiceRequests::describe(const Host& host, QJsonObject& line) {
    if (const auto* workspace = dynamic_cast<const SimWorkspace*>(&host.workspace())) {
        QJsonArray opened;
        for (const auto& url : workspace->opened()) opened.append(url.toString());
        line["opened"] = opened;
        line["launched"] = QJsonArray::fromStringList(workspace->launched());
        QJsonObject pictures;
        const auto& shown = workspace->desktopPictures();
        // JSON object keys are strings, so the display number is written as text.
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) pictures[QString::number(it.key())] = shownPath(*it);
        line["desktopPictures"] = pictures;
        line["desktopPictureSets"] = workspace->desktopPictureSets().size();
    }
    // What each alert showed, never what was typed into its field.
    if (const auto* alerts = dynamic_cast<const SimAlerts*>(&host.alerts())) {
        QJsonArray shown;
        for (const Alert& alert : alerts->shown())
            shown.append(QJsonObject{{"message", alert.message},
                                     {"informative", alert.informative},
                                     {"buttons", QJsonArray::fromStringList(alert.buttons)}});
        line["alerts"] = shown;
    }
    if (const auto* sounds = dynamic_cast<const SimSounds*>(&host.sounds()))
        line["sounds"] = QJsonArray::fromStringList(sounds->played());
}
