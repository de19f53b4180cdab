#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The desktop's general clipboard, as a history keeper polls it. Main thread
// only. Nothing here logs what the clipboard holds.
class Pasteboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Types that mark content which must not be remembered: a password
    // manager's secret, and data meant to live only for a moment.
    static QString concealedType() { return QStringLiteral("org.nspasteboard.ConcealedType"); }
    static QString transientType() { return QStringLiteral("org.nspasteboard.TransientType"); }

    // A number that moves whenever the content changes; cheap to ask.
    virtual qint64 changeCount() const = 0;
    // The types of the present content; empty when there is none.
    virtual QStringList types() const = 0;
    // The content as plain text; nothing when it holds no text.
    virtual std::optional<QString> string() const = 0;
    // Empties the clipboard and puts `text` on it as plain text; false when
    // the clipboard refused it.
    virtual bool setString(const QString& text) = 0;
};
