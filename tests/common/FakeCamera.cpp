/*
 * Hands out the fixed frame, open or not, with an error text when it is null.
 */
#include "FakeCamera.h"

QImage FakeCamera::grabFrame(QString *error)
{
    if (m_frame.isNull() && error)
        *error = QStringLiteral("The camera did not deliver a picture.");
    return m_frame;
}
