/*
 * Reads a camera on a thread of its own and hands each frame, as tightly packed BGRA, to the
 * current handler. open() prepares the device, startRunning() launches the loop in State::read(),
 * and stopRunning() clears the running flag and joins the thread. The flag is atomic and the
 * handler sits behind a mutex, since both are shared between the caller and the capture thread.
 */
#include "platform/desktop/facestack/OpenCvCapture.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

}  // namespace

struct OpenCvCapture::State {
    // Guards the handler, which the capture thread reads.
    mutable std::mutex mutex;
    CameraHost::FrameHandler handler;
    // Touched by the caller's queue only while the capture thread is not running.
    cv::VideoCapture capture;
    std::atomic<bool> running{false};
    std::thread reader;

    void read() {
        cv::Mat bgr;
        cv::Mat bgra;
        while (running.load()) {
            if (!capture.read(bgr) || bgr.empty()) {
                // A camera that stops answering is tried again, gently.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            // The size set in open() is only a request to the driver, so a frame of another size
            // is scaled here.
            if (bgr.cols != kWidth || bgr.rows != kHeight) cv::resize(bgr, bgr, cv::Size(kWidth, kHeight));
            cv::cvtColor(bgr, bgra, bgr.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
            FrameBuffer frame;
            frame.width = bgra.cols;
            frame.height = bgra.rows;
            // Four bytes a pixel without padding: 640 pixels make rows of 2560 bytes, and 480 rows
            // make 1,228,800 bytes.
            frame.bytesPerRow = bgra.cols * 4;
            // QByteArray copies the pixels, which it must, because the next turn of the loop
            // writes into the same matrix.
            frame.bytes = QByteArray(reinterpret_cast<const char*>(bgra.data), qsizetype(bgra.total() * 4));
            CameraHost::FrameHandler deliver;
            {
                // The handler is copied under the lock and called outside it, so it may itself
                // call setFrameHandler() without deadlock. A handler just replaced can still
                // receive the frame in hand.
                std::lock_guard lock(mutex);
                deliver = handler;
            }
            if (deliver) deliver(frame);
        }
    }
};

std::unique_ptr<OpenCvCapture> OpenCvCapture::open(int number) {
    auto state = std::make_unique<State>();
    try {
        if (!state->capture.open(number, cv::CAP_V4L2)) return nullptr;
        state->capture.set(cv::CAP_PROP_FRAME_WIDTH, kWidth);
        state->capture.set(cv::CAP_PROP_FRAME_HEIGHT, kHeight);
    } catch (const cv::Exception&) {
        return nullptr;
    }
    return std::unique_ptr<OpenCvCapture>(new OpenCvCapture(std::move(state)));
}

OpenCvCapture::OpenCvCapture(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// The thread is joined before the device is released and before the state it borrows is freed.
OpenCvCapture::~OpenCvCapture() {
    stopRunning();
    m_state->capture.release();
}

bool OpenCvCapture::isRunning() const { return m_state->running.load(); }

void OpenCvCapture::startRunning() {
    // A second start must not get through: assigning over a thread that is still joinable ends the
    // program.
    if (m_state->running.load() || !m_state->capture.isOpened()) return;
    m_state->running = true;
    m_state->reader = std::thread([state = m_state.get()] { state->read(); });
}

void OpenCvCapture::stopRunning() {
    m_state->running = false;
    // Waits for the read and the handler call in progress, so no frame arrives after this returns.
    // It must not be called from the handler, as a thread cannot join itself.
    if (m_state->reader.joinable()) m_state->reader.join();
}

void OpenCvCapture::setFrameHandler(CameraHost::FrameHandler handler) {
    std::lock_guard lock(m_state->mutex);
    m_state->handler = std::move(handler);
}
