#pragma once
// The rules of the file box that do not need a window: the filter text, pattern matching, the
// default extension and the extension of a chosen file.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct FileFilterChoice {
    QString description;  // shown as it is written, blanks included
    QStringList patterns;
};

// Splits the platform's filter text: descriptions and pattern lists alternate, separated by '|',
// and an empty field ends the text ("Images|*.bmp;*.jpg|All|*.*||"). Patterns are separated by ';'
// and lose surrounding blanks. A description without its pattern list is dropped.
std::vector<FileFilterChoice> ParseFileFilter(const QString& filter);

// Whether `fileName` (a name, not a path) matches `pattern`, with '*' for any run of characters
// and '?' for one, letters compared without regard to case. "*.*" and "*" match every name, also
// one without a period.
bool MatchesFilePattern(const QString& fileName, const QString& pattern);
bool MatchesAnyFilePattern(const QString& fileName, const QStringList& patterns);

// The text after the last period of the file name in `path`; empty when the name has none.
QString FileExtensionOf(const QString& path);

// What a typed name stands for: with no extension of its own it gets `defaultExtension`, unless
// only the bare name exists, so a file without extension can still be chosen. `exists` says
// whether a path names an existing file.
QString ApplyDefaultExtension(const QString& path, const QString& defaultExtension,
                              const std::function<bool(const QString&)>& exists);
