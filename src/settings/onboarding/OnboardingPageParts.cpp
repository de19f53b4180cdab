#include "settings/onboarding/OnboardingPageParts.h"

#include "settings/kit/SettingsKit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace OnboardingPageParts {

QVBoxLayout* stack(QWidget& page, int spacing) {
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->setAlignment(Qt::AlignTop);
    return column;
}

QLabel* title(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(SettingsKit::font(kTitlePoints, QFont::DemiBold));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* explanation(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(SettingsKit::font(kExplanationPoints));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    SettingsKit::paintSecondary(*label);
    return label;
}

QHBoxLayout* header(const QString& text, QWidget* badge) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(title(text), 0, Qt::AlignVCenter);
    line->addStretch(1);
    line->addWidget(badge, 0, Qt::AlignVCenter);
    return line;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace OnboardingPageParts
