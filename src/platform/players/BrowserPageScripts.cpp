/*
 * Supplies the JavaScript that reads and steers a page's media, each script an immediately invoked
 * function whose returned string is the answer. The fixed scripts are built once and handed out by
 * reference, while seek() and volume() splice a number into new text on each call.
 */
#include "platform/players/BrowserPageScripts.h"

#include <QLocale>

namespace BrowserPageScripts {

// A duration of 0 or NaN counts as no media, while an infinite one is reported as 0. The art is
// the last artwork listed, and the URL is cut at its first '&'.
const QString& snapshot() {
    static const QString script = QStringLiteral(
        "(()=>{const v=document.querySelector('video,audio');if(!v||!v.duration)return'';"
        "const m=navigator.mediaSession&&navigator.mediaSession.metadata;"
        "const a=m&&m.artwork&&m.artwork.length?m.artwork[m.artwork.length-1].src:'';"
        "const t=m&&m.title?m.title:document.title.replace(/ - YouTube$/,'');"
        "return JSON.stringify({url:location.href.split('&')[0],title:t,"
        "artist:m&&m.artist?m.artist:location.hostname,album:m&&m.album||'',art:a,"
        "ad:!!document.querySelector('.ad-showing'),paused:v.paused,position:v.currentTime||0,"
        "duration:isFinite(v.duration)?v.duration:0})})()");
    return script;
}

const QString& playPause() {
    static const QString script = QStringLiteral(
        "(()=>{const v=document.querySelector('video,audio');if(!v)return'';if(v.paused)v.play();else v.pause();"
        "return'ok'})()");
    return script;
}

// Without media, or at 3 seconds or less, it goes on to the button and then the history.
const QString& previous() {
    static const QString script = QStringLiteral(
        "(()=>{const v=document.querySelector('video,audio');if(v&&v.currentTime>3){v.currentTime=0;return'ok'}"
        "const b=document.querySelector('.previous-button,.skipControl__previous,[aria-label=\"Previous\"],"
        "[aria-label=\"Previous track\"]');if(b){b.click();return'ok'}history.back();return'ok'})()");
    return script;
}

const QString& next() {
    static const QString script = QStringLiteral(
        "(()=>{const b=document.querySelector('.ytp-next-button,.next-button,ytmusic-player-bar .next-button,"
        ".skipControl__next,[aria-label=\"Next\"],[aria-label=\"Next track\"]');if(b){b.click();return'ok'}"
        "return''})()");
    return script;
}

QString decimal(double seconds) {
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    // 42 prints as "42" and becomes "42.0"; 12.345 already has its point and stays.
    if (!text.contains(u'.')) text += QStringLiteral(".0");
    return text;
}

QString seek(double seconds) {
    return QStringLiteral("(()=>{const v=document.querySelector('video,audio');if(v)v.currentTime=") +
           decimal(seconds) + QStringLiteral(";return'ok'})()");
}

// From a volume of 0.95, a delta of 10 is capped at 1 and answers "ok100".
QString volume(int delta) {
    return QStringLiteral(
               "(()=>{const v=document.querySelector('video,audio');if(!v)return'';"
               "v.volume=Math.min(1,Math.max(0,v.volume+(") +
           QString::number(delta) + QStringLiteral(")/100));return'ok'+Math.round(v.volume*100)})()");
}

}  // namespace BrowserPageScripts
