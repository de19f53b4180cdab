#include "base/LaunchLog.h"

#include <QMetaEnum>

QString LaunchLog::name(Step step) { return QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(step))); }
