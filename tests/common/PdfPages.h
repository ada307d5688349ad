#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Reading printed PDF files back as pictures, through poppler's pdftoppm.
namespace PdfPages {

// Every page of the PDF file as a picture at the given resolution, in page order; empty (and the test
// fails) when the file cannot be rendered.
QList<QImage> render(const QString &pdfPath, int dpi = 30);
// True when the pixel is within tolerance of the colour in each channel.
bool isNear(QRgb pixel, const QColor &colour, int tolerance = 30);

} // namespace PdfPages
