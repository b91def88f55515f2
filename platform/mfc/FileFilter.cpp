/*
 * Splits filter texts, matches names against wildcards, and finds or adds extensions. It works on
 * strings alone; whether a file exists is asked through a callback.
 */
#include "platform/mfc/FileFilter.h"

namespace {

QString FileNameOf(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool SameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Wildcard matching with backtracking to the last '*': linear for the patterns of file boxes.
bool Matches(const QString& name, const QString& pattern)
{
    int n = 0;
    int p = 0;
    int starAt = -1;
    int resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // The last '*' takes one more character and matching restarts behind it. For "*.bmp"
            // and "a.b.bmp", ".b" matches at 1 and 2, 'm' fails at 3, the name resumes at 2, and
            // the match succeeds from 3.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    // Pattern left over means the name was too short, as with "a?" and "a".
    return p == pattern.size();
}

}  // namespace

std::vector<FileFilterChoice> ParseFileFilter(const QString& filter)
{
    std::vector<FileFilterChoice> choices;
    const QStringList fields = filter.split(QLatin1Char('|'));
    for (int index = 0; index + 1 < fields.size(); index += 2) {
        // "X|*.x||" splits into "X", "*.x" and two empty fields; the first empty one ends the
        // loop.
        if (fields[index].isEmpty()) break;
        FileFilterChoice choice{fields[index], {}};
        for (const QString& pattern : fields[index + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty()) choice.patterns.append(trimmed);
        }
        choices.push_back(choice);
    }
    return choices;
}

bool MatchesFilePattern(const QString& fileName, const QString& pattern)
{
    // Matches would insist on the period in "*.*" and so reject "README".
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
    return Matches(fileName, pattern);
}

bool MatchesAnyFilePattern(const QString& fileName, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (MatchesFilePattern(fileName, pattern)) return true;
    }
    return false;
}

QString FileExtensionOf(const QString& path)
{
    const QString name = FileNameOf(path);
    const int period = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "gz", ".profile" gives "profile", and "a." gives empty text.
    return period < 0 ? QString() : name.mid(period + 1);
}

QString ApplyDefaultExtension(const QString& path, const QString& defaultExtension,
                              const std::function<bool(const QString&)>& exists)
{
    // Any period in the name counts as an extension, so "v1.2" stays as it is; periods in folder
    // names do not matter.
    if (defaultExtension.isEmpty() || FileNameOf(path).contains(QLatin1Char('.'))) return path;
    const QString extended = path + QLatin1Char('.') + defaultExtension;
    // With "bmp", "photo" becomes "photo.bmp" when both files exist and also when neither does, as
    // for a new file.
    if (!exists(extended) && exists(path)) return path;
    return extended;
}
