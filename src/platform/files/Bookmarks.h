#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// Data that names a file so it can be found again at a later launch.
// Making data fails for anything but an existing local file; resolving fails
// once the file is gone. The data is opaque to callers.
namespace Bookmarks {

std::optional<QByteArray> make(const QUrl& fileUrl);
std::optional<QUrl> resolve(const QByteArray& data);

}  // namespace Bookmarks
