/*
 * Finds the account name through the effective user id, so it follows the identity the process
 * acts under.
 */
#include "platform/LocalDirectory.h"

#include <pwd.h>
#include <unistd.h>

QString LocalDirectory::currentUser() const {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // Reached when the user database has no entry or name for the id; empty if USER is unset.
    return qEnvironmentVariable("USER");
}

bool LocalDirectory::isPassword(const Secret&) const { return false; }
