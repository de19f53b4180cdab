#include "platform/Application.h"

#include <QCoreApplication>
#include <QGuiApplication>

void Application::finishLaunching() {
    if (m_delegate) m_delegate->applicationWillFinishLaunching();
    if (m_delegate) m_delegate->applicationDidFinishLaunching();
}

int Application::run() {
    // Anything that ends the loop some other way still tells the delegate.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { notifyTermination(); });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) emit becameActive();
        });
    finishLaunching();
    // Ended while launching (the move into the Applications folder hands
    // over to its copy): the loop never starts, so nothing half-launched
    // keeps running.
    if (m_terminating) return 0;
    m_running = true;
    const int status = QCoreApplication::exec();
    m_running = false;
    return status;
}

void Application::terminate() {
    notifyTermination();
    // Only the loop run() started may be ended: ending a loop that isn't
    // running would make the next one return at once.
    if (m_running) QCoreApplication::exit(0);
}

void Application::notifyTermination() {
    if (m_terminating) return;
    m_terminating = true;
    if (m_delegate) m_delegate->applicationWillTerminate();
}
