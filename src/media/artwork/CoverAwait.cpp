/*
 * Turns the cache's asynchronous load into a blocking one by polling until the cover arrives, its
 * load ends or a second passes.
 */
#include "media/artwork/CoverAwait.h"

#include "media/artwork/ArtworkImages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QThread>
#include <QUrl>

void awaitCover(ArtworkImages& images, const QUrl& url) {
    if (images.image(url) || !url.isLocalFile() || !QImageReader(url.toLocalFile()).canRead()) return;
    images.load(url);
    const QDeadlineTimer failsafe(1000);
    while (!images.image(url) && images.inFlight().contains(url) && !failsafe.hasExpired()) {
        QThread::msleep(1);
        // No event loop runs inside this loop, so calls queued to the cache must be delivered by
        // hand.
        QCoreApplication::sendPostedEvents(&images, QEvent::MetaCall);
    }
}
