#include "face/FaceStore.h"

#include "platform/Host.h"
#include "platform/Keychain.h"
#include "platform/LocalDirectory.h"
#include "platform/NotificationCenter.h"

#include <QDir>
#include <QFile>

namespace FaceStore {

// Enrolment comes with face unlock; until then no face is enrolled.
std::optional<QByteArray> load() { return std::nullopt; }

void remove() {
    Host& host = Host::current();
    host.keychain().remove({QStringLiteral("com.halvane.app.face"), host.localDirectory().currentUser()});
    QFile::remove(QDir::homePath() + QStringLiteral("/Library/Application Support/Brimvale/face.dat"));
    host.notificationCenter().post(QStringLiteral("faceChanged"));
}

}  // namespace FaceStore
