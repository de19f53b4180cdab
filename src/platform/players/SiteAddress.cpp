#include "platform/players/SiteAddress.h"

#include <QUrl>

namespace SiteAddress {

bool isOn(const QString& address, const QString& site) {
    if (site.isEmpty()) return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return false;
    // QUrl lowers the host and drops a trailing dot only in some forms, so
    // both are done here.
    QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.endsWith(u'.')) host.chop(1);
    const QString wanted = site.toLower();
    return host == wanted || host.endsWith(u'.' + wanted);
}

}  // namespace SiteAddress
