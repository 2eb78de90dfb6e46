// The exports driven through the built libr13.so, loaded by path as a host loads it.

#include "library/r13_exports.h"
#include "plantgen/PlantDb.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <algorithm>

class tst_Library : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void onlyTheExportsAreVisible();
    void exportsBeforeDBSyncXE();
    void refusedConnections_data();
    void refusedConnections();
    void session();
    void exportsAfterLibExit();
    void unloadWithoutLibExit();
    void nullConnectionText_data();
    void nullConnectionText();
    void freeingOrder_data();
    void freeingOrder();
    void qtDialogsSpeakThePlantsLanguage();
    void hostTranslationOfQtIsKept();

private:
    QString lastError() const;
    void connect(const QString &text);

    QTemporaryDir m_dir;
    QString m_plantPath;
    QString m_goodText;
    QLibrary m_library;
    R13_DBSyncXE m_dbSync = nullptr;
    R13_SetEmpresa m_setEmpresa = nullptr;
    R13_ExReport m_reportV6 = nullptr;
    R13_ExReport m_reportV7 = nullptr;
    R13_LibExit m_libExit = nullptr;
    R13_LastError m_lastError = nullptr;
};

QString tst_Library::lastError() const
{
    return QString::fromUtf8(m_lastError());
}

void tst_Library::connect(const QString &text)
{
    m_dbSync(nullptr, nullptr, text.toLocal8Bit().constData());
}

static const QString notConnected =
    QStringLiteral("A conexão com o banco de dados não foi aberta: chame DBSyncXE antes desta função.");
static const QString finished =
    QStringLiteral("A biblioteca já foi finalizada (LibExit): nenhuma função pode ser chamada depois dela.");

// The visible top-level windows with the given name, and whether a window of that name exists at all.
static int shownWindows(const QString &name)
{
    int shown = 0;
    for (const QWidget *window : QApplication::topLevelWidgets())
        shown += window->objectName() == name && window->isVisible();
    return shown;
}

static bool windowExists(const QString &name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&name](const QWidget *w) { return w->objectName() == name; });
}

void tst_Library::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_plantPath = m_dir.filePath(QStringLiteral("plant.db"));
    PlantDb::Options options;
    options.days = 1;
    options.carcassesPerDay = 2;
    options.dbUser = QStringLiteral("SUPERVISOR");
    options.dbPassword = QStringLiteral("s3gr3do");
    PlantDb::create(m_plantPath, options);
    m_goodText =
        QStringLiteral("SERVER NAME=sqlite:%1\r\nUSER NAME=supervisor\r\nPASSWORD=s3gr3do\r\nDEFAULT COMPANY=1\r\n")
            .arg(m_plantPath);
    // The role password is read from the configuration; the embedded database has no role.
    qputenv("R13_CONFIG", m_dir.filePath(QStringLiteral("r13.conf")).toLocal8Bit());
}

void tst_Library::init()
{
    m_library.setFileName(QStringLiteral(R13_LIBRARY_PATH));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_dbSync = reinterpret_cast<R13_DBSyncXE>(m_library.resolve("DBSyncXE"));
    m_setEmpresa = reinterpret_cast<R13_SetEmpresa>(m_library.resolve("SetEmpresa"));
    m_reportV6 = reinterpret_cast<R13_ExReport>(m_library.resolve("Ex_F_RMapeamentoDesossaV6"));
    m_reportV7 = reinterpret_cast<R13_ExReport>(m_library.resolve("Ex_F_RMapeamentoDesossaV7"));
    m_libExit = reinterpret_cast<R13_LibExit>(m_library.resolve("LibExit"));
    m_lastError = reinterpret_cast<R13_LastError>(m_library.resolve("R13LastError"));
    QVERIFY(m_dbSync && m_setEmpresa && m_reportV6 && m_reportV7 && m_libExit && m_lastError);
}

void tst_Library::cleanup()
{
    // Unloading runs the library's end; the next test starts from a fresh load. A test may have
    // unloaded the library itself.
    if (m_library.isLoaded())
        QVERIFY(m_library.unload());
}

void tst_Library::onlyTheExportsAreVisible()
{
    QVERIFY(!m_library.resolve("_ZN14LibraryRuntime8instanceEv"));
    QVERIFY(!m_library.resolve("_Z13GetLogotipov"));
    QVERIFY(!m_library.resolve("Global_Library"));
    QCOMPARE(lastError(), QString()); // start succeeded
}

void tst_Library::exportsBeforeDBSyncXE()
{
    m_setEmpresa(7);
    QCOMPARE(lastError(), notConnected);
    m_reportV7(nullptr, 1);
    QCOMPARE(lastError(), notConnected);
    m_reportV6(nullptr, 0);
    QCOMPARE(lastError(), notConnected);
    m_libExit(); // allowed in Loaded
    QCOMPARE(lastError(), QString());
}

void tst_Library::refusedConnections_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString missing = m_dir.filePath(QStringLiteral("nada.db"));
    QTest::newRow("no SERVER NAME") << "USER NAME=supervisor\r\nPASSWORD=s3gr3do"
                                    << "Servidor do banco de dados não informado (SERVER NAME).";
    QTest::newRow("blank before the equals sign")
        << "SERVER NAME =sqlite:" + m_plantPath << "Servidor do banco de dados não informado (SERVER NAME).";
    QTest::newRow("missing plant file") << "SERVER NAME=sqlite:" + missing + "\nUSER NAME=supervisor\nPASSWORD=s3gr3do"
                                        << "Banco de dados da planta não encontrado: " + missing;
    QTest::newRow("wrong password") << "SERVER NAME=sqlite:" + m_plantPath + "\nUSER NAME=supervisor\nPASSWORD=x"
                                    << "Usuário ou senha inválidos.";
}

void tst_Library::refusedConnections()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    connect(text);
    QCOMPARE(lastError(), message);
    m_setEmpresa(1); // still not connected
    QCOMPARE(lastError(), notConnected);
    // A good text afterwards connects.
    connect(m_goodText);
    QCOMPARE(lastError(), QString());
    m_libExit();
}

void tst_Library::session()
{
    connect(m_goodText);
    QCOMPARE(lastError(), QString());
    m_setEmpresa(7);
    QCOMPARE(lastError(), QString());
    // The library start created the shared lookup windows, hidden until a filter asks for them.
    QVERIFY(windowExists(QStringLiteral("F_PesquisaGlobal7")));
    QVERIFY(windowExists(QStringLiteral("F_PesquisaGlobal7Report")));
    QCOMPARE(shownWindows(QStringLiteral("F_PesquisaGlobal7Report")), 0);

    // Without waiting: each variant's window shows and the call returns at once; it lives until unload.
    m_reportV7(nullptr, 0);
    QCOMPARE(lastError(), QString());
    m_reportV6(nullptr, 0);
    QCOMPARE(lastError(), QString());
    QCOMPARE(shownWindows(QStringLiteral("F_RMapeamentoDesossaV7")), 1);
    QCOMPARE(shownWindows(QStringLiteral("F_RMapeamentoDesossaV6")), 1);

    // A failed reconnection leaves the library unconnected; a good one connects again.
    connect(QStringLiteral("SERVER NAME=sqlite:") + m_dir.filePath(QStringLiteral("nada.db")));
    const QString failure = lastError();
    QVERIFY(!failure.isEmpty());
    const char *kept = m_lastError();
    QCOMPARE(QString::fromUtf8(m_lastError()), failure); // reading does not clear it
    QCOMPARE(m_lastError(), kept);
    m_setEmpresa(7);
    QCOMPARE(lastError(), notConnected);
    connect(QString(m_goodText).replace(QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("DEFAULT COMPANY=3")));
    QCOMPARE(lastError(), QString());
    m_setEmpresa(1);
    QCOMPARE(lastError(), QString());

    m_libExit();
    QCOMPARE(lastError(), QString());
    // LibExit freed the shared lookups; the report windows stay until unload.
    QVERIFY(!windowExists(QStringLiteral("F_PesquisaGlobal7")));
    QVERIFY(!windowExists(QStringLiteral("F_PesquisaGlobal7Report")));
    QCOMPARE(shownWindows(QStringLiteral("F_RMapeamentoDesossaV6")), 1);
}

void tst_Library::exportsAfterLibExit()
{
    connect(m_goodText);
    m_libExit();
    QCOMPARE(lastError(), QString());
    connect(m_goodText);
    QCOMPARE(lastError(), finished);
    m_setEmpresa(1);
    QCOMPARE(lastError(), finished);
    m_reportV7(nullptr, 1);
    QCOMPARE(lastError(), finished);
    m_reportV6(nullptr, 1);
    QCOMPARE(lastError(), finished);
    m_libExit();
    QCOMPARE(lastError(), finished);
    m_dbSync(nullptr, nullptr, nullptr);
    QCOMPARE(lastError(), finished);
}

void tst_Library::unloadWithoutLibExit()
{
    connect(m_goodText);
    QCOMPARE(lastError(), QString());
    m_dbSync(nullptr, nullptr, nullptr);
    QCOMPARE(lastError(), QStringLiteral("Texto de conexão não informado."));
    // cleanup() unloads with the connection still open: the library's end closes it.
}

void tst_Library::nullConnectionText_data()
{
    QTest::addColumn<bool>("connectFirst");
    QTest::addColumn<bool>("libExitFirst");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("setEmpresaAfterwards");
    const QString noText = QStringLiteral("Texto de conexão não informado.");
    // A null text changes nothing: the library stays in the state it was in.
    QTest::newRow("before any connection") << false << false << noText << notConnected;
    QTest::newRow("while connected") << true << false << noText << QString();
    QTest::newRow("after LibExit") << true << true << finished << finished;
}

// A host that hands DBSyncXE no text gets the library's error in every state, never a crash.
void tst_Library::nullConnectionText()
{
    QFETCH(bool, connectFirst);
    QFETCH(bool, libExitFirst);
    QFETCH(QString, message);
    QFETCH(QString, setEmpresaAfterwards);
    if (connectFirst)
        connect(m_goodText);
    if (libExitFirst)
        m_libExit();
    QCOMPARE(lastError(), QString());
    m_dbSync(nullptr, nullptr, nullptr);
    QCOMPARE(lastError(), message);
    m_setEmpresa(1);
    QCOMPARE(lastError(), setEmpresaAfterwards);
}

void tst_Library::freeingOrder_data()
{
    QTest::addColumn<bool>("callLibExit");
    QTest::addColumn<QStringList>("freedByLibExit");
    QTest::addColumn<QStringList>("freedByUnload");
    // The report windows' statements name the data module's connection: they go before it.
    const QStringList shared{"F_PesquisaGlobal7", "F_PesquisaGlobal7Report", "Global_Library"};
    const QStringList windows{"F_RMapeamentoDesossaV7", "F_RMapeamentoDesossaV6"};
    QTest::newRow("LibExit, then unload") << true << shared << windows;
    QTest::newRow("unload without LibExit") << false << QStringList() << windows + shared;
}

// What LibExit and the unload free, in the order they free it: the shared lookup windows, the data
// module and two modeless report windows, opened variant 7 first.
void tst_Library::freeingOrder()
{
    QFETCH(bool, callLibExit);
    QFETCH(QStringList, freedByLibExit);
    QFETCH(QStringList, freedByUnload);

    connect(m_goodText);
    m_reportV7(nullptr, 0);
    m_reportV6(nullptr, 0);
    QCOMPARE(lastError(), QString());

    QStringList freed;
    auto watch = [&freed](QObject *object) {
        // A copy of its own: the name's text may lie in the library, which the unload unmaps.
        const QString name = QString::fromUtf8(object->objectName().toUtf8());
        QObject::connect(object, &QObject::destroyed, [&freed, name] { freed << name; });
    };
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName().startsWith(QLatin1String("F_")))
            watch(window);
    }
    QObject *dataModule = qApp->findChild<QObject *>(QStringLiteral("Global_Library"), Qt::FindDirectChildrenOnly);
    QVERIFY(dataModule);
    watch(dataModule);

    if (callLibExit) {
        m_libExit();
        QCOMPARE(lastError(), QString());
    }
    QCOMPARE(freed, freedByLibExit);
    freed.clear();
    QVERIFY(m_library.unload());
    QCOMPARE(freed, freedByUnload);
}

// Qt's own dialogs (here the file dialog that saves a PDF) speak the process's language, pt_BR
// under the tests, from the Qt installation's translations; the library's end removes them.
void tst_Library::qtDialogsSpeakThePlantsLanguage()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Procurar em:"));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
    QVERIFY(m_library.unload());
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

namespace {

// A host's own translation of Qt's texts.
class HostTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "QFileDialog") == 0 ? QStringLiteral("host: ") + QLatin1String(sourceText) : QString();
    }
};

} // namespace

void tst_Library::hostTranslationOfQtIsKept()
{
    QVERIFY(m_library.unload());
    HostTranslator host;
    QCoreApplication::installTranslator(&host);
    QVERIFY(m_library.load());
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("host: Look in:"));
    // Nor does the library add its own: a text the host left alone stays as Qt wrote it.
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    QCoreApplication::removeTranslator(&host);
}

QTEST_MAIN(tst_Library)
#include "tst_library.moc"
