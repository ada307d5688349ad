#pragma once

#include <QImage>
#include <QString>

// A camera as the webcam windows see it: open or not, and one picture per request. The real camera and the
// test doubles both stand behind this, so the capture flow runs the same with either.
class CFrameSource
{
public:
    virtual ~CFrameSource();

    // False when no camera could be opened, and after release().
    virtual bool isOpen() const = 0;
    // The next picture as an opaque 32-bit RGB image; a null image when the camera gives none, with the
    // reason in *error.
    virtual QImage grabFrame(QString *error = nullptr) = 0;
    // Lets go of the camera so other programs can use it; isOpen() is false afterwards.
    virtual void release() = 0;
};
