#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <memory>

// Pointer motion anywhere on an X11 desktop, as XInput2 raw motion events on
// the root windows of Qt's own connection: the X server sends one only when
// the pointer moves, so a resting pointer costs nothing. A pointer put
// somewhere at once (warped, or moved to a point by a remote desktop or a
// tablet) makes no raw motion, so the enter, leave and motion events of the
// program's own windows, which Qt receives anyway, count as well. The events
// carry no position; a listener reads it when it needs it. Main thread.
class X11PointerMotion final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Null when Qt does not run on X11 or the X server offers no XInput2
    // raw motion; the caller then has to ask where the pointer is.
    static std::unique_ptr<X11PointerMotion> start();
    ~X11PointerMotion() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether an xcb event says the pointer moved: raw motion (XInput2 with
    // `opcode`), or a window's motion, enter or leave, core or XInput2.
    static bool announcesMotion(const void* event, int opcode);

signals:
    // The pointer moved (any master pointer, on any screen).
    void moved();

private:
    explicit X11PointerMotion(int opcode) : m_opcode(opcode) {}

    int m_opcode;
};
