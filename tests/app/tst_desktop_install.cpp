// Installs this build tree into a temporary prefix the way a user does (cmake --install), checks the desktop
// files with the desktop's own validators, and starts the installed program from its menu entry: it must
// show its window and find the installed device-import program. The installed programs stand alone: they load
// no library of this build tree, so they start wherever they are installed or linked from.

#include "StartedProgram.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The menu entry, the metainfo file and the icons all carry this id as their file name, so the
// paths and the Icon and id checks below are built from it.
const QString AppId = QStringLiteral("org.pelicanstone.Pelicanstone");
// The start of a line the running program prints about its helper. The last test waits for it and
// then reads the path that follows it.
const QByteArray DeviceProgramLine("the device-import program is");

// Runs a program to its end; the exit code, or -1 when it could not run. Its output goes to *output.
int run(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    // Error output is merged in, so a failed check can show what the tool complained about,
    // whichever channel it used.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is five minutes. waitForFinished also gives false when the program could not be
    // started, and a crash counts as not run; errorString() then adds Qt's reason to whatever was
    // printed.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
        *output = process.readAll() + process.errorString().toUtf8();
        return -1;
    }
    *output = process.readAll();
    return process.exitCode();
}

// The keys of the [Desktop Entry] group of a .desktop file (desktop entries are not INI files QSettings reads
// faithfully: ';' lists and escapes).
QMap<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    QMap<QString, QString> keys;
    // An unreadable file gives an empty map, which the callers notice: the icon name no longer
    // equals the id, and the Exec command has no words.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // Other groups, such as desktop actions, may repeat keys like Name or Exec. insert() replaces
    // an earlier value, so without this flag a later group would overwrite the main entry's.
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line.trimmed() == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Only the first '=' splits the line: "Exec=tool --mode=x" gives the key "Exec" and the
        // value "tool --mode=x". A line without one gives -1 and is passed over, as is one that
        // begins with it.
        const int equals = line.indexOf(QLatin1Char('='));
        if (inEntry && equals > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

// Qt Test runs initTestCase() first, and the tests after it read the prefix it filled. A slot
// ending in _data supplies the rows for the test of the same name, which runs once per row.
class TestDesktopInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void installsProgramsAndDesktopFiles_data();
    void installsProgramsAndDesktopFiles();
    void validatorsAcceptTheDesktopFiles_data();
    void validatorsAcceptTheDesktopFiles();
    void desktopFilesNameWhatIsInstalled();
    void installedProgramsStandAlone_data();
    void installedProgramsStandAlone();
    void menuEntryStartsTheProgramThatFindsItsDeviceImportProgram();

private:
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }
    QString desktopFile() const { return installed(QStringLiteral("share/applications/%1.desktop").arg(AppId)); }
    QString metainfoFile() const { return installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId)); }

    // A member, so that one installation serves all the tests; the folder is deleted with its
    // contents when the test object is destroyed.
    QTemporaryDir m_prefix;
};

void TestDesktopInstall::initTestCase()
{
    // A failure in this method ends the run before any test, so none of them looks into an empty
    // prefix.
    QVERIFY(m_prefix.isValid());
    QByteArray output;
    // --prefix takes the place of the install prefix the build tree was configured with. The two
    // macros are string literals set by the build.
    const int code = run(QStringLiteral(CMAKE_COMMAND_PATH),
                         {QStringLiteral("--install"), QStringLiteral(PELICANSTONE_BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path()},
                         &output);
    QVERIFY2(code == 0, output.constData());
}

void TestDesktopInstall::installsProgramsAndDesktopFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("iconSide"); // 0: not a picture
    QTest::newRow("program") << QStringLiteral("bin/pelicanstone") << 0;
    QTest::newRow("device-import program") << QStringLiteral("bin/pelicanstone-device-import") << 0;
    QTest::newRow("menu entry") << QStringLiteral("share/applications/%1.desktop").arg(AppId) << 0;
    QTest::newRow("AppStream metadata") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId) << 0;
    // Side 48 gives the row "icon 48" and a path through hicolor/48x48/apps; the first arg() fills
    // both %1 places.
    for (int side : {16, 24, 32, 48, 64, 128, 256, 512}) {
        QTest::addRow("icon %d", side) << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(side).arg(AppId) << side;
    }
}

void TestDesktopInstall::installsProgramsAndDesktopFiles()
{
    QFETCH(QString, path);
    QFETCH(int, iconSide);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(path));
    if (path.startsWith(QLatin1String("bin/")))
        QVERIFY2(file.isExecutable(), qPrintable(path));
    // A picture that cannot be loaded has the size 0x0, so the size check catches a broken file as
    // well as one in the wrong folder. The alpha check asks for a format with transparency, not
    // for transparent pixels.
    if (iconSide > 0) {
        const QImage icon(file.filePath());
        QCOMPARE(icon.size(), QSize(iconSide, iconSide));
        QVERIFY(icon.hasAlphaChannel());
    }
}

void TestDesktopInstall::validatorsAcceptTheDesktopFiles_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    // --no-net in the row below keeps appstreamcli from looking up the metadata's web addresses,
    // so the result does not hang on a network.
    QTest::newRow("menu entry") << QStringLiteral("desktop-file-validate") << QStringList() << desktopFile();
    QTest::newRow("AppStream metadata") << QStringLiteral("appstreamcli")
                                        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")} << metainfoFile();
}

void TestDesktopInstall::validatorsAcceptTheDesktopFiles()
{
    QFETCH(QString, validator);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // A missing validator fails the test instead of skipping it, and the message says how to get
    // the tool.
    const QString tool = QStandardPaths::findExecutable(validator);
    QVERIFY2(!tool.isEmpty(), qPrintable(validator + QStringLiteral(" is not installed (scripts/install-deps.sh installs it)")));
    QByteArray output;
    // The file goes last, after the row's own options; the list is this run's copy, so the row is
    // unchanged.
    QVERIFY2(run(tool, arguments << file, &output) == 0, output.constData());
    // desktop-file-validate exits 0 on warnings too; it writes nothing when the entry is clean.
    if (validator == QLatin1String("desktop-file-validate"))
        QVERIFY2(output.trimmed().isEmpty(), output.constData());
}

void TestDesktopInstall::desktopFilesNameWhatIsInstalled()
{
    const QMap<QString, QString> entry = desktopEntry(desktopFile());
    const QString icon = entry.value(QStringLiteral("Icon"));
    // Icon must be a bare theme name, not a path: the desktop looks it up in the hicolor folders,
    // where the files are named after the id. One size is enough here, as the icon rows check the
    // others.
    QCOMPARE(icon, AppId);
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))));

    QFile file(metainfoFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument metainfo;
    QVERIFY(metainfo.setContent(&file));
    const QDomElement component = metainfo.documentElement();
    QCOMPARE(component.firstChildElement(QStringLiteral("id")).text(), AppId);
    const QString launchable = component.firstChildElement(QStringLiteral("launchable")).text();
    QVERIFY2(QFileInfo::exists(installed(QStringLiteral("share/applications/") + launchable)), qPrintable(launchable));
    const QDomElement provides = component.firstChildElement(QStringLiteral("provides"));
    // Counting guards against an empty loop: with no provides element, firstChildElement() gives
    // null elements, nothing is checked, and the count of 0 fails against the two installed
    // programs.
    int binaries = 0;
    for (QDomElement binary = provides.firstChildElement(QStringLiteral("binary")); !binary.isNull();
         binary = binary.nextSiblingElement(QStringLiteral("binary")), ++binaries)
        QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + binary.text())).isExecutable(), qPrintable(binary.text()));
    QCOMPARE(binaries, 2);
    // A missing element anywhere in this chain ends in empty text, which fails the check. Only the
    // first screenshot is looked at, and its address is not fetched.
    const QString screenshot = component.firstChildElement(QStringLiteral("screenshots"))
                                   .firstChildElement(QStringLiteral("screenshot"))
                                   .firstChildElement(QStringLiteral("image"))
                                   .text();
    QVERIFY2(screenshot.startsWith(QLatin1String("https://")), qPrintable(screenshot));
}

void TestDesktopInstall::installedProgramsStandAlone_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("program") << QStringLiteral("bin/pelicanstone");
    QTest::newRow("device-import program") << QStringLiteral("bin/pelicanstone-device-import");
}

void TestDesktopInstall::installedProgramsStandAlone()
{
    QFETCH(QString, program);
    // ldd follows the dynamic loader's own search: it names every library the program would load.
    QByteArray output;
    QCOMPARE(run(QStringLiteral("ldd"), {installed(program)}, &output), 0);
    // Three different failures: a library the loader cannot find, a shared library of the project
    // itself, and any library found inside the build tree, for example through a leftover run
    // path.
    QVERIFY2(!output.contains("not found"), output.constData());
    QVERIFY2(!output.contains("libpelicanstone"), output.constData());
    QVERIFY2(!output.contains(PELICANSTONE_BUILD_DIR), output.constData());
}

void TestDesktopInstall::menuEntryStartsTheProgramThatFindsItsDeviceImportProgram()
{
    // The command as a desktop runs it: the Exec line without its field codes, its program found on a PATH
    // that has the installed bin/ first.
    QStringList command = QProcess::splitCommand(desktopEntry(desktopFile()).value(QStringLiteral("Exec")));
    // Only whole words are dropped: "pelicanstone %F" becomes "pelicanstone", while a code inside
    // a longer word would stay.
    command.removeIf([](const QString &word) { return QRegularExpression(QStringLiteral("^%[fFuUick]$")).match(word).hasMatch(); });
    QVERIFY(!command.isEmpty());
    const QString bin = installed(QStringLiteral("bin"));
    const QString path = bin + QLatin1Char(':') + qEnvironmentVariable("PATH");
    // takeFirst() also removes the program's name, so command holds just the arguments when it is
    // handed on below.
    const QString program = QStandardPaths::findExecutable(command.takeFirst(), path.split(QLatin1Char(':')));
    // Canonical paths make links in the temporary folder's path harmless to the comparison.
    // Another copy found on PATH would differ, and a program not found gives an empty path.
    QCOMPARE(QFileInfo(program).canonicalFilePath(), QFileInfo(installed(QStringLiteral("bin/pelicanstone"))).canonicalFilePath());

    // A home below the test's own keeps the started program's settings apart from those of this
    // process.
    const QString home = QDir::homePath() + QStringLiteral("/installed");
    QVERIFY(QDir().mkpath(StartedProgram::runtimeDir(home)));
    // Access for the owner alone is what the XDG rules ask of a runtime folder.
    QVERIFY(QFile::setPermissions(StartedProgram::runtimeDir(home), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The getting-started guide is switched off so nothing waits for a click.
    QSettings(home + QStringLiteral("/.config/Pelicanstone/wizard.conf"), QSettings::IniFormat)
        .setValue(QStringLiteral("wizard/CheckState"), 2);

    StartedProgram started(home, program, command);
    // Set before start(), since a process gets its environment when it is launched. It is the same
    // PATH the program was looked up on.
    started.setEnvironmentValue(QStringLiteral("PATH"), path);
    started.start();
    QVERIFY2(started.waitForOutput("the main window is shown"), started.output().constData());
    QVERIFY2(started.waitForOutput(DeviceProgramLine), started.output().constData());
    const QByteArray output = started.output();
    // Takes the rest of the line after the marker: "the device-import program is /p/bin/x (found)"
    // leaves "/p/bin/x (found)" once trimmed.
    const int from = output.indexOf(DeviceProgramLine) + DeviceProgramLine.size();
    const QString line = QString::fromLocal8Bit(output.mid(from, output.indexOf('\n', from) - from)).trimmed();
    // The reported path must be the installed helper's resolved one, so a helper picked up from
    // the build tree fails here.
    const QString deviceProgram = QFileInfo(installed(QStringLiteral("bin/pelicanstone-device-import"))).canonicalFilePath();
    QCOMPARE(line, deviceProgram + QStringLiteral(" (found)"));

    // The program is asked to close, so its own shutdown runs too and a bad exit fails the test.
    QVERIFY(StartedProgram::sendMessage(home, "close_app"));
    QVERIFY2(started.waitForExit(), started.output().constData());
    QVERIFY2(started.exitedCleanly(), started.output().constData());
}

QTEST_MAIN(TestDesktopInstall)
#include "tst_desktop_install.moc"
