#include "face/FaceStore.h"

namespace FaceStore {

// Enrolment and the Keychain come with face unlock; until then no face is enrolled.
std::optional<QByteArray> load() { return std::nullopt; }

}  // namespace FaceStore
