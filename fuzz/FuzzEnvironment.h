#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a private home and data folder, so nothing a target writes reaches the
// user's own files, and a scratch file to hand file readers the input.
namespace FuzzEnvironment {

// Points HOME and the XDG folders at a fresh temporary folder and makes the program's data folder there.
// Called once, from LLVMFuzzerInitialize.
void setUp();

// Writes the input to a file of that name in the scratch folder and returns its path.
QString writeInput(const QString &fileName, const uint8_t *data, size_t size);

// The input as a web service's JSON reply is read: true with *object when it is a JSON object.
bool jsonObject(const QByteArray &input, QJsonObject *object);

// Stops the run the way libFuzzer reports: a broken promise of the code under test is a finding.
[[noreturn]] void fail(const char *what, const QByteArray &detail = QByteArray());

} // namespace FuzzEnvironment
