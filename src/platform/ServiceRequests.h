#pragma once

#include <QJsonObject>
#include <QString>

class Host;

// What the program asked of the simulated workspace, alerts and sounds, for
// a scenario's state lines: "opened" (URLs, in order), "launched" (application
// ids), "desktopPictures" ({display: the picture's path, the home folder
// as "~" and a file's UUID as "UUID"}), "desktopPictureSets" (how many
// pictures the program set), "alerts" (each alert shown, in order:
// "message", "informative", "buttons"; never what was typed into a field)
// and "sounds" (names played). A service in its program form records nothing
// and adds no field.
namespace ServiceRequests {
void describe(const Host& host, QJsonObject& line);
// A file's path as a state line shows it: the home folder as "~" and a
// random UUID as "UUID", so a replayed run writes the same line.
QString shownPath(const QString& path);
}  // namespace ServiceRequests
