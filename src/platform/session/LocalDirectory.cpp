/*
 * Answers from the password database entry of the effective user, looked up afresh on each call.
 */
#include "platform/session/LocalDirectory.h"

#include <pwd.h>
#include <unistd.h>

QString LocalDirectory::currentUser() const {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // Reached when the database has no entry or no name; empty if USER is unset too.
    return qEnvironmentVariable("USER");
}

QString LocalDirectory::fullName() const {
    const passwd* entry = ::getpwuid(::geteuid());
    if (!entry || !entry->pw_gecos) return {};
    return QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0);
}

bool LocalDirectory::isPassword(const Secret&) const { return false; }
