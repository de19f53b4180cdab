/*
 * Plays the brightness framework from a table of displays. The first call of functions() decides
 * from the installed flags whether there are functions to hand out and keeps that result; the
 * functions then read and write the same table that tests set up and inspect. One mutex guards it
 * all, taken anew by each public call and each handed-out function.
 */
#include "platform/sim/screens/SimDisplayBrightness.h"

std::optional<DisplayBrightness::Functions> SimDisplayBrightness::functions() {
    std::lock_guard lock(m_mutex);
    // A failed load is kept as well: the outer optional is then set and the inner one empty, so
    // later calls neither retry nor count. setInstalled therefore matters only before the first
    // call.
    if (!m_loaded) {
        ++m_loadAttempts;
        // All three flags are needed; a framework lacking one function counts as none. The lambdas
        // hold a bare `this`, so this object must outlive them.
        if (m_framework && m_getFunction && m_setFunction)
            m_loaded.emplace(Functions{[this](quint32 id, float* level) { return read(id, level); },
                                       [this](quint32 id, float level) { return write(id, level); }});
        else
            m_loaded.emplace(std::nullopt);
    }
    return *m_loaded;
}

void SimDisplayBrightness::setInstalled(bool framework, bool getFunction, bool setFunction) {
    std::lock_guard lock(m_mutex);
    m_framework = framework;
    m_getFunction = getFunction;
    m_setFunction = setFunction;
}

int SimDisplayBrightness::loadAttempts() const {
    std::lock_guard lock(m_mutex);
    return m_loadAttempts;
}

void SimDisplayBrightness::setLevel(quint32 displayID, float level) {
    std::lock_guard lock(m_mutex);
    m_displays[displayID].level = level;
}

std::optional<float> SimDisplayBrightness::level(quint32 displayID) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_displays.constFind(displayID);
    if (it == m_displays.cend()) return std::nullopt;
    return it->level;
}

void SimDisplayBrightness::setReadable(quint32 displayID, bool readable) {
    std::lock_guard lock(m_mutex);
    m_displays[displayID].readable = readable;
}

void SimDisplayBrightness::setWritable(quint32 displayID, bool writable) {
    std::lock_guard lock(m_mutex);
    m_displays[displayID].writable = writable;
}

DisplayBrightness::Status SimDisplayBrightness::read(quint32 displayID, float* level) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_displays.constFind(displayID);
    // An entry made by setReadable or setWritable alone has no level yet and still fails; on
    // failure `*level` is left untouched.
    if (it == m_displays.cend() || !it->level || !it->readable) return kFailure;
    *level = *it->level;
    return 0;
}

DisplayBrightness::Status SimDisplayBrightness::write(quint32 displayID, float level) {
    std::lock_guard lock(m_mutex);
    const auto it = m_displays.find(displayID);
    if (it == m_displays.end() || !it->level || !it->writable) return kFailure;
    it->level = level;
    return 0;
}
