#include "settings/MoveToApplications.h"

namespace MoveToApplications {

// The offer and its alert come with the settings work.
void offerIfNeeded() {}

}  // namespace MoveToApplications
