#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The cover addresses found for tracks, by track identifier: the 40 first
// stored most recently. Storing again for a held identifier replaces the
// address but keeps its age, so it leaves in its turn.
class ArtworkCache {
public:
    static constexpr int kLimit = 40;

    void store(const QUrl& url, const QString& trackID);
    std::optional<QUrl> url(const QString& trackID) const;

    const QHash<QString, QUrl>& urls() const { return m_urls; }
    // The identifiers of urls(), oldest first.
    const QList<QString>& order() const { return m_order; }

private:
    QHash<QString, QUrl> m_urls;
    QList<QString> m_order;
};
