#pragma once
// The one crossing between the platform's 8-bit strings (the process locale's character set) and
// Qt's UTF-16 strings.

#include <QString>

#include "platform/win/CString.h"

inline QString ToQString(LPCSTR text)
{
    return QString::fromLocal8Bit(text ? text : "");
}

inline CString FromQString(const QString& text)
{
    return CString(text.toLocal8Bit().toStdString());
}
