#include "platform/sim/workspace/SimPasteboard.h"

namespace {
const QString kPlainText = QStringLiteral("text/plain");
}

bool SimPasteboard::setString(const QString& text) {
    ++m_writes;
    // Clearing and writing are two changes, as on the desktop.
    m_count += 2;
    m_types = {kPlainText};
    m_text = text;
    return true;
}

void SimPasteboard::copy(std::optional<QString> text, QStringList types) {
    ++m_count;
    if (text && !types.contains(kPlainText)) types.append(kPlainText);
    m_types = std::move(types);
    m_text = std::move(text);
}
