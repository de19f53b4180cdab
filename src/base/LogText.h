#pragma once

#include <QString>

// Text from outside the program (a page's title, a script's failure
// message, an artist) as it may appear inside one log line: control
// characters and line breaks become spaces, so it can never start a line of
// its own or pass for another component's entry.
namespace LogText {

QString oneLine(QString text);

// A number from outside (a player's position, a duration) as a log line shows
// it: fixed with `decimals` places while it has a sane size, else in short
// scientific form ("1e+308"), so a forged value cannot write hundreds of
// digits; "nan" and "inf" as they are.
QString number(double value, int decimals = 1);

}  // namespace LogText
