#pragma once

#include <QByteArray>
#include <QString>

// A test's look at files as bytes.
namespace FileBytes {
// The whole file; "<unreadable>" when it cannot be opened, which no expected content equals.
QByteArray read(const QString &path);
// Writes the bytes as the whole file, making its folder first; a failed write fails the test.
void write(const QString &path, const QByteArray &bytes);
} // namespace FileBytes
