#include "output/core/CExportNaming.h"

#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace {
constexpr int MaxExtensionLength = 5;

// Embeddings, overrides and isolates reorder what is shown: "photo<RLO>gpj.exe" would read as a picture.
bool isDirectionOverride(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isDroppedFromNames(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return isDirectionOverride(c.unicode()) || c.unicode() == QChar::ObjectReplacementCharacter;
    }
}

QString nameKey(const QString &fileName)
{
    return fileName.toCaseFolded();
}
} // namespace

QString CExportNaming::safeFileName(const QString &name)
{
    QString element = name;
    element.replace(u'\\', u'/');
    element = element.section(u'/', -1);
    QString clean;
    clean.reserve(element.size());
    for (const QChar c : std::as_const(element)) {
        if (c.category() != QChar::Other_Control)
            clean += c;
    }
    clean = clean.trimmed();
    if (clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QString();
    return clean;
}

QString CExportNaming::cleanNamePart(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'/' || c == u'\\')
            clean += u'-';
        else if (!isDroppedFromNames(c))
            clean += c;
    }
    return clean;
}

QString CExportNaming::extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot starts a hidden name, not an extension.
    if (dot <= 0)
        return QString();
    const qsizetype length = fileName.size() - dot - 1;
    if (length < 1 || length > MaxExtensionLength)
        return QString();
    bool letter = false;
    for (qsizetype i = dot + 1; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return QString();
        letter = letter || c.isLetter();
    }
    return letter ? fileName.mid(dot + 1) : QString();
}

QString CExportNaming::withExtension(const QString &fileName, const QString &extension)
{
    const QString current = extensionOf(fileName);
    if (current.isEmpty())
        return fileName + extension;
    return fileName.chopped(current.size() + 1) + extension;
}

QString CExportNaming::shortened(const QString &name, int maxBytes)
{
    if (name.size() * 3 <= maxBytes || name.toUtf8().size() <= maxBytes)
        return name;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        bytes += QStringView(name).mid(end, next - end).toUtf8().size();
        if (bytes > maxBytes)
            break;
        end = next;
    }
    return name.left(end);
}

QString CExportNaming::outputFileName(const CImageInfo &record, const QString &sourcePath, const QString &extension)
{
    const CImageRenameInfo *rename = record.getRenameInfo();
    if (rename && rename->getRenameApplied()) {
        const QString renamed = safeFileName(rename->getRenamedFileName());
        // A name that is only an extension (an empty template gives ".jpg") would make a hidden file.
        if (!renamed.isEmpty() && !renamed.startsWith(u'.'))
            return withExtension(renamed, extension);
    }
    return withExtension(safeFileName(QFileInfo(sourcePath).fileName()), extension);
}

QString CExportNaming::distinctFileName(const QString &fileName, QHash<QString, int> *takenNames)
{
    const QString extension = extensionOf(fileName);
    const QString stem = extension.isEmpty() ? fileName : fileName.chopped(extension.size() + 1);
    const QString key = nameKey(stem);
    auto taken = takenNames->find(key);
    if (taken == takenNames->end()) {
        takenNames->insert(key, 2);
        return fileName;
    }
    QString numbered;
    int n = taken.value();
    do {
        numbered = stem + QStringLiteral(" (") + QString::number(n++) + u')';
    } while (takenNames->contains(nameKey(numbered)));
    (*takenNames)[key] = n;
    takenNames->insert(nameKey(numbered), 2);
    return extension.isEmpty() ? numbered : numbered + u'.' + extension;
}
