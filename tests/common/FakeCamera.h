#pragma once

#include "app/core/CFrameSource.h"

#include <QImage>
#include <QObject>
#include <QString>

// A camera in a test: open or not, with a fixed frame (a null frame: the camera delivers nothing).
class FakeCamera : public CFrameSource
{
public:
    FakeCamera(bool open, const QImage &frame) : m_open(open), m_frame(frame) {}
    bool isOpen() const override { return m_open; }
    QImage grabFrame(QString *error) override;
    void release() override { m_open = false; }

private:
    bool m_open;
    QImage m_frame;
};

namespace TestFixtures {
// The child of that object name; the test stops at once when there is none.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}
} // namespace TestFixtures
