#include "ExifFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace ExifFixtures {

QString exiv2Program()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiv2"));
}

void tagWithExiv2(const QString &path, const QStringList &modifications)
{
    QVERIFY2(!exiv2Program().isEmpty(), "exiv2 must be installed (scripts/install-deps.sh)");
    QStringList arguments;
    for (const QString &modification : modifications)
        arguments << QStringLiteral("-M") + modification;
    arguments << QStringLiteral("--") << path;
    QCOMPARE(QProcess::execute(exiv2Program(), arguments), 0);
}

} // namespace ExifFixtures
