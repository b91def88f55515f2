// Painting an image window while panning at the zoom where pixels show their values.
//
//   paint_bench [STEPS]     (needs an X display: scripts/with-xvfb.sh 1920x1080 ...)
//
// A 4000x3000 picture of fine detail (every sample differs from its neighbours, so every label of
// the values is drawn) in the program's image window, made the size of the screen, zoomed in from
// its fit step by step (Ctrl+plus) until its pixels show their values. Then STEPS pan steps
// (default 120) of 23 x 11 pixels, each timed until painted, flushed and past the X server (a
// round trip): as the window paints a pan (it moves what is shown and paints the strip
// uncovered), and with the whole view painted anew at each step; and the same steps over the same
// region, at the same zoom, without the values: the same window with a font too large for the
// values to fit. Prints the median, the 90th percentile and the slowest step of each, the
// process's CPU time a step, and the ratios of the whole views' medians and CPU times. Goals: values at most 2x on a whole view, a pan step with
// values within one 60 Hz frame (16 ms).

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QX11Info>

#include <sys/resource.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <opencv2/core/core_c.h>

#include "platform/cv/windows/ImageWindow.h"
#include "platform/cv/windows/NamedWindows.h"

namespace {

using Clock = std::chrono::steady_clock;

// Samples that differ from pixel to pixel, as a photo's fine noise does, from a fixed seed.
IplImage* DetailedPicture(int width, int height)
{
    IplImage* image = cvCreateImage(cvSize(width, height), IPL_DEPTH_8U, 3);
    if (!image) return nullptr;
    unsigned state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(image->imageData + static_cast<std::ptrdiff_t>(y) * image->widthStep);
        for (int x = 0; x < width * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = static_cast<unsigned char>(state >> 24);
        }
    }
    return image;
}

void RoundTrip()
{
    if (xcb_connection_t* connection = QX11Info::connection()) {
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

struct Steps {
    double median = 0, p90 = 0, slowest = 0, first = 0;
    double cpu = 0;  // the process's CPU time a step, all its threads: steadier on a busy machine
};

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Pans `steps` times from the same start, each step timed until painted and past the X server:
// as the window paints a pan (what it shows moved, the strip uncovered painted) or, with `whole`,
// the whole view painted anew at each step.
Steps Pan(ImageWindow* window, int steps, QPoint start, bool whole)
{
    window->horizontalScrollBar()->setValue(start.x());
    window->verticalScrollBar()->setValue(start.y());
    const auto firstFrom = Clock::now();
    window->viewport()->repaint();
    RoundTrip();
    Steps result;
    result.first = std::chrono::duration<double, std::milli>(Clock::now() - firstFrom).count();
    std::vector<double> times;
    const double cpuFrom = CpuMs();
    for (int i = 0; i < steps; ++i) {
        const auto from = Clock::now();
        window->horizontalScrollBar()->setValue(window->horizontalScrollBar()->value() + 23);
        window->verticalScrollBar()->setValue(window->verticalScrollBar()->value() + 11);
        if (whole) {
            window->viewport()->repaint();
        } else {
            QCoreApplication::processEvents();
        }
        RoundTrip();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - from).count());
    }
    result.cpu = (CpuMs() - cpuFrom) / steps;
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    result.p90 = times[times.size() * 9 / 10];
    result.slowest = times.back();
    return result;
}

void Print(const char* what, const Steps& steps)
{
    std::printf("%-34s %10.2f %10.2f %10.2f %14.2f %8.2f\n", what, steps.median, steps.p90, steps.slowest, steps.first,
                steps.cpu);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    IplImage* picture = DetailedPicture(4000, 3000);
    if (!picture || !cvShowImage("Immagine Originale", picture)) {
        std::fprintf(stderr, "paint_bench: cannot show the picture\n");
        return 1;
    }
    cvReleaseImage(&picture);
    auto* window = static_cast<ImageWindow*>(cvGetWindowHandle("Immagine Originale"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(screen);
    for (int i = 0; i < 100 && !window->isVisible(); ++i) app.processEvents(QEventLoop::AllEvents, 10);
    app.processEvents();
    while (!window->ShowsValuesInPixels() && window->Scale() < 1000) window->ZoomIn();
    if (!window->ShowsValuesInPixels()) {
        std::fprintf(stderr, "paint_bench: the values never show\n");
        return 1;
    }
    // The zoom's percent fades on a timer: gone before timing, so that every paint is the same.
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (!window->ZoomShown().isEmpty() && Clock::now() < until) app.processEvents(QEventLoop::AllEvents, 10);
    app.processEvents();

    const QPoint start(window->horizontalScrollBar()->maximum() / 3, window->verticalScrollBar()->maximum() / 3);
    const QSize view = window->viewport()->size();
    const double scale = window->Scale();
    std::printf("4000x3000 picture, view %dx%d, zoom %.0f %% (%.1f device pixels a picture pixel), %d pan steps of 23x11\n",
                view.width(), view.height(), scale * 100, scale, steps);
    std::printf("  about %d pixels with their values on the screen\n",
                static_cast<int>((view.width() / scale + 1) * (view.height() / scale + 1)));

    const Steps panned = Pan(window, steps, start, false);
    const Steps whole = Pan(window, steps, start, true);
    QFont huge = window->viewport()->font();
    huge.setPointSizeF(huge.pointSizeF() * 20);
    window->viewport()->setFont(huge);
    if (window->ShowsValuesInPixels()) {
        std::fprintf(stderr, "paint_bench: the values still show\n");
        return 1;
    }
    const Steps pannedPlain = Pan(window, steps, start, false);
    const Steps wholePlain = Pan(window, steps, start, true);

    std::printf("%-34s %10s %10s %10s %14s %8s\n", "", "median ms", "90 % ms", "slowest ms", "first paint ms", "CPU ms");
    Print("pan step, with values", panned);
    Print("pan step, without values", pannedPlain);
    Print("whole view each step, with values", whole);
    Print("whole view each step, without", wholePlain);
    const double ratio = whole.median / wholePlain.median;
    const double cpuRatio = whole.cpu / wholePlain.cpu;
    std::printf("values cost %.2fx on a whole view, %.2fx in CPU time (goal <= 2)  %s\n", ratio, cpuRatio,
                ratio <= 2.0 ? "ok" : "MISSED");
    std::printf("pan step with values %.2f ms (goal <= 16)  %s\n", panned.median, panned.median <= 16.0 ? "ok" : "MISSED");
    cvDestroyAllWindows();
    return 0;
}
