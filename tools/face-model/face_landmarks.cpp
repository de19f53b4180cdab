// Prints dlib's 68 landmarks of every face found in each picture named on the
// command line (or one per line on standard input), one JSON line per
// picture: {"image": path, "width": w, "height": h, "faces": [{"box": [left,
// top, right, bottom], "confidence": c, "points": [[x, y], …68]}]}. The
// calibration fit aligns these faces as the program does; it runs the same
// detector and predictor as the program, on the whole picture (and, unless
// the first argument is --once, on a picture twice the size when that finds
// nothing, for small faces).

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv/cv_image.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

struct Tool {
    bool once = false;
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    dlib::shape_predictor predictor;

    void run(const std::string& path) {
        const cv::Mat colour = cv::imread(path, cv::IMREAD_COLOR);
        if (colour.empty()) {
            std::printf("{\"image\": %s, \"error\": \"unreadable\"}\n", quoted(path).c_str());
            return;
        }
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        double factor = 1;
        std::vector<dlib::rect_detection> found;
        detector(dlib::cv_image<unsigned char>(grey), found, 0.0);
        if (found.empty() && !once) {
            cv::Mat larger;
            cv::resize(grey, larger, cv::Size(), 2, 2, cv::INTER_LINEAR);
            detector(dlib::cv_image<unsigned char>(larger), found, 0.0);
            factor = 0.5;
        }
        const dlib::cv_image<unsigned char> image(grey);
        std::string faces;
        for (const auto& hit : found) {
            const dlib::rectangle r = hit.rect;
            const dlib::rectangle box(long(r.left() * factor), long(r.top() * factor), long(r.right() * factor),
                                      long(r.bottom() * factor));
            const dlib::full_object_detection shape = predictor(image, box);
            if (shape.num_parts() != 68) continue;
            std::string points;
            for (unsigned long i = 0; i < shape.num_parts(); ++i)
                points += (i ? ", [" : "[") + std::to_string(shape.part(i).x()) + ", " +
                          std::to_string(shape.part(i).y()) + "]";
            char head[160];
            std::snprintf(head, sizeof head, "{\"box\": [%ld, %ld, %ld, %ld], \"confidence\": %.4f, \"points\": [",
                          box.left(), box.top(), box.right(), box.bottom(), hit.detection_confidence);
            faces += (faces.empty() ? "" : ", ") + std::string(head) + points + "]}";
        }
        std::printf("{\"image\": %s, \"width\": %d, \"height\": %d, \"faces\": [%s]}\n", quoted(path).c_str(),
                    colour.cols, colour.rows, faces.c_str());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Tool tool;
    try {
        dlib::deserialize(BRIMVALE_DLIB_PREDICTOR) >> tool.predictor;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no landmark model at %s: %s\n", BRIMVALE_DLIB_PREDICTOR, error.what());
        return 1;
    }
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--once") {
        tool.once = true;
        first = 2;
    }
    if (argc > first) {
        for (int i = first; i < argc; ++i) tool.run(argv[i]);
        return 0;
    }
    for (std::string line; std::getline(std::cin, line);)
        if (!line.empty()) tool.run(line);
    return 0;
}
