#include "output/core/CRenameNameBuilder.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const char *const Captions[] = {
    "Custom name", "Custom name (x of y)", "Custom name - Sequence", "Filename", "Filename - Sequence", "Date - Filename",
};

// The file's name when the file exists: a photo deleted meanwhile gives no name to build on.
QString existingFileName(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() ? file.fileName() : QString();
}
} // namespace

QStringList CRenameNameBuilder::presetCaptions()
{
    QStringList captions;
    for (const char *caption : Captions)
        captions << QLatin1String(caption);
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

QString CRenameNameBuilder::presetValue(int preset, const Context &context)
{
    switch (preset) {
    case CustomName:
        return context.customName;
    case CustomNameOfTotal:
        return context.customName + context.sequence + QStringLiteral(" of ") + QString::number(context.total);
    case CustomNameSequence:
        return context.customName + QStringLiteral("- ") + context.sequence;
    case FileName:
        return existingFileName(context.filePath);
    case FileNameSequence: {
        const QString name = existingFileName(context.filePath);
        return name.isEmpty() ? QString() : name + context.sequence;
    }
    case DateFileName: {
        const QString name = existingFileName(context.filePath);
        return name.isEmpty() ? QString() : context.now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" - ") + name;
    }
    default:
        return QString();
    }
}

QString CRenameNameBuilder::buildName(int preset, const Context &context, bool appendSequence)
{
    QString name = presetValue(preset, context);
    if (appendSequence)
        name += context.sequence;
    name = name.trimmed();
    const QString extension = QFileInfo(context.filePath).suffix();
    if (!extension.isEmpty()) {
        // A file name inside the template brings its extension along; the name gets it once, at its end.
        name.remove(QRegularExpression(QRegularExpression::escape(u'.' + extension),
                                       QRegularExpression::CaseInsensitiveOption));
        name += u'.' + extension;
    }
    return name;
}

QString CRenameNameBuilder::nextSequence(const QString &sequence)
{
    if (sequence.isEmpty())
        return QStringLiteral("1");
    const QString next = QString::number(sequence.toLongLong() + 1);
    return next.rightJustified(sequence.size(), sequence.at(0));
}
