/*
 * Plays named event sounds through one libcanberra context. play() maps the name to a theme event
 * and has open() set the context up on first use; the outcome of that one attempt holds for the
 * object's life. Failures of the library pass through reportOnce(), which lets a single line out.
 */
#include "platform/desktop/soundstack/CanberraSounds.h"

#include <canberra.h>

CanberraSounds::CanberraSounds(Reporter report, ServerCheck serverAnswers)
    : m_report(std::move(report)), m_serverAnswers(std::move(serverAnswers)) {}

bool CanberraSounds::open() {
    // After the first attempt the context itself is the answer: it is non-null only if every step
    // of opening succeeded.
    if (m_tried) return m_context != nullptr;
    m_tried = true;
    // Whoever checks has said why already.
    if (m_serverAnswers && !m_serverAnswers()) return false;
    int error = ca_context_create(&m_context);
    if (error != CA_SUCCESS) {
        m_context = nullptr;
        reportOnce(QStringLiteral("cannot be set up"), error);
        return false;
    }
    error = ca_context_set_driver(m_context, "pulse");
    if (error == CA_SUCCESS) error = ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Brimvale", nullptr);
    if (error == CA_SUCCESS) error = ca_context_open(m_context);
    if (error == CA_SUCCESS) return true;
    // A context that was created but not opened is released and nulled, so neither play() nor the
    // destructor touches it again.
    ca_context_destroy(m_context);
    m_context = nullptr;
    reportOnce(QStringLiteral("cannot reach the sound server"), error);
    return false;
}

CanberraSounds::~CanberraSounds() {
    if (m_context) ca_context_destroy(m_context);
}

bool CanberraSounds::play(const QString& name) {
    const QString event = themeEvent(name);
    if (event.isEmpty() || !open()) return false;
    const QByteArray id = event.toLatin1();
    // The temporary from toUtf8() lives until this call returns. Success means the library took
    // the sound on, not that it has finished playing.
    const int error = ca_context_play(m_context, m_nextID++, CA_PROP_EVENT_ID, id.constData(),
                                      CA_PROP_EVENT_DESCRIPTION, name.toUtf8().constData(), nullptr);
    if (error != CA_SUCCESS) {
        reportOnce(QStringLiteral("cannot play \"%1\"").arg(name), error);
        return false;
    }
    return true;
}

void CanberraSounds::reportOnce(const QString& what, int error) {
    if (m_reported || !m_report) return;
    m_reported = true;
    m_report(
        QStringLiteral("sounds: %1 (%2) ; later ones go unreported").arg(what, QString::fromUtf8(ca_strerror(error))));
}
