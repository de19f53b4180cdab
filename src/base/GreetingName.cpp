/*
 * Chooses the name to greet with, falling back from the stored setting to the full name's first
 * word.
 */
#include "base/GreetingName.h"

#include "base/SettingsKeys.h"
#include "platform/BoundedText.h"

namespace GreetingName {

QString fieldDefault(const QString& fullName) {
    const QStringList words = fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

QString greeting(const UserDefaults& defaults, const QString& fullName) {
    // The cut can end just after a space inside a long name, hence the second trim.
    const QString stored =
        BoundedText::cut(Settings::greetingName.read(defaults, QString()).trimmed(), kMostChars).trimmed();
    if (!stored.isEmpty()) return stored;
    const QString first = fieldDefault(fullName);
    return first.isEmpty() ? QStringLiteral("there") : first;
}

}  // namespace GreetingName
