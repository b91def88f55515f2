// An image file library that uses Qt.
#include <QImage>
