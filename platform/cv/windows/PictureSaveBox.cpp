/*
 * Asks for a file name in a modal box and hands the picture to the image writer under that name.
 * The picture's header is prepared first, so a picture that gets none ends the call before a box
 * appears. The folder chosen in one save is kept for the life of the process and becomes the next
 * box's start.
 */
#include "platform/cv/windows/PictureSaveBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <string>

#include "platform/cv/files/ImageFileWriter.h"
#include "platform/cv/windows/PictureCopy.h"
#include "platform/win/MessageBox.h"

namespace {

const char* const kBoxTitle = "Salva immagine";
const char* const kFilters = "Immagini (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.webp);;Tutti i file (*)";

QString& LastFolder()
{
    static QString folder;
    return folder;
}

QString StartFolder()
{
    // The remembered folder may have been deleted or unplugged since the last save, so it is
    // checked again for each box.
    if (!LastFolder().isEmpty() && QDir(LastFolder()).exists()) return LastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists()) return pictures;
    return QDir::homePath();
}

// The name the user chose, or empty when the box was cancelled.
QString AskForName(QWidget* window, const QString& name)
{
    QFileDialog box(window, QString::fromUtf8(kBoxTitle), StartFolder(), QString::fromUtf8(kFilters));
    box.setOption(QFileDialog::DontUseNativeDialog, true);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    // A name without extension becomes PNG here, so that the box asks about replacing the very file
    // that is then written.
    box.setDefaultSuffix(QStringLiteral("png"));
    // Set before exec(), which would otherwise make the box block the whole application.
    box.setWindowModality(Qt::WindowModal);
    // The suffix is appended whatever the name holds: "a.jpg" is proposed as "a.jpg.png".
    box.selectFile(name + QStringLiteral(".png"));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
    return box.selectedFiles().constFirst();
}

void Report(const QString& file, const std::string& whyNot)
{
    QString text = QStringLiteral("Impossibile salvare l'immagine in \"%1\".").arg(QDir::toNativeSeparators(file));
    if (!whyNot.empty()) text += QLatin1Char('\n') + QString::fromStdString(whyNot);
    // MessageBoxA takes text in the ANSI code page, hence the conversion; the title is plain ASCII
    // and passes as it is.
    MessageBoxA(nullptr, text.toLocal8Bit().constData(), kBoxTitle, MB_OK | MB_ICONWARNING);
}

}  // namespace

void SavePictureWithBox(QWidget* window, const QImage& picture, const QString& name)
{
    IplImage header;
    if (!PictureHeader(picture, &header)) return;
    const QString file = AskForName(window, name);
    if (file.isEmpty()) return;
    // Remembered before writing, so the folder is kept even when the write fails.
    LastFolder() = QFileInfo(file).absolutePath();
    std::string whyNot;
    if (!SaveImageFile(QFile::encodeName(file).toStdString(), &header, &whyNot)) Report(file, whyNot);
}
