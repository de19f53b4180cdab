#include "platform/desktop/session/AutostartLoginItems.h"

#include "platform/desktop/ProgramFiles.h"
#include "platform/files/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {
QString configHome() {
    const QString set = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Only an absolute path counts; anything else falls back, as the desktop does.
    if (!set.isEmpty() && QDir::isAbsolutePath(set)) return set;
    return QDir::homePath() + QStringLiteral("/.config");
}
}  // namespace

AutostartLoginItems::AutostartLoginItems(QString program, QString configFolder, QString icon, QObject* parent)
    : LoginItems(parent),
      m_program(std::move(program)),
      m_configFolder(std::move(configFolder)),
      m_icon(std::move(icon)) {}

QString AutostartLoginItems::entryPath() const {
    const QString base = m_configFolder.isEmpty() ? configHome() : m_configFolder;
    return base + QStringLiteral("/autostart/brimvale.desktop");
}

QString AutostartLoginItems::execValue(const QString& program) {
    if (program.isEmpty()) return {};
    // Inside double quotes the desktop reserves `"`, `` ` ``, `$` and `\`,
    // each escaped with a backslash; a field code's `%` is doubled. Then the
    // value itself escapes every backslash once more.
    QString quoted;
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        if (c == u'%') quoted += u'%';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

QString AutostartLoginItems::iconValue(const QString& icon) {
    QString value;
    for (const QChar c : icon) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return {};
        if (c == u'\\') value += u'\\';
        value += c;
    }
    return value;
}

bool AutostartLoginItems::registerMainApp() {
    const QString exec = execValue(program());
    if (exec.isEmpty()) {
        m_failure = QStringLiteral("the program's path cannot be written into a desktop entry");
        return false;
    }
    QByteArray entry = QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Halvane\nExec=") + exec.toUtf8() +
                       QByteArrayLiteral("\n");
    // Read when used, as the program's path is.
    const QString icon = iconValue(m_icon.isEmpty() ? ProgramFiles::iconForEntries(m_program) : m_icon);
    if (!icon.isEmpty()) entry += QByteArrayLiteral("Icon=") + icon.toUtf8() + QByteArrayLiteral("\n");
    entry += QByteArrayLiteral("X-GNOME-Autostart-enabled=true\n");
    QString problem;
    // Only the user's own session reads it, as with every file the program keeps.
    if (!SafeFile::replace(entryPath(), entry, &problem)) {
        m_failure = problem;
        return false;
    }
    return true;
}

bool AutostartLoginItems::unregisterMainApp() {
    const QByteArray path = QFile::encodeName(entryPath());
    if (std::remove(path.constData()) != 0 && errno != ENOENT) {
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool AutostartLoginItems::isRegistered() const {
    // Only a plain file is opened: a pipe put there would never answer.
    if (!QFileInfo(entryPath()).isFile()) return false;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray entry = file.read(kMaxEntryBytes);
    const QByteArray exec = "Exec=" + execValue(program()).toUtf8();
    for (const QByteArray& line : entry.split('\n'))
        if (line == exec) return true;
    return false;
}
