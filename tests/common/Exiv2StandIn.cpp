/*
 * Puts a shell script named exiv2 into a temporary folder and changes PATH so that programs
 * started by name find it, until the destructor sets the old PATH again. PATH belongs to the whole
 * process, so each lookup made meanwhile is affected.
 */
#include "Exiv2StandIn.h"

#include "ExifFixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

Exiv2StandIn::Exiv2StandIn(const QString &body)
    : m_oldPath(qgetenv("PATH"))
{
    // Looked up before PATH changes; afterwards the script would find itself and call itself
    // without end.
    const QString real = ExifFixtures::exiv2Program();
    QVERIFY2(!real.isEmpty(), "exiv2 is not installed");
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    QDir(m_dir.path()).mkpath(QStringLiteral("notes"));
    const QByteArray bin = QFile::encodeName(m_dir.filePath(QStringLiteral("bin")));
    if (body.isEmpty()) {
        // Only the empty folder: no exiv2 is found anywhere.
        qputenv("PATH", bin);
        return;
    }
    // The empty loop runs over all arguments and leaves the last one in FILE.
    const QString script = QStringLiteral("#!/bin/sh\nREAL_EXIV2='%1'\nNOTES='%2'\nexiv2() { \"$REAL_EXIV2\" \"$@\"; }\n"
                                          "for FILE; do :; done\n%3\n")
                               .arg(real, notesFolder(), body);
    QFile file(m_dir.filePath(QStringLiteral("bin/exiv2")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script.toLocal8Bit());
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The old PATH stays behind the folder, so the script's body still finds the usual commands.
    qputenv("PATH", bin + ':' + m_oldPath);
}

Exiv2StandIn::~Exiv2StandIn()
{
    qputenv("PATH", m_oldPath);
}

// These lines go before the body. A matching run is replaced by the real program through exec and
// does not reach the body.
QString Exiv2StandIn::onlyOnTheExportedFile(const QString &body)
{
    return QStringLiteral("case \"$FILE\" in *.exv) exec \"$REAL_EXIV2\" \"$@\";; esac\n"
                          "for ARG; do case \"$ARG\" in -ea|-P*) exec \"$REAL_EXIV2\" \"$@\";; esac; done\n")
        + body;
}

QString Exiv2StandIn::notesFolder() const
{
    return m_dir.filePath(QStringLiteral("notes"));
}
