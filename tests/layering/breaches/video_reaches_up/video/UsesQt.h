// The player using Qt.
#include <QString>
