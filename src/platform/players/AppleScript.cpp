/*
 * Builds failure outcomes and finds which application a script addresses, working on text alone
 * without running anything.
 */
#include "platform/players/AppleScript.h"

#include <QRegularExpression>

AppleScript::Outcome AppleScript::failure(int number, const QString& message) {
    return {std::nullopt, Error{message,
                                QStringLiteral("{NSAppleScriptErrorMessage = \"%1\"; NSAppleScriptErrorNumber = %2; }")
                                    .arg(message)
                                    .arg(number),
                                number}};
}

QString AppleScript::toldApplication(const QStringList& lines) {
    // Matches only at the very start of a line, and not when the identifier contains a backslash.
    static const QRegularExpression tell(QStringLiteral(R"re(^tell application id "([^"\\]+)")re"));
    for (const QString& line : lines.mid(0, 2))
        if (const auto match = tell.match(line); match.hasMatch()) return match.captured(1);
    return {};
}
