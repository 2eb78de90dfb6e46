#include "tests/lookup/LookupTestSupport.h"

#include "data/DatabaseConnection.h"
#include "data/FormatSettings.h"
#include "data/MemoryTable.h"
#include "data/SqlStatement.h"
#include "data/SqliteDialect.h"
#include "data/U_Global_Library.h"
#include "tests/fixtures/PlantFixture.h"

#include <QApplication>
#include <QTest>

namespace LookupTest {

Plant::Plant()
{
    FormatSettings::pinBrazilian();
    SqliteDialect::setPlantObjects(&m_objects);
    const QString path =
        PlantFixture::create(m_dir.path(), QStringLiteral("lookup.db"), QStringLiteral("../lookup/lookup_plant.sql"));
    m_module = std::make_unique<TGlobal_Library>();
    Global_Library = m_module.get();
    DatabaseConnection &db = connection();
    db.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
    db.setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    db.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    db.open();
}

Plant::~Plant()
{
    Global_Library = nullptr;
    m_module.reset();
    SqliteDialect::setPlantObjects(nullptr);
}

DatabaseConnection &Plant::connection() const
{
    return *m_module->DBXConnection;
}

void Plant::exec(const QString &sql) const
{
    SqlStatement statement(connection());
    statement.setSql(sql);
    statement.exec();
}

QStringList Plant::column(const QString &sql) const
{
    SqlStatement statement(connection());
    statement.setSql(sql);
    MemoryTable table;
    statement.open(table);
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values << table.field(0).asString();
    return values;
}

void whenShown(QDialog *dialog, std::function<void()> steps)
{
    QTimer::singleShot(0, dialog, [dialog, steps = std::move(steps)] {
        if (QTest::qWaitForWindowActive(dialog))
            steps();
        else
            QTest::qFail("the lookup window did not become active", __FILE__, __LINE__);
        if (dialog->isVisible())
            dialog->reject();
    });
}

void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

MessageBoxes::MessageBoxes()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            texts << box->text();
            icons << box->icon();
            box->close();
        }
    });
    m_timer.start(5);
}

} // namespace LookupTest
