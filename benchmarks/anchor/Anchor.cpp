// The smallest Qt programs the program's start is measured against
// (benchmarks/start-cost.sh):
//   brimvale_anchor window  shows a window and, at its first paint, prints
//                           the wall clock ("first paint <seconds since
//                           1970>") and quits;
//   brimvale_anchor quit    makes the GUI application and quits at once.
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {
class FirstPaint : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (m_painted) return;
        m_painted = true;
        std::printf("first paint %.3f\n", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool m_painted = false;
};
}  // namespace

int main(int argc, char** argv) {
    const bool window = argc > 1 && std::strcmp(argv[1], "window") == 0;
    QApplication app(argc, argv);
    if (!window) return 0;
    FirstPaint widget;
    widget.resize(300, 38);
    widget.show();
    return app.exec();
}
