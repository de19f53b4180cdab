#pragma once

#include "platform/Menu.h"

#include <QObject>
#include <QString>

#include <vector>

// What the application object tells its delegate, in this order: launching
// is about to finish, launching has finished, and (once) the program is
// about to end.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationWillFinishLaunching() {}
    virtual void applicationDidFinishLaunching() {}
    virtual void applicationWillTerminate() {}
};

// The program's application object: its identity, its activation policy
// (an accessory has no Dock icon; here, no taskbar entry), its main menu, its
// delegate, the launch and the termination.
class Application : public QObject {
    Q_OBJECT
public:
    enum class ActivationPolicy { regular, accessory };

    using QObject::QObject;

    // The bundle identifier the program runs under.
    static QString bundleIdentifier() { return QStringLiteral("com.halvane.app"); }

    // Not owned; the delegate must outlive its use or clear itself.
    void setDelegate(ApplicationDelegate* delegate) { m_delegate = delegate; }
    ApplicationDelegate* delegate() const { return m_delegate; }

    ActivationPolicy activationPolicy() const { return m_policy; }
    void setActivationPolicy(ActivationPolicy policy) { m_policy = policy; }

    // Brings the application to the front, ignoring other applications.
    // Here each window raises itself as it shows, so there is nothing more to do.
    virtual void activate() {}

    const std::vector<MenuItem>& mainMenu() const { return m_mainMenu; }
    void setMainMenu(std::vector<MenuItem> menu) { m_mainMenu = std::move(menu); }

    // Finishes launching and runs the event loop until terminate(); returns its
    // status. Terminated while launching, it returns 0 without running it.
    int run();
    // Tells the delegate (once) that the program ends, then ends the event loop when run() runs it.
    void terminate();
    bool isTerminating() const { return m_terminating; }

signals:
    // The application came to the front (the user switched back to it, for
    // one from the desktop's settings).
    void becameActive();

protected:
    // Tells the delegate that launching will finish and then that it has.
    void finishLaunching();

private:
    void notifyTermination();

    ApplicationDelegate* m_delegate = nullptr;
    ActivationPolicy m_policy = ActivationPolicy::regular;
    std::vector<MenuItem> m_mainMenu;
    bool m_running = false;
    bool m_terminating = false;
};
