#pragma once

#include <QLayout>
#include <QList>

#include <optional>

class QLabel;

namespace SettingsKit {

// A title and its control on one line, the title at the leading edge and the
// control at the trailing edge, at least 16 points apart, standing on the
// title's first text baseline: a control that shows text (a button, a pop-up,
// segments, a column of checkboxes) puts its own first baseline there, one
// without text (a switch) is centred on the title's line.
class TitleLine : public QLayout {
    Q_OBJECT
public:
    // `title` and `control` (none for a title alone) become children of
    // the layout's widget.
    TitleLine(QLabel* title, QWidget* control);
    ~TitleLine() override;

    static constexpr int kGap = 16;

    // Where `widget`'s first line of text stands, from its top, at its
    // size hint's height; none for a widget that shows no text.
    static std::optional<int> firstBaseline(const QWidget& widget);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

private:
    // The title's and the control's tops in the line, and its height.
    struct Placement {
        int titleTop = 0;
        int controlTop = 0;
        int height = 0;
    };
    Placement place() const;

    QList<QLayoutItem*> items() const;

    // Owned; either is taken away when its widget goes.
    QLayoutItem* m_title = nullptr;
    QLayoutItem* m_control = nullptr;
};

}  // namespace SettingsKit
