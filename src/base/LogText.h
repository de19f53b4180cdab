#pragma once

#include <QString>

// Text from outside the program (a page's title, a script's failure
// message, an artist) as it may appear inside one log line: control
// characters and line breaks become spaces, so it can never start a line of
// its own or pass for another component's entry.
namespace LogText {

QString oneLine(QString text);

}  // namespace LogText
