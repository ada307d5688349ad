#pragma once

#include <QObject>
#include <QTextObjectInterface>

// Draws the token chips of the rename template box: each chip is one object character whose format carries
// its picture (property ChipImageProperty) and its token text (property ChipTokenProperty).
class CTextObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int ChipObjectType = QTextFormat::UserObject + 1;
    static constexpr int ChipImageProperty = 1;
    static constexpr int ChipTokenProperty = 2;

    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *document, int positionInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int positionInDocument,
                    const QTextFormat &format) override;
};
