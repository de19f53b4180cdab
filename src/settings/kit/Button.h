#pragma once

#include <QPushButton>
#include <QString>

namespace SettingsKit {

// A push button in one of the platform's control sizes: the size gives its
// font and its height, its title its width, with room on both sides (never
// the style's wide minimum, which makes a short title's button oversized).
// The settings panes use the small size, a few helpers the mini one; the
// first-run window's footer the regular one.
class Button : public QPushButton {
    Q_OBJECT
public:
    enum class Size { regular, small, mini };

    explicit Button(const QString& title, Size size = Size::small, QWidget* parent = nullptr);

    // The font size of `size`, in points.
    static double points(Size size);
    // The room left and right of the title, in points.
    static int padding(Size size);

    Size size() const { return m_size; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    Size m_size;
};

}  // namespace SettingsKit
