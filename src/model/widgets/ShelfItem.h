/*
 * Pairs a file's URL with an id; equality compares both.
 */
#pragma once

#include <QUrl>
#include <QUuid>

// A shelved file.
struct ShelfItem {
    QUuid id;
    QUrl url;

    bool operator==(const ShelfItem&) const = default;
};
