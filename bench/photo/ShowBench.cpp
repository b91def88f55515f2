// Where the time of showing a picture goes, in the program's own process set-up.
//
//   show_bench open PHOTO          the steps of opening a photo as the program does, each timed with
//                                  the page faults it took: loading the codec module, decoding
//                                  (cvLoadImage), the untouched copy, the first show until painted
//   show_bench click PICTURE...    from a processing click ("Scanna e sbianca": a fresh copy of the
//                                  source, the whitening, the show) to the result painted, through
//                                  the program's image windows (whatever cvShowImage the program
//                                  links) and through OpenCV's HighGUI loaded on its own, in the
//                                  same run, each with its ratio to memcpy of the picture; then one
//                                  more click of the program's, step by step with its page faults
//
// "Painted" is the window's repaint done in the process and the X server past it (a round trip
// after the flush). Needs an X display.

#include <QApplication>
#include <QWidget>
#include <QX11Info>

#include <dlfcn.h>
#include <sys/resource.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/ImageProcessor.h"
#include "imaging/PixelOps.h"
#include "platform/cv/calls/CloneAndErode.h"
#include "platform/cv/files/ImageCodecs.h"
#include "platform/cv/memory/ImageMemory.h"
#include "platform/cv/calls/LoadImage.h"
#if __has_include("platform/cv/windows/NamedWindows.h")
#include "platform/cv/windows/NamedWindows.h"  // the program's own image windows
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The process's CPU time, all its threads: on a machine shared with other work, steadier than the
// wall clock.
double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Notes when a top-level window of the given title has been repainted.
class PaintWatchingApplication final : public QApplication {
public:
    PaintWatchingApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool watched = !m_title.isEmpty() && event->type() == QEvent::UpdateRequest;
        const bool result = QApplication::notify(receiver, event);
        if (watched) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget && widget->isWindow() && widget->windowTitle() == m_title) m_painted = true;
        }
        return result;
    }

    // Runs `show` and serves the event loop until the window titled `title` is painted and the X
    // server has everything it was sent.
    void ShowAndWait(const QString& title, const std::function<void()>& show)
    {
        m_title = title;
        m_painted = false;
        show();
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!m_painted && Clock::now() < deadline) processEvents(QEventLoop::AllEvents, 5);
        m_title.clear();
        if (xcb_connection_t* connection = QX11Info::connection()) {
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        }
        if (!m_painted) std::fprintf(stderr, "show_bench: \"%s\" was never painted\n", qPrintable(title));
    }

private:
    QString m_title;
    bool m_painted = false;
};

struct HighGui {
    void (*namedWindow)(const char*, int) = nullptr;
    void (*showImage)(const char*, const CvArr*) = nullptr;
};

// OpenCV's own HighGUI, reached through the library itself rather than whatever the program links.
HighGui LoadHighGui()
{
    HighGui gui;
    void* library = dlopen(MORVANE_HIGHGUI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return gui;
    gui.namedWindow = reinterpret_cast<void (*)(const char*, int)>(dlsym(library, "cvNamedWindow"));
    gui.showImage = reinterpret_cast<void (*)(const char*, const CvArr*)>(dlsym(library, "cvShowImage"));
    return gui;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Open(PaintWatchingApplication& app, const char* photo)
{
    struct Step {
        const char* what;
        double ms, cpuMs;
        long faults;
    };
    std::vector<Step> steps;
    const auto timed = [&steps](const char* what, const std::function<void()>& work) {
        const long faults = MinorFaults();
        const double cpu = CpuMs();
        const auto start = Clock::now();
        work();
        steps.push_back({what, MsSince(start), CpuMs() - cpu, MinorFaults() - faults});
    };
    timed("load the codec module", [] { ImageDecoder(); });
    IplImage* image = nullptr;
    timed("decode (cvLoadImage)", [&] { image = cvLoadImage(photo, CV_LOAD_IMAGE_COLOR); });
    if (!image) {
        std::fprintf(stderr, "show_bench: cannot load %s\n", photo);
        return 1;
    }
    IplImage* copy = nullptr;
    timed("untouched copy (CloneImageOrNull)", [&] { copy = CloneImageOrNull(image); });
    timed("first show until painted", [&] {
        app.ShowAndWait(QStringLiteral("Immagine Originale"), [&] {
            cvNamedWindow("Immagine Originale", 1);
            cvShowImage("Immagine Originale", image);
        });
    });
    const double pictureMb = image->imageSize / 1e6;
    std::printf("opening %s (%dx%d, %.1f MB decoded; %.0f page faults a copy)\n", photo, image->width, image->height,
                pictureMb, image->imageSize / 4096.0);
    std::printf("  %-36s %9s %9s %12s\n", "step", "ms", "CPU ms", "page faults");
    for (const Step& step : steps) {
        std::printf("  %-36s %9.1f %9.1f %12ld\n", step.what, step.ms, step.cpuMs, step.faults);
    }
    cvReleaseImage(&copy);
    cvReleaseImage(&image);
    return 0;
}

int Click(PaintWatchingApplication& app, int count, char** pictures)
{
    constexpr int kRuns = 7;
    const HighGui highGui = LoadHighGui();
    if (!highGui.namedWindow || !highGui.showImage) {
        std::fprintf(stderr, "show_bench: cannot load %s\n", MORVANE_HIGHGUI_LIBRARY);
        return 1;
    }
    struct Step {
        std::string picture;
        const char* what;
        double ms, cpuMs;
        long faults;
    };
    std::vector<Step> steps;
    std::printf("from a processing click to the result painted, median of %d (ms; x memcpy of the picture)\n", kRuns);
    std::printf("  %-11s %9s %16s %16s %14s\n", "picture", "memcpy", "program's", "HighGUI", "program/HighGUI");
    for (int i = 0; i < count; ++i) {
        ImageProcessor processor{CString(pictures[i]), false};
        if (!processor.HasImage()) {
            std::fprintf(stderr, "show_bench: cannot load %s\n", pictures[i]);
            return 1;
        }
        const IplImage* source = processor.Source();
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", source->width, source->height);
        std::vector<char> target(source->imageSize);
        std::vector<double> copyMs, programMs, highGuiMs;
        const auto clickHighGui = [&] {
            IplImage* result = cvCloneImage(source);
            WhitenGreenDominant(result);
            app.ShowAndWait(QStringLiteral("HighGUI"), [&] {
                highGui.namedWindow("HighGUI", 1);
                highGui.showImage("HighGUI", result);
            });
            cvReleaseImage(&result);
        };
        const auto clickProgram = [&] {
            app.ShowAndWait(QStringLiteral("Immagine Risultante"),
                            [&] { RunProcessingCommand(&processor, &ImageProcessor::ScanAndWhiten); });
        };
        // The windows exist, as after the user's first click; only later clicks are timed.
        clickProgram();
        clickHighGui();
        for (int run = 0; run < kRuns; ++run) {
            auto start = Clock::now();
            std::memcpy(target.data(), source->imageData, target.size());
            copyMs.push_back(MsSince(start));
            start = Clock::now();
            clickProgram();
            programMs.push_back(MsSince(start));
            start = Clock::now();
            clickHighGui();
            highGuiMs.push_back(MsSince(start));
        }
        // The program's click once more, step by step.
        const auto timed = [&](const char* what, const std::function<void()>& work) {
            const long faults = MinorFaults();
            const double cpu = CpuMs();
            const auto start = Clock::now();
            work();
            steps.push_back({size, what, MsSince(start), CpuMs() - cpu, MinorFaults() - faults});
        };
        timed("fresh copy of the source (ResetResult)", [&] { processor.ResetResult(); });
        timed("the operation (ScanAndWhiten)", [&] { processor.ScanAndWhiten(); });
        timed("show until painted (ShowResult)", [&] {
            app.ShowAndWait(QStringLiteral("Immagine Risultante"), [&] { processor.ShowResult(); });
        });
        const double copy = Median(copyMs), program = Median(programMs), highGuiTime = Median(highGuiMs);
        std::printf("  %-11s %9.1f %9.1f (%4.1fx) %9.1f (%4.1fx) %14.2f\n", size, copy, program, program / copy,
                    highGuiTime, highGuiTime / copy, program / highGuiTime);
    }
    std::printf("the program's click step by step (one more click each)\n");
    std::printf("  %-11s %-40s %9s %9s %12s\n", "picture", "step", "ms", "CPU ms", "page faults");
    for (const Step& step : steps) {
        std::printf("  %-11s %-40s %9.1f %9.1f %12ld\n", step.picture.c_str(), step.what, step.ms, step.cpuMs,
                    step.faults);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program's start does.
    KeepImageMemoryForReuse();
    UseImageCodecsModule(MORVANE_CODECS_MODULE);
    int qtArgc = 1;
    PaintWatchingApplication app(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc >= 3 && std::strcmp(argv[1], "open") == 0) return Open(app, argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "click") == 0) return Click(app, argc - 2, argv + 2);
    std::fprintf(stderr, "usage: show_bench open PHOTO | show_bench click PICTURE...\n");
    return 2;
}
