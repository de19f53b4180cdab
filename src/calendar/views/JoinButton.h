#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <functional>

class HitRegions;
class Workspace;

// The button that opens a meeting: white text on an accent capsule, "Join
// <service>" in the prominent form (the pop-up card), "Join" in the small
// one (an agenda row). Its help text is "Join on <service>". Pressing it
// opens the meeting (Meeting::open) and then calls `opened`.
class JoinButton {
public:
    JoinButton(QUrl url, bool prominent) : m_url(std::move(url)), m_prominent(prominent) {}

    QString text() const;
    QString help() const;
    // The capsule's size on that painter's device.
    QSizeF size(const QPainter& painter) const;
    // Draws the capsule into `rect` (of size()) and records it as `region`.
    void paint(QPainter& painter, const QRectF& rect, HitRegions* hits, const QString& region, Workspace& workspace,
               std::function<void()> opened) const;

private:
    QFont font(const QPainter& painter) const;

    QUrl m_url;
    bool m_prominent;
};
