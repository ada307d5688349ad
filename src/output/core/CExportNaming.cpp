#include "output/core/CExportNaming.h"

#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

namespace {
constexpr int MaxExtensionLength = 5;
// What the disks a photographer exports to allow for one name, in bytes.
constexpr int MaxNameBytes = 255;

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

// The photo's own name with what cannot stand in a name dropped; every other character stays, a backslash
// included: on this system it is an ordinary character of a name, not a separator.
QString withoutDroppedCharacters(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        if (!isDroppedFromNames(c))
            clean += c;
    }
    return clean;
}

// Characters a file manager shows as nothing at all: blanks, format characters (zero-width spaces and
// joiners, soft hyphens, direction marks), combining marks (without a letter before them they mark nothing)
// and the fillers that some scripts draw empty.
bool isInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return QChar::isSpace(c) || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800;
    }
}

// One element of a path with control characters and surrounding blanks removed; empty for "." and "..".
QString plainElement(const QString &element)
{
    QString clean;
    clean.reserve(element.size());
    for (const QChar c : element) {
        if (c.category() != QChar::Other_Control)
            clean += c;
    }
    clean = clean.trimmed();
    if (clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QString();
    return clean;
}

} // namespace

bool CExportNaming::showsAsName(QStringView stem)
{
    // Most names begin with a letter: the answer then comes at the first character.
    for (qsizetype i = 0; i < stem.size(); ++i) {
        char32_t c = stem.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < stem.size() && stem.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(stem.at(i), stem.at(++i));
        if (!isInvisible(c))
            return true;
    }
    return false;
}

QString CExportNaming::safeFileName(const QString &name)
{
    QString element = name;
    element.replace(u'\\', u'/');
    return plainElement(element.section(u'/', -1));
}

bool CExportNaming::needsCleaning(QStringView text)
{
    for (const QChar c : text) {
        // Plain ASCII letters, digits and punctuation other than the separators are the common case.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            if (c == u'/' || c == u'\\')
                return true;
        } else if (isDroppedFromNames(c)) {
            return true;
        }
    }
    return false;
}

QString CExportNaming::cleanNamePart(const QString &text)
{
    if (!needsCleaning(text))
        return text;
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

qsizetype CExportNaming::extensionLength(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A leading dot starts a hidden name, not an extension.
    if (dot <= 0)
        return 0;
    const qsizetype length = fileName.size() - dot - 1;
    if (length < 1 || length > MaxExtensionLength)
        return 0;
    bool letter = false;
    for (qsizetype i = dot + 1; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return 0;
        letter = letter || c.isLetter();
    }
    return letter ? length : 0;
}

QString CExportNaming::extensionOf(QStringView fileName)
{
    return fileName.right(extensionLength(fileName)).toString();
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

QString CExportNaming::fittedFileName(const QString &fileName)
{
    if (fileName.size() * 3 <= MaxNameBytes || fileName.toUtf8().size() <= MaxNameBytes)
        return fileName;
    const qsizetype extension = extensionLength(fileName);
    const QString suffix = extension > 0 ? fileName.right(extension + 1) : QString();
    return shortened(fileName.chopped(suffix.size()), MaxNameBytes - int(suffix.toUtf8().size())) + suffix;
}

QString CExportNaming::outputFileName(const CImageInfo &record, const QString &sourcePath, const QString &extension)
{
    // A name that would show as nothing but its extension (".jpg") is no name: only blanks or invisible
    // characters, or a first letter group too long for a name, which the cut to 255 bytes takes away whole.
    const auto shown = [&extension](const QString &stem) {
        if (stem.isEmpty() || stem.startsWith(u'.'))
            return QString();
        const QString fitted = fittedFileName(withExtension(stem, extension));
        const qsizetype extensionSize = extensionLength(fitted);
        if (fitted.startsWith(u'.') || !showsAsName(QStringView(fitted).chopped(extensionSize > 0 ? extensionSize + 1 : 0)))
            return QString();
        return fitted;
    };
    const CImageRenameInfo *rename = record.getRenameInfo();
    if (rename && rename->getRenameApplied()) {
        // The name may come from a project file rather than the rename editor: it is cleaned and cut as a
        // typed one is. A name that is only an extension (an empty template gives ".jpg") would make a hidden
        // file.
        const QString renamed = shown(cleanNamePart(safeFileName(rename->getRenamedFileName())).trimmed());
        if (!renamed.isEmpty())
            return renamed;
    }
    // The photo's own name is cleaned the same way, its backslashes kept; a photo that is itself a hidden file
    // (".IMG_1.jpg") is exported under its name without the leading dots, so no export is ever hidden.
    QString own = withoutDroppedCharacters(plainElement(QFileInfo(sourcePath).fileName())).trimmed();
    while (own.startsWith(u'.'))
        own = own.mid(1).trimmed();
    own = shown(own);
    return own.isEmpty() ? fittedFileName(withExtension(QStringLiteral("photo"), extension)) : own;
}

QString CExportNaming::distinctFileName(const QString &fileName, TakenNames *takenNames)
{
    QHash<TakenNames::Key, int> &names = takenNames->m_names;
    const qsizetype extension = extensionLength(fileName);
    const qsizetype stemLength = extension > 0 ? fileName.size() - extension - 1 : fileName.size();
    const TakenNames::Key key{fileName, stemLength};
    auto taken = names.find(key);
    if (taken == names.end()) {
        names.insert(key, 2);
        return fileName;
    }
    const QString stem = fileName.left(stemLength);
    const QString suffix = fileName.mid(stemLength);
    QString numbered;
    int n = taken.value();
    do {
        const QString number = QStringLiteral(" (") + QString::number(n++) + u')';
        // The number always shows, even when the stem has to give way to it.
        numbered = shortened(stem, MaxNameBytes - int((number + suffix).toUtf8().size())) + number + suffix;
    } while (names.contains(TakenNames::Key{numbered, numbered.size() - suffix.size()}));
    names[key] = n;
    names.insert(TakenNames::Key{numbered, numbered.size() - suffix.size()}, 2);
    return numbered;
}
