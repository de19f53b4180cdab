#pragma once

// The offer to move the application into the Applications folder.
namespace MoveToApplications {

// Offers the move in a modal alert when the application runs from elsewhere
// and the user hasn't declined before; returns once answered, or at once.
void offerIfNeeded();

}  // namespace MoveToApplications
