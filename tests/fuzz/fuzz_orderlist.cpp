// The order box: any lines are read or refused with the module's message; every order read is
// the whole number its line shows, and the header's list is the lines' texts.
#include "tests/fuzz/FuzzSupport.h"

#include "data/R13Error.h"
#include "reports/R13Filter.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzSupport::text(data, size);
    const QStringList lines = input.split(u'\n');
    R13RunValues values;
    try {
        R13FilterParams::parseOrders(lines, values);
    } catch (const R13Error &error) {
        FUZZ_CHECK(error.message().contains(QStringLiteral("ordem de produção")), input);
        return 0;
    }
    static const QRegularExpression whole(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    QStringList texts;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            texts.append(line.trimmed());
    }
    FUZZ_CHECK(values.ordens.size() == texts.size(), input);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        FUZZ_CHECK(whole.match(texts.at(i)).hasMatch(), texts.at(i));
        FUZZ_CHECK(texts.at(i).toLongLong() == values.ordens.at(i), texts.at(i));
    }
    FUZZ_CHECK(values.filtrarOP == (texts.isEmpty() ? 0 : 1), input);
    FUZZ_CHECK(values.listaOPFiltro == (texts.isEmpty() ? QStringLiteral("<Todas>") : texts.join(QStringLiteral(", "))),
               input);
    return 0;
}
