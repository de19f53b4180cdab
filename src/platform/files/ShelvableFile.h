#pragma once

#include <QUrl>

// What the shelf may hold: a local regular file or folder that this user
// may read, found through any links. A FIFO, a device or a socket would
// hang or fail whatever opens it from the shelf, and a dangling link or a
// file this user may not read opens nothing, so none of them is shelvable.
// Asks the file system once, never opening the file; any thread.
namespace ShelvableFile {

bool at(const QUrl& url);

}  // namespace ShelvableFile
