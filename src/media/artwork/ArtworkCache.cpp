/*
 * Keeps the address map and the age list in step: both hold the same identifiers, and the list
 * decides which goes first.
 */
#include "media/artwork/ArtworkCache.h"

void ArtworkCache::store(const QUrl& url, const QString& trackID) {
    if (!m_urls.contains(trackID)) m_order.append(trackID);
    m_urls.insert(trackID, url);
    while (m_order.size() > kLimit) m_urls.remove(m_order.takeFirst());
}

std::optional<QUrl> ArtworkCache::url(const QString& trackID) const {
    const auto found = m_urls.constFind(trackID);
    if (found == m_urls.cend()) return std::nullopt;
    return *found;
}
