/*
 * Lays out a service folder and a marks folder inside one temporary folder. The script behind a
 * service records its start as an empty file in the marks folder, and started() reads the starts
 * back from that folder's listing.
 */
#include "support/ActivatableLockers.h"

#include <QDir>
#include <QFile>

ActivatableLockers::ActivatableLockers(const QStringList& names) {
    const QString services = serviceFolder();
    const QString marks = m_folder.filePath("marks");
    if (!m_folder.isValid() || !QDir().mkpath(services) || !QDir().mkpath(marks)) return;
    for (const QString& name : names) {
        const QString script = services + "/" + name + ".sh";
        QFile exec(script);
        if (!exec.open(QIODevice::WriteOnly)) return;
        // touch leaves one mark per name, however often the bus starts it.
        exec.write("#!/bin/sh\ntouch '" + marks.toUtf8() + "/" + name.toUtf8() + "'\n");
        exec.close();
        exec.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile entry(services + "/" + name + ".service");
        if (!entry.open(QIODevice::WriteOnly)) return;
        entry.write("[D-BUS Service]\nName=" + name.toUtf8() + "\nExec=" + script.toUtf8() + "\n");
    }
    m_ready = true;
}

std::string ActivatableLockers::started() const {
    return QDir(m_folder.filePath("marks")).entryList(QDir::Files, QDir::Name).join(", ").toStdString();
}
