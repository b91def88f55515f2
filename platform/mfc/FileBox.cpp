#include "platform/mfc/FileBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSortFilterProxyModel>

// Shows every folder, and the files that match the patterns of the choice in force.
class PatternProxy final : public QSortFilterProxyModel {
public:
    explicit PatternProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

    void SetPatterns(const QStringList& patterns)
    {
        m_patterns = patterns;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (!index.isValid() || files->isDir(index)) return true;
        return MatchesAnyFilePattern(files->fileName(index), m_patterns);
    }

private:
    QStringList m_patterns;
};

FileBox::FileBox(QWidget* parent, FileBoxSettings settings)
    : QFileDialog(parent), m_settings(std::move(settings)), m_proxy(new PatternProxy(this))
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(m_settings.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // AnyFile keeps the accept button usable for a typed name without extension; accept() below
    // decides what may be chosen.
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(m_settings.title);
    setProxyModel(m_proxy);
    if (!m_settings.initialDirectory.isEmpty()) setDirectory(m_settings.initialDirectory);

    QStringList descriptions;
    for (const FileFilterChoice& choice : m_settings.choices) descriptions.append(choice.description);
    auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!descriptions.isEmpty() && combo) {
        setNameFilters(descriptions);
        // Qt simplifies the blanks of a filter; the platform shows each description as written.
        for (int index = 0; index < descriptions.size() && index < combo->count(); ++index) {
            combo->setItemText(index, descriptions[index]);
        }
        const int initial = qBound(0, m_settings.initialChoice, descriptions.size() - 1);
        combo->setCurrentIndex(initial);
        UseChoice(initial);
        connect(this, &QFileDialog::filterSelected, this, [this, combo] { UseChoice(combo->currentIndex()); });
    }
    if (!m_settings.initialName.isEmpty()) selectFile(m_settings.initialName);
}

void FileBox::UseChoice(int index)
{
    if (index < 0 || index >= static_cast<int>(m_settings.choices.size())) return;
    // Qt has just read patterns of its own out of the description and given them to the file
    // model; the descriptions are not written for that, so the proxy does all the filtering.
    if (auto* files = qobject_cast<QFileSystemModel*>(m_proxy->sourceModel())) files->setNameFilters({});
    m_proxy->SetPatterns(m_settings.choices[index].patterns);
}

void FileBox::accept()
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QString typed = edit ? edit->text().trimmed() : QString();
    if (typed.size() >= 2 && typed.startsWith(QLatin1Char('"')) && typed.endsWith(QLatin1Char('"'))) {
        typed = typed.mid(1, typed.size() - 2);
    }
    if (typed.isEmpty()) return;
    QString path = QDir::cleanPath(QDir::isAbsolutePath(typed) ? typed : directory().absoluteFilePath(typed));
    if (!QFileInfo::exists(path)) {
        // Qt replaces the text by the bare name of the file it selected for a path typed in full
        // while the field had no focus; that name belongs to the selected file, not to the folder
        // on show.
        for (const QString& selected : selectedFiles()) {
            if (QFileInfo(selected).fileName() == typed) path = selected;
        }
    }

    const QFileInfo named(path);
    if (named.isDir()) {
        setDirectory(named.absoluteFilePath());
        if (auto* lineEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) lineEdit->clear();
        return;
    }
    if (m_settings.pathMustExist && !named.absoluteDir().exists()) {
        Warn(QStringLiteral("%1\nPercorso non trovato.\nVerificare che il percorso sia corretto.").arg(path));
        return;
    }
    const QString chosen = ApplyDefaultExtension(path, m_settings.defaultExtension,
                                                 [](const QString& candidate) { return QFileInfo(candidate).isFile(); });
    if (m_settings.fileMustExist && !QFileInfo(chosen).isFile()) {
        Warn(QStringLiteral("%1\nFile non trovato.\nVerificare che il nome del file sia corretto.").arg(chosen));
        return;
    }
    m_chosen = QFileInfo(chosen).absoluteFilePath();
    QDialog::accept();
}

void FileBox::Warn(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("fileBoxWarning"));
    box.exec();
}
