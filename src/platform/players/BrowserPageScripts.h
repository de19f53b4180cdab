#pragma once

#include <QString>

// The JavaScript the browser source runs in a media site's tab, text for
// text. One home for both sides: the browser source sends these, and the
// simulated browser answers exactly these shapes, so the two cannot drift.
namespace BrowserPageScripts {

// Reads the page's video or audio element and the media session: JSON with
// url, title, artist, album, art, ad, paused, position and duration, or ""
// when there is no media with a duration.
const QString& snapshot();
// Toggles play and pause; "ok", or "" without media.
const QString& playPause();
// Back to the start when past 3 seconds, else the site's previous button or
// the history's previous page; always "ok".
const QString& previous();
// The site's next button; "ok", or "" when it has none.
const QString& next();
// Moves to `seconds`, which must be finite; "ok".
QString seek(double seconds);
// Changes the volume by `delta` percent, kept within 0–100; "ok" and the new
// volume in percent, or "" without media.
QString volume(int delta);

// The shortest decimal text that reads back as `seconds`, with ".0" for a
// whole number ("42.0", "12.345").
QString decimal(double seconds);

}  // namespace BrowserPageScripts
