#pragma once

#include <QString>

// Whether a page's address belongs to a web site, told by the address's host
// alone: the host is the site or one of its subdomains ("music.youtube.com"
// is on "youtube.com"). A site named in the path, the query or the fragment,
// or a host that merely starts or ends with the site's letters
// ("youtube.com.evil.example", "notyoutube.com"), does not count.
namespace SiteAddress {

bool isOn(const QString& address, const QString& site);

}  // namespace SiteAddress
