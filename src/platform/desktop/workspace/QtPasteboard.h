#pragma once

#include "platform/workspace/Pasteboard.h"

class QMimeData;

// The desktop's clipboard through Qt. The change count counts the clipboard's
// changes since start (Qt tells of each); the types are the content's MIME
// formats. A password manager on this desktop marks a secret with
// "x-kde-passwordManagerHint" = "secret": such content reads as carrying the
// concealed type, so it stays out of any history. It watches the clipboard
// from the first call on (made once Qt's application object exists).
class QtPasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit QtPasteboard(QObject* parent = nullptr);

    qint64 changeCount() const override;
    QStringList types() const override;
    std::optional<QString> string() const override;
    bool setString(const QString& text) override;

    static QString passwordHint() { return QStringLiteral("x-kde-passwordManagerHint"); }

private:
    void watch() const;

    mutable bool m_watching = false;
    mutable qint64 m_count = 0;
    mutable const QMimeData* m_written = nullptr;  // our own last write, counted when made
};
