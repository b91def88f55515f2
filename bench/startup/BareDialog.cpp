// The yardstick for the program's start-up: a plain Qt 5 dialog with the program's seven buttons
// and list box, laid out like its template, and nothing else.

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

namespace {

struct Control {
    const char* caption;
    int x, y, width, height;  // dialog units of the program's template
};

constexpr Control kButtons[] = {
    {"OK", 263, 7, 50, 16},         {"Annulla", 263, 25, 50, 16}, {"Apri Immagine", 7, 7, 58, 14},
    {"Erosione", 167, 7, 79, 15},   {"Scanna e sbianca", 167, 26, 80, 14},
    {"Bordi", 167, 45, 81, 14},     {"Processa", 263, 45, 50, 14},
};

// Dialog units of an 8-point font: a quarter of the average character width across, an eighth of
// the character height down.
QRect Pixels(int x, int y, int width, int height)
{
    auto across = [](int units) { return units * 3 / 2; };
    auto down = [](int units) { return units * 13 / 8; };
    return {across(x), down(y), across(width), down(height)};
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(argc > 1 ? argv[1] : "Bare dialog");
    dialog.resize(Pixels(0, 0, 320, 78).size());
    for (const Control& control : kButtons) {
        auto* button = new QPushButton(control.caption, &dialog);
        button->setGeometry(Pixels(control.x, control.y, control.width, control.height));
    }
    auto* list = new QListWidget(&dialog);
    list->setGeometry(Pixels(7, 25, 154, 35));
    list->setSortingEnabled(true);
    dialog.show();
    return application.exec();
}
