// Draws the built-in frame patterns, frame templates, stamps and the symbol picture that ship as resources.
// Everything is drawn here from shapes and colours, so the pictures are our own and can be remade at will:
//
//   g++ -std=c++17 -fPIC scripts/make-frame-pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make-frame-pictures
//   QT_QPA_PLATFORM=offscreen /tmp/make-frame-pictures src/resources/images/pelicanstone_images
//
// Patterns are small seamless tiles (kept as 8-bit BMP, the format the frame panel lists them in),
// templates are 640 x 480 borders with a transparent opening, stamps are rubber-stamp words.

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {
const int tile = 32;

struct Palette
{
    QColor ground, ink, accent;
};

const Palette palettes[] = {
    {QColor(240, 232, 214), QColor(139, 94, 60), QColor(196, 160, 110)},  // parchment and walnut
    {QColor(30, 40, 60), QColor(200, 170, 90), QColor(90, 110, 150)},     // navy and brass
    {QColor(225, 240, 230), QColor(40, 120, 80), QColor(150, 200, 170)},  // mint and fir
    {QColor(250, 225, 230), QColor(190, 60, 100), QColor(240, 170, 190)}, // blush and raspberry
    {QColor(20, 20, 20), QColor(220, 220, 220), QColor(110, 110, 110)},   // charcoal and silver
    {QColor(245, 235, 200), QColor(200, 120, 30), QColor(240, 190, 90)},  // cream and amber
    {QColor(210, 230, 250), QColor(30, 80, 160), QColor(120, 170, 220)},  // sky and cobalt
    {QColor(60, 30, 30), QColor(230, 190, 150), QColor(150, 80, 60)},     // burgundy and sand
    {QColor(235, 235, 225), QColor(90, 90, 80), QColor(170, 170, 150)},   // linen and slate
    {QColor(40, 60, 40), QColor(210, 220, 150), QColor(110, 140, 80)},    // moss and lime
};

// One motif per row of ten patterns; each is drawn so the tile repeats without seams.
void drawMotif(QPainter &p, int motif, const Palette &c)
{
    p.fillRect(0, 0, tile, tile, c.ground);
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (motif) {
    case 0: // diagonal stripes
        p.setPen(QPen(c.ink, 4));
        for (int k = -tile; k <= 2 * tile; k += 16)
            p.drawLine(k, 0, k + tile, tile);
        break;
    case 1: // checks with a fine line
        p.fillRect(0, 0, 16, 16, c.accent);
        p.fillRect(16, 16, 16, 16, c.accent);
        p.setPen(QPen(c.ink, 1));
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        p.drawRect(QRectF(16.5, 16.5, 15, 15));
        break;
    case 2: // polka dots
        p.setPen(Qt::NoPen);
        p.setBrush(c.ink);
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.drawEllipse(QPointF(24, 24), 5, 5);
        p.setBrush(c.accent);
        p.drawEllipse(QPointF(24, 8), 2, 2);
        p.drawEllipse(QPointF(8, 24), 2, 2);
        break;
    case 3: // bricks
        p.fillRect(0, 0, tile, tile, c.accent);
        p.setPen(QPen(c.ink, 2));
        p.drawLine(0, 1, tile, 1);
        p.drawLine(0, 17, tile, 17);
        p.drawLine(1, 1, 1, 17);
        p.drawLine(17, 17, 17, tile);
        break;
    case 4: // waves
    default: {
        p.setPen(QPen(c.ink, 3));
        for (int row : {8, 24}) {
            QPainterPath wave;
            wave.moveTo(0, row);
            for (int x = 0; x <= tile; ++x)
                wave.lineTo(x, row + 4 * qSin(x * 2 * M_PI / tile));
            p.drawPath(wave);
        }
        p.setPen(QPen(c.accent, 1));
        p.drawLine(0, 16, tile, 16);
        p.drawLine(0, 0, tile, 0);
        break;
    }
    }
}

void writePatterns(const QDir &root)
{
    root.mkpath(QStringLiteral("Frame"));
    for (int motif = 0; motif < 5; ++motif) {
        for (int shade = 0; shade < 10; ++shade) {
            QImage image(tile, tile, QImage::Format_RGB32);
            QPainter painter(&image);
            drawMotif(painter, motif, palettes[shade]);
            painter.end();
            const int number = motif * 10 + shade + 1;
            const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
            indexed.save(root.filePath(QStringLiteral("Frame/%1.bmp").arg(number, 2, 10, QLatin1Char('0'))), "BMP");
        }
    }
}

// A 640 x 480 border; the opening in the middle stays transparent.
void writeTemplates(const QDir &root)
{
    root.mkpath(QStringLiteral("Template"));
    const QRect whole(0, 0, 640, 480);
    for (int number = 1; number <= 15; ++number) {
        const Palette &c = palettes[(number - 1) % 10];
        const int band = 28 + (number % 3) * 10;
        QImage image(whole.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath frame;
        frame.addRect(whole);
        const QRect opening = whole.adjusted(band, band, -band, -band);
        if (number % 4 == 0)
            frame.addRoundedRect(opening, 30, 30);
        else if (number % 5 == 0)
            frame.addEllipse(opening);
        else
            frame.addRect(opening);
        frame.setFillRule(Qt::OddEvenFill);
        p.fillPath(frame, c.ground);
        switch (number % 3) {
        case 0: { // bevel: light upper left, dark lower right
            QLinearGradient bevel(0, 0, 640, 480);
            bevel.setColorAt(0, c.accent.lighter(130));
            bevel.setColorAt(1, c.ink.darker(130));
            p.setBrush(bevel);
            p.setPen(Qt::NoPen);
            p.drawPath(frame);
            break;
        }
        case 1: { // beads along the band
            p.setPen(Qt::NoPen);
            p.setBrush(c.ink);
            for (int x = band / 2; x < 640; x += band)
                for (int y : {band / 2, 480 - band / 2})
                    p.drawEllipse(QPointF(x, y), band / 5.0, band / 5.0);
            for (int y = band / 2; y < 480; y += band)
                for (int x : {band / 2, 640 - band / 2})
                    p.drawEllipse(QPointF(x, y), band / 5.0, band / 5.0);
            break;
        }
        default: { // double rule
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(c.ink, 3));
            p.drawRect(whole.adjusted(6, 6, -7, -7));
            p.setPen(QPen(c.accent, 2));
            p.drawRect(whole.adjusted(band - 8, band - 8, -band + 7, -band + 7));
            break;
        }
        }
        // Corner ornaments: a small diamond in each corner.
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        for (const QPoint &corner : {QPoint(band / 2, band / 2), QPoint(640 - band / 2, band / 2), QPoint(band / 2, 480 - band / 2),
                                     QPoint(640 - band / 2, 480 - band / 2)}) {
            const int r = band / 3;
            p.drawPolygon(QPolygon({corner + QPoint(0, -r), corner + QPoint(r, 0), corner + QPoint(0, r), corner + QPoint(-r, 0)}));
        }
        p.end();
        image.save(root.filePath(QStringLiteral("Template/frame%1.png").arg(number)), "PNG", 9);
    }
}

void writeStamps(const QDir &root)
{
    root.mkpath(QStringLiteral("Stamps"));
    const QStringList words = {QStringLiteral("APPROVED"), QStringLiteral("DRAFT"),   QStringLiteral("COPY"),
                               QStringLiteral("SAMPLE"),   QStringLiteral("PROOF"),   QStringLiteral("PAID"),
                               QStringLiteral("ORIGINAL"), QStringLiteral("SOLD"),    QStringLiteral("FINAL"),
                               QStringLiteral("VOID"),     QStringLiteral("RECEIVED"), QStringLiteral("CONFIDENTIAL")};
    const QColor inks[] = {QColor(30, 140, 60), QColor(200, 30, 30), QColor(30, 60, 170)};
    for (int i = 0; i < words.size(); ++i) {
        QImage image(260, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor ink = inks[i % 3];
        p.setPen(QPen(ink, 6));
        p.drawRoundedRect(QRectF(6, 6, 248, 88), 14, 14);
        p.setPen(QPen(ink, 2));
        p.drawRoundedRect(QRectF(14, 14, 232, 72), 9, 9);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPixelSize(words[i].size() > 9 ? 26 : 38);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRect(14, 14, 232, 72), Qt::AlignCenter, words[i]);
        p.end();
        image.save(root.filePath(QStringLiteral("Stamps/stamp%1.png").arg(i + 1)), "PNG", 9);
    }
}

void writeSymbol(const QDir &root)
{
    root.mkpath(QStringLiteral("ImageWatermark"));
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(255, 255, 255, 230), 10));
    p.drawEllipse(QRectF(10, 10, 108, 108));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(72);
    p.setFont(font);
    p.drawText(QRect(0, 0, 128, 128), Qt::AlignCenter, QStringLiteral("C"));
    p.end();
    image.save(root.filePath(QStringLiteral("ImageWatermark/watermark.png")), "PNG", 9);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir root(QString::fromLocal8Bit(argv[1]));
    writePatterns(root);
    writeTemplates(root);
    writeStamps(root);
    writeSymbol(root);
    return 0;
}
