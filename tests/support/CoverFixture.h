#pragma once

#include "media/artwork/ArtworkImages.h"
#include "model/media/CoverFlip.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QUrl>

// The program's cover cache holding one 600 × 600 cover (purple, a yellow
// square inside), saved in the home folder and read before use, with the
// cover change every cover view turns with: what the lock screen's cover
// views draw from.
struct CoverFixture {
    CoverFixture() {
        QImage image(600, 600, QImage::Format_RGB32);
        image.fill(QColor(150, 25, 120));
        QPainter(&image).fillRect(100, 100, 400, 400, QColor(250, 220, 120));
        const QString path = env.home() + "/cover.png";
        image.save(path);
        url = QUrl::fromLocalFile(path);
        covers.load(url);
        for (int i = 0; i < 2000 && covers.inFlight().contains(url); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            env.clock().advance(0.01);
        }
    }

    TestHost env;
    ArtworkImages covers{env.clock()};
    CoverFlip flip{env.clock(), env.defaults()};
    QUrl url;
};
