#include "library/core/CScreenFittedText.h"

#include <QObject>
#include <QStringList>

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

// The line with every word wider than a row cut in its middle with "…": a box cannot wrap a word (a path
// without blanks), so it would run out of the box, and the box wider than the screen. Both ends stay, where
// a path names its folder and its file.
QString withWordsWithinRow(const QString &line, const QFontMetrics &metrics, int rowWidth)
{
    QStringList words = line.split(u' ');
    bool changed = false;
    for (QString &word : words) {
        // A word of no more characters than the widest fit in a row fits; no character is narrower than a
        // pixel, so a word longer than a row's pixels is measured no further than them.
        if (word.size() * qMax(1, metrics.maxWidth()) <= rowWidth
            || metrics.horizontalAdvance(word.left(rowWidth + 1)) <= rowWidth)
            continue;
        // Only the ends can stay, so only they are measured, however long the word.
        const QString ends = word.size() > 2 * rowWidth ? word.left(rowWidth) + word.right(rowWidth) : word;
        QString cut = metrics.elidedText(ends, Qt::ElideMiddle, rowWidth);
        if (!cut.contains(Ellipsis))
            cut = ends.left(ends.size() / 2) + Ellipsis + ends.right(ends.size() / 2 - 1);
        word = cut;
        changed = true;
    }
    return changed ? words.join(u' ') : line;
}
} // namespace

CScreenFittedText::Fitted CScreenFittedText::fit(const QString &text, const QFontMetrics &metrics, int rowWidth,
                                                 int maxRows)
{
    Fitted fitted;
    rowWidth = qMax(1, rowWidth);
    maxRows = qMax(2, maxRows);
    // A line cut short never takes more rows than a line of full rows does.
    const int lineWidth = qMax(1, int(rowWidth * RowsPerLine / 1.25));
    const QStringList lines = text.split(u'\n');
    QStringList wordsCut;
    wordsCut.reserve(lines.size());
    bool anyWordCut = false;
    for (const QString &line : lines) {
        // A line that gets more rows than the box can show is cut short below anyway.
        wordsCut << (line.size() > lineWidth ? line : withWordsWithinRow(line, metrics, rowWidth));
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
            line = withWordsWithinRow(line, metrics, rowWidth);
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
