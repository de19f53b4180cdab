#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QString>

// One timer length of the Calendar & Timer pane: a 32-point circle with the
// length's number over its unit, white on the accent colour while the
// length is among the presets and in the text colour on a faint disc while
// not. A click does not change it: the pane stores the new presets and the
// circle shows what they hold at the next sync. Only the circle takes
// clicks. Main thread only.
class PresetCircle : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString number READ number)
    Q_PROPERTY(QString unit READ unit)
public:
    static constexpr int kSide = 32;

    explicit PresetCircle(double minutes, QWidget* parent = nullptr);

    double minutes() const { return m_minutes; }
    // The two lines, as TimerSettings::label writes the length.
    QString number() const { return m_number; }
    QString unit() const { return m_unit; }
    // Where each line is drawn, in the circle's points.
    QRectF numberRect() const;
    QRectF unitRect() const;

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override {}

private:
    double m_minutes;
    QString m_number;
    QString m_unit;
};
