#pragma once

#include <QByteArray>

#include <optional>

// The enrolled face, kept in the Keychain.
namespace FaceStore {

// The enrolled face's record, or none. Moves a face file left by an older
// version into the Keychain first.
std::optional<QByteArray> load();

// Deletes the enrolled face (its Keychain item and any older face file),
// then posts "faceChanged".
void remove();

}  // namespace FaceStore
