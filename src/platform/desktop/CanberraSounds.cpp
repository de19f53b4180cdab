/*
 * Plays named sounds through libcanberra by mapping each name to a theme event and handing that to
 * one context kept for the object's life. Setup and playback failures share one report.
 */
#include "platform/desktop/CanberraSounds.h"

#include <canberra.h>

CanberraSounds::CanberraSounds(Reporter report) : m_report(std::move(report)) {
    const int error = ca_context_create(&m_context);
    if (error != CA_SUCCESS) {
        // A null context marks sound as unavailable: play() then returns false and the destructor
        // has nothing to destroy.
        m_context = nullptr;
        reportOnce("cannot be set up", error);
        return;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Brimvale", nullptr);
}

CanberraSounds::~CanberraSounds() {
    if (m_context) ca_context_destroy(m_context);
}

bool CanberraSounds::play(const QString& name) {
    const QString event = themeEvent(name);
    // A name with no theme event fails here without using up the one report.
    if (event.isEmpty() || !m_context) return false;
    const QByteArray id = event.toLatin1();
    const int error = ca_context_play(m_context, m_nextID++, CA_PROP_EVENT_ID, id.constData(),
                                      CA_PROP_EVENT_DESCRIPTION, name.toUtf8().constData(), nullptr);
    if (error != CA_SUCCESS) {
        reportOnce(QStringLiteral("cannot play \"%1\"").arg(name), error);
        return false;
    }
    // True means the library accepted the sound; playback goes on after the return.
    return true;
}

void CanberraSounds::reportOnce(const QString& what, int error) {
    if (m_reported || !m_report) return;
    m_reported = true;
    m_report(
        QStringLiteral("sounds: %1 (%2) ; later ones go unreported").arg(what, QString::fromUtf8(ca_strerror(error))));
}
