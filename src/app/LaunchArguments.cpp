/*
 * Sorts the command line into links to open and a quit flag, dropping whatever fits neither, and
 * lists both again for handing over.
 */
#include "app/LaunchArguments.h"

#include "platform/UrlEvents.h"

#include <algorithm>

LaunchArguments LaunchArguments::parse(const QStringList& arguments) {
    LaunchArguments parsed;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String(UrlEvents::kQuitRequest)) {
            parsed.quit = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("halvane:"), Qt::CaseInsensitive)) continue;
        // Only kept links count towards the limit, so --quit still registers after sixteen of
        // them.
        if (argument.size() > LocalSocketUrlEvents::kMaxLine || parsed.urls.size() >= kMaxURLs) continue;
        if (std::any_of(argument.cbegin(), argument.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; }))
            continue;
        parsed.urls.append(argument);
    }
    return parsed;
}

QStringList LaunchArguments::requests() const {
    QStringList all = urls;
    if (quit) all.append(QString::fromLatin1(UrlEvents::kQuitRequest));
    return all;
}
