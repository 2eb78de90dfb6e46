// The iteration count of a user's password is read from the plant file: a count outside the range
// the module writes around is refused before any derivation, so a hostile or damaged file can
// neither hold a login for hours nor let a password pass with almost no work.
#include "tests/fixtures/PlantFixture.h"

#include "data/DatabaseConnection.h"
#include "data/R13Error.h"
#include "plantdb/EmbeddedPlant.h"
#include "plantdb/PasswordHash.h"
#include "plantgen/DatabaseUserWriter.h"
#include "plantgen/PlantSchema.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString password = QStringLiteral("Senha da Ana: maçã-2024");
}

// initTestCase() builds one file with the user ana; each data row then changes its own copy and
// logs in through DatabaseConnection, so no row sees another row's count.
class tst_LoginIterations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void storedCountIsBounded_data();
    void storedCountIsBounded();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void tst_LoginIterations::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("logins.db"));
    {
        // The handle lives only in this block, so that no copy is left when closeConnection()
        // removes the connection.
        QSqlDatabase file = PlantFixture::openFile(QStringLiteral("fixture"), m_path);
        PlantSchema::createTables(file);
        DatabaseUsers::add(file, QStringLiteral("ana"), password, {1});
    }
    PlantFixture::closeConnection(QStringLiteral("fixture"));
    // Has to come before the first DatabaseConnection opens a plant file, since the login check is
    // made by the registered objects.
    EmbeddedPlant::registerObjects();
}

void tst_LoginIterations::storedCountIsBounded_data()
{
    QTest::addColumn<QVariant>("iterations");
    QTest::addColumn<bool>("accepted");
    // Rows whose count is accepted hold the hash derived with that count, so the count alone decides.
    QTest::newRow("as written") << QVariant(PasswordHash::defaultIterations) << true;
    // This row and the next sit on the limits themselves, and the rows one below and one above sit
    // just outside, so together they show that both limits are inclusive.
    QTest::newRow("least accepted") << QVariant(PasswordHash::minIterations) << true;
    QTest::newRow("most accepted") << QVariant(PasswordHash::maxIterations) << true;
    QTest::newRow("largest 32-bit count") << QVariant(2147483647) << false;
    QTest::newRow("zero") << QVariant(0) << false;
    QTest::newRow("one") << QVariant(1) << false;
    QTest::newRow("negative") << QVariant(-20000) << false;
    QTest::newRow("one below the least") << QVariant(PasswordHash::minIterations - 1) << false;
    QTest::newRow("one above the most") << QVariant(PasswordHash::maxIterations + 1) << false;
    // The value is 4294987296. Cut to 32 bits it would be 20000, which lies between 10000 and
    // 200000, so it is refused only if the range is checked on the full number.
    QTest::newRow("beyond 32 bits, 20000 in its low bits") << QVariant((qint64(1) << 32) + 20000) << false;
}

void tst_LoginIterations::storedCountIsBounded()
{
    QFETCH(QVariant, iterations);
    QFETCH(bool, accepted);
    // Naming the copy after the row gives each row a fresh file; QFile::copy() fails when the
    // target exists.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".db"));
    QVERIFY(QFile::copy(m_path, path));
    QByteArray salt;
    {
        QSqlDatabase file = PlantFixture::openFile(QStringLiteral("copy"), path);
        QSqlQuery query(file);
        QVERIFY(query.exec(QStringLiteral("SELECT SALT FROM USUARIO_BANCO")) && query.next());
        // The hash written below must be derived with the salt already stored, or even an accepted
        // count would fail as a wrong password.
        salt = query.value(0).toByteArray();
    }
    PlantFixture::closeConnection(QStringLiteral("copy"));
    // Refused rows use the default count, so the test itself never derives with 2147483647 rounds
    // or with zero.
    const QByteArray hash = accepted ? PasswordHash::derive(password, salt, iterations.toInt())
                                     : PasswordHash::derive(password, salt, PasswordHash::defaultIterations);
    // The count is bound as the QVariant of the row, which keeps the 64-bit value whole in the
    // file.
    PlantFixture::exec(path, QStringLiteral("UPDATE USUARIO_BANCO SET ITERACOES = ?, HASH_SENHA = ?"),
                       {iterations, hash});

    DatabaseConnection connection(QStringLiteral("DBXConnection"));
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
    connection.setParam(DatabaseConnection::User_Name, QStringLiteral("ana"));
    connection.setParam(DatabaseConnection::Password, password);
    try {
        connection.open();
        // Reached only when open() did not throw, so a refused row fails here.
        QVERIFY2(accepted, "login accepted");
    } catch (const R13Error &error) {
        QVERIFY2(!accepted, qPrintable(error.message()));
        // The exact text shows that the count was the reason, not a wrong password, which has its
        // own message.
        QCOMPARE(error.message(),
                 QStringLiteral("O arquivo da planta não é válido: a senha do usuário guarda um número de iterações "
                                "fora do intervalo aceito (de 10000 a 200000). Cadastre o usuário de novo no arquivo "
                                "da planta."));
        QVERIFY(!connection.isOpen());
    }
}

QTEST_GUILESS_MAIN(tst_LoginIterations)
#include "tst_loginiterations.moc"
