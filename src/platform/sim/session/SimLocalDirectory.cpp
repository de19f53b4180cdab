/*
 * Matches a password against the scripted one; unset or empty never matches.
 */
#include "platform/sim/session/SimLocalDirectory.h"

bool SimLocalDirectory::isPassword(const Secret& password) const {
    return m_password && !password.isEmpty() && m_password->sameAs(password);
}
