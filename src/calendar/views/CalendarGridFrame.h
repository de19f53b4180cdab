#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

// One laid-out frame of the calendar grid: every shape, text and symbol it
// draws, where, and what each click does. The view works it out from the
// model's values alone; the painter only draws it, so checks read the layout
// without pixels. Coordinates are the island's points.
struct CalendarGridFrame {
    struct Text {
        QString text;  // as it fits, cut with an ellipsis where it did not
        QString full;  // the whole text
        QRectF rect;
        double points = 10;
        QFont::Weight weight = QFont::Normal;
        QColor colour;  // opaque; drawn at `opacity`
        double opacity = 1;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // A filled shape: a capsule or rounded rectangle with continuous corners,
    // or an ellipse. Only visible fills are laid out.
    struct Fill {
        enum class Shape { continuous, ellipse };
        Shape shape = Shape::continuous;
        QRectF rect;
        double radius = 0;
        QColor colour;
        double opacity = 1;
    };
    struct Symbol {
        QString name;
        QPointF centre;
        double points = 9;
        QFont::Weight weight = QFont::DemiBold;
        double opacity = 1;
    };
    // A clickable rectangle; a control that can do nothing (no controller)
    // keeps its rectangle with no action, so it still swallows the click.
    struct Region {
        QString name;
        QRectF rect;
        std::function<void()> action;
    };

    QList<Fill> fills;  // drawn first, in order
    QList<Text> texts;
    QList<Symbol> symbols;
    QList<Region> regions;
    // How far the content reaches below the slot's top.
    double height = 0;

    // The first text drawn with that whole text, or none.
    const Text* text(const QString& full) const;
    // The region with that name, or none.
    const Region* region(const QString& name) const;
};
