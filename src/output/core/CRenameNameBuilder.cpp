#include "output/core/CRenameNameBuilder.h"

#include "model/CImageInfo.h"
#include "output/core/CExportNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <array>

namespace {
// Token numbers, in table order; "{Filename}" stands in two tables and counts once.
enum TokenId {
    CustomNameToken = 0,
    CustomNameOfTotalToken,
    CustomNameSequenceToken,
    FileNameToken,
    FileNameSequenceToken,
    DateFileNameToken,
    FolderNameToken,
    FirstSequenceToken,                      // "{Sequence # (1)}" to "{Sequence # (00001)}"
    FirstImageToken = FirstSequenceToken + 5, // "{Image # (1)}" to "{Image # (00001)}"
    FirstTotalToken = FirstImageToken + 5,    // "{Total # (1)}" to "{Total # (00001)}"
    FirstDateToken = FirstTotalToken + 5,     // the date and time table
    FirstMetadataToken = FirstDateToken + int(std::size(RenameDateTokens)),
    TokenCount = FirstMetadataToken + int(std::size(RenameMetadataTokens)),
};
constexpr int NoToken = -1;

// QDateTime patterns of the date table, in its order.
const char *const DatePatterns[] = {"MMMM dd yyyy", "yyyyMMdd", "yyMMdd", "yyyy", "yy", "MMMM",
                                    "MM",           "dd",       "hh",     "mm",   "ss"};
static_assert(std::size(DatePatterns) == std::size(RenameDateTokens));
constexpr int YearMonthDay = 1;

template <std::size_t N>
void addTokens(QHash<QString, int> *ids, const char *const (&tokens)[N])
{
    for (const char *token : tokens) {
        const QString text = QLatin1String(token);
        if (!ids->contains(text))
            ids->insert(text, int(ids->size()));
    }
}

const QHash<QString, int> &tokenIds()
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> table;
        addTokens(&table, RenamePresetTokens);
        addTokens(&table, RenameImageNameTokens);
        addTokens(&table, RenameSequenceTokens);
        addTokens(&table, RenameDateTokens);
        addTokens(&table, RenameMetadataTokens);
        Q_ASSERT(table.size() == TokenCount);
        return table;
    }();
    return ids;
}

int tokenId(const QString &text)
{
    // Every token starts with a brace: literal characters skip the lookup.
    if (text.size() < 2 || text.front() != u'{')
        return NoToken;
    return tokenIds().value(text, NoToken);
}

QString filePathOf(const CRenameNameBuilder::Context &context)
{
    if (!context.filePath.isEmpty() || !context.record)
        return context.filePath;
    return context.record->getFilePath();
}

// The file's name when the file exists: a photo deleted meanwhile gives no name to build on.
QString existingFileName(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() ? file.fileName() : QString();
}

void appendZeros(QString *name, int count)
{
    name->append(QLatin1String("0000", count));
}

// The EXIF text of a metadata token; "{Model}" names the camera's make.
QString metadataValue(int index, const CImageInfo *record)
{
    if (!record)
        return QString();
    switch (index) {
    case 0: {
        // The record keeps the blanks of "6000 x 4000"; a name reads "6000x4000".
        const QString width = record->getExifResolutionX().trimmed();
        return width.isEmpty() ? QString() : width + u'x' + record->getExifResolutionY().trimmed();
    }
    case 1: return record->getExposureMode();
    case 2: return record->getFocalLength();
    case 3: return record->getIsoSpeed();
    case 4: return record->getFlash();
    case 5: return record->getArtist();
    case 6: return record->getLens();
    case 7: return record->getMake();
    case 8: return record->getSerialNumber();
    case 9: return record->getRating();
    case 10: return record->getLabel();
    default: return QString();
    }
}

// Removes every ".ext" from the name, ignoring case.
void removeExtension(QString *name, QStringView dotExtension)
{
    for (qsizetype at = name->indexOf(dotExtension, 0, Qt::CaseInsensitive); at >= 0;
         at = name->indexOf(dotExtension, at, Qt::CaseInsensitive))
        name->remove(at, dotExtension.size());
}

// Room for the extension and a " (12345)" that keeps names of one run apart, within the 255 bytes a file
// system allows for a name.
constexpr int MaxStemBytes = 255 - 6 - 8;
} // namespace

// What stays the same for every photo of a run: the date and time values of one clock reading and the total,
// each formatted once however many names use it.
struct CRenameNameBuilder::RunValues
{
    std::array<QString, std::size(DatePatterns)> values;
    std::array<bool, std::size(DatePatterns)> made{};

    QString totalText;
    int totalFor = -1;
    qsizetype lastLength = 24;

    const QString &total(int count)
    {
        if (count != totalFor) {
            totalText = QString::number(count);
            totalFor = count;
        }
        return totalText;
    }

    const QString &value(int index, const QDateTime &now)
    {
        if (!made[index]) {
            values[index] = QLocale().toString(now, QLatin1String(DatePatterns[index]));
            made[index] = true;
        }
        return values[index];
    }
};

struct CRenameNameBuilder::Entry
{
    int token = NoToken;
    QString literal;  // made safe already
    bool blank = false;
};

QStringList CRenameNameBuilder::captionsOf(const char *const *tokens, int count)
{
    QStringList captions;
    captions.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QLatin1String token(tokens[i]);
        captions << QString(token.sliced(1, token.size() - 2));
    }
    return captions;
}

bool CRenameNameBuilder::usesSequence(int preset)
{
    return preset == CustomName || preset == CustomNameOfTotal || preset == CustomNameSequence || preset == FileNameSequence;
}

bool CRenameNameBuilder::usesCustomName(int preset)
{
    return preset == CustomName || preset == CustomNameOfTotal || preset == CustomNameSequence;
}

bool CRenameNameBuilder::isToken(const QString &text)
{
    return tokenId(text) != NoToken;
}

QString CRenameNameBuilder::tokenValue(const QString &token, const Context &context)
{
    RunValues dates;
    QString value;
    appendTokenValue(&value, tokenId(token), context, &dates);
    return value;
}

// Appends the token's value for the photo; values that come from people or cameras are made safe first.
void CRenameNameBuilder::appendTokenValue(QString *name, int token, const Context &context, RunValues *dates)
{
    switch (token) {
    case NoToken:
        return;
    case CustomNameToken:
        name->append(CExportNaming::cleanNamePart(context.customName));
        return;
    case CustomNameOfTotalToken:
        name->append(CExportNaming::cleanNamePart(context.customName + context.sequence + QStringLiteral(" of ")
                                                  + QString::number(context.total)));
        return;
    case CustomNameSequenceToken:
        name->append(CExportNaming::cleanNamePart(context.customName + QStringLiteral("- ") + context.sequence));
        return;
    case FileNameToken:
        name->append(CExportNaming::cleanNamePart(existingFileName(filePathOf(context))));
        return;
    case FileNameSequenceToken: {
        const QString file = existingFileName(filePathOf(context));
        if (!file.isEmpty())
            name->append(CExportNaming::cleanNamePart(file + context.sequence));
        return;
    }
    case DateFileNameToken: {
        const QString file = existingFileName(filePathOf(context));
        if (!file.isEmpty())
            name->append(dates->value(YearMonthDay, context.now) + QStringLiteral(" - ")
                         + CExportNaming::cleanNamePart(file));
        return;
    }
    case FolderNameToken: {
        const QFileInfo file(filePathOf(context));
        if (file.exists())
            name->append(CExportNaming::cleanNamePart(file.absoluteDir().dirName()));
        return;
    }
    default:
        break;
    }
    // The zeros are a fixed prefix, one fewer than the digits the token shows; they never pad to a width.
    if (token >= FirstSequenceToken && token < FirstTotalToken) {
        appendZeros(name, (token - FirstSequenceToken) % 5);
        name->append(CExportNaming::cleanNamePart(context.sequence));
    } else if (token >= FirstTotalToken && token < FirstDateToken) {
        appendZeros(name, token - FirstTotalToken);
        name->append(dates->total(context.total));
    } else if (token >= FirstDateToken && token < FirstMetadataToken) {
        name->append(dates->value(token - FirstDateToken, context.now));
    } else {
        name->append(CExportNaming::cleanNamePart(metadataValue(token - FirstMetadataToken, context.record)));
    }
}

bool CRenameNameBuilder::hasSequence(const Template &tokens)
{
    for (const QString &entry : tokens) {
        const int token = tokenId(entry);
        if ((token >= FirstSequenceToken && token < FirstTotalToken) || token == CustomNameOfTotalToken
            || token == CustomNameSequenceToken || token == FileNameSequenceToken)
            return true;
    }
    return false;
}

QString CRenameNameBuilder::buildName(const Template &tokens, const Options &options, const Context &context)
{
    RunValues dates;
    return buildName(compile(tokens), options, context, &dates);
}

QList<CRenameNameBuilder::Entry> CRenameNameBuilder::compile(const Template &tokens)
{
    QList<Entry> entries;
    entries.reserve(tokens.size());
    for (const QString &text : tokens) {
        Entry entry;
        entry.token = tokenId(text);
        if (entry.token == NoToken) {
            // Typed characters are made safe like token values: a "/" must not open a folder.
            entry.literal = CExportNaming::cleanNamePart(text);
            entry.blank = entry.literal.trimmed().isEmpty();
        }
        entries << entry;
    }
    return entries;
}

QString CRenameNameBuilder::buildName(const QList<Entry> &entries, const Options &options, const Context &context,
                                      RunValues *dates)
{
    QString name;
    // Names of one run are about as long as each other: one allocation, without room to spare.
    name.reserve(dates->lastLength + 8);
    bool endsWithSeparator = false;
    for (const Entry &entry : entries) {
        if (entry.token == NoToken) {
            name += entry.literal;
            // Blanks behind the last token are trimmed away below; the "_" before them must go too.
            if (!entry.blank)
                endsWithSeparator = false;
            continue;
        }
        const qsizetype before = name.size();
        appendTokenValue(&name, entry.token, context, dates);
        if (name.size() == before)
            continue;
        endsWithSeparator = options.underscoreBetweenVariables;
        if (endsWithSeparator)
            name += u'_';
    }
    name = name.trimmed();

    const QString path = filePathOf(context);
    const QStringView fileName = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const qsizetype extensionLength = CExportNaming::extensionLength(fileName);
    const QStringView dotExtension = extensionLength > 0 ? fileName.right(extensionLength + 1) : QStringView();
    // A file name inside the template brings its extension along; the name gets it once, at its end.
    if (!dotExtension.isEmpty())
        removeExtension(&name, dotExtension);
    if (endsWithSeparator && name.endsWith(u'_'))
        name.chop(1);

    // Leading dots would hide the file, and a name of only dots would be no name at all.
    qsizetype start = 0;
    while (start < name.size() && (name.at(start) == u'.' || name.at(start).isSpace()))
        ++start;
    name.remove(0, start);
    // Cased before it is cut: casing can lengthen a name (upper-case "ɐ" takes a byte more), and the cut
    // must hold for the name as it is written.
    QString extensionText = dotExtension.toString();
    const auto casedAndCut = [&options](QString text) {
        if (options.upperCase)
            text = text.toUpper();
        else if (options.lowerCase)
            text = text.toLower();
        return CExportNaming::shortened(text, MaxStemBytes);
    };
    if (options.upperCase)
        extensionText = extensionText.toUpper();
    else if (options.lowerCase)
        extensionText = extensionText.toLower();
    // Nothing to rename by (an empty template, only blanks or invisible characters, a token with no value),
    // or a first letter group too long for a name, which the cut takes away whole: the photo keeps its own
    // name rather than becoming ".jpg", as the export would write it.
    name = CExportNaming::showsAsName(name) ? casedAndCut(name) : QString();
    if (!CExportNaming::showsAsName(name))
        name = casedAndCut(CExportNaming::cleanNamePart(fileName.chopped(dotExtension.size()).toString()));
    if (!CExportNaming::showsAsName(name))
        return QString();
    name += extensionText;
    if (options.spacesToDash)
        name.replace(u' ', u'-');
    else if (options.spacesToUnderscore)
        name.replace(u' ', u'_');
    dates->lastLength = name.size();
    return name;
}

QStringList CRenameNameBuilder::buildNames(const Template &tokens, const Options &options, const Context &first,
                                           const QList<const CImageInfo *> &records)
{
    QStringList names;
    names.reserve(records.size());
    CExportNaming::TakenNames taken;
    taken.reserve(records.size());
    const QList<Entry> entries = compile(tokens);
    RunValues dates; // one clock reading for the whole run: its photos all carry the same date
    Context context = first;
    for (const CImageInfo *record : records) {
        context.record = record;
        context.filePath = record ? record->getFilePath() : QString();
        const QString name = buildName(entries, options, context, &dates);
        names << (name.isEmpty() ? name : CExportNaming::distinctFileName(name, &taken));
        advanceSequence(&context.sequence);
    }
    return names;
}

QString CRenameNameBuilder::presetValue(int preset, const Context &context)
{
    if (preset < 0 || preset >= int(std::size(RenamePresetTokens)))
        return QString();
    return tokenValue(QLatin1String(RenamePresetTokens[preset]), context);
}

QString CRenameNameBuilder::buildName(int preset, const Context &context, bool appendSequence)
{
    if (preset < 0 || preset >= int(std::size(RenamePresetTokens)))
        return QString();
    Template tokens{{0, QLatin1String(RenamePresetTokens[preset])}};
    if (appendSequence)
        tokens.insert(1, QLatin1String(RenameSequenceTokens[0]));
    return buildName(tokens, Options(), context);
}

QString CRenameNameBuilder::nextSequence(const QString &sequence)
{
    QString next = sequence;
    advanceSequence(&next);
    return next;
}

void CRenameNameBuilder::advanceSequence(QString *sequence)
{
    if (sequence->isEmpty()) {
        *sequence = QStringLiteral("1");
        return;
    }
    // Most steps only raise the last digit, in place.
    const QChar last = sequence->back();
    if (last >= u'0' && last < u'9' && sequence->size() < 10) {
        bool number = false;
        sequence->toLongLong(&number);
        if (number) {
            sequence->back() = QChar(last.unicode() + 1);
            return;
        }
    }
    const QString next = QString::number(sequence->toLongLong() + 1);
    *sequence = next.rightJustified(sequence->size(), sequence->at(0));
}
