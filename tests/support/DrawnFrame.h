#pragma once

#include "island/IslandSnapshots.h"
#include "island/IslandView.h"
#include "platform/sim/SimClock.h"
#include "ui/FrameTime.h"
#include "ui/text/DrawnTexts.h"

#include <QImage>
#include <QStringList>

// One offscreen frame of an island view as the card tests check it: the
// picture and the texts it drew, taken once the spring has come to rest.
struct DrawnFrame {
    QImage image;
    DrawnTexts texts;

    // Syncs `view` at the clock's present (the spring starts from the last
    // change), moves the clock on by `seconds` and draws the panel.
    const QImage& drawFrame(IslandView& view, SimClock& clock, double seconds = 1) {
        view.sync(FrameTime::now(clock));
        clock.advance(seconds);
        texts = DrawnTexts();
        image = IslandSnapshots::render(view, FrameTime::now(clock), IslandSnapshots::kPanelSize, &texts);
        return image;
    }
    // The texts as drawn (cut where they were cut), in drawing order.
    QStringList drawn() const {
        QStringList all;
        for (const auto& text : texts.texts()) all.append(text.text);
        return all;
    }
    // The first text drawn as `wanted`; none when there is none.
    const DrawnTexts::Text* text(const QString& wanted) const {
        for (const auto& text : texts.texts())
            if (text.text == wanted) return &text;
        return nullptr;
    }
    // The same, also matching a text by what it was before it was cut.
    const DrawnTexts::Text* textOrWhole(const QString& wanted) const {
        for (const auto& text : texts.texts())
            if (text.text == wanted || text.full == wanted) return &text;
        return nullptr;
    }
};
