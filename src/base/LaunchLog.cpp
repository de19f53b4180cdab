/*
 * Keeps the launch steps in the order reported and logs each by its enum key.
 */
#include "base/LaunchLog.h"

#include "base/ScanLog.h"

#include <QMetaEnum>

QString LaunchLog::name(Step step) { return QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(step))); }

void LaunchLog::did(Step step) {
    m_steps.append(step);
    ScanLog::write(QStringLiteral("launch: ") + name(step));
}
