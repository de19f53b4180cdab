#pragma once

#include <QByteArray>
#include <optional>

class Keychain;
class LocalDirectory;
class NotificationCenter;

// The enrolled face, kept in the Keychain.
namespace FaceStore {

// The enrolled face's record, or none. Moves a face file left by an older
// version into the Keychain first.
std::optional<QByteArray> load();

// Deletes the enrolled face of the directory's current user (its Keychain
// item and any older face file), then posts "faceChanged" to `notifications`.
void remove(Keychain& keychain, const LocalDirectory& directory, NotificationCenter& notifications);

}  // namespace FaceStore
