#pragma once

#include "ui/text/TextMeasurer.h"

#include <QHash>
#include <QList>

// Text widths that do not depend on the machine's fonts. Installed while it
// lives. A text is `perPoint` × the font's point size wide per character,
// unless a width of its own was set for it. Every call is recorded.
class FixedTextMeasurer final : public TextMeasurer {
public:
    struct Call {
        QString text;
        double pointSize = 0;
        int weight = 0;
    };

    explicit FixedTextMeasurer(double perPoint = 0.5);
    ~FixedTextMeasurer() override;
    FixedTextMeasurer(const FixedTextMeasurer&) = delete;
    FixedTextMeasurer& operator=(const FixedTextMeasurer&) = delete;

    void setWidth(const QString& text, double width) { m_widths[text] = width; }
    const QList<Call>& calls() const { return m_calls; }

    double width(const QString& text, const QFont& font) const override;

private:
    double m_perPoint;
    QHash<QString, double> m_widths;
    mutable QList<Call> m_calls;
    const TextMeasurer* m_previous;
};
