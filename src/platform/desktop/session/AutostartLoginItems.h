#pragma once

#include "platform/session/LoginItems.h"

#include <QCoreApplication>
#include <QString>

// The login item as the desktop's autostart entry:
// `$XDG_CONFIG_HOME/autostart/brimvale.desktop` (~/.config when unset),
// whose `Exec=` starts this executable (the installed one when it runs
// installed) and whose `Icon=` is the program's icon. Registered means the
// entry exists and starts this executable; unregistering removes it.
class AutostartLoginItems final : public LoginItems {
    Q_OBJECT
public:
    // `program` is the executable the entry starts (this one when empty);
    // `configFolder` replaces the user's configuration folder when given;
    // `icon` the entry's icon (ProgramFiles' when empty).
    explicit AutostartLoginItems(QString program = {}, QString configFolder = {}, QString icon = {},
                                 QObject* parent = nullptr);

    bool registerMainApp() override;
    bool unregisterMainApp() override;
    bool isRegistered() const override;
    QString failure() const override { return m_failure; }

    QString entryPath() const;
    // The `Exec=` value that starts `program` with no arguments, quoted and
    // escaped as desktop entries require; empty for a path no entry can hold
    // (one with a line break or another control character).
    static QString execValue(const QString& program);
    // The `Icon=` value naming `icon` (a theme's name or a file), escaped as
    // desktop entries require; empty for one no entry can hold.
    static QString iconValue(const QString& icon);

    // An entry is read only up to this size.
    static constexpr qint64 kMaxEntryBytes = 64 * 1024;

private:
    // Read when used: the items are made before the application object.
    QString program() const { return m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program; }

    QString m_program;
    QString m_configFolder;
    QString m_icon;
    QString m_failure;
};
