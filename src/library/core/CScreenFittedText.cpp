#include "library/core/CScreenFittedText.h"

#include <QObject>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {
const QChar Ellipsis(0x2026);

// The rows a line of that width takes when wrapped at words: a quarter more than its width alone gives, for
// the ends of rows that a word did not fill.
int rowsOf(int width, int rowWidth)
{
    if (width <= rowWidth)
        return 1;
    return int(std::ceil(double(width) * 1.25 / rowWidth));
}

// The line with every word wider than rowWidth cut in its middle with "…": a box cannot wrap a word (a path
// without blanks), so it would run out of the box, and the box wider than the screen. A word is what lies
// between two places where the line may be wrapped (blanks, but also slashes and hyphens), as the box wraps
// it. Both ends stay, where a path names its folder and its file.
QString withWordsWithinRow(const QString &line, const QFontMetrics &metrics, int rowWidth)
{
    // A line of no more characters than the widest fit in a row fits.
    if (line.size() * qMax(1, metrics.maxWidth()) <= rowWidth)
        return line;
    QString result;
    bool changed = false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    qsizetype start = 0;
    while (start < line.size()) {
        qsizetype end = breaks.toNextBoundary();
        if (end <= start)
            end = line.size();
        const QString word = line.mid(start, end - start);
        start = end;
        // No character is narrower than a pixel, so a word longer than a row's pixels is measured no
        // further than them.
        if (metrics.horizontalAdvance(word.left(rowWidth + 1).trimmed()) <= rowWidth) {
            result += word;
            continue;
        }
        // Only the ends can stay, so only they are measured, however long the word.
        const QString ends = word.size() > 2 * rowWidth ? word.left(rowWidth) + word.right(rowWidth) : word;
        QString cut = metrics.elidedText(ends.trimmed(), Qt::ElideMiddle, rowWidth);
        if (!cut.contains(Ellipsis))
            cut = ends.left(ends.size() / 2) + Ellipsis + ends.right(ends.size() / 2 - 1);
        result += cut + (word.endsWith(u' ') ? QStringLiteral(" ") : QString());
        changed = true;
    }
    return changed ? result : line;
}
} // namespace

CScreenFittedText::Fitted CScreenFittedText::fit(const QString &text, const QFontMetrics &metrics, int rowWidth,
                                                 int maxRows, int maxWordWidth)
{
    Fitted fitted;
    rowWidth = qMax(1, rowWidth);
    const int wordWidth = qMax(rowWidth, maxWordWidth);
    maxRows = qMax(2, maxRows);
    // A line cut short never takes more rows than a line of full rows does.
    const int lineWidth = qMax(1, int(rowWidth * RowsPerLine / 1.25));
    const QStringList lines = text.split(u'\n');
    QStringList wordsCut;
    wordsCut.reserve(lines.size());
    bool anyWordCut = false;
    for (const QString &line : lines) {
        // A line that gets more rows than the box can show is cut short below anyway.
        wordsCut << (line.size() > lineWidth ? line : withWordsWithinRow(line, metrics, wordWidth));
        anyWordCut = anyWordCut || wordsCut.last() != line;
    }
    // A text that fits is shown as it is, long lines and all: it is cut only when it would not fit.
    int wholeRows = 0;
    for (const QString &line : std::as_const(wordsCut)) {
        // No character is narrower than a pixel once drawn, nor a row's worth of them shorter than a row.
        wholeRows += line.size() > rowWidth * maxRows ? maxRows + 1 : rowsOf(metrics.horizontalAdvance(line), rowWidth);
        if (wholeRows > maxRows)
            break;
    }
    if (wholeRows <= maxRows) {
        fitted.text = anyWordCut ? wordsCut.join(u'\n') : text;
        fitted.cut = anyWordCut;
        return fitted;
    }
    QStringList kept;
    int rows = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = wordsCut.at(i);
        // No character is narrower than a pixel once drawn: a line of more characters than pixels is cut
        // before it is measured, so a runaway report costs no more to measure than a short one.
        const bool overlong = line.size() > lineWidth;
        if (overlong) {
            line.truncate(lineWidth);
            line = withWordsWithinRow(line, metrics, wordWidth);
        }
        QString shown = metrics.elidedText(line, Qt::ElideRight, lineWidth);
        if (overlong && shown == line)
            shown = line.chopped(1) + Ellipsis;
        const int lineRows = rowsOf(metrics.horizontalAdvance(shown), rowWidth);
        // The last row is kept for the line that says what was left out.
        if (rows + lineRows > maxRows - 1 && i + 1 < lines.size()) {
            kept << QObject::tr("%1 more lines, shown whole in the details").arg(lines.size() - i).prepend(Ellipsis);
            fitted.cut = true;
            break;
        }
        if (rows + lineRows > maxRows) {
            shown = metrics.elidedText(shown, Qt::ElideRight, rowWidth);
            if (!shown.endsWith(Ellipsis))
                shown = shown.chopped(qMin<qsizetype>(1, shown.size())) + Ellipsis;
        }
        fitted.cut = fitted.cut || shown != lines.at(i);
        kept << shown;
        rows += lineRows;
    }
    fitted.text = kept.join(u'\n');
    return fitted;
}
