#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class Workspace;

// A meeting's web link seen from the desktop: the meeting application's own
// link for it, opening it, and the service's short name for button texts.
namespace Meeting {

// Opens the meeting application's link when one can be made and an
// application handles it, else the web link (in the browser). Only that
// built link or an http(s) link is ever opened: any other link is refused
// and nothing opens. Returns what was opened, or none.
std::optional<QUrl> open(const QUrl& url, Workspace& workspace);
// The meeting application's link: "zoommtg" for a Zoom link with a "j"
// component and a meeting number after it (keeping only its "pwd" items),
// "msteams" for a Teams link; none for any other link.
std::optional<QUrl> appURL(const QUrl& url);
// "Zoom", "Teams", "Meet", … by the link's host; "call" when none matches.
QString service(const QUrl& url);

}  // namespace Meeting
