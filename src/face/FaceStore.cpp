#include "face/FaceStore.h"

#include "platform/Keychain.h"
#include "platform/LocalDirectory.h"
#include "platform/NotificationCenter.h"

#include <QDir>
#include <QFile>

namespace FaceStore {

// Enrolment comes with face unlock; until then no face is enrolled.
std::optional<QByteArray> load() { return std::nullopt; }

void remove(Keychain& keychain, const LocalDirectory& directory, NotificationCenter& notifications) {
    keychain.remove({QStringLiteral("com.halvane.app.face"), directory.currentUser()});
    QFile::remove(QDir::homePath() + QStringLiteral("/Library/Application Support/Brimvale/face.dat"));
    notifications.post(QStringLiteral("faceChanged"));
}

}  // namespace FaceStore
