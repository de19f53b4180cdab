#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

class RunningApplications;
class UrlEvents;

// The rule that only one copy of the program runs for a user.
namespace SingleInstance {

// What a second copy writes to standard error before it exits with status 0.
inline constexpr char kRefusal[] = "Brimvale is already running.\n";

// The first other copy in `running` with the program's bundle identifier; when
// there is one, its process identifier is logged ("launch: …") as the reason
// this copy quits.
std::optional<qint64> otherCopy(RunningApplications& running);

// Hands what this copy was started with (links, a request to quit) to the
// copy that runs, through `events`, and logs what became of it; the links
// themselves are never logged (a login's callback carries its code). Nothing
// to hand over: nothing happens.
void handOver(UrlEvents& events, const QStringList& requests);

}  // namespace SingleInstance
