// A shell file that uses Qt directly.
#include <QWidget>
