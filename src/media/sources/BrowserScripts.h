#pragma once

#include <QString>
#include <QStringList>

// The AppleScripts the browser source sends around the page scripts
// (platform/players/BrowserPageScripts), text for text: the browsers' scripting dictionaries and the media sites'
// pages answer these shapes. Chromium-family browsers and Safari differ only
// in the few words of their dialect. Every text taken into a script is
// escaped as an AppleScript text, so nothing in it can change what the
// script does.
namespace BrowserScripts {

// The media-site hosts: a tab is scripted when its address's host is one of
// them or a subdomain of one (SiteAddress).
const QStringList& hosts();

// `text` as the inside of an AppleScript text literal: each backslash
// doubled, then each double quote preceded by a backslash.
QString escaped(const QString& text);
// `text` as a quoted AppleScript text literal.
QString quoted(const QString& text);

// Runs `js` in every media-site tab of the browser in window and tab order:
// a tab whose media plays, or one that answers "ok", ends the search;
// otherwise the first non-empty answer comes back.
QString mediaTabs(const QString& js, const QString& bundleID, bool isSafari);
// Reads the front window's active tab, else the first media-site tab
// anywhere, without JavaScript: its address and title on two lines.
QString tabOnly(const QString& bundleID, bool isSafari);
// Runs the JavaScript `1` in the front window's active tab.
QString probe(const QString& bundleID, bool isSafari);

}  // namespace BrowserScripts
