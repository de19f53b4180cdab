#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One remembered clipboard text; items are equal when their ids are.
struct ClipItem {
    QUuid id;
    QString text;
    QDateTime copied;

    bool operator==(const ClipItem& other) const { return id == other.id; }
};
