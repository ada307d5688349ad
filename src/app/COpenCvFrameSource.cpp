/*
 * Reads pictures from a camera through OpenCV and turns them into QImages. m_capture doubles as
 * the open state: the constructor sets it only when the device opened, grabFrame() reads through
 * it, and release() empties it. Failures come back as a null image, with the reason in the error
 * argument when the caller passed one.
 */
#include "app/COpenCvFrameSource.h"

#include <QObject>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

COpenCvFrameSource::COpenCvFrameSource(int cameraIndex)
{
    try {
        // Built in a local first: a device that does not open is destroyed here and m_capture
        // stays null.
        auto capture = std::make_unique<cv::VideoCapture>(cameraIndex);
        if (capture->isOpened())
            m_capture = std::move(capture);
    } catch (const cv::Exception &) {
        // A camera driver that throws while opening is the same to the user as no camera.
    }
}

COpenCvFrameSource::~COpenCvFrameSource()
{
    release();
}

bool COpenCvFrameSource::isOpen() const
{
    return m_capture != nullptr;
}

QImage COpenCvFrameSource::grabFrame(QString *error)
{
    if (!m_capture) {
        setError(error, QObject::tr("The camera is not open."));
        return QImage();
    }
    cv::Mat frame;
    bool gotFrame = false;
    try {
        gotFrame = m_capture->read(frame);
    } catch (const cv::Exception &) {
        gotFrame = false;
    }
    if (!gotFrame || frame.empty()) {
        setError(error, QObject::tr("The camera did not deliver a picture."));
        return QImage();
    }
    return frameToImage(frame, error);
}

void COpenCvFrameSource::release()
{
    if (m_capture)
        m_capture->release();
    // With the pointer empty, a second release(), such as the destructor's after an explicit one,
    // does nothing.
    m_capture.reset();
}

QImage COpenCvFrameSource::frameToImage(const cv::Mat &frame, QString *error)
{
    // Tested here too, because this static function can be called without grabFrame().
    if (frame.empty()) {
        setError(error, QObject::tr("The camera did not deliver a picture."));
        return QImage();
    }
    if (frame.depth() != CV_8U) {
        std::fputs("This type of IplImage is not implemented in QOpenCVWidget\n", stdout);
        setError(error, QObject::tr("The camera delivers pictures of a colour depth this program cannot show."));
        return QImage();
    }
    if (frame.channels() != 3) {
        std::fputs("This number of channels is not supported\n", stdout);
        setError(error, QObject::tr("The camera delivers pictures of a colour format this program cannot show."));
        return QImage();
    }
    QImage image(frame.cols, frame.rows, QImage::Format_RGB32);
    if (image.isNull()) {
        setError(error, QObject::tr("There is not enough memory for the camera picture."));
        return QImage();
    }
    // OpenCV's order is blue, green, red with three bytes a pixel: pixel 2 takes blue from byte 6,
    // green from 7 and red from 8.
    for (int y = 0; y < frame.rows; ++y) {
        // Rows may be padded: step is the distance between rows in bytes.
        const uchar *source = frame.ptr<uchar>(y);
        QRgb *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < frame.cols; ++x)
            target[x] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
    }
    return image;
}
