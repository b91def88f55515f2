// An image file library that uses Qt through its lower-case header.
#include <qstring.h>
