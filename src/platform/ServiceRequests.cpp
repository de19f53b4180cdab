#include "platform/ServiceRequests.h"

#include "platform/Host.h"
#include "platform/sim/SimSounds.h"
#include "platform/sim/SimWorkspace.h"

#include <QJsonArray>

void ServiceRequests::describe(const Host& host, QJsonObject& line) {
    if (const auto* workspace = dynamic_cast<const SimWorkspace*>(&host.workspace())) {
        QJsonArray opened;
        for (const auto& url : workspace->opened()) opened.append(url.toString());
        line["opened"] = opened;
        line["launched"] = QJsonArray::fromStringList(workspace->launched());
    }
    if (const auto* sounds = dynamic_cast<const SimSounds*>(&host.sounds()))
        line["sounds"] = QJsonArray::fromStringList(sounds->played());
}
