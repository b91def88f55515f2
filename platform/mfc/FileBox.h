#pragma once
// The Qt window behind CFileDialog: Qt's own (non-native) file dialog, with the platform's filter
// choices shown exactly as described and matched by the platform's rules, and its own acceptance:
// a typed name gets the default extension, and the file and its folder must exist when the flags
// say so.

#include <QFileDialog>

#include "platform/mfc/FileFilter.h"

class QSortFilterProxyModel;

struct FileBoxSettings {
    bool open = true;
    QString title;
    std::vector<FileFilterChoice> choices;
    int initialChoice = 0;
    QString defaultExtension;
    QString initialName;
    QString initialDirectory;
    bool fileMustExist = false;
    bool pathMustExist = false;
};

class FileBox final : public QFileDialog {
public:
    FileBox(QWidget* parent, FileBoxSettings settings);

    // The full path that the user chose; empty until the box was accepted.
    QString ChosenPath() const { return m_chosen; }

    void accept() override;

private:
    void UseChoice(int index);
    void Warn(const QString& text);

    FileBoxSettings m_settings;
    class PatternProxy* m_proxy;
    QString m_chosen;
};
