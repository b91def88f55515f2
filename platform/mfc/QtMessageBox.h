#pragma once
// The message boxes of a program with a user interface: MessageBoxA shows real Qt boxes once this
// presenter is installed, which the program's entry does right after the Qt application exists.

// Makes MessageBoxA show Qt message boxes from now on; calling it again changes nothing.
void AfxInstallQtMessageBoxes();
