#pragma once

class Alerts;
class Application;
class ApplicationBundle;
class UserDefaults;

// The offer to move the application into the Applications folder, where the
// permissions given to it are kept.
namespace MoveToApplications {

struct Services {
    UserDefaults& defaults;
    Alerts& alerts;
    Application& application;
    ApplicationBundle& bundle;
};

// Offers the move in a modal alert when the application runs from a bundle
// outside the Applications folder and the user hasn't declined before. On
// "Move to Applications" it copies the bundle there (an older copy of this
// application there goes to the Trash first; anything else there stops the
// move), starts the copy once this process has ended and terminates the
// application: then it answers true. Otherwise it returns false once
// answered, or at once; a failure shows an alert and moves nothing more.
bool offerIfNeeded(const Services& services);

}  // namespace MoveToApplications
