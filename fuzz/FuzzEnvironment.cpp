/*
 * Gives a fuzz process a throwaway home and the helpers its targets call. setUp has to run first,
 * because writeInput builds its path from the s_home that setUp fills. Both end the process
 * through fail when the temporary folder or the input file cannot be had.
 */
#include "FuzzEnvironment.h"

#include "storage/CDataFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
// Null until setUp runs. Deleting it removes the folder with its contents.
QTemporaryDir *s_home = nullptr;
} // namespace

void FuzzEnvironment::setUp()
{
    s_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pelicanstone-fuzz-XXXXXX"));
    if (!s_home->isValid())
        fail("no temporary folder");
    const QByteArray home = QFile::encodeName(s_home->path());
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    QDir().mkpath(s_home->path() + QStringLiteral("/scratch"));
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    // The temporary home goes when the run ends normally; libFuzzer ends with exit().
    std::atexit([] { delete s_home; });
}

QString FuzzEnvironment::writeInput(const QString &fileName, const uint8_t *data, size_t size)
{
    // The same name gives the same path on each call, and Truncate drops the previous input, so a
    // shorter one keeps no old tail.
    const QString path = s_home->path() + QStringLiteral("/scratch/") + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write the input file");
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

void FuzzEnvironment::fail(const char *what, const QByteArray &detail)
{
    // The detail goes out as hex because raw input may hold zero bytes, at which %s would stop.
    // abort() skips the atexit handler, so the temporary home stays on disk after a finding.
    std::fprintf(stderr, "finding: %s %s\n", what, detail.toHex().constData());
    std::abort();
}

bool FuzzEnvironment::jsonObject(const QByteArray &input, QJsonObject *object)
{
    const QJsonDocument document = QJsonDocument::fromJson(input);
    // Unparsable input and a top-level array both end here, with *object left untouched.
    if (!document.isObject())
        return false;
    *object = document.object();
    return true;
}
