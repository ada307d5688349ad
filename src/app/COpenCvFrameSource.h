#pragma once

#include "app/core/CFrameSource.h"

#include <memory>

namespace cv {
class Mat;
class VideoCapture;
}

// The computer's camera through OpenCV's video capture.
class COpenCvFrameSource : public CFrameSource
{
public:
    // Opens the camera with the given index; isOpen() says whether that worked.
    explicit COpenCvFrameSource(int cameraIndex = 0);
    ~COpenCvFrameSource() override;

    bool isOpen() const override;
    QImage grabFrame(QString *error = nullptr) override;
    void release() override;

    // A camera frame as a picture. Only 8-bit frames with three channels in blue, green, red order are
    // understood; any other frame gives a null image and the reason.
    static QImage frameToImage(const cv::Mat &frame, QString *error = nullptr);

private:
    std::unique_ptr<cv::VideoCapture> m_capture;
};
